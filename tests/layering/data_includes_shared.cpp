// Must not compile: the data layer has no views
#include "shared/pages/page_state.h"
