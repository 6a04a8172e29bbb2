#pragma once

namespace kestrova {

void registerProductImagesPages();

}  // namespace kestrova
