#pragma once

namespace kestrova {

class AccountController;
class ProviderContainer;

// Registers the pages of every feature with the router. Safe to call again.
void registerAllPages();

// Features do not know each other; the application connects them: a refreshed coin balance
// makes the dashboard's summary stale.
void wireAccountToDashboard(ProviderContainer& container, AccountController& controller);

}  // namespace kestrova
