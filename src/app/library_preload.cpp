#include "app/library_preload.h"

#include <QLibrary>
#include <QLibraryInfo>
#include <QtConcurrent/QtConcurrentRun>

#include "core/logging/startup_trace.h"

namespace kestrova {

QStringList LibraryPreload::libraries() {
#if defined(Q_OS_LINUX)
    // Qt's QML plugins in the order the imports need them, under Qt's QML import folder.
    const QString imports = QLibraryInfo::path(QLibraryInfo::QmlImportsPath) + QLatin1Char('/');
    return {
        imports + QStringLiteral("QtQml/WorkerScript/libworkerscriptplugin.so"),
        imports + QStringLiteral("QtQuick/Controls/Basic/libqtquickcontrols2basicstyleplugin.so"),
        imports + QStringLiteral("QtQuick/Layouts/libqquicklayoutsplugin.so"),
        imports + QStringLiteral("QtQuick/Templates/libqtquicktemplates2plugin.so"),
        imports + QStringLiteral("QtQuick/Controls/impl/libqtquickcontrols2implplugin.so"),
        imports + QStringLiteral("QtQuick/Controls/Basic/impl/libqtquickcontrols2basicstyleimplplugin.so"),
        // What the keychain's secret-service back end asks for ("secret-1", version 0).
        QStringLiteral("libsecret-1.so.0"),
    };
#else
    return {};
#endif
}

LibraryPreload::LibraryPreload() {
    const QStringList files = libraries();
    if (files.isEmpty()) return;
    m_done = QtConcurrent::run([files] {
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
