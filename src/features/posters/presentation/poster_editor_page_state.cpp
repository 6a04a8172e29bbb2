/*
 * Drives the poster editor: it loads products, templates, materials, copy plans and drafts, holds
 * the user's choices, and runs copy generation, poster generation, draft saving and download. The
 * constructor starts loadInitial, which hands over to loadProjectResources; switchProduct uses the
 * same path for another product. Work that waits is written as coroutines started through run(),
 * and these check a QPointer to the page before touching it after a wait, often comparing the
 * product id too. The refresh functions rebuild the view's rows from the stored lists and
 * selections, so they have to run after those change.
 */
#include "features/posters/presentation/poster_editor_page_state.h"

#include <QPointer>
#include <QVariantMap>

#include "core/errors/app_error.h"
#include "core/i18n/language.h"
#include "core/platform/clock.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/safe_files.h"
#include "core/session/session_records.h"
#include "features/auth/application/auth_controller.h"
#include "data/domain/download_names.h"
#include "data/repository/studio_repository.h"
#include "data/domain/idempotency_keys.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {

// The full image stands in only when the thumbnail address is absent.
QString thumbnailOf(const StudioRepository& repository, const StudioAsset& asset) {
    return repository.resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url);
}

// The pointer leads into the list passed in, so it is good only while that list lives and is not
// changed. No id and an unknown id both give null, which lets callers use this as a test of
// whether an entry still exists.
template <class T>
const T* byId(const QList<T>& list, const std::optional<QString>& id) {
    if (!id) return nullptr;
    for (const auto& entry : list) {
        if (entry.id == *id) return &entry;
    }
    return nullptr;
}
}  // namespace

// When several rows carry this type, the first one counts.
std::optional<QuotaBalance> findCoinQuota(const QList<QuotaBalance>& balances) {
    for (const auto& row : balances) {
        if (row.quotaType == QLatin1String("Z_COIN")) return row;
    }
    return std::nullopt;
}

// Each forbidden character becomes a dash, so "A/B:C" gives "A-B-C". Trimming comes before the
// device check, so " nul " is caught and gives "_nul".
QString posterSafeName(const QString& text) {
    QString name = text;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) name.replace(c, QLatin1Char('-'));
    name = name.trimmed();
    // Windows device names (CON, NUL …) cannot be files even with an extension.
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL")};
    const QString upper = name.toUpper();
    // COM and LPT are reserved with a digit from 1 to 9: "com1" becomes "_com1", while "COM0" and
    // "COM10" stay. The size test comes first, which keeps at(3) within the text.
    const bool numbered = upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
                          upper.at(3) >= QLatin1Char('1') && upper.at(3) <= QLatin1Char('9');
    if (devices.contains(upper) || numbered) name.prepend(QLatin1Char('_'));
    return name;
}

// The comparison ignores case and looks only at the wanted extension. For "png", "a.PNG" is kept
// as chosen, while "a.jpg" becomes "a.jpg.png", so the name's ending always tells the type asked
// for.
QString posterTargetPath(const QString& chosen, const QString& extension) {
    const QString suffix = QLatin1Char('.') + extension;
    return chosen.toLower().endsWith(suffix.toLower()) ? chosen : chosen + suffix;
}

PosterEditorPageState::PosterEditorPageState(std::shared_ptr<StudioRepository> repository,
                                             std::shared_ptr<AccountController> account,
                                             std::shared_ptr<FileDialogs> fileDialogs, std::shared_ptr<Clock> clock,
                                             std::optional<QString> productId,
                                             std::shared_ptr<ExportPresets> exportPresets,
                                             std::shared_ptr<SavedFilesRepository> savedFiles, QObject* parent)
    : PageState(parent),
      m_repository(std::move(repository)),
      m_account(std::move(account)),
      m_fileDialogs(std::move(fileDialogs)),
      m_clock(std::move(clock)),
      m_savedFiles(std::move(savedFiles)) {
    ProductChoiceRule rule;
    rule.routeId = std::move(productId);
    rule.label = productDisplayName;
    // The chooser and the export choice are made as children of the page, so Qt deletes them with
    // it.
    m_chooser = new ProductChooser(m_repository, std::move(rule), nullptr, this);
    // Without the program's presets (a page made on its own) the built-in ones are offered.
    m_exportChoice = new ExportChoice(exportPresets ? std::move(exportPresets) : std::make_shared<ExportPresets>(nullptr),
                                      QStringLiteral("poster"), this);
    connect(m_chooser, &ProductChooser::picked, this,
            [this](const QString& id) { run([this, id] { return switchProduct(id); }); });
    // The balance is read from the held session's coin row.
    connect(m_account.get(), &AccountController::studioSessionChanged, this, &PosterEditorPageState::balanceChanged);
    fillDirectionOptions();
    // The page shows the service's own refusals as they are, and this for every other failure.
    setNonServiceFailureText(tr("操作失败，请稍后重试。"));
    // Texts made here follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, [this] {
        setNonServiceFailureText(tr("操作失败，请稍后重试。"));
        fillDirectionOptions();
        // Template descriptions and the label of an untitled plan are translated when the rows are
        // built, so the rows have to be built again. The copy fields are not refilled, which keeps
        // what the user has typed through a language change.
        refreshTemplates();
        refreshContents();
        Q_EMIT balanceChanged();
        Q_EMIT directionChanged();
    });
    setLoading(true);
    run([this] { return loadInitial(); });
}

// ---- what the page shows ----

void PosterEditorPageState::fillDirectionOptions() {
    QVariantList options;
    for (const auto& direction : visualDirections()) {
        options.append(QVariantMap{{QStringLiteral("key"), direction.key}, {QStringLiteral("label"), direction.label}});
    }
    m_directionOptions.setItems(options);
}

// The order of the tests matters. The lists are empty until the answers arrive, so loading has to
// be ruled out before an empty list means anything; with neither products nor templates, the
// missing products are reported.
PosterEditorPageState::ViewState PosterEditorPageState::viewState() const {
    if (loading()) return ViewState::LOADING;
    if (m_chooser->products().isEmpty()) return ViewState::NO_PRODUCTS;
    if (m_templates.isEmpty()) return ViewState::NO_TEMPLATES;
    return ViewState::READY;
}

// With no selection no id can match, so the result is -1, the same as for a plan that has left the
// list.
int PosterEditorPageState::selectedContentIndex() const {
    for (int i = 0; i < m_contents.size(); ++i) {
        if (m_contents.at(i).id == m_selectedContentId) return i;
    }
    return -1;
}

// Without a session or a coin row this is 0, so the paid actions stop at their quota notice.
qint64 PosterEditorPageState::remaining() const {
    const auto& session = m_account->studioSession();
    const auto row = session ? findCoinQuota(session->quotaBalances) : std::nullopt;
    return row ? row->remaining : 0;
}

QString PosterEditorPageState::generateButtonText() const {
    if (m_generatingAi) return tr("算法生成中");
    return tr("算法生成 · 9 点（余 %1）").arg(remaining());
}

// Looks the selected poster up again in the current materials and falls back to the first one, the
// same rule as in refreshPosters, so the large picture and the marked thumbnail agree. Without
// posters the address is empty.
QString PosterEditorPageState::previewUrl() const {
    const QList<StudioAsset> posters = generatedPosterAssets(m_assets);
    if (posters.isEmpty()) return {};
    const StudioAsset* shown = m_selectedPosterAsset ? byId(posters, m_selectedPosterAsset->id) : nullptr;
    if (!shown) shown = &posters.first();
    return m_repository->resolveAssetUrl(shown->public_url);
}


// An unknown key gives 0, which is the random entry at the head of visualDirections().
int PosterEditorPageState::visualDirectionIndex() const {
    const QList<VisualDirection> directions = visualDirections();
    for (int i = 0; i < directions.size(); ++i) {
        if (directions.at(i).key == m_visualDirection) return i;
    }
    return 0;
}

QString PosterEditorPageState::directionNote() const {
    return m_visualDirection == kDefaultVisualDirection
               ? tr("默认随机：自研算法会根据商品、海报类型和文案选择最适合的画面方向。")
               : tr("画面方向会作为算法整图设计的构图与背景依据。");
}

// Points into m_templates, so it must not be used after a wait, during which the list may be
// replaced; take copies of the needed fields first.
const StudioPosterTemplate* PosterEditorPageState::selectedTemplate() const {
    return byId(m_templates, m_selectedTemplateId);
}
const StudioContent* PosterEditorPageState::selectedContent() const { return byId(m_contents, m_selectedContentId); }

// This is the image in effect, not just the stored id: when nothing is chosen or the chosen one is
// gone, the preferred reference is returned. It is empty only when there are no references.
std::optional<StudioAsset> PosterEditorPageState::selectedAsset() const {
    return selectedReferenceAsset(m_references, m_selectedAssetId);
}

// Uses the image in effect, so a saved draft names an image that is still among the references, or
// null.
Json PosterEditorPageState::canvasSchema() const {
    const auto asset = selectedAsset();
    return buildCanvasSchema(selectedTemplate(), m_copy, m_visualDirection,
                             asset ? std::optional<QString>(asset->id) : std::nullopt);
}

// The selected mark is part of each row, so a change of m_selectedTemplateId shows only after this
// has run.
void PosterEditorPageState::refreshTemplates() {
    QVariantList rows;
    for (const auto& tpl : m_templates) {
        const PosterTypeLook look = posterTypeLook(posterTypeOf(&tpl));
        rows.append(QVariantMap{{QStringLiteral("templateId"), tpl.id},
                                {QStringLiteral("name"), tpl.name},
                                {QStringLiteral("description"), look.description},
                                {QStringLiteral("iconName"), look.iconName},
                                {QStringLiteral("palette"), look.palette},
                                {QStringLiteral("selected"), tpl.id == m_selectedTemplateId}});
    }
    m_templateTiles.setItems(rows);
}

void PosterEditorPageState::refreshContents() {
    QVariantList rows;
    for (const auto& content : m_contents) {
        // An absent title and an empty one are both replaced by the placeholder below.
        const QString title = content.title.value_or(QString());
        rows.append(QVariantMap{{QStringLiteral("id"), content.id},
                                {QStringLiteral("title"), title.isEmpty() ? tr("未命名文案方案") : title}});
    }
    m_contentOptions.setItems(rows);
    // Signalled after the rows are in place, so a view that reads selectedContentIndex() in answer
    // finds the matching options.
    Q_EMIT selectionChanged();
}

void PosterEditorPageState::refreshReferences() {
    // Has to come before selectedAsset(), which searches m_references; otherwise the mark would be
    // worked out from the old list.
    m_references = referenceAssets(m_assets);
    const auto chosen = selectedAsset();
    QVariantList rows;
    for (const auto& asset : m_references) {
        rows.append(QVariantMap{{QStringLiteral("assetId"), asset.id},
                                {QStringLiteral("imageUrl"), thumbnailOf(*m_repository, asset)},
                                {QStringLiteral("selected"), chosen && chosen->id == asset.id}});
    }
    m_referenceTiles.setItems(rows);
}

void PosterEditorPageState::refreshPosters() {
    const QList<StudioAsset> posters = generatedPosterAssets(m_assets);
    const StudioAsset* shown = m_selectedPosterAsset ? byId(posters, m_selectedPosterAsset->id) : nullptr;
    // Marks the first thumbnail when the selected poster is missing from the materials.
    // m_selectedPosterAsset itself is not changed here.
    if (!shown && !posters.isEmpty()) shown = &posters.first();
    QVariantList rows;
    for (const auto& asset : posters) {
        rows.append(QVariantMap{{QStringLiteral("assetId"), asset.id},
                                {QStringLiteral("imageUrl"), thumbnailOf(*m_repository, asset)},
                                {QStringLiteral("selected"), shown && shown->id == asset.id}});
    }
    m_posterThumbnails.setItems(rows);
    Q_EMIT postersChanged();
}

// Takes the flag by reference so that copy generation, saving and poster work share one way of
// signalling. Setting a flag to the value it already has sends nothing.
void PosterEditorPageState::setFlag(bool& flag, bool on) {
    if (flag == on) return;
    flag = on;
    Q_EMIT busyChanged();
    Q_EMIT balanceChanged();  // the generate button reads the flag too
    Q_EMIT postersChanged();
}

// ---- choices ----

void PosterEditorPageState::setCopy(const PosterCopy& copy) {
    // Replaces all five texts with a single signal, where the separate setters would send up to
    // five.
    if (m_copy == copy) return;
    m_copy = copy;
    Q_EMIT copyChanged();
}

// The comparison before the assignment matters for fields bound both ways: a view that writes back
// the text it has just read would otherwise set off copyChanged again.
#define KESTROVA_COPY_SETTER(Name, field)                 \
    void PosterEditorPageState::Name(const QString& text) { \
        if (m_copy.field == text) return;                   \
        m_copy.field = text;                                \
        Q_EMIT copyChanged();                               \
    }
KESTROVA_COPY_SETTER(setTitle, title)
KESTROVA_COPY_SETTER(setSubtitle, subtitle)
KESTROVA_COPY_SETTER(setSellingPoint, sellingPoint)
KESTROVA_COPY_SETTER(setPrice, price)
KESTROVA_COPY_SETTER(setCta, cta)
#undef KESTROVA_COPY_SETTER

void PosterEditorPageState::setVisualDirection(const QString& key) {
    // The key is not checked here. chooseVisualDirection tests it first, and the prefill and the
    // applied schema replace an unknown one before it gets this far.
    if (m_visualDirection == key) return;
    m_visualDirection = key;
    Q_EMIT directionChanged();
}

// Overwrites all five texts, typed ones included, so it belongs only where new copy is wanted. It
// reads the product, the plan and the type through the current selections, which therefore have to
// be set beforehand.
void PosterEditorPageState::prefillCopy(bool resetVisualDirection) {
    const Prefill prefill =
        prefillPosterCopy(selectedProject(), selectedContent(), posterType(), m_visualDirection, resetVisualDirection);
    setCopy(prefill.copy);
    setVisualDirection(prefill.visualDirection);
}

// Unlike chooseTemplate, this also refills the copy, and it does not check the id. loadInitial
// uses it when there is no product, passing the id of a template it has just loaded.
void PosterEditorPageState::applyTemplate(const QString& templateId) {
    m_selectedTemplateId = templateId;
    refreshTemplates();
    prefillCopy(false);
}

void PosterEditorPageState::chooseContent(const QString& contentId) {
    if (contentId.isEmpty()) return;
    // An id that is not in m_contents is accepted: selectedContent() is then null and the prefill
    // falls back to the product and the default texts.
    m_selectedContentId = contentId;
    Q_EMIT selectionChanged();
    prefillCopy(false);
}

void PosterEditorPageState::chooseTemplate(const QString& templateId) {
    // Only the type changes: the texts stay as they are.
    if (!byId(m_templates, std::optional<QString>(templateId))) return;
    m_selectedTemplateId = templateId;
    refreshTemplates();
}

// The id needs no check, because selectedAsset() falls back to the preferred reference when it is
// not found.
void PosterEditorPageState::chooseAsset(const QString& assetId) {
    m_selectedAssetId = assetId;
    refreshReferences();
}

void PosterEditorPageState::choosePosterAsset(const QString& assetId) {
    const auto posters = generatedPosterAssets(m_assets);
    if (const StudioAsset* poster = byId(posters, std::optional<QString>(assetId))) {
        // Stored as a copy, since the pointer leads into the local list, which ends with this
        // function.
        m_selectedPosterAsset = *poster;
        refreshPosters();
    }
}

void PosterEditorPageState::chooseVisualDirection(const QString& key) {
    if (isVisualDirection(key)) setVisualDirection(key);
}

// ---- loading ----

QCoro::Task<> PosterEditorPageState::loadInitial() {
    // The page can be destroyed while this coroutine waits. The pointer then reads null, and the
    // coroutine has to return without touching a member.
    QPointer self = this;
    setLoading(true);
    Q_EMIT viewStateChanged();
    try {
        // Both requests are started before either is awaited, so they run side by side and the
        // wait is about as long as the slower one.
        auto listingTask = m_chooser->fetch();
        auto templatesTask = m_repository->listPosterTemplates();
        ProductListing listing = co_await std::move(listingTask);
        QList<StudioPosterTemplate> templates = co_await std::move(templatesTask);
        if (!self) co_return;
        // The listing has to be adopted before selectedProductId() is read below, as the chooser
        // knows its products only from then on.
        m_chooser->adopt(std::move(listing));
        m_templates = std::move(templates);
        // A starting choice only: loadProjectResources replaces it when the product's draft names
        // a template that still exists.
        if (!m_templates.isEmpty()) m_selectedTemplateId = m_templates.first().id;
        refreshTemplates();
        Q_EMIT selectionChanged();
        if (!selectedProductId()) {
            // With no product there are no materials or plans to load, so the copy is filled from
            // the default texts for the template's type.
            if (m_selectedTemplateId) applyTemplate(*m_selectedTemplateId);
        } else {
            co_await loadProjectResources(*selectedProductId());
            if (!self) co_return;
        }
    } catch (...) {
        // A failure in either stage ends here and is shown. Loading is still switched off below,
        // so the page does not stay in its loading state.
        if (self) notify(failureText(std::current_exception()));
    }
    if (!self) co_return;
    setLoading(false);
    Q_EMIT viewStateChanged();
}

// The id is taken by value because the coroutine goes on after its caller's argument may be gone.
// The three answers are collected in locals and the members change only once all have arrived, so
// a failed request leaves the former lists whole.
QCoro::Task<> PosterEditorPageState::loadProjectResources(QString productId) {
    QPointer self = this;
    auto materialsTask = m_repository->listMaterials(productId);
    auto contentsTask = m_repository->listContents(productId);
    auto draftsTask = m_repository->listPosterDrafts(productId);
    QList<StudioAsset> materials = co_await std::move(materialsTask);
    QList<StudioContent> contents = co_await std::move(contentsTask);
    QList<StudioPosterDraft> drafts = co_await std::move(draftsTask);
    // An answer for a product the user has left is dropped.
    if (!self || selectedProductId() != productId) co_return;

    m_assets = std::move(materials);
    m_contents = std::move(contents);
    // Only the first draft in the service's answer is opened; later saves update that one.
    m_draft = drafts.isEmpty() ? std::nullopt : std::optional<StudioPosterDraft>(drafts.first());
    m_selectedPosterAsset.reset();
    // The draft's preview is used only if it is still among the materials; otherwise the first
    // generated poster is taken, if there is one.
    if (m_draft && m_draft->preview_asset_id) {
        if (const StudioAsset* preview = byId(m_assets, m_draft->preview_asset_id)) m_selectedPosterAsset = *preview;
    }
    if (!m_selectedPosterAsset) {
        const auto posters = generatedPosterAssets(m_assets);
        if (!posters.isEmpty()) m_selectedPosterAsset = posters.first();
    }
    // Set here already because the preferred image is picked from it further down, before
    // refreshReferences runs.
    m_references = referenceAssets(m_assets);
    if (!m_draft) {
        // The plan has to be selected before prefillCopy, which reads it. The reset to random
        // keeps the direction of the product shown before from carrying over.
        m_selectedContentId = m_contents.isEmpty() ? std::nullopt : std::optional<QString>(m_contents.first().id);
        prefillCopy(true);
    } else {
        // If the draft's template is gone, the template selected so far stays.
        if (byId(m_templates, m_draft->template_id)) m_selectedTemplateId = m_draft->template_id;
        if (byId(m_contents, m_draft->source_content_id)) m_selectedContentId = m_draft->source_content_id;
        else m_selectedContentId = m_contents.isEmpty() ? std::nullopt : std::optional<QString>(m_contents.first().id);
        // The texts come from the saved schema, not from the plan, so edits saved in the draft are
        // kept even though the plan is selected again.
        const AppliedSchema applied = applyCanvasSchema(m_draft->canvas_schema);
        setCopy(applied.copy);
        setVisualDirection(applied.visualDirection);
        m_selectedAssetId = applied.assetId;
    }
    // Fills the choice only when there is none. An id from the draft that is no longer among the
    // references is left standing, and selectedAsset() falls back for it.
    if (!m_selectedAssetId) {
        const auto preferred = preferredReferenceAsset(m_references);
        if (preferred) m_selectedAssetId = preferred->id;
    }
    // The refreshes come last because their rows depend on the lists and selections set above.
    refreshTemplates();
    refreshContents();
    refreshReferences();
    refreshPosters();
}

// Clears what belongs to the former product before waiting. m_draft matters most: storeDraft would
// otherwise update the old product's draft with the new product's name and texts.
QCoro::Task<> PosterEditorPageState::switchProduct(QString productId) {
    m_selectedAssetId.reset();
    m_draft.reset();
    m_selectedPosterAsset.reset();
    Q_EMIT selectionChanged();
    refreshReferences();
    refreshPosters();
    co_await loadProjectResources(productId);
}

// ---- poster copy ----

void PosterEditorPageState::generatePosterCopy() { run([this] { return makePosterCopy(); }); }

QCoro::Task<> PosterEditorPageState::makePosterCopy() {
    QPointer self = this;
    if (!selectedProductId() || !m_selectedTemplateId || m_generatingCopy) co_return;
    // Compares with the balance last read from the session; a balance equal to the cost is enough.
    // The notice has its 3 points written into the text, so it has to change together with
    // kCopyCost.
    if (remaining() < kCopyCost) {
        notify(tr("服务额度不足，生成海报文案需要 3 点。"));
        co_return;
    }
    const BusyHold generating(this, [this](bool on) { setFlag(m_generatingCopy, on); });
    // Copied so that it can be compared after the wait, when another product may be selected.
    const QString productId = *selectedProductId();
    PosterCopyInput input;
    input.idempotencyKey = idempotencyKey(*m_clock, PaidOperation::generatePosterCopy, productId);
    input.posterType = posterType();
    input.productId = productId;
    input.visualDirection = m_visualDirection;
    const StudioContent plan = co_await m_repository->generatePosterCopy(input);
    if (!self) co_return;
    if (selectedProductId() == productId) {
        // Taking out an entry with the same id first keeps the plan from appearing twice, as byId
        // and the selected index go by the first match.
        m_contents.removeIf([&plan](const StudioContent& c) { return c.id == plan.id; });
        m_contents.prepend(plan);
        // Set before refreshContents, whose signal makes the view read the selection, and before
        // prefillCopy, which takes its texts from the selected plan.
        m_selectedContentId = plan.id;
        refreshContents();
        prefillCopy(false);
    }
    // Stands outside the product check because the balance belongs to the account, whichever
    // product is shown by now.
    co_await m_account->refreshQuotaState();
    if (!self) co_return;
    notify(tr("算法生成海报文案已填入右侧内容。"));
}

// ---- draft ----

void PosterEditorPageState::saveDraft() {
    // A second press while a save is running is dropped, not queued.
    if (m_saving) return;
    run([this] { return saveDraftAndTell(); });
}

QCoro::Task<> PosterEditorPageState::saveDraftAndTell() { (void)co_await storeDraft(true); }

// Gives nothing when the product or template is missing or the page is gone; a failed request
// leaves as an exception. makeAiPoster passes false, so it saves without any notice from here.
QCoro::Task<std::optional<StudioPosterDraft>> PosterEditorPageState::storeDraft(bool notifyUser) {
    QPointer self = this;
    const StudioProject* product = selectedProject();
    const StudioPosterTemplate* tpl = selectedTemplate();
    if (!product || !tpl) {
        if (notifyUser) notify(tr("请先选择商品和海报类型。"));
        co_return std::nullopt;
    }
    const BusyHold saving(this, [this](bool on) { setFlag(m_saving, on); });
    PosterDraftInput input;
    input.canvasSchema = canvasSchema();
    input.name = posterDraftName(*product, *tpl);
    input.sourceContentId = m_selectedContentId;
    input.templateId = tpl->id;
    // Both pointers lead into lists that may change during the wait, so everything needed is
    // copied out before the request, this id included.
    const QString productId = product->id;
    // Never co_await inside a conditional expression: GCC 12 miscompiles it.
    StudioPosterDraft draft;
    // The first save creates a draft and stores it in m_draft; from then on saves update it, so
    // repeated saving does not pile up drafts.
    if (m_draft) {
        draft = co_await m_repository->updatePosterDraft(m_draft->id, input);
    } else {
        draft = co_await m_repository->createPosterDraft(productId, input);
    }
    if (!self) co_return std::nullopt;
    // If the user has moved to another product, the saved draft is not attached to that one, but
    // it is still returned to the caller.
    if (selectedProductId() == productId) m_draft = draft;
    if (notifyUser) notify(tr("海报草稿已保存。"));
    co_return std::optional<StudioPosterDraft>(draft);
}

// ---- algorithm poster ----

void PosterEditorPageState::generateAiDesign() { run([this] { return makeAiPoster(); }); }

QCoro::Task<> PosterEditorPageState::makeAiPoster() {
    QPointer self = this;
    if (m_generatingAi) co_return;
    if (remaining() < kPosterCost) {
        notify(tr("服务额度不足，生成一张海报需要 9 点。"));
        co_return;
    }
    // Held as a copy from before the save, so the poster is made from the image selected at the
    // press even if the choice changes while the draft is being stored.
    const auto asset = selectedAsset();
    // The checks come before the busy flag and the save, so a refused request neither marks the
    // page busy nor stores a draft.
    if (!selectedTemplate() || !asset) {
        notify(tr("请选择海报类型和一张商品图后再生成。"));
        co_return;
    }
    const BusyHold generating(this, [this](bool on) { setFlag(m_generatingAi, on); });
    // A draft that could not be saved sends no generation.
    const auto draft = co_await storeDraft(false);
    if (!self || !draft) co_return;
    const auto productId = selectedProductId();
    const QString key = idempotencyKey(*m_clock, PaidOperation::generateAiPoster, draft->id);
    const StudioPosterGeneration result = co_await m_repository->generateAiPoster(draft->id, asset->id, key);
    if (!self) co_return;
    if (selectedProductId() == productId) {
        m_draft = result.poster;
        m_selectedPosterAsset = result.asset;
        // A deduplicated result may be a poster that is already in the list; removing it by id
        // before prepending keeps one copy and moves it to the front.
        m_assets.removeIf([&result](const StudioAsset& a) { return a.id == result.asset.id; });
        m_assets.prepend(result.asset);
        refreshPosters();
    }
    co_await m_account->refreshQuotaState();
    if (!self) co_return;
    notify(result.deduplicated ? tr("已展示此前生成的算法海报。")
                               : tr("算法生成海报已完成，已消耗 9 点服务额度。"));
}

// ---- download ----

void PosterEditorPageState::downloadAiPoster() { run([this] { return savePosterToDisk(); }); }

QCoro::Task<> PosterEditorPageState::savePosterToDisk() {
    QPointer self = this;
    if (m_generatingAi) co_return;
    if (!m_selectedPosterAsset) {
        notify(tr("请先完成一次算法生成海报任务。"));
        co_return;
    }
    // The poster and the preset are copied before the dialog opens, so a later change of selection
    // cannot mix one poster's bytes with another's name or format.
    const StudioAsset poster = *m_selectedPosterAsset;
    const ExportPreset preset = m_exportChoice->chosen();
    // The original keeps the extension of its stored file name; a preset brings its own, since the
    // image is exported to that type.
    const QString extension = preset.isOriginal() ? fileExtension(poster.file_name) : preset.extension();
    const StudioProject* product = selectedProject();
    const QString productName = product && product->product_name ? *product->product_name : tr("商品海报");
    // Kept as values: the product list may be reloaded while the file is written.
    const QString productId = product ? product->id : QString();
    // Unlike productName, this stays empty when the product has no product_name, so the
    // placeholder used for the file name does not get into the saved-file record.
    const QString recordedName = product && product->product_name ? *product->product_name : QString();
    const StudioPosterTemplate* chosenTemplate = selectedTemplate();
    const QString templateName = chosenTemplate ? chosenTemplate->name : QString();
    // Only the product part is cleaned. With the source text, the product name "A/B" and the
    // extension png, the suggestion is "A-B-算法生成.png".
    const QString suggested = tr("%1-算法生成").arg(posterSafeName(productName)) + QLatin1Char('.') + extension;
    // The dialog offers the type the preset writes; the original may be any of the service's.
    const QStringList extensions = preset.isOriginal()
                                       ? QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                     QStringLiteral("webp")}
                                       : QStringList{extension};
    // Named before the co_await: GCC 12 may destroy a temporary in that expression twice.
    const QString title = tr("保存算法生成海报");
    const auto chosen = co_await m_fileDialogs->saveFile(title, suggested, extensions);
    // A cancelled dialog ends the download silently, before anything is fetched.
    if (!self || !chosen || chosen->isEmpty()) co_return;
    // The hold starts only once a path is chosen, so an open dialog does not mark the page busy.
    // It uses the flag of poster generation, so a generation or another download started from here
    // on returns at once.
    const BusyHold saving(this, [this](bool on) { setFlag(m_generatingAi, on); });
    const QByteArray bytes = co_await m_repository->downloadMaterial(poster.id);
    if (!self) co_return;
    const ExportedImage ready = co_await exportImageInBackground(bytes, poster.file_name, preset);
    if (!self) co_return;
    // Throwing here means replaceFile is not reached, so a failed export leaves an existing file
    // at the chosen path untouched.
    if (!ready.ok()) throw AppError(ready.errorText);
    // The old file stays whole until the new one is completely written.
    const SaveResult result = replaceFile(posterTargetPath(*chosen, extension), ready.bytes);
    if (!result.ok()) throw AppError(result.errorText);
    // The record is made only after the file has been written, and from result.path rather than
    // the chosen path, which may have lacked the extension.
    SavedFileRecord record = describeSavedFile(result.path, ready.bytes, ready.size, preset);
    record.productId = productId;
    record.productName = recordedName;
    // The kind as every record keeps it; the saved-files page shows it translated.
    record.kind = QStringLiteral("海报");
    record.templateName = templateName;
    record.assetId = poster.id;
    // Awaited before the success notice, so the notice comes only after recording has finished.
    co_await recordSavedFile(m_savedFiles, std::move(record));
    if (!self) co_return;
    notify(tr("算法生成海报已保存。"));
}

}  // namespace kestrova
