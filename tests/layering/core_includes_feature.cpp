// Must not compile: the core sees nothing above it
#include "features/auth/application/auth_controller.h"
