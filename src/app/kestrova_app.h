#pragma once
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <memory>
#include <vector>

namespace kestrova {

class ProviderContainer;
class AppContext;
class ImageNetworkFactory;
class AllocatorTrimmer;

// The root of the user interface: the QML engine and the root page inside the main window.
class KestrovaApp : public QObject {
    Q_OBJECT
public:
    explicit KestrovaApp(ProviderContainer& container, QObject* parent = nullptr);
    ~KestrovaApp() override;

    // Applies the language, makes the QML engine, has its loader thread compile the root view and
    // the first page, and sets the program's font once the font list is read. Called before the
    // window is made; start() does it when not done.
    void prepare();
    // Loads the root view into `window`. Returns false (and logs why) when it cannot be loaded.
    bool start(QQuickWindow* window);

    [[nodiscard]] QQmlEngine* engine() const { return m_engine.get(); }
    [[nodiscard]] QQuickItem* rootItem() const { return m_root; }
    [[nodiscard]] ProviderContainer& container() const { return m_container; }

    // The application-wide look: Basic controls, the theme's fonts. Called before any window exists.
    static void applyPlatformLook();
    static constexpr const char* kRootUrl = "qrc:/Kestrova/App/Root.qml";
    // The latest the work after the first page waits, frames or not.
    static constexpr int kFirstPageAtLatestMs = 1000;
    // How often, once the first page is shown, the allocator hands its free pages back.
    static constexpr std::chrono::seconds kAllocatorTrimPeriod{60};

private:
    // Work nobody waits for at start-up begins once the first page is on screen.
    void startAfterFirstPage();
    [[nodiscard]] bool showsPage() const;

    ProviderContainer& m_container;
    QPointer<QQuickWindow> m_window;
    // Outlives the engine that uses it.
    std::unique_ptr<ImageNetworkFactory> m_imageNetwork;
    std::unique_ptr<QQmlEngine> m_engine;
    // Compiling in the background from prepare(): the root view until start() builds it, the
    // first page and the views it loads by address until the page is shown.
    std::unique_ptr<QQmlComponent> m_rootCompile;
    std::unique_ptr<QQmlComponent> m_firstPage;
    std::vector<std::unique_ptr<QQmlComponent>> m_firstViews;
    QPointer<QQuickItem> m_root;
    std::unique_ptr<AppContext> m_context;
    QFuture<QStringList> m_fontList;
    QMetaObject::Connection m_firstPageWatch;
    std::unique_ptr<AllocatorTrimmer> m_allocatorTrimmer;
    bool m_afterFirstPageStarted = false;
};

}  // namespace kestrova
