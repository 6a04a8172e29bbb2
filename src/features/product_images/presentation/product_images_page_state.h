#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "data/domain/studio_models.h"
#include "shared/pages/page_state.h"
#include "features/projects/presentation/product_chooser.h"
#include "features/product_images/presentation/workbench_choices.h"

namespace kestrova {

class AccountController;
class AppPreferences;
class Clock;
class FileDialogs;
class DownloadsState;
class GenerationState;
class LibraryState;
class OriginalsState;
class Poller;
class StudioRepository;

// The product images workbench: loads the products and the chosen product's image workspace,
// switches products, keeps the workspace fresh and remembers the choices per product. The work
// on originals and generations lives in the parts it owns.
class ProductImagesPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(kestrova::WorkbenchChoices* choices READ choices CONSTANT)
    Q_PROPERTY(kestrova::OriginalsState* originals READ originals CONSTANT)
    Q_PROPERTY(kestrova::GenerationState* generation READ generation CONSTANT)
    Q_PROPERTY(kestrova::LibraryState* library READ library CONSTANT)
    Q_PROPERTY(kestrova::DownloadsState* downloads READ downloads CONSTANT)
    Q_PROPERTY(kestrova::ProductChooser* chooser READ chooser CONSTANT)
    Q_PROPERTY(bool hasImageProject READ hasImageProject NOTIFY imageProjectChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    struct Dependencies {
        std::shared_ptr<StudioRepository> repository;
        std::shared_ptr<AccountController> account;
        std::shared_ptr<AppPreferences> preferences;
        std::shared_ptr<FileDialogs> fileDialogs;
        std::shared_ptr<Clock> clock;
        std::optional<QString> productId;  // the route's "productId"
        std::chrono::milliseconds pollPeriod = std::chrono::seconds(3);
    };

    explicit ProductImagesPageState(Dependencies deps, QObject* parent = nullptr);
    // Remembers the product's choices once more as the page closes.
    ~ProductImagesPageState() override;

    [[nodiscard]] WorkbenchChoices* choices() { return m_choices; }
    [[nodiscard]] OriginalsState* originals() { return m_originals; }
    [[nodiscard]] GenerationState* generation() { return m_generation; }
    [[nodiscard]] LibraryState* library() { return m_library; }
    [[nodiscard]] DownloadsState* downloads() { return m_downloads; }
    [[nodiscard]] ProductChooser* chooser() { return m_chooser; }
    [[nodiscard]] bool hasImageProject() const { return m_imageProject.has_value(); }
    [[nodiscard]] bool busy() const { return m_busy; }

    [[nodiscard]] const std::optional<QString>& selectedProductId() const { return m_chooser->chosenId(); }
    [[nodiscard]] const StudioProject* selectedProduct() const { return m_chooser->chosen(); }
    [[nodiscard]] const QList<StudioSceneTemplate>& sceneTemplates() const { return m_sceneTemplates; }
    [[nodiscard]] const QList<StudioAsset>& creativeMaterials() const { return m_creativeMaterials; }
    [[nodiscard]] const QList<StudioAsset>& brandLogos() const { return m_brandLogos; }
    [[nodiscard]] const std::optional<StudioImageProject>& imageProject() const { return m_imageProject; }
    [[nodiscard]] QString selectedTemplateName() const;
    [[nodiscard]] StudioRepository& repository() { return *m_repository; }
    [[nodiscard]] AccountController& account() { return *m_account; }
    [[nodiscard]] FileDialogs& fileDialogs() { return *m_fileDialogs; }
    [[nodiscard]] const Clock& clock() const { return *m_clock; }

    // The image project's picture address, absolute.
    Q_INVOKABLE QString assetUrl(const QString& address) const;

    QCoro::Task<> load();
    // Loads the product the person chose, after saving the choices of the one left.
    QCoro::Task<> switchProduct(QString productId, QString previous);
    // The product's image workspace; nothing when it has none and `create` is off.
    QCoro::Task<std::optional<StudioImageProject>> loadImageProject(bool create, std::optional<QString> productId);
    QCoro::Task<> ensureImageProject();
    QCoro::Task<> refreshCurrentProject(bool silent);

    // Writes the last product and the selected product's choices.
    void persistCurrentSettings() { persistSettingsOf(selectedProductId()); }
    void storeImageProject(std::optional<StudioImageProject> project);
    void setBusy(bool busy);
    void setMaterials(const QList<StudioAsset>& listed);
    // The shell's runner, for the parts.
    void runAction(Work work, BusySetter busy = {}) { run(std::move(work), std::move(busy)); }
    // When the service says the product has no image workspace yet.
    [[nodiscard]] static bool isMissingWorkspace(const std::exception_ptr& failure);

Q_SIGNALS:
    void selectedProductChanged();
    void imageProjectChanged();
    void busyChanged();
    void productsChanged();
    void sceneTemplatesChanged();
    void materialsChanged();

private:
    struct Polled {
        std::optional<QString> productId;
        std::optional<StudioImageProject> project;
    };
    QCoro::Task<Polled> poll(std::optional<QString> productId);
    void persistSettingsOf(const std::optional<QString>& productId);
    [[nodiscard]] QStringList availableContextFields() const;

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    std::shared_ptr<Clock> m_clock;

    ProductChooser* m_chooser = nullptr;
    WorkbenchChoices* m_choices = nullptr;
    OriginalsState* m_originals = nullptr;
    DownloadsState* m_downloads = nullptr;
    GenerationState* m_generation = nullptr;
    LibraryState* m_library = nullptr;
    Poller* m_poller = nullptr;

    bool m_busy = false;
    QList<StudioSceneTemplate> m_sceneTemplates;
    QList<StudioAsset> m_creativeMaterials;
    QList<StudioAsset> m_brandLogos;
    std::optional<StudioImageProject> m_imageProject;
};

}  // namespace kestrova
