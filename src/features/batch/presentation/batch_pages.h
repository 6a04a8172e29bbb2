#pragma once

namespace kestrova {

void registerBatchPages();

}  // namespace kestrova
