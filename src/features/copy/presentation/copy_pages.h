#pragma once

namespace kestrova {

void registerCopyPages();

}  // namespace kestrova
