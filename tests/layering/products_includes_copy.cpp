// Must not compile: the workbenches build on the product chooser, never the other way
#include "features/copy/presentation/product_copy_page_state.h"
