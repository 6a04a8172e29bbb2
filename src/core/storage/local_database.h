#pragma once
#include <qcoro/qcorotask.h>

namespace kestrova {

// Placeholder for a local database; provided at start-up so later features can rely on it.
class LocalDatabase {
public:
    // Nothing to open yet; completes at once.
    QCoro::Task<> open() { co_return; }
};

}  // namespace kestrova
