/*
 * Puts a catch-all around Qt's event delivery, so an exception stops at notify() and is passed to
 * reportUncaught().
 */
#include "app/guarded_application.h"

#include "core/async/guarded.h"

namespace kestrova {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaught(std::current_exception());
        // The event counts as not handled.
        return false;
    }
}

}  // namespace kestrova
