#pragma once
#include <QObject>

namespace kestrova {

// Tells listeners that the stored service session was discarded because it could not be renewed.
class SessionInvalidationNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { Q_EMIT sessionInvalidated(); }

Q_SIGNALS:
    void sessionInvalidated();
};

}  // namespace kestrova
