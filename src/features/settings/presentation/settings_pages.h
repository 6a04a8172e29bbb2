#pragma once

namespace kestrova {

// The settings page at "/settings".
void registerSettingsPages();

}  // namespace kestrova
