#pragma once
// Poster drafts, shared by the draft endpoints and poster generation. Caller holds the state lock.

#include "routes.h"

namespace kestrova::local {

Json posterDraftJson(const PosterDraftRecord& draft);
// 404 in the service's voice when the account has no such draft.
PosterDraftRecord& requireDraft(Account& account, const std::string& id);

}  // namespace kestrova::local
