/*
 * Keeps the one AppContext that C++ builds and hands to QML as its singleton; setInstance must run
 * before the engine first calls create.
 */
#include "app/app_context.h"

namespace kestrova {

namespace {
// Becomes null by itself when the context is destroyed, so it never dangles.
QPointer<AppContext> g_instance;
}

AppContext::AppContext(AppRouter* router, AccountController* account, ClientUpdateController* update,
                       QString deviceName, QObject* parent)
    : QObject(parent), m_router(router), m_account(account), m_update(update), m_deviceName(std::move(deviceName)) {}

void AppContext::setInstance(AppContext* context) { g_instance = context; }

AppContext* AppContext::create(QQmlEngine*, QJSEngine*) {
    Q_ASSERT(g_instance);
    // Owned by the application, not by the engine.
    QJSEngine::setObjectOwnership(g_instance.data(), QJSEngine::CppOwnership);
    return g_instance.data();
}

}  // namespace kestrova
