// Every page the router knows, loaded signed in against the stand-in: a QML warning fails.
#include <QMutex>
#include <QMutexLocker>

#include "shared/pages/page_registry.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

// What Qt itself prints about QML while it lives: a component that cannot be built inside a
// Loader or a list reaches only Qt's own message output, never the engine's warnings.
class QtQmlMessages {
public:
    QtQmlMessages() {
        s_self = this;
        m_previous = qInstallMessageHandler(&QtQmlMessages::handle);
    }
    ~QtQmlMessages() {
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    [[nodiscard]] QStringList lines() const {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        const bool aboutQml = message.contains(QLatin1String(".qml")) || message.contains(QLatin1String("QQml")) ||
                              QLatin1String(context.category ? context.category : "").startsWith(QLatin1String("qt.qml"));
        if (s_self && type != QtDebugMsg && type != QtInfoMsg && aboutQml) {
            QMutexLocker lock(&s_self->m_mutex);
            s_self->m_lines << message;
        }
        if (s_self && s_self->m_previous) s_self->m_previous(type, context, message);
    }

    static inline QtQmlMessages* s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

using RouteSmokeTest = ProgramTest;

TEST_F(RouteSmokeTest, EveryRouteLoadsWithoutWarnings) {
    signInThroughScreen();
    QStringList routes = registeredPaths();
    for (const auto& entry : navigationItems()) {
        if (!routes.contains(entry.route)) routes << entry.route;
    }
    routes.removeAll(QStringLiteral("/launch"));  // shown before sign-in, above
    ASSERT_GE(routes.size(), 3);
    for (const auto& route : routes) {
        LogCapture log;
        QtQmlMessages qtMessages;
        router().go(route);
        ASSERT_EQ(router().path(), route);
        waitForPage();
        QTest::qWait(150);  // let the page's first load land
        EXPECT_TRUE(qmlProblems(log).isEmpty()) << route.toStdString() << ":\n"
                                                << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(qtMessages.lines().isEmpty()) << route.toStdString() << ":\n"
                                                  << qtMessages.lines().join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
}  // namespace kestrova::testkit
