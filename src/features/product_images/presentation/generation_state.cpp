/*
 * Starts picture generation for the selected product and turns the workbench's state into page
 * rows: cards for work under way, grouped results and a button text. generate() checks the
 * request, freezes the current choices into a PendingGeneration, lists it in m_pending and hands a
 * copy to submit(), which awaits send() and then takes the entry out. Rows are rebuilt whole, not
 * patched: refreshCards() reads m_pending and the project's active job, refreshResults() the
 * project's visible pictures. The constructor's connections trigger these rebuilds, but m_pending
 * has no signal, so code that changes it must call refreshCards() itself.
 */
#include "features/product_images/presentation/generation_state.h"

#include <QPointer>
#include <QVariantMap>

#include "core/errors/attempt.h"
#include "core/i18n/language.h"
#include "core/platform/clock.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/presentation/downloads_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/workbench_choices.h"
#include "data/repository/studio_repository.h"
#include "data/domain/idempotency_keys.h"

namespace kestrova {

namespace {
// The macro only marks the text for translation and leaves it as it is. refreshCards() passes it
// to tr() on each rebuild, so a card follows a language change; the context has to match this
// class or tr() would not find the translation.
const char* const kWhiteBackgroundLabel = QT_TRANSLATE_NOOP("kestrova::GenerationState", "白底图");
const char* const kDefaultSceneLabel = QT_TRANSLATE_NOOP("kestrova::GenerationState", "默认场景");
}  // namespace

std::int64_t PendingGeneration::outputCount() const { return totalOutputCount(outputCounts); }

// Both pointers are read again in refreshResults(), so they must stay valid as long as signals can
// reach this object. Nothing is refreshed here: the row models wait for the first signal.
GenerationState::GenerationState(WorkbenchContext& context, WorkbenchServices services,
                                 const OriginalsState* originals, const DownloadsState* downloads, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_services(std::move(services)),
      m_originals(originals),
      m_downloads(downloads) {
    // Moves the waited text once a second; refreshCards() starts and stops it, so it rests while
    // there are no cards.
    m_waitTicker.setInterval(1000);
    connect(&m_waitTicker, &QTimer::timeout, this, &GenerationState::refreshCards);
    const auto refreshAll = [this] {
        refreshCards();
        refreshResults();
    };
    WorkbenchEvents* events = context.events();
    connect(events, &WorkbenchEvents::imageProjectChanged, this, refreshAll);
    connect(events, &WorkbenchEvents::selectedProductChanged, this, refreshAll);
    connect(events, &WorkbenchEvents::sceneTemplatesChanged, this, &GenerationState::refreshCards);
    // The busy flag sits in the result rows, so a picture being saved or deleted needs those
    // rebuilt but not the cards.
    connect(originals, &OriginalsState::busyAssetIdsChanged, this, &GenerationState::refreshResults);
    connect(downloads, &DownloadsState::downloadingChanged, this, &GenerationState::refreshResults);
    WorkbenchChoices* choices = context.choices();
    // Forwarded signal to signal: the count, cost and time in the button text are worked out when
    // it is read, so no rows need rebuilding.
    for (auto signal : {&WorkbenchChoices::outputCountsChanged, &WorkbenchChoices::creativePackageChanged}) {
        connect(choices, signal, this, &GenerationState::buttonChanged);
    }
    // Both choices go into the title of the active job's card, hence a card rebuild, which also
    // announces the button.
    for (auto signal : {&WorkbenchChoices::whiteBackgroundModeChanged, &WorkbenchChoices::sceneTemplateChanged}) {
        connect(choices, signal, this, &GenerationState::refreshCards);
    }
    // The cards, groups and button follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, refreshAll);
}

// Requests for other products stay in m_pending unseen, so work on one product does not block
// another. Without a selected product the list is empty.
QList<PendingGeneration> GenerationState::visiblePendingGenerations() const {
    QList<PendingGeneration> visible;
    const auto& selected = m_context.selectedProductId();
    if (!selected) return visible;
    for (const auto& pending : m_pending) {
        if (pending.productId == *selected) visible.append(pending);
    }
    return visible;
}

// A request counts from the moment generate() lists it, before the project knows of a job. Testing
// the project alone would let a second click through in that gap.
bool GenerationState::hasActiveGeneration() const {
    return activeImageJob(m_context.imageProject()).has_value() || !visiblePendingGenerations().isEmpty();
}

std::int64_t GenerationState::total() const { return totalOutputCount(m_context.choices()->effectiveOutputCounts()); }

QString GenerationState::estimatedTimeLabel() const {
    return estimatedGenerationTimeLabel(m_context.choices()->effectiveOutputCounts());
}

bool GenerationState::buttonBusy() const { return hasActiveGeneration(); }

// Once the project holds an active job, its status decides the text, even while the local request
// is still listed. The submitting text covers just the time before that.
QString GenerationState::buttonLabel() const {
    const auto job = activeImageJob(m_context.imageProject());
    if (!job && !visiblePendingGenerations().isEmpty()) return tr("任务提交中...");
    if (job && job->status == job_status::kPending) return tr("任务排队中");
    if (!job) {
        const auto count = total();
        // tr() fills %n itself, then the first arg() puts the cost in %1 and the second the time
        // label in %2, so their order matters.
        return tr("生成 %n 张 · %1 点 · %2", nullptr, int(count)).arg(generationCost(count)).arg(estimatedTimeLabel());
    }
    return tr("生成中 %1%").arg(clampedProgress(job->progress, 99));
}

bool GenerationState::showEmptyHint() const {
    return m_resultCount == 0 && m_pendingCards.rowCount() == 0;
}

// Rebuilds the cards from one reading of the clock, so their waiting times agree with each other.
void GenerationState::refreshCards() {
    const QDateTime now = m_services.clock->now();
    // A start later than this clock gives a negative span, which is held at zero: a start of
    // 10:00:05 read at 10:00:03 gives -2 and shows as 0.
    const auto waited = [&now](const QDateTime& start) {
        return waitedText(std::max<std::int64_t>(0, start.secsTo(now)));
    };
    QVariantList rows;
    const auto visible = visiblePendingGenerations();
    for (const auto& pending : visible) {
        // A scene name from the service is shown untranslated. With neither a name nor a label, as
        // when no template name was available in generate(), the default scene text stands in.
        const QString label = pending.templateName
                                  ? *pending.templateName
                                  : tr(pending.templateLabel ? pending.templateLabel : kDefaultSceneLabel);
        rows.append(QVariantMap{{QStringLiteral("key"), pending.id},
                                {QStringLiteral("title"), tr("%1-生成中").arg(label)},
                                {QStringLiteral("countText"),
                                 tr("自研算法正在生成 %n 张商品图", nullptr, int(pending.outputCount()))},
                                {QStringLiteral("stageText"), tr("任务正在提交")},
                                {QStringLiteral("hasProgress"), false},
                                {QStringLiteral("progress"), 0.0},
                                {QStringLiteral("waitedText"), waited(pending.createdAt)}});
    }
    const auto job = activeImageJob(m_context.imageProject());
    // A local request and the project's job can describe the same work, so the job gets a card
    // only when no local one is shown. A request sent from here keeps its local card until
    // submit() ends.
    if (job && visible.isEmpty()) {
        const WorkbenchChoices* choices = m_context.choices();
        QString label;
        if (choices->whiteBackgroundMode()) label = tr(kWhiteBackgroundLabel);
        else if (!choices->sceneTemplateId() || choices->sceneTemplateId()->isEmpty()) label = tr("封面图");
        else label = m_context.selectedTemplateName().value_or(tr(kDefaultSceneLabel));
        // At most one such row exists, so a fixed key is enough and keeps the row's identity
        // between refreshes. Progress becomes a fraction, 45 giving 0.45, and a job without a
        // start time shows a wait of zero.
        rows.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("active-job")},
            {QStringLiteral("title"), tr("%1-生成中").arg(label)},
            {QStringLiteral("countText"), tr("自研算法正在生成 %n 张商品图", nullptr, int(job->output_count))},
            {QStringLiteral("stageText"), job->current_stage},
            {QStringLiteral("hasProgress"), true},
            {QStringLiteral("progress"), double(clampedProgress(job->progress, 100)) / 100.0},
            {QStringLiteral("waitedText"), waited(job->started_at.value_or(now))}});
    }
    // Must be read before setItems() replaces the rows. showEmptyHint() depends on whether there
    // are cards, not on how many, so resultsChanged is sent just when that flips.
    const bool hadCards = m_pendingCards.rowCount() > 0;
    m_pendingCards.setItems(rows);
    // A second after the last refresh: while answers come faster, they move the waited text themselves.
    if (rows.isEmpty()) m_waitTicker.stop();
    else m_waitTicker.start();
    if (hadCards != (m_pendingCards.rowCount() > 0)) Q_EMIT resultsChanged();
    Q_EMIT buttonChanged();
}

// Rebuilds the result groups but keeps one card model per group name, so a group that stays keeps
// the same model object and only its rows are replaced.
void GenerationState::refreshResults() {
    const QList<StudioAsset> visible = visibleResultAssets(m_context.imageProject());
    // While a save runs, each result card is marked busy, not just the picture being saved.
    const bool downloading = m_downloads->downloading();
    QVariantList groupRows;
    QSet<QString> kept;
    for (const auto& group : creativeAssetGroups(visible)) {
        // The reference is to the map's own slot: a new name yields a null pointer there, and the
        // assignment below stores the new model in the map. This object is the model's parent.
        KeyedListModel*& cards = m_groupCards[group.name];
        if (!cards) cards = new KeyedListModel({"assetId", "title", "fileName", "imageUrl", "busy"}, "assetId", this);
        QVariantList cardRows;
        for (const auto& asset : group.assets) {
            // A role that is missing or just blanks falls back to the file name.
            const QString role = asset.creative_role.value_or(QString()).trimmed();
            cardRows.append(QVariantMap{
                {QStringLiteral("assetId"), asset.id},
                {QStringLiteral("title"), displayAssetTitle(role.isEmpty() ? asset.file_name : role)},
                {QStringLiteral("fileName"), asset.file_name},
                // The thumbnail, which the material library shows too: one fetch per picture. The
                // full picture is fetched only for the large preview or a save.
                {QStringLiteral("imageUrl"),
                 m_services.repository->resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url)},
                {QStringLiteral("busy"), downloading || m_originals->isAssetBusy(asset.id)}});
        }
        cards->setItems(cardRows);
        kept.insert(group.name);
        groupRows.append(QVariantMap{{QStringLiteral("name"), group.name},
                                     {QStringLiteral("label"), group.label},
                                     {QStringLiteral("description"), group.description},
                                     {QStringLiteral("cards"), QVariant::fromValue<QObject*>(cards)}});
    }
    m_groups.setItems(groupRows);
    // Runs after setItems(), so the published groups no longer point to the models dropped here.
    // deleteLater() also puts the deletion off until control is back in the event loop.
    for (auto it = m_groupCards.begin(); it != m_groupCards.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->deleteLater();
        it = m_groupCards.erase(it);
    }
    // The count is stored before the signal because listeners read it through showEmptyHint().
    // Swapping one picture for another leaves the count alone and sends nothing.
    if (m_resultCount != visible.size()) {
        m_resultCount = int(visible.size());
        Q_EMIT resultsChanged();
    }
}

// Searches by id, as positions may have shifted while the request ran. An unknown id removes
// nothing.
void GenerationState::removePending(const QString& id) {
    for (int i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i).id == id) {
            m_pending.removeAt(i);
            break;
        }
    }
    refreshCards();
}

void GenerationState::adjustOutputCount(const QString& type, int delta) {
    if (!m_context.choices()->adjustOutputCount(type, delta)) m_context.notify(countLimitMessage());
}

// Each check that fails returns before anything is saved, listed or sent. A missing product ends
// it silently, the others with a notice.
void GenerationState::generate() {
    const auto& productId = m_context.selectedProductId();
    if (!productId) return;
    if (hasActiveGeneration()) {
        m_context.notify(tr("该商品已有商品图任务进行中。"));
        return;
    }
    const auto& project = m_context.imageProject();
    if (!project || project->original_assets.isEmpty()) {
        m_context.notify(tr("请先上传一张商品原图。"));
        return;
    }
    const WorkbenchChoices* choices = m_context.choices();
    // Taken once, so the check, the cost and the request rest on the same numbers.
    const OutputCounts counts = choices->effectiveOutputCounts();
    const std::int64_t count = totalOutputCount(counts);
    if (count < 1) {
        m_context.notify(tr("请至少选择生成 1 张商品图。"));
        return;
    }
    const bool white = choices->whiteBackgroundMode();
    // Texts follow the order of the material list, not of selection: with A, B, C listed and C
    // then A chosen, A and C are sent. White background mode sends none, and below it also leaves
    // out the product fields and the scene.
    QList<TextMaterial> texts;
    if (!white) {
        for (const auto& material : choices->textMaterials()) {
            if (choices->selectedTextMaterialIds().contains(material.id)) texts.append(material);
        }
    }
    const auto library = visualMaterialLibrary(m_context.creativeMaterials(), visibleResultAssets(project));
    const QStringList composition = compositionAssetIdsToSend(choices->selectedVisualMaterialIds(), library, white);
    const auto logo =
        brandLogoToSend(choices->brandLogoAssetId(), choices->creativePackage(), white, m_context.brandLogos());

    const qint64 balance = m_services.account->quotaRemaining();
    const std::int64_t cost = generationCost(count);
    // A balance equal to the cost is enough: 40 against 40 goes on, 39 stops.
    if (balance < cost) {
        m_context.notify(tr("服务额度不足：本次预计消耗 %1 点，当前剩余 %2 点。").arg(cost).arg(balance));
        return;
    }
    m_context.persistCurrentSettings();

    PendingGeneration pending;
    // One id serves as the entry's key in m_pending, the card's row key and the idempotency key
    // sent to the service. It is made once per accepted click, and send() must pass on this same
    // value.
    pending.id = idempotencyKey(*m_services.clock, PaidOperation::generateImages);
    pending.productId = *productId;
    // Kept with the request because another product may be selected by the time the end is
    // announced.
    if (const StudioProject* product = m_context.selectedProduct()) pending.productName = product->name;
    pending.aspectRatio = choices->aspectRatio();
    pending.platform = choices->platform();
    pending.creativePackage = choices->creativePackage();
    pending.textMode = texts.isEmpty() ? QStringLiteral("NONE") : QStringLiteral("CUSTOM");
    for (const auto& material : texts) pending.textContents << material.content;
    pending.textMaterials = texts;
    pending.brandLogoAssetId = logo;
    if (!white) pending.productContextFields = choices->productContextFields();
    pending.whiteBackgroundMode = white;
    if (!white) pending.sceneTemplateId = choices->sceneTemplateId();
    // Kept as a source text, or the scene's name as the service gave it.
    if (white) pending.templateLabel = kWhiteBackgroundLabel;
    else if (choices->creativePackage() == creative_package::kDetailSet) pending.templateLabel = QT_TR_NOOP("详情单图");
    else pending.templateName = m_context.selectedTemplateName();
    pending.generationMode = choices->generationMode();
    pending.outputCounts = counts;
    pending.sellingPointMode = choices->sellingPointMode();
    pending.sellingPoints = sellingPointBriefs(choices->sellingPointsText());
    pending.autoCompleteDetails = choices->autoCompleteDetails();
    pending.compositionAssetIds = composition;
    pending.createdAt = m_services.clock->now();

    // Listed before the action is started, so the card shows and a second click is refused at
    // once, and removePending() finds the entry however soon submit() ends.
    m_pending.append(pending);
    refreshCards();
    // submit() takes its argument by value: the coroutine keeps its own copy, which outlives this
    // lambda and its capture.
    m_context.runAction([this, pending] { return submit(pending); });
}

QCoro::Task<> GenerationState::submit(PendingGeneration pending) {
    // This object may be destroyed during a wait. The pointer then turns null, so it is tested
    // after each co_await before a member is touched.
    QPointer self = this;
    // A failure comes back as a value instead of leaving the coroutine, so the entry is removed on
    // this path too. Left in the list, it would keep blocking the product in generate().
    const Attempt<QString> sent = co_await attempt(send(pending));
    if (!self) co_return;
    if (!sent) {
        // The workspace shows whatever the service kept of the failed job.
        co_await m_context.refreshCurrentProject(true);
        if (!self) co_return;
    }
    const QString message = sent ? *sent : sent.error;
    m_context.notify(message);
    announceWorkEnded(m_services, sent ? tr("商品图生成完成") : tr("商品图生成失败"),
                      pending.productId, pending.productName, message);
    // Comes last, after the project refresh of either path, so the local card gives way to what
    // the project then holds.
    removePending(pending.id);
}

// Sends the request, then refreshes the quota and the project before wording the outcome. A
// failure in these waits passes to submit(). The empty texts returned once this object is gone are
// not shown, since submit() makes the same test.
QCoro::Task<QString> GenerationState::send(PendingGeneration pending) {
    QPointer self = this;
    ImageGenerationInput input;
    input.productId = pending.productId;
    input.platform = pending.platform;
    input.aspectRatio = pending.aspectRatio;
    input.generationMode = pending.generationMode;
    input.outputCount = pending.outputCount();
    input.outputCounts = pending.outputCounts;
    input.sceneTemplateId = pending.sceneTemplateId;
    input.autoCompleteDetails = pending.autoCompleteDetails;
    input.brandLogoAssetId = pending.brandLogoAssetId;
    input.compositionAssetIds = pending.compositionAssetIds;
    input.sellingPointMode = pending.sellingPointMode;
    input.sellingPoints = pending.sellingPoints;
    input.creativePackage = pending.creativePackage;
    input.textMode = pending.textMode;
    input.textContents = pending.textContents;
    for (const auto& material : pending.textMaterials) input.textMaterials.append(material.toJson());
    input.productContextFields = pending.productContextFields;
    input.whiteBackgroundMode = pending.whiteBackgroundMode;
    input.idempotencyKey = pending.id;

    const StudioImageJob job = co_await m_services.repository->generateImages(input);
    if (!self) co_return QString();
    co_await m_services.account->refreshQuotaState();
    if (!self) co_return QString();
    co_await m_context.refreshCurrentProject(false);
    if (!self) co_return QString();
    if (job.status == job_status::kCancelled) co_return tr("任务已取消，未扣除服务额度。");
    const std::int64_t success =
        job.success_count >= 1 ? job.success_count : visibleResultAssets(m_context.imageProject()).size();
    // A job that gives no output count of at least 1 is measured against the number asked for.
    // With 3 made of 4 expected, the text reads 3/4; with 4 of 4, just 4.
    const std::int64_t expected = job.output_count >= 1 ? job.output_count : pending.outputCount();
    if (success < expected) co_return tr("已生成 %1/%2 张候选图。").arg(success).arg(expected);
    co_return tr("已生成 %n 张候选图。", nullptr, int(success));
}

}  // namespace kestrova
