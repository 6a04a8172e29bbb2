#include "app/library_preload.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "core/async/worker_pool.h"
#include "core/logging/startup_trace.h"

namespace kestrova {

QStringList LibraryPreload::libraries(const QString& platform) {
#if defined(Q_OS_LINUX)
    // What the keychain's secret-service back end asks for ("secret-1", version 0), first: the
    // first keyring job asks for it on the GUI thread soon after start.
    QStringList files{QStringLiteral("libsecret-1.so.0")};
    // Qt's QML plugins the root view and the sign-in screen import, under Qt's QML import folder.
    const QString imports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1Char('/');
    files << imports + QStringLiteral("QtQml/WorkerScript/libworkerscriptplugin.so")
          << imports + QStringLiteral("QtQuick/Layouts/libqquicklayoutsplugin.so");
    // Mesa's OpenGL driver, which making the first window loads on the GUI thread: tens of
    // milliseconds of relocating the driver and the LLVM it links, meanwhile nothing else loads.
    // Its drivers are one file under many names, so one name loads the driver of any graphics
    // card. NVIDIA's own driver is another library, left alone.
    const bool x11 = platform == QLatin1String("xcb");
    if ((x11 || platform.startsWith(QLatin1String("wayland"))) && !QFileInfo::exists(QStringLiteral("/proc/driver/nvidia"))) {
        files << (x11 ? QStringLiteral("libGLX_mesa.so.0") : QStringLiteral("libEGL_mesa.so.0"))
              << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/dri/swrast_dri.so");
    }
    // Last, Qt Quick Controls' plugins: the screen's scroll bar and the sign-in form load them
    // once the screen is shown.
    files << imports + QStringLiteral("QtQuick/Controls/Basic/libqtquickcontrols2basicstyleplugin.so")
          << imports + QStringLiteral("QtQuick/Templates/libqtquicktemplates2plugin.so")
          << imports + QStringLiteral("QtQuick/Controls/impl/libqtquickcontrols2implplugin.so")
          << imports + QStringLiteral("QtQuick/Controls/Basic/impl/libqtquickcontrols2basicstyleimplplugin.so");
    return files;
#else
    Q_UNUSED(platform);
    return {};
#endif
}

LibraryPreload::LibraryPreload() : LibraryPreload(QGuiApplication::platformName()) {}

LibraryPreload::LibraryPreload(const QString& platform) {
    const QStringList files = libraries(platform);
    if (files.isEmpty()) return;
    m_done = QtConcurrent::run(&workerPool(), [files] {
        // The libraries stay loaded when the QLibrary objects go: the later loads find them.
        for (const QString& file : files) {
            QLibrary library(file);
            (void)library.load();
        }
        startup_trace::mark("libraries preloaded");
    });
}

LibraryPreload::~LibraryPreload() { m_done.waitForFinished(); }

}  // namespace kestrova
