/*
 * Turns the workbench's current choices, materials and product into rows and texts for the panels,
 * and passes taps on those panels back as changed choices. Data runs in a circle: an invokable
 * method changes the choices or stores a project, a change signal answers, and the connected
 * refresh method rebuilds its rows from scratch and hands them to its model. Calls to the service
 * run as coroutines. After a wait they check that the object still exists before touching it, and
 * that the product asked about is still selected before storing an answer.
 */
#include "features/product_images/presentation/library_state.h"

#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include "core/i18n/language.h"
#include "core/platform/clock.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/product_images/presentation/workbench_choices.h"
#include "data/repository/studio_repository.h"
#include "data/domain/idempotency_keys.h"

namespace kestrova {

namespace {
// The address of the full picture stands in when an asset has no thumbnail.
QString thumbnailOf(const StudioRepository& repository, const StudioAsset& asset) {
    return repository.resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url);
}
}  // namespace

// Templates, packages and output rows are filled at once; the logo, text, image and fact lists
// start without rows and wait for the first of their signals.
LibraryState::LibraryState(WorkbenchContext& context, WorkbenchServices services, QObject* parent)
    : QObject(parent), m_context(context), m_services(std::move(services)) {
    WorkbenchChoices* choices = context.choices();
    WorkbenchEvents* events = context.events();
    connect(events, &WorkbenchEvents::sceneTemplatesChanged, this, &LibraryState::refreshTemplates);
    connect(choices, &WorkbenchChoices::sceneTemplateChanged, this, &LibraryState::refreshTemplates);
    connect(choices, &WorkbenchChoices::whiteBackgroundModeChanged, this, &LibraryState::refreshTemplates);
    connect(choices, &WorkbenchChoices::creativePackageChanged, this, &LibraryState::refreshPackages);
    connect(choices, &WorkbenchChoices::brandLogoChanged, this, &LibraryState::refreshLogos);
    // Logo tiles depend on two things, the list of logos and the chosen one, so either change
    // rebuilds them.
    connect(events, &WorkbenchEvents::materialsChanged, this, &LibraryState::refreshLogos);
    connect(choices, &WorkbenchChoices::textMaterialsChanged, this, &LibraryState::refreshTexts);
    connect(choices, &WorkbenchChoices::visualMaterialsChanged, this, &LibraryState::refreshImages);
    connect(events, &WorkbenchEvents::materialsChanged, this, &LibraryState::refreshImages);
    // Generated pictures can serve as materials too and come from the image project, hence a third
    // trigger for the same tiles.
    connect(events, &WorkbenchEvents::imageProjectChanged, this, &LibraryState::refreshImages);
    connect(choices, &WorkbenchChoices::productContextFieldsChanged, this, &LibraryState::refreshContext);
    connect(events, &WorkbenchEvents::selectedProductChanged, this, &LibraryState::refreshContext);
    // Which facts can be offered is read from the product's own data, so a change in the product
    // list counts as well as a change of selection.
    connect(events, &WorkbenchEvents::productsChanged, this, &LibraryState::refreshContext);
    connect(choices, &WorkbenchChoices::outputCountsChanged, this, &LibraryState::refreshOutput);
    // The summary and the balance check read effectiveOutputCounts(), not the counts in the rows,
    // so a package change has to announce them again.
    connect(choices, &WorkbenchChoices::creativePackageChanged, this, &LibraryState::refreshOutput);
    // The balance appears in no row, so the signal is passed straight on and the output rows are
    // not rebuilt.
    connect(m_services.account.get(), &AccountController::quotaRemainingChanged, this, &LibraryState::outputChanged);
    // The labels and summaries follow the language spoken; the values stay.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // These three also emit their change signals, which makes bindings read the translated
        // descriptions and summaries again. Template chips carry the scene's own name and are left
        // alone.
        refreshPackages();
        refreshContext();
        refreshOutput();
    });
    refreshTemplates();
    refreshPackages();
    refreshOutput();
}

// ---- what the panels show ----

void LibraryState::refreshTemplates() {
    const WorkbenchChoices* choices = m_context.choices();
    QVariantList rows;
    // mid() copes with a short list: four scenes give four chips, while nine give the first six.
    for (const auto& scene : m_context.sceneTemplates().mid(0, kShownTemplates)) {
        // White background mode overrules a template id that is still held, so no chip shows as
        // selected while the mode is on.
        rows.append(QVariantMap{{QStringLiteral("templateId"), scene.id},
                                {QStringLiteral("label"), scene.name},
                                {QStringLiteral("selected"),
                                 !choices->whiteBackgroundMode() && choices->sceneTemplateId() == scene.id}});
    }
    m_templateChips.setItems(rows);
}

// The signal follows the new rows because packageDescription() and showDetailGuide() store
// nothing; they work out their value when read and need to be told when to be read.
void LibraryState::refreshPackages() {
    QVariantList rows;
    for (const auto& option : creativePackageOptions()) {
        rows.append(QVariantMap{{QStringLiteral("value"), option.value},
                                {QStringLiteral("label"),
                                 optionText(option.label) + QStringLiteral(" · ") + optionText(option.countLabel)},
                                {QStringLiteral("selected"), option.value == m_context.choices()->creativePackage()}});
    }
    m_packageChips.setItems(rows);
    Q_EMIT packageChanged();
}

QString LibraryState::packageDescription() const {
    // A package value with no matching option gives a null pointer, and the description is then
    // empty.
    const CreativePackageOption* option = findCreativePackageOption(m_context.choices()->creativePackage());
    return option ? optionText(option->description) : QString();
}

bool LibraryState::showDetailGuide() const {
    return m_context.choices()->creativePackage() == creative_package::kDetailSet;
}

QString LibraryState::detailGuideText() const {
    // tr() fills %n from the number of chosen facts, which is why this text is announced by
    // contextChanged and not by packageChanged.
    return tr("每次只生成 1 张。自研算法会把商品原图、所选比例、文字素材和场景模板融合为独立商业视觉；当前已选择 %n 项商品资料。",
              nullptr, int(m_context.choices()->productContextFields().size()));
}

void LibraryState::refreshLogos() {
    QVariantList rows;
    // With no logo chosen the comparison below is false for each tile, so none is marked.
    const auto& chosen = m_context.choices()->brandLogoAssetId();
    for (const auto& logo : m_context.brandLogos()) {
        rows.append(QVariantMap{{QStringLiteral("assetId"), logo.id},
                                {QStringLiteral("title"), displayAssetTitle(logo.file_name)},
                                {QStringLiteral("imageUrl"), thumbnailOf(*m_services.repository, logo)},
                                {QStringLiteral("chosen"), chosen == logo.id}});
    }
    m_logoTiles.setItems(rows);
}

void LibraryState::refreshTexts() {
    QVariantList rows;
    const WorkbenchChoices* choices = m_context.choices();
    for (const auto& material : choices->textMaterials()) {
        // The tick is not part of the material: it is looked up by id in a separate selection, so
        // a text can be kept without being used.
        rows.append(QVariantMap{{QStringLiteral("materialId"), material.id},
                                {QStringLiteral("content"), material.content},
                                {QStringLiteral("ticked"), choices->selectedTextMaterialIds().contains(material.id)}});
    }
    m_textTiles.setItems(rows);
}

void LibraryState::refreshImages() {
    QVariantList rows;
    const auto& ticked = m_context.choices()->selectedVisualMaterialIds();
    // Uploaded materials and the visible results of the current project are joined into one list,
    // and a tick is matched by asset id whichever of the two it came from.
    const auto library =
        visualMaterialLibrary(m_context.creativeMaterials(), visibleResultAssets(m_context.imageProject()));
    for (const auto& asset : library) {
        rows.append(QVariantMap{{QStringLiteral("assetId"), asset.id},
                                {QStringLiteral("title"), displayAssetTitle(asset.file_name)},
                                {QStringLiteral("imageUrl"), thumbnailOf(*m_services.repository, asset)},
                                {QStringLiteral("ticked"), ticked.contains(asset.id)}});
    }
    m_imageTiles.setItems(rows);
}

void LibraryState::refreshContext() {
    const QStringList offered = availableProductContextFields(m_context.selectedProduct());
    const auto& chosen = m_context.choices()->productContextFields();
    QVariantList rows;
    // Walking the options and skipping those not offered keeps the chips in the order of
    // productContextOptions(), whatever order the product's facts come in.
    for (const auto& option : productContextOptions()) {
        if (!offered.contains(option.value)) continue;
        rows.append(QVariantMap{{QStringLiteral("value"), option.value},
                                {QStringLiteral("label"), optionText(option.label)},
                                {QStringLiteral("selected"), chosen.contains(option.value)}});
    }
    m_contextChips.setItems(rows);
    // The detail guide mentions how many facts are chosen, so it is announced together with the
    // chips.
    Q_EMIT contextChanged();
}

void LibraryState::refreshOutput() {
    QVariantList rows;
    // The rows show the counts as set by the user. The summary and the cost use the effective
    // counts, and the two can differ.
    const auto& counts = m_context.choices()->outputCounts();
    for (const auto& option : imageOutputOptions()) {
        rows.append(QVariantMap{{QStringLiteral("type"), option.value},
                                {QStringLiteral("label"), optionText(option.label)},
                                {QStringLiteral("description"), optionText(option.description)},
                                {QStringLiteral("count"), qint64(countOf(counts, option.value))}});
    }
    m_outputRows.setItems(rows);
    Q_EMIT outputChanged();
}

// tr() replaces %n with the picture count first, then the arg() calls fill %1 to %3 in order:
// estimated time, cost in points, remaining balance.
QString LibraryState::outputSummary() const {
    const OutputCounts effective = m_context.choices()->effectiveOutputCounts();
    const auto total = totalOutputCount(effective);
    return tr("共 %n 张 · %1 · %2 点 · 余额 %3", nullptr, int(total))
        .arg(estimatedGenerationTimeLabel(effective))
        .arg(generationCost(total))
        .arg(m_services.account->quotaRemaining());
}

bool LibraryState::outputOverBalance() const {
    const auto total = totalOutputCount(m_context.choices()->effectiveOutputCounts());
    // A balance equal to the cost is enough: with a cost of 12, a balance of 12 gives false and 11
    // gives true.
    return m_services.account->quotaRemaining() < generationCost(total);
}

// ---- template, white background, package ----

void LibraryState::selectTemplate(const QString& templateId) {
    // Tapping the held template's chip does nothing in normal mode, but while white background is
    // on it still starts a switch.
    const auto& choices = *m_context.choices();
    if (!choices.whiteBackgroundMode() && choices.sceneTemplateId() == templateId) return;  // chips only select
    startTemplateSwitch(templateId, false);
}

void LibraryState::selectWhiteBackground() {
    if (m_context.choices()->whiteBackgroundMode()) return;
    // The template id is left empty because the white background path does not read it.
    startTemplateSwitch(QString(), true);
}

void LibraryState::startTemplateSwitch(const QString& templateId, bool whiteBackground) {
    const auto& productId = m_context.selectedProductId();
    if (!productId) {
        m_context.notify(tr("请先选择一个商品。"));
        return;
    }
    // The lambda takes its own copy of the product id, since productId refers to the context's
    // selection, which can change while the action runs.
    m_context.runBusyAction([this, id = *productId, templateId, whiteBackground] {
        return switchTemplate(id, templateId, whiteBackground);
    });
}

// The parameters are taken by value because the coroutine outlives the caller's strings. The
// choices change only after the service has answered, so a failed request leaves the mode and
// template as they were.
QCoro::Task<> LibraryState::switchTemplate(QString productId, QString templateId, bool whiteBackground) {
    // A QPointer turns null when the object is destroyed, which is the one thing that can be
    // tested after the wait without touching a member.
    QPointer self = this;
    const WorkbenchChoices& choices = *m_context.choices();
    ImageProjectInput input;
    input.aspectRatio = choices.aspectRatio();
    input.generationMode = choices.generationMode();
    // White background asks for a single picture whatever the counts say: with three main and two
    // detail pictures set, it still sends 1.
    input.outputCount = whiteBackground ? 1 : totalOutputCount(choices.effectiveOutputCounts());
    input.platform = choices.platform();
    input.productId = productId;
    if (!whiteBackground) input.sceneTemplateId = templateId;
    StudioImageProject project = co_await m_services.repository->createImageProject(input);
    if (!self) co_return;
    // The answer belongs to the product it was asked for.
    if (m_context.selectedProductId() != productId) co_return;
    // The project is stored before the mode or template changes, so listeners to those later
    // signals already find the new project.
    m_context.storeImageProject(std::move(project));
    if (whiteBackground) {
        m_context.choices()->enterWhiteBackgroundMode();
        m_context.notify(tr("已启用白底图模式，其他出图配置已关闭。"));
        co_return;
    }
    m_context.choices()->applySceneTemplate(templateId);
    // The id serves as the name in the notice if the scene is no longer in the list after the
    // wait.
    QString name = templateId;
    for (const auto& scene : m_context.sceneTemplates()) {
        if (scene.id == templateId) name = scene.name;
    }
    m_context.notify(tr("已选择模板：%1").arg(name));
}

void LibraryState::selectCreativePackage(const QString& value) { m_context.choices()->chooseCreativePackage(value); }

// ---- logos ----

void LibraryState::toggleBrandLogo(const QString& assetId) {
    const auto& chosen = m_context.choices()->brandLogoAssetId();
    // A null value clears the choice: with logo A chosen, a tap on A passes nullopt and a tap on B
    // passes B.
    m_context.choices()->chooseBrandLogo(chosen == assetId ? std::nullopt : std::optional<QString>(assetId));
}

void LibraryState::chooseBrandLogo(const QString& assetId) {
    if (m_context.choices()->brandLogoAssetId() == assetId) return;
    m_context.choices()->chooseBrandLogo(assetId);
}

// ---- text materials ----

QString LibraryState::newTextMaterialId(QSet<QString> taken) const {
    // Time-based like every new material, but never the id of one already kept or just issued.
    for (const auto& material : m_context.choices()->textMaterials()) taken.insert(material.id);
    // If "text-500" and "text-501" are taken and the clock reads 500, the loop counts up and gives
    // "text-502".
    std::int64_t micros = m_services.clock->microsecondsSinceEpoch();
    QString id = QStringLiteral("text-%1").arg(micros);
    while (taken.contains(id)) id = QStringLiteral("text-%1").arg(++micros);
    return id;
}

void LibraryState::addImageText() {
    switch (m_context.choices()->addTextMaterial(m_textInput, newTextMaterialId())) {
    case WorkbenchChoices::TextAdd::added:
        // The input is emptied only when the text was taken in; at the limit it stays, so the user
        // can remove another text and try again.
        m_textInput.clear();
        // Clearing the member in C++ bypasses the property's setter, so QML has to be told by
        // hand.
        Q_EMIT textInputChanged();
        break;
    case WorkbenchChoices::TextAdd::limitReached:
        m_context.notify(tr("最多保留 8 条图片文字。"));
        break;
    case WorkbenchChoices::TextAdd::ignored:
        break;
    }
}

void LibraryState::editTextMaterial(int index, const QString& content) {
    m_context.choices()->editTextMaterial(index, content);
}

void LibraryState::removeTextMaterial(int index) { m_context.choices()->removeTextMaterial(index); }

void LibraryState::toggleTextMaterial(const QString& id, bool ticked) {
    m_context.choices()->toggleTextMaterial(id, ticked);
}

void LibraryState::setSuggestingTexts(bool suggesting) {
    if (m_suggestingTexts == suggesting) return;
    m_suggestingTexts = suggesting;
    Q_EMIT suggestingTextsChanged();
}

void LibraryState::suggestImageTexts() {
    const auto& productId = m_context.selectedProductId();
    // The running flag blocks a second press, which would otherwise send another paid request.
    if (!productId || m_suggestingTexts) return;
    // This stops the request before it is sent; a balance of exactly 3 is allowed.
    if (m_services.account->quotaRemaining() < kSuggestionCost) {
        m_context.notify(tr("服务额度不足，算法生成文字素材需要 3 点。"));
        return;
    }
    // The second function lets runAction drive the suggestingTexts flag, separate from the
    // workbench-wide busy state used by runBusyAction.
    m_context.runAction([this, id = *productId] { return suggest(id); },
                        [this](bool suggesting) { setSuggestingTexts(suggesting); });
}

QCoro::Task<> LibraryState::suggest(QString productId) {
    QPointer self = this;
    // The idempotency key is made from the clock, the operation and the product.
    const QStringList texts = co_await m_services.repository->suggestSellingPoints(
        productId, idempotencyKey(*m_services.clock, PaidOperation::suggestSellingPoints, productId));
    if (!self) co_return;
    if (m_context.selectedProductId() == productId) {
        // Several ids may be asked for before the new texts show up among the choices, and the
        // clock may not have moved in between. Remembering the ids handed out keeps them distinct:
        // two calls at 700 give "text-700" and "text-701".
        QSet<QString> issued;
        m_context.choices()->mergeSuggestedTexts(texts, [this, &issued] {
            const QString id = newTextMaterialId(issued);
            issued.insert(id);
            return id;
        });
    }
    // This stands outside the product check because the request affects the account's balance even
    // if the user has moved to another product.
    co_await m_services.account->refreshQuotaState();
}

// ---- image materials and facts ----

void LibraryState::toggleVisualMaterial(const QString& id, bool ticked) {
    // False means the tick was refused because the limit is reached; nothing else is reported
    // here.
    if (!m_context.choices()->toggleVisualMaterial(id, ticked)) {
        m_context.notify(tr("每次最多选择 3 张图片素材。"));
    }
}

void LibraryState::toggleProductContextField(const QString& value) {
    m_context.choices()->toggleProductContextField(value);
}

}  // namespace kestrova
