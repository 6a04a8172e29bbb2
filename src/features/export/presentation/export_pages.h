#pragma once

namespace kestrova {

void registerExportPages();

}  // namespace kestrova
