/*
 * Turns a location into the page on screen. Requests from views, from Navigator and from account
 * changes end in show(), which applies redirectFor(), picks the frame, builds the page's state
 * through its registered factory and then publishes the new location in one signal. Program
 * messages wait in a queue that is emptied only while the shell is shown. The provider at the end
 * registers the pages before it constructs the router, because the constructor already shows a
 * first page.
 */
#include "app/router/app_router.h"

#include <QTimer>

#include "app/feature_wiring.h"

#include <QVariantMap>

#include "core/i18n/language.h"
#include "core/platform/url_opener.h"
#include "core/providers/service_providers.h"
#include "features/auth/application/auth_controller.h"
#include "shared/pages/navigator.h"

namespace kestrova {

namespace {

const QString kPlaceholderPage = QStringLiteral("qrc:/Kestrova/App/PlaceholderPage.qml");

bool isWorkspaceRoute(const QString& path) {
    for (const auto& item : navigationItems()) {
        if (item.route == path) return true;
    }
    return false;
}

}  // namespace

// The order matters: the alias is resolved first, then the launch screen overrides any other path,
// and launch is left only with both a signed-in state and a studio session. While the launch
// screen is due, productsAlias gives products, products gives launch, and launch gives nothing.
std::optional<QString> redirectFor(const QString& path, const RedirectInputs& inputs) {
    if (path == routes::productsAlias) return QString(routes::products);
    if (inputs.showLaunchScreen && path != routes::launch) return QString(routes::launch);
    if (inputs.signedInWithSession && path == routes::launch) return inputs.preferredHomeRoute;
    return std::nullopt;
}

AppRouter::AppRouter(ProviderContainer& container, std::shared_ptr<AccountController> controller, QObject* parent)
    : QObject(parent), m_container(container), m_controller(std::move(controller)) {
    // What the redirect rule reads.
    for (const auto signal : {&AccountController::initializedChanged, &AccountController::stateChanged,
                              &AccountController::serviceStatusChanged, &AccountController::hasStudioSessionChanged}) {
        connect(m_controller.get(), signal, this, &AppRouter::onControllerChanged);
    }
    // The handler captures this router, so the destructor has to clear it.
    Navigator::setHandler([this](const QString& location) { go(location); });
    connect(this, &AppRouter::locationChanged, this, &AppRouter::pageTitleChanged);
    connect(&Language::instance(), &Language::changed, this, [this] {
        Q_EMIT navigationItemsChanged();
        Q_EMIT pageTitleChanged();
    });
    // Goes through show(), so an account that is already signed in with a session starts on its
    // preferred home route.
    show(RouteLocation::parse(routes::launch));
}

AppRouter::~AppRouter() {
    Navigator::setHandler({});
    // Deleted here while the controller and the other members still exist; left to the QObject
    // destructor as a child, it would go after them.
    delete m_pageState.data();
}

RedirectInputs AppRouter::redirectInputs() const {
    RedirectInputs inputs;
    inputs.showLaunchScreen = m_controller->shouldShowLaunchScreen();
    inputs.signedInWithSession = m_controller->state() == AccountController::AccountState::signedIn &&
                                 m_controller->hasStudioSession();
    inputs.preferredHomeRoute = m_controller->preferredHomeRoute();
    return inputs;
}

void AppRouter::go(const QString& location) {
    // Path and query must both match to keep the page. A change of query alone builds a new state,
    // and a page without a state is shown again.
    const RouteLocation next = RouteLocation::parse(location);
    // The page already shown stays as it is: a half-filled form survives a second click.
    if (next.path == m_location.path && next.query.toString() == m_location.query.toString() && m_pageState) return;
    show(next);
}

void AppRouter::go(const QString& path, const QVariantMap& values) { go(Navigator::locationOf(path, values)); }

void AppRouter::openFolder(const QString& path) { (void)m_container.read(urlOpenerProvider)->openFolder(path); }

// Percent escapes are decoded, so %20 comes back as a space. A missing name gives an empty string,
// just as an empty value does.
QString AppRouter::queryValue(const QString& name) const {
    return m_location.query.queryItemValue(name, QUrl::FullyDecoded);
}

QString AppRouter::frameName() const {
    switch (m_frame) {
        case Frame::LAUNCH: return QStringLiteral("launch");
        case Frame::SHELL: return QStringLiteral("shell");
        case Frame::NOT_FOUND: break;
    }
    return QStringLiteral("notFound");
}

QString AppRouter::pageTitle() const {
    if (m_frame != Frame::SHELL) return {};
    return navigationItemForRoute(m_location.path).label;
}

QVariantList AppRouter::navigationItemsForQml() const {
    QVariantList list;
    for (const auto& item : navigationItems()) {
        list.append(QVariantMap{{QStringLiteral("label"), item.label},
                                {QStringLiteral("route"), item.route},
                                {QStringLiteral("icon"), item.icon}});
    }
    return list;
}

void AppRouter::onControllerChanged() {
    // With launch on screen and no session yet, no redirect applies and the frame is not the
    // shell, so account changes leave the sign-in page alone.
    if (auto target = redirectFor(m_location.path, redirectInputs())) {
        show(RouteLocation::parse(*target));
    } else if (m_frame == Frame::SHELL) {
        // The shell is rebuilt on every change and remembers where the user is.
        m_controller->rememberLastRoute(m_location.toString());
    }
}

void AppRouter::show(const RouteLocation& requested) {
    RouteLocation next = requested;
    // A stored route can itself redirect; a few steps settle every case.
    for (int step = 0; step < 4; ++step) {
        const auto target = redirectFor(next.path, redirectInputs());
        if (!target) break;
        next = RouteLocation::parse(*target);
    }

    Frame frame = Frame::NOT_FOUND;
    if (next.path == routes::launch) frame = Frame::LAUNCH;
    else if (isWorkspaceRoute(next.path)) frame = Frame::SHELL;

    QString url;
    PageState* state = nullptr;
    // The lookup uses the settled path, so a redirected request never builds the state of the page
    // it asked for. A page may have no factory and then has no state; a workspace route without a
    // page gets the placeholder.
    if (const RegisteredPage* page = registeredPage(next.path)) {
        url = page->qmlUrl;
        if (page->factory) state = page->factory(m_container, next);
    } else if (frame == Frame::SHELL) {
        url = kPlaceholderPage;
    }
    if (state) state->setParent(this);

    // Connected after the factory returns, so a message emitted while the state is being
    // constructed is not forwarded.
    if (state) connect(state, &PageState::messageShown, this, &AppRouter::messageShown);
    if (state) connect(state, &PageState::folderMessageShown, this, &AppRouter::folderMessageShown);
    // Kept until the views have moved to the new page. The deferred delete also lets a page that
    // called go() itself finish its call.
    QPointer<PageState> previous = m_pageState;
    // These four change together before the signal, since the properties built on them share
    // locationChanged and a binding must not see an old page with a new path.
    m_location = next;
    m_frame = frame;
    m_pageUrl = url;
    m_pageState = state;
    Q_EMIT locationChanged();
    // The old page is gone: its state goes with it.
    if (previous) previous->deleteLater();
    if (frame == Frame::SHELL) m_controller->rememberLastRoute(m_location.toString());
    deliverAnnouncements();
}

void AppRouter::announce(const QString& text, const QString& folder) {
    m_announcements.append({text, folder});
    deliverAnnouncements();
}

void AppRouter::deliverAnnouncements() {
    if (m_frame != Frame::SHELL || m_announcements.isEmpty()) return;
    // After the shell built for this location is listening.
    QTimer::singleShot(0, this, [this] {
        // The frame may have changed since the timer was set; the messages then stay queued until
        // show() reaches the shell again.
        if (m_frame != Frame::SHELL) return;
        // The queue is emptied before anything is emitted, so a listener may call announce()
        // during the loop. Two announcements in one turn set two timers: the first delivers both,
        // the second finds nothing.
        for (const auto& [text, folder] : std::exchange(m_announcements, {})) {
            if (folder.isEmpty()) Q_EMIT messageShown(text);
            else Q_EMIT folderMessageShown(text, folder);
        }
    });
}

const Provider<AppRouter> appRouterProvider("appRouterProvider", [](ProviderContainer& c) {
    registerAllPages();
    auto controller = c.read(accountControllerProvider);
    wireAccountToDashboard(c, *controller);
    return std::make_shared<AppRouter>(c, controller);
});

}  // namespace kestrova
