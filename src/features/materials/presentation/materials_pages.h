#pragma once

namespace kestrova {

void registerMaterialsPages();

}  // namespace kestrova
