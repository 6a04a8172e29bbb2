#pragma once

namespace kestrova {

void registerJobsPages();

}  // namespace kestrova
