#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "data/domain/studio_models.h"

namespace kestrova {

class AccountController;
class Clock;
class ExportPresets;
class SavedFilesRepository;
class FileDialogs;
class StudioRepository;
class WorkbenchChoices;
class WorkNotices;

// The services the workbench's parts call themselves, handed to each part as it is made.
struct WorkbenchServices {
    std::shared_ptr<StudioRepository> repository;
    std::shared_ptr<AccountController> account;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<ExportPresets> exportPresets;
    std::shared_ptr<SavedFilesRepository> savedFiles;  // none: saves are not recorded
    std::shared_ptr<WorkNotices> notices;              // none: nothing reaches the desktop
};

// What changes on the workbench, for the parts to follow.
class WorkbenchEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void selectedProductChanged();
    void productsChanged();
    void imageProjectChanged();
    void sceneTemplatesChanged();
    void materialsChanged();
};

// What the workbench's parts (originals, library, generation, downloads) see of their page: the
// chosen product and its image project, the choices, the lists they pick from, messages, and the
// page's runner. The page implements it; the parts never see the page itself.
class WorkbenchContext {
public:
    using Work = std::function<QCoro::Task<>()>;
    using BusySetter = std::function<void(bool)>;
    using FailureSink = std::function<void(const QString&)>;

    virtual ~WorkbenchContext() = default;

    [[nodiscard]] virtual WorkbenchEvents* events() = 0;
    [[nodiscard]] virtual WorkbenchChoices* choices() = 0;

    [[nodiscard]] virtual const std::optional<QString>& selectedProductId() const = 0;
    [[nodiscard]] virtual const StudioProject* selectedProduct() const = 0;
    [[nodiscard]] virtual const std::optional<StudioImageProject>& imageProject() const = 0;
    [[nodiscard]] virtual const QList<StudioSceneTemplate>& sceneTemplates() const = 0;
    // The chosen scene's name as the service gave it; none without one or in white-background mode.
    [[nodiscard]] virtual std::optional<QString> selectedTemplateName() const = 0;
    [[nodiscard]] virtual const QList<StudioAsset>& creativeMaterials() const = 0;
    [[nodiscard]] virtual const QList<StudioAsset>& brandLogos() const = 0;
    // An upload, background removal or template switch holds the whole page.
    [[nodiscard]] virtual bool busy() const = 0;

    virtual void notify(const QString& text) = 0;
    virtual void notifyWithFolder(const QString& text, const QString& folder) = 0;

    // Runs one action through the page's runner (PageState::run): `busy` is the action's own flag,
    // a failure becomes its one user message, handed to `onFailure` or else shown.
    virtual void runAction(Work work, BusySetter busy, FailureSink onFailure) = 0;
    void runAction(Work work, BusySetter busy = {}) { runAction(std::move(work), std::move(busy), {}); }
    // The same, holding the page's busy flag while it runs.
    virtual void runBusyAction(Work work) = 0;

    // Creates the product's image project when it has none yet.
    virtual QCoro::Task<> ensureImageProject() = 0;
    // Reloads the image project; a failure is shown unless `silent`, and never passes on.
    virtual QCoro::Task<> refreshCurrentProject(bool silent) = 0;
    virtual void storeImageProject(std::optional<StudioImageProject> project) = 0;
    // The product's materials as listed: the image materials and the brand logos among them.
    virtual void setMaterials(const QList<StudioAsset>& listed) = 0;
    // Writes the last product and the selected product's choices.
    virtual void persistCurrentSettings() = 0;
};

// Tells the desktop that long work on the product ended, for a person in another window; the
// notice opens the workbench at that product.
void announceWorkEnded(const WorkbenchServices& services, const QString& title, const QString& productId,
                       const QString& productName, const QString& body);

}  // namespace kestrova
