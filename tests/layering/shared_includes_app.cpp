// Must not compile: the page house does not know the application
#include "app/router/app_router.h"
