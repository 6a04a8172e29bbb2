#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/network/validated_answers.h"
#include "data/domain/studio_models.h"
#include "shared/pages/page_state.h"
#include "features/projects/presentation/product_chooser.h"
#include "features/product_images/presentation/workbench_choices.h"
#include "features/product_images/presentation/workbench_context.h"

namespace kestrova {

class AccountController;
class AppPreferences;
class Clock;
class ExportPresets;
class SavedFilesRepository;
class FileDialogs;
class DownloadsState;
class GenerationState;
class LibraryState;
class OriginalsState;
class Poller;
class StudioRepository;

// The product images workbench: loads the products and the chosen product's image workspace,
// switches products, keeps the workspace fresh and remembers the choices per product. The work
// on originals and generations lives in the parts it owns, which see it as a WorkbenchContext.
class ProductImagesPageState : public kestrova::PageState, public WorkbenchContext {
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
        // The program's presets; the page makes its own over `preferences` when none is given.
        std::shared_ptr<ExportPresets> exportPresets;
        // Where saves are recorded; none records nothing.
        std::shared_ptr<SavedFilesRepository> savedFiles;
        // Where the end of long work is told when the window is not looked at; none tells nothing.
        std::shared_ptr<WorkNotices> notices;
        std::optional<QString> productId;  // the route's "productId"
        std::chrono::milliseconds pollPeriod = std::chrono::seconds(3);
    };

    explicit ProductImagesPageState(Dependencies deps, QObject* parent = nullptr);
    // Remembers the product's choices once more as the page closes.
    ~ProductImagesPageState() override;

    [[nodiscard]] WorkbenchChoices* choices() override { return m_choices; }
    [[nodiscard]] OriginalsState* originals() { return m_originals; }
    [[nodiscard]] GenerationState* generation() { return m_generation; }
    [[nodiscard]] LibraryState* library() { return m_library; }
    [[nodiscard]] DownloadsState* downloads() { return m_downloads; }
    [[nodiscard]] ProductChooser* chooser() { return m_chooser; }
    [[nodiscard]] bool hasImageProject() const { return m_imageProject.has_value(); }
    [[nodiscard]] bool busy() const override { return m_busy; }

    [[nodiscard]] const std::optional<QString>& selectedProductId() const override { return m_chooser->chosenId(); }
    [[nodiscard]] const StudioProject* selectedProduct() const override { return m_chooser->chosen(); }
    [[nodiscard]] const QList<StudioSceneTemplate>& sceneTemplates() const override { return m_sceneTemplates; }
    [[nodiscard]] const QList<StudioAsset>& creativeMaterials() const override { return m_creativeMaterials; }
    [[nodiscard]] const QList<StudioAsset>& brandLogos() const override { return m_brandLogos; }
    [[nodiscard]] const std::optional<StudioImageProject>& imageProject() const override { return m_imageProject; }
    [[nodiscard]] std::optional<QString> selectedTemplateName() const override;

    void notify(const QString& text) override { PageState::notify(text); }
    void notifyWithFolder(const QString& text, const QString& folder) override {
        PageState::notifyWithFolder(text, folder);
    }

    // The image project's picture address, absolute.
    Q_INVOKABLE QString assetUrl(const QString& address) const;

    QCoro::Task<> load();
    // Loads the product the person chose, after saving the choices of the one left.
    QCoro::Task<> switchProduct(QString productId, QString previous);
    // The product's image workspace; nothing when it has none and `create` is off.
    QCoro::Task<std::optional<StudioImageProject>> loadImageProject(bool create, std::optional<QString> productId);

Q_SIGNALS:
    void selectedProductChanged();
    void imageProjectChanged();
    void busyChanged();
    void productsChanged();
    void sceneTemplatesChanged();
    void materialsChanged();

private:
    // Both bases name the runner's types alike.
    using Work = PageState::Work;
    using BusySetter = PageState::BusySetter;
    using FailureSink = PageState::FailureSink;

    // What only the parts reach, through their WorkbenchContext.
    WorkbenchEvents* events() override { return &m_events; }
    void runAction(Work work, BusySetter busy, FailureSink onFailure) override;
    void runBusyAction(Work work) override;
    QCoro::Task<> ensureImageProject() override;
    QCoro::Task<> refreshCurrentProject(bool silent) override;
    void storeImageProject(std::optional<StudioImageProject> project) override;
    // What storeImageProject shows, without dropping the polls in flight: for the poll's own answer.
    void showImageProject(std::optional<StudioImageProject> project);
    void setMaterials(const QList<StudioAsset>& listed) override;
    // Writes the last product and the selected product's choices.
    void persistCurrentSettings() override { persistSettingsOf(selectedProductId()); }

    struct Polled {
        std::optional<QString> productId;
        QByteArray sent;  // the validator the poll sent
        Conditional<StudioImageProject> answer;
    };
    QCoro::Task<Polled> poll(std::optional<QString> productId);
    void applyPoll(Polled polled);
    void persistSettingsOf(const std::optional<QString>& productId);
    void setBusy(bool busy);
    [[nodiscard]] QStringList availableContextFields() const;

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<AppPreferences> m_preferences;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    std::shared_ptr<Clock> m_clock;

    ProductChooser* m_chooser = nullptr;
    WorkbenchEvents m_events;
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
    // The poll's last validated answer per product, so a 304 reuses it.
    ValidatedAnswers<StudioImageProject> m_polledProjects{4};
};

}  // namespace kestrova
