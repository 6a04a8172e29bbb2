// Must not compile: the account does not know the wallet
#include "features/billing/domain/wallet_records.h"
