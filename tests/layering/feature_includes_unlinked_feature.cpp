// Must not compile: the jobs page does not build on the account
#include "features/auth/application/auth_controller.h"
