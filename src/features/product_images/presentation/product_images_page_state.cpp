/*
 * Loads products, templates, materials and the chosen product's image project, then keeps the
 * project fresh by polling while the page lives. The parts it creates share this state by reading
 * it through WorkbenchContext and hearing of changes through m_events. The coroutines hold a
 * QPointer to the page and test it after a wait before touching members; those tied to one product
 * also compare the selected id, so a late answer is dropped. Requested answers go through
 * storeImageProject(), which cancels older polls, while poll answers go through
 * showImageProject(). Edits in m_choices are written to the preferences under the selected
 * product.
 */
#include "features/product_images/presentation/product_images_page_state.h"

#include <QCoreApplication>
#include <QPointer>

#include "core/async/poller.h"
#include "core/desktop/work_notices.h"
#include "core/errors/app_error.h"
#include "core/errors/attempt.h"
#include "core/network/wire_contract.h"
#include "core/storage/app_preferences.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/export/presentation/export_presets.h"
#include "features/product_images/presentation/downloads_state.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/library_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "data/repository/studio_repository.h"
#include "shared/pages/page_registry.h"
#include "shared/pages/routes.h"
#include "features/product_images/domain/asset_types.h"

namespace kestrova {

namespace {

QList<StudioAsset> ofType(const QList<StudioAsset>& assets, const QString& type) {
    QList<StudioAsset> kept;
    for (const auto& asset : assets) {
        if (asset.asset_type == type) kept.append(asset);
    }
    return kept;
}

// The service's answer for a product that has no image workspace yet.
bool isMissingWorkspace(const ApiException& e) {
    // One sign is enough: the status, the code or the text inside the message. A 404 counts
    // whatever code it carries.
    return e.httpStatus() == 404 || e.code() == QLatin1String(wire::kImageWorkspaceNotFoundCode) ||
           e.message().contains(QString::fromUtf8(wire::kImageWorkspaceNotFoundText));
}
}  // namespace

// The order matters: the chooser comes first because selectedProductId() and selectedProduct()
// read it, then the signal wiring, then the parts, then the first load, and the poller last.
ProductImagesPageState::ProductImagesPageState(Dependencies deps, QObject* parent)
    : PageState(parent),
      m_repository(std::move(deps.repository)),
      m_account(std::move(deps.account)),
      m_preferences(std::move(deps.preferences)),
      m_fileDialogs(std::move(deps.fileDialogs)),
      m_clock(std::move(deps.clock)) {
    // The product already chosen, the route's, the one opened last, else the first.
    ProductChoiceRule rule;
    // The members above have taken their pointers out of deps, so from here on m_repository and
    // m_preferences are used, not the moved-from fields.
    rule.routeId = std::move(deps.productId);
    rule.currentBeforeRoute = true;
    rule.lastUsedKey = QString::fromLatin1(kLastProductPreferenceKey);
    m_chooser = new ProductChooser(m_repository, std::move(rule), m_preferences, this);
    connect(m_chooser, &ProductChooser::productsChanged, this, &ProductImagesPageState::productsChanged);
    connect(m_chooser, &ProductChooser::chosenChanged, this, &ProductImagesPageState::selectedProductChanged);
    connect(m_chooser, &ProductChooser::picked, this, [this](const QString& productId, const QString& previous) {
        run([this, productId, previous] { return switchProduct(productId, previous); });
    });
    // The parts follow the page through its events.
    connect(this, &ProductImagesPageState::selectedProductChanged, &m_events, &WorkbenchEvents::selectedProductChanged);
    connect(this, &ProductImagesPageState::productsChanged, &m_events, &WorkbenchEvents::productsChanged);
    connect(this, &ProductImagesPageState::imageProjectChanged, &m_events, &WorkbenchEvents::imageProjectChanged);
    connect(this, &ProductImagesPageState::sceneTemplatesChanged, &m_events, &WorkbenchEvents::sceneTemplatesChanged);
    connect(this, &ProductImagesPageState::materialsChanged, &m_events, &WorkbenchEvents::materialsChanged);
    // The parts read the page's lists as they start, so they come after every member exists.
    const WorkbenchServices services{m_repository, m_account, m_fileDialogs, m_clock,
                                     deps.exportPresets ? deps.exportPresets
                                                        : std::make_shared<ExportPresets>(m_preferences),
                                     deps.savedFiles, deps.notices};
    // Many of the overrides the parts call are private in this class; they are reached through the
    // base reference.
    WorkbenchContext& context = *this;
    m_choices = new WorkbenchChoices(this);
    // Creation order follows the constructor arguments: downloads needs originals, and generation
    // needs both. Reordering would hand a part a null pointer.
    m_originals = new OriginalsState(context, services, this);
    m_downloads = new DownloadsState(context, services, m_originals, this);
    m_generation = new GenerationState(context, services, m_originals, m_downloads, this);
    m_library = new LibraryState(context, services, this);
    // Only edited() saves. Filling the choices with apply() does not emit it, so loading a product
    // is not mistaken for a change by the person.
    connect(m_choices, &WorkbenchChoices::edited, this, &ProductImagesPageState::persistCurrentSettings);
    setLoading(true);
    run([this] { return load(); });
    // Follows a running job for the life of the page; a tick while a refresh is out is skipped.
    m_poller = Poller::create(
        this, deps.pollPeriod, [this] { return poll(selectedProductId()); },
        [this](Polled polled) { applyPoll(std::move(polled)); });
    // m_poller is still null while the constructor runs the lines above, and the load may already
    // have begun, which is why storeImageProject() tests the pointer.
    m_poller->start();
}

// Saving in the destructor body still works: the chooser and the choices are children of the page,
// deleted later by the QObject base, and m_preferences is still held.
ProductImagesPageState::~ProductImagesPageState() { persistCurrentSettings(); }

// Gives nothing in white background mode, without a template id, or when the id is not in the
// loaded list, for example before load() has filled m_sceneTemplates.
std::optional<QString> ProductImagesPageState::selectedTemplateName() const {
    const auto& id = m_choices->sceneTemplateId();
    if (!m_choices->whiteBackgroundMode() && id && !id->isEmpty()) {
        for (const auto& scene : m_sceneTemplates) {
            if (scene.id == *id) return scene.name;
        }
    }
    return std::nullopt;
}

// An empty address is passed on as no address at all, so the repository does not have to tell an
// empty string from a missing one.
QString ProductImagesPageState::assetUrl(const QString& address) const {
    return m_repository->resolveAssetUrl(address.isEmpty() ? std::nullopt : std::optional<QString>(address));
}

QStringList ProductImagesPageState::availableContextFields() const {
    return availableProductContextFields(selectedProduct());
}

void ProductImagesPageState::storeImageProject(std::optional<StudioImageProject> project) {
    // An answer the service gave after a poll was sent: that poll's answer, still on its way or
    // being read, is older and must not replace it.
    if (m_poller) m_poller->invalidate();
    showImageProject(std::move(project));
}

void ProductImagesPageState::showImageProject(std::optional<StudioImageProject> project) {
    // An equal project is not announced again, so a poll every three seconds (the default period)
    // that brings nothing new leaves the views alone.
    if (m_imageProject == project) return;
    m_imageProject = std::move(project);
    Q_EMIT imageProjectChanged();
}

void ProductImagesPageState::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void ProductImagesPageState::runAction(Work work, BusySetter busy, FailureSink onFailure) {
    run(std::move(work), std::move(busy), std::move(onFailure));
}

void ProductImagesPageState::runBusyAction(Work work) {
    run(std::move(work), [this](bool busy) { setBusy(busy); });
}

// Splits one listing into the two lists and replaces both, so a type absent from `listed` ends up
// empty. Assets of other types are dropped. The signal goes out even if nothing changed.
void ProductImagesPageState::setMaterials(const QList<StudioAsset>& listed) {
    m_creativeMaterials = ofType(listed, asset_types::creativeMaterial());
    m_brandLogos = ofType(listed, asset_types::brandLogo());
    Q_EMIT materialsChanged();
}

// Writes whatever m_choices holds now under the id given. Call it for a product being left before
// apply() puts the next product's choices in, or they would be saved under the wrong id.
void ProductImagesPageState::persistSettingsOf(const std::optional<QString>& productId) {
    if (!productId) return;
    writeProductSettings(*m_preferences, *productId, m_choices->snapshot());
}

// Tries to read the workspace first and creates one only if it is missing and `create` is on.
// Other service errors pass through to the caller.
QCoro::Task<std::optional<StudioImageProject>> ProductImagesPageState::loadImageProject(
    bool create, std::optional<QString> productId) {
    if (!productId) co_return std::nullopt;
    // A product without a workspace is no failure: it has no project yet.
    try {
        StudioImageProject project = co_await m_repository->getImageProject(*productId);
        co_return project;
    } catch (const ApiException& e) {
        if (!isMissingWorkspace(e)) throw;
    }
    // Reached only when the workspace is missing. The creation stands after the try block because
    // co_await is not allowed inside a catch handler.
    if (!create) co_return std::nullopt;
    ImageProjectInput input;
    input.aspectRatio = m_choices->aspectRatio();
    input.generationMode = m_choices->generationMode();
    input.outputCount = totalOutputCount(m_choices->effectiveOutputCounts());
    input.platform = m_choices->platform();
    input.productId = *productId;
    // White background pictures use no scene, so the template id is left unset in that mode.
    if (!m_choices->whiteBackgroundMode()) input.sceneTemplateId = m_choices->sceneTemplateId();
    StudioImageProject created = co_await m_repository->createImageProject(input);
    co_return created;
}

// Makes sure a workspace exists for the selected product, creating it from the current choices if
// needed. With no product selected the load gives nothing, and storing that clears the project.
QCoro::Task<> ProductImagesPageState::ensureImageProject() {
    QPointer self = this;
    const auto project = co_await loadImageProject(true, selectedProductId());
    if (!self) co_return;
    // The mode the service reports wins over the local choice; an empty one leaves the choice as
    // it is.
    if (project && !project->generation_mode.isEmpty()) m_choices->setGenerationMode(project->generation_mode);
    storeImageProject(project);
}

QCoro::Task<> ProductImagesPageState::refreshCurrentProject(bool silent) {
    QPointer self = this;
    // A copy, not a reference to the chooser's id, so it can be compared with the selection after
    // the wait.
    const auto productId = selectedProductId();
    if (!productId) co_return;
    // attempt() turns a thrown error into a value, so the page's survival can be checked before
    // the error is shown. With `silent` on, a failed refresh leaves the old project on screen
    // without a word.
    auto loaded = co_await attempt(loadImageProject(false, productId));
    if (!self) co_return;
    if (!loaded) {
        if (!silent) notify(loaded.error);
        co_return;
    }
    if (selectedProductId() != productId) co_return;
    storeImageProject(std::move(*loaded));
    m_choices->setGenerationMode(QStringLiteral("AI_FUSION"));
}

// Runs apart from the page: the id is a by-value parameter and the repository pointer is copied
// into the coroutine's frame, so the request can finish after the page has closed. The result
// carries the id and validator it was sent with, for applyPoll() to check.
QCoro::Task<ProductImagesPageState::Polled> ProductImagesPageState::poll(std::optional<QString> productId) {
    Polled polled;
    polled.productId = productId;
    // An answer without a product id is dropped by applyPoll(), so nothing is asked while no
    // product is chosen.
    if (!productId) co_return polled;
    polled.sent = m_polledProjects.validatorFor(*productId);
    // Nothing of the page is touched after the wait: the poller applies the answer only while it lives.
    const auto repository = m_repository;
    try {
        polled.answer = co_await repository->pollImageProject(*productId, polled.sent);
    } catch (const ApiException& e) {
        // A product without a workspace has no project: shown as such, as a plain load does.
        if (!isMissingWorkspace(e)) throw;
    }
    co_return polled;
}

void ProductImagesPageState::applyPoll(Polled polled) {
    // The selection may have moved while the poll was out: an answer for product A is dropped once
    // B is selected.
    if (!polled.productId || polled.productId != selectedProductId()) return;
    // settle() gets the validator that was sent along with the answer, and must run before the
    // value is read below. When it returns false, the shown project stays as it is.
    if (!m_polledProjects.settle(*polled.productId, polled.sent, polled.answer)) return;
    showImageProject(std::move(polled.answer.value));
    m_choices->setGenerationMode(QStringLiteral("AI_FUSION"));
}

// Collects everything in locals first and changes the page only after the last wait, so a failure
// in any request leaves lists, selection and choices as they were.
QCoro::Task<> ProductImagesPageState::load() {
    QPointer self = this;
    setLoading(true);
    std::exception_ptr failure;
    try {
        ProductListing listing = co_await m_chooser->fetch();
        if (!self) co_return;
        QList<StudioSceneTemplate> templates = co_await m_repository->listSceneTemplates();
        if (!self) co_return;
        const auto chosen = listing.chosen;
        auto project = co_await loadImageProject(false, chosen);
        if (!self) co_return;
        const auto stored = readProductSettings(*m_preferences, chosen);
        QList<StudioAsset> materials;
        // Without a chosen product there is nothing to list, and the empty list clears both kinds
        // of material below.
        if (chosen) materials = co_await m_repository->listMaterials(chosen);
        if (!self) co_return;

        m_sceneTemplates = std::move(templates);
        Q_EMIT sceneTemplatesChanged();
        setMaterials(materials);
        // The chooser must take the listing before apply() runs, because availableContextFields()
        // reads the selected product from it.
        m_chooser->adopt(std::move(listing));
        storeImageProject(std::move(project));
        m_choices->apply(stored, m_imageProject, availableContextFields());
        // Runs after setMaterials() and apply(): it compares the logo just restored with this
        // product's own logos.
        m_choices->keepBrandLogoAmong(m_brandLogos);
        m_choices->setGenerationMode(QStringLiteral("AI_FUSION"));
    } catch (...) {
        // The error is kept rather than left to escape, so the loading flag is cleared first and
        // the caller still receives it below.
        failure = std::current_exception();
    }
    if (!self) co_return;
    setLoading(false);
    if (failure) std::rethrow_exception(failure);
}

// Both ids come from the chooser, which already stands on the new product while m_choices still
// holds the choices of the old one. That is why the save comes first and uses `previous`, which is
// empty when there was none.
QCoro::Task<> ProductImagesPageState::switchProduct(QString productId, QString previous) {
    QPointer self = this;
    if (!previous.isEmpty()) persistSettingsOf(previous);
    // Also drops the poll in flight: an answer for the product being left must not land on this one.
    storeImageProject(std::nullopt);

    auto project = co_await loadImageProject(false, productId);
    // The page is tested first, since reading the selection needs it. If someone goes from A to B
    // and quickly to C, B's answers arrive with C selected and stop here.
    if (!self || selectedProductId() != productId) co_return;
    const auto stored = readProductSettings(*m_preferences, productId);
    const QList<StudioAsset> materials = co_await m_repository->listMaterials(productId);
    if (!self || selectedProductId() != productId) co_return;

    // apply() reads m_imageProject, so the project has to be stored before it.
    storeImageProject(std::move(project));
    m_choices->apply(stored, m_imageProject, availableContextFields());
    setMaterials(materials);
    m_choices->keepBrandLogoAmong(m_brandLogos);
    // Neither apply() nor keepBrandLogoAmong() emits edited(), so the new product's choices are
    // written here explicitly.
    persistCurrentSettings();
}

// Tells of finished work with a link back to the product: the route carries its id, which
// workbenchDependencies() reads again when the page is opened from it.
void announceWorkEnded(const WorkbenchServices& services, const QString& title, const QString& productId,
                       const QString& productName, const QString& body) {
    if (!services.notices) return;
    RouteLocation at{QString(routes::productImages), {}};
    at.query.addQueryItem(routes::productId, productId);
    const QString name = productName.trimmed();
    // A name such as " Mug " is trimmed and put in quotes before the body; a blank name leaves the
    // body alone. Both values go into one arg() call, so a "%2" inside a product name is not taken
    // for a placeholder.
    services.notices->workEnded(
        title,
        name.isEmpty() ? body
                       : QCoreApplication::translate("kestrova::ProductImagesPageState", "“%1”：%2").arg(name, body),
        at.toString());
}

}  // namespace kestrova
