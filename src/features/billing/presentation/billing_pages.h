#pragma once

namespace kestrova {

// Tells the router which routes this feature shows and how their page states are built.
void registerBillingPages();

}  // namespace kestrova
