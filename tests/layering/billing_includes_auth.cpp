// Must compile: billing builds on the account, so the probe itself is sound.
#include "features/auth/application/auth_controller.h"
