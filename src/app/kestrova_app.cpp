#include "app/kestrova_app.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <QTimer>

#include "app/app_context.h"
#include "app/router/app_router.h"
#include "app/theme/bundled_fonts.h"
#include "app/theme/font_warm_up.h"
#include "app/theme/painted_images.h"
#include "core/async/guarded.h"
#include "core/async/worker_pool.h"
#include "core/desktop/work_notices.h"
#include "core/i18n/language.h"
#include "core/logging/app_logger.h"
#include "core/logging/startup_trace.h"
#include "core/network/image_network_factory.h"
#include "core/platform/allocator_trim.h"
#include "core/platform/host_info.h"
#include "core/providers/root_providers.h"
#include "core/providers/service_providers.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "features/auth/application/auth_controller.h"
#include "features/update/application/client_update_controller.h"
#include "core/security/public_text_sanitizer.h"

namespace kestrova {


KestrovaApp::~KestrovaApp() {
    // The worker reads the font database, which goes with the application object.
    m_fontList.waitForFinished();
    // Items go before the engine that created them.
    delete m_root.data();
    m_rootCompile.reset();
    m_firstPage.reset();
    m_firstViews.clear();
    m_engine.reset();
    m_context.reset();
}

void KestrovaApp::applyPlatformLook() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont font = QGuiApplication::font();
    // Narrowed to the installed families once the font list is read (`start`).
    font.setFamilies(programFontFamilies());
    QGuiApplication::setFont(font);
    // Chinese glyphs as distance fields cost much to make; the platform's rasteriser draws them
    // quicker and as crisp as the rest of the desktop.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

KestrovaApp::KestrovaApp(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container), m_imageNetwork(std::make_unique<ImageNetworkFactory>()) {
    // The system's font list (fontconfig reads its configuration and caches) is made, and the
    // program's own font added to it, on a worker while this thread builds the views.
    m_fontList = QtConcurrent::run(&workerPool(), [] {
        (void)QFontDatabase::families();
        startup_trace::mark("system font list");
        registerBundledFonts();
        const QStringList families = installedFamilies(programFontFamilies(), QFontDatabase::families());
        startup_trace::mark("font list ready");
        return families;
    });
}

void KestrovaApp::prepare() {
    if (m_engine) return;
    // The language chosen last time, before the first text is made.
    Language::instance().apply(Language::fromKey(m_container.read(appPreferencesProvider)->language()));
    startup_trace::mark("language applied");
    // Reading the router creates the account controller, which starts its start-up check.
    auto router = m_container.read(appRouterProvider);
    auto account = m_container.read(accountControllerProvider);
    startup_trace::mark("router, pages, account controller");
    // Its silent check starts once the first page is shown.
    auto update = m_container.read(updateControllerProvider);
    startup_trace::mark("update controller");
    // A damaged local database was put aside at start-up: said once, in the workspace.
    connect(m_container.read(localDatabaseProvider).get(), &LocalDatabase::recovered, router.get(),
            [router = router.get()](const QString& text) { router->announce(text); });
    // A clicked notice opens the page its work belongs to; the window is already forward.
    connect(m_container.read(workNoticesProvider).get(), &WorkNotices::openRequested, router.get(),
            [router = router.get()](const QString& location) {
                if (!location.isEmpty()) router->go(location);
            });
    m_context = std::make_unique<AppContext>(router.get(), account.get(), update.get(),
                                             m_container.read(hostInfoProvider)->hostName());
    AppContext::setInstance(m_context.get());
    startup_trace::mark("database, notices, host name");

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->setNetworkAccessManagerFactory(m_imageNetwork.get());
    // The engine owns its providers.
    m_engine->addImageProvider(QStringLiteral("icon"), new IconImageProvider);
    m_engine->addImageProvider(QStringLiteral("backdrop"), new BackdropImageProvider);
    m_engine->addImageProvider(QStringLiteral("gridtile"), new GridTileImageProvider);
    m_engine->setOutputWarningsToStandardError(false);
    connect(m_engine.get(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
        for (const auto& warning : warnings) {
            AppLogger::instance().error(QStringLiteral("QML: ") + PublicTextSanitizer::sanitize(warning.toString()));
        }
    });

    // A new choice of language re-reads every translated binding of the open views in place.
    connect(&Language::instance(), &Language::changed, m_engine.get(), &QQmlEngine::retranslate);
    startup_trace::mark("QML engine created");

    // The loader thread compiles, in this order, the root view, the first page and the views that
    // page loads by address once built, while this thread makes and shows the window, builds the
    // root view and draws the first frame. Each is then found compiled, or waits only for what is
    // left of it.
    m_rootCompile = std::make_unique<QQmlComponent>(m_engine.get(), QUrl(QString::fromLatin1(kRootUrl)),
                                                    QQmlComponent::Asynchronous);
    if (!router->pageUrl().isEmpty()) {
        m_firstPage = std::make_unique<QQmlComponent>(m_engine.get(), QUrl(router->pageUrl()),
                                                      QQmlComponent::Asynchronous);
        if (const PageState* state = router->pageState()) {
            for (const QString& url : state->firstViews()) {
                m_firstViews.push_back(
                    std::make_unique<QQmlComponent>(m_engine.get(), QUrl(url), QQmlComponent::Asynchronous));
            }
        }
    }
    startup_trace::mark("compiles started");
    // The program's font is set before the first text is laid out, and before the window is
    // made: the font list's worker adds the program's faces, and a window that exists then is told
    // the font database changed and, at its first frame, drops every font engine made so far.
    m_fontList.waitForFinished();
    if (QFont font = QGuiApplication::font(); font.families() != m_fontList.result()) {
        font.setFamilies(m_fontList.result());
        QGuiApplication::setFont(font);
    }
    startup_trace::mark("font list waited for");
}

bool KestrovaApp::start(QQuickWindow* window) {
    m_window = window;
    prepare();
    // While the loader thread compiles the root view, this thread would only wait: it makes the
    // sign-in screen's font engines meanwhile, which that screen's first frame would otherwise.
    // The loader thread asks this one for a few things as it goes (a plugin's set-up, its
    // progress): those are answered between two engines.
    FontEngineWarmUp warmUp(QGuiApplication::font(), signInScreenFaces());
    while (m_rootCompile->isLoading() && warmUp.next()) QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
    startup_trace::mark("font engines made");
    QQmlComponent component(m_engine.get(), QUrl(QString::fromLatin1(kRootUrl)));
    m_rootCompile.reset();
    startup_trace::mark("root view compiled, its imports loaded");
    QObject* object = component.beginCreate(m_engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        AppLogger::instance().error(QStringLiteral("Root view failed to load: ") +
                                    PublicTextSanitizer::sanitize(component.errorString()));
        return false;
    }
    item->setParentItem(m_window->contentItem());
    component.completeCreate();
    m_root = item;
    startup_trace::mark("root view created");
    startAfterFirstPage();
    return true;
}

bool KestrovaApp::showsPage() const {
    auto* loader = m_root ? m_root->findChild<QObject*>(QStringLiteral("frameLoader")) : nullptr;
    return loader && loader->property("item").value<QObject*>();
}

void KestrovaApp::startAfterFirstPage() {
    auto begin = [this] {
        if (std::exchange(m_afterFirstPageStarted, true)) return;
        disconnect(m_firstPageWatch);
        // The shown page holds its compiled types itself.
        m_firstPage.reset();
        m_firstViews.clear();
        startup_trace::mark("work after the first page");
        runDetached(m_container.read(localDatabaseProvider)->open());
        m_container.read(updateControllerProvider)->requestSilentCheck();
        m_allocatorTrimmer = std::make_unique<AllocatorTrimmer>(kAllocatorTrimPeriod);
    };
    // The frame that shows the page has been swapped (on the render thread, so this runs queued).
    m_firstPageWatch = connect(m_window.data(), &QQuickWindow::frameSwapped, this, [this, begin] {
        if (showsPage()) QTimer::singleShot(0, this, begin);
    });
    // Should no frame come (a hidden window), the work starts all the same.
    QTimer::singleShot(kFirstPageAtLatestMs, this, begin);
}

}  // namespace kestrova
