// Must not compile: the core sees nothing above it
#include "shared/pages/page_state.h"
