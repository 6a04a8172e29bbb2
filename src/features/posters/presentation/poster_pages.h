#pragma once

namespace kestrova {

void registerPosterPages();

}  // namespace kestrova
