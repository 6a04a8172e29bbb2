#pragma once
#include <QFuture>
#include <QStringList>

namespace kestrova {

// Loads, on a worker, shared libraries that start-up loads later on other threads anyway: the Qt
// Quick plugins the root view, the sign-in page and the views right after it import (otherwise
// loaded one by one on the QML loader thread while a view waits), the keyring's library (otherwise loaded by the first
// keyring job on the GUI thread, before the first frame) and, on a desktop, the OpenGL driver
// (otherwise loaded on the GUI thread when the window is made). What links and what is loaded stays the
// same; a library that is missing is left to whoever needs it to report. The destructor waits for
// the worker, which must not be loading while the process exits.
class LibraryPreload {
public:
    // For the running platform plugin.
    LibraryPreload();
    explicit LibraryPreload(const QString& platform);
    ~LibraryPreload();
    LibraryPreload(const LibraryPreload&) = delete;
    LibraryPreload& operator=(const LibraryPreload&) = delete;

    // The files it loads on `platform` (Qt's platform plugin name), in order; none where the
    // program does not load them this way.
    [[nodiscard]] static QStringList libraries(const QString& platform);

private:
    QFuture<void> m_done;
};

}  // namespace kestrova
