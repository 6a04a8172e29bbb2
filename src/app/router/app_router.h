#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/providers/provider_container.h"
#include "shared/pages/page_registry.h"
#include "shared/pages/page_state.h"
#include "shared/pages/routes.h"

namespace kestrova {

class AccountController;

// What the redirect rule needs to know about the account.
struct RedirectInputs {
    bool showLaunchScreen = true;
    bool signedInWithSession = false;
    QString preferredHomeRoute = routes::dashboard;
};

// Where a path must go instead, or nothing to stay.
[[nodiscard]] std::optional<QString> redirectFor(const QString& path, const RedirectInputs& inputs);

// The program's routes: the full-window sign-in screen and the workspace pages inside the shell.
// Re-runs the redirect rule whenever the account controller changes; navigation replaces.
class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(Frame frame READ frame NOTIFY locationChanged)
    Q_PROPERTY(QString frameName READ frameName NOTIFY locationChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY pageTitleChanged)
    Q_PROPERTY(QString pageUrl READ pageUrl NOTIFY locationChanged)
    Q_PROPERTY(kestrova::PageState* pageState READ pageState NOTIFY locationChanged)
    // In the language spoken: both change with it.
    Q_PROPERTY(QVariantList navigationItems READ navigationItemsForQml NOTIFY navigationItemsChanged)

public:
    enum class Frame { LAUNCH, SHELL, NOT_FOUND };
    Q_ENUM(Frame)

    AppRouter(ProviderContainer& container, std::shared_ptr<AccountController> controller, QObject* parent = nullptr);
    ~AppRouter() override;


    // Goes to a location (replacing the current one) after the redirect rule; the location
    // already shown is left as it is.
    Q_INVOKABLE void go(const QString& location);
    // Goes to `path` with `values` as its query, each encoded.
    Q_INVOKABLE void go(const QString& path, const QVariantMap& values);
    Q_INVOKABLE QString queryValue(const QString& name) const;
    // The snack bar's folder button.
    Q_INVOKABLE void openFolder(const QString& path);
    // A message of the program itself (not of a page): shown by the workspace's snack bar, at once
    // or as soon as the workspace is shown. With a folder, the message offers to open it.
    void announce(const QString& text, const QString& folder = {});

    [[nodiscard]] QString location() const { return m_location.toString(); }
    [[nodiscard]] QString path() const { return m_location.path; }
    [[nodiscard]] Frame frame() const { return m_frame; }
    // "launch", "shell" or "notFound", for the views.
    [[nodiscard]] QString frameName() const;
    [[nodiscard]] QString pageTitle() const;
    [[nodiscard]] QString pageUrl() const { return m_pageUrl; }
    [[nodiscard]] PageState* pageState() const { return m_pageState; }
    [[nodiscard]] QVariantList navigationItemsForQml() const;


Q_SIGNALS:
    void locationChanged();
    void pageTitleChanged();
    void navigationItemsChanged();
    // A short message of the shown page, for the snack bar.
    void messageShown(const QString& text);
    void folderMessageShown(const QString& text, const QString& folder);

private:
    void onControllerChanged();
    void show(const RouteLocation& location);
    void deliverAnnouncements();
    [[nodiscard]] RedirectInputs redirectInputs() const;

    ProviderContainer& m_container;
    std::shared_ptr<AccountController> m_controller;
    RouteLocation m_location;
    Frame m_frame = Frame::LAUNCH;
    QString m_pageUrl;
    QPointer<PageState> m_pageState;
    QList<std::pair<QString, QString>> m_announcements;  // text, folder
};

extern const Provider<AppRouter> appRouterProvider;

}  // namespace kestrova
