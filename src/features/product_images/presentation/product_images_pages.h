#pragma once
#include "features/product_images/presentation/product_images_page_state.h"

namespace kestrova {

class ProviderContainer;
struct RouteLocation;

// What the workbench is built from, for a route like "/product-images?productId=…".
[[nodiscard]] ProductImagesPageState::Dependencies workbenchDependencies(ProviderContainer& container,
                                                                        const RouteLocation& location);
void registerProductImagesPages();

}  // namespace kestrova
