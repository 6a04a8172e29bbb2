#pragma once
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "app/router/app_router.h"
#include "features/auth/application/auth_controller.h"
#include "features/update/application/client_update_controller.h"

namespace kestrova {

// What every QML view reaches: the router, the account controller and facts of this device.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(kestrova::AppRouter* router READ router CONSTANT)
    Q_PROPERTY(kestrova::AccountController* account READ account CONSTANT)
    Q_PROPERTY(kestrova::ClientUpdateController* update READ update CONSTANT)
    Q_PROPERTY(QString deviceName READ deviceName CONSTANT)

public:
    AppContext(AppRouter* router, AccountController* account, ClientUpdateController* update, QString deviceName,
               QObject* parent = nullptr);

    [[nodiscard]] AppRouter* router() const { return m_router; }
    [[nodiscard]] AccountController* account() const { return m_account; }
    [[nodiscard]] ClientUpdateController* update() const { return m_update; }
    [[nodiscard]] QString deviceName() const { return m_deviceName; }

    // The instance QML receives; set before the first view is loaded.
    static void setInstance(AppContext* context);
    static AppContext* create(QQmlEngine*, QJSEngine*);

private:
    QPointer<AppRouter> m_router;
    QPointer<AccountController> m_account;
    QPointer<ClientUpdateController> m_update;
    QString m_deviceName;
};

}  // namespace kestrova
