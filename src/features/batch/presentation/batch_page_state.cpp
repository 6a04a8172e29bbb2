/*
 * Runs the batch page: loads products and runs, keeps them fresh through a poller, and submits or
 * cancels batch runs. Loads and polls both end in apply(), which compares the new lists with
 * m_projects and m_runs and rebuilds the row models when they differ. Submitting and cancelling
 * finish with a silent load, so the rows show what the service reports. The coroutines that touch
 * the page hold a QPointer to it and check it after an await, because the page may be destroyed
 * while a request runs.
 */
#include "features/batch/presentation/batch_page_state.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

#include "core/async/poller.h"
#include "core/desktop/work_notices.h"
#include "core/errors/attempt.h"
#include "core/i18n/language.h"
#include "core/i18n/source_texts.h"
#include "core/platform/clock.h"
#include "features/auth/application/auth_controller.h"
#include "data/repository/studio_repository.h"
#include "data/domain/idempotency_keys.h"
#include "shared/pages/busy_hold.h"
#include "shared/pages/routes.h"

namespace kestrova {

namespace {
// Key under which m_polledRuns files the runs list. The poller asks for its validator and
// applyPoll() settles the answer with this same key; the two must stay equal.
const QString kRunsAddress = QStringLiteral("batch-generation/runs");

// Labels are source texts, shown in the language spoken.
const QList<std::pair<QString, const char*>>& batchPlatforms() {
    // Built once, so it holds source texts and not translations; fillPlatformOptions() translates
    // them at each fill, which lets a language change take effect.
    static const QList<std::pair<QString, const char*>> platforms{
        {QStringLiteral("xiaohongshu"), QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "小红书")},
        {QStringLiteral("douyin"), QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "抖音")},
        {QStringLiteral("taobao"), QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "淘宝")},
        {QStringLiteral("general"), QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "通用")},
    };
    return platforms;
}
}  // namespace

// Looks the status up in a fixed table and translates the label at the call, so rows built after a
// language change get the new words.
QString batchShortStatus(const QString& status) {
    static const QList<std::pair<QLatin1String, const char*>> labels{
        {job_status::kPending, QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "排队中")},
        {job_status::kProcessing, QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "进行中")},
        {job_status::kSuccess, QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "完成")},
        {job_status::kPartialSuccess, QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "部分完成")},
        {job_status::kFailed, QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "失败")},
        {job_status::kCancelled, QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "已取消")},
    };
    for (const auto& [value, label] : labels) {
        if (status == value) return BatchGenerationPageState::tr(label);
    }
    return status;
}

// Any operation other than IMAGE is priced as copy. Three products give 3 * 4 * 9 = 108 for IMAGE
// and 3 * 5 = 15 for COPY. The 4 equals the sum of batchImageCounts(), so the two must change
// together.
qint64 estimatedBatchCoins(const QString& operation, qint64 products) {
    return operation == QLatin1String("IMAGE") ? products * 4 * 9 : products * 5;
}

// Dividing as double keeps the fraction: 37 gives 0.37, while -5 gives 0.0 and 250 gives 1.0.
double batchProgressFraction(std::int64_t progress) {
    return double(std::clamp<std::int64_t>(progress, 0, 100)) / 100.0;
}

// Adds up to 1 + 1 + 2 + 0 = 4 images, the number that estimatedBatchCoins() charges for and
// operationNote() spells out.
OutputCounts batchImageCounts() {
    return {{QStringLiteral("WHITE_BACKGROUND"), 1},
            {QStringLiteral("LIFESTYLE_SCENE"), 1},
            {QStringLiteral("SELLING_POINT"), 2},
            {QStringLiteral("SMART_MATCH"), 0}};
}

// Signals are connected before the first load starts. The balance is part of summaryText(), so a
// quota change is passed on as summaryChanged.
BatchGenerationPageState::BatchGenerationPageState(std::shared_ptr<StudioRepository> repository,
                                                   std::shared_ptr<AccountController> account,
                                                   std::shared_ptr<Clock> clock,
                                                   std::chrono::milliseconds refreshPeriod, QObject* parent)
    : PageState(parent), m_repository(std::move(repository)), m_account(std::move(account)), m_clock(std::move(clock)) {
    connect(m_account.get(), &AccountController::quotaRemainingChanged, this, &BatchGenerationPageState::summaryChanged);
    fillPlatformOptions();
    // Texts made here follow the language spoken; the lists are filled again in place.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // Row texts are stored already translated and must be rebuilt. The three signals make the
        // views read operationNote, startButtonText and copyStyleLabels again, which are
        // translated on reading.
        fillPlatformOptions();
        refreshProducts();
        refreshRuns();
        Q_EMIT operationChanged();
        Q_EMIT submittingChanged();
        Q_EMIT choicesChanged();
    });
    setLoading(true);
    // A failure of this first load leaves the coroutine and reaches run(), unlike a failed poll,
    // which attempt() turns into an empty result.
    run([this] { return load(false); });
    // Silent refreshes keep the lists when they fail.
    m_poller = Poller::create(
        this, refreshPeriod, [this] { return attempt(poll(m_repository, m_polledRuns.validatorFor(kRunsAddress))); },
        [this](Attempt<Polled> polled) {
            if (polled) applyPoll(std::move(*polled));
        });
    m_poller->start();
}

// ---- what the page shows ----

void BatchGenerationPageState::setOperation(const QString& operation) {
    // An unknown or unchanged operation is dropped without a signal, so m_operation stays IMAGE or
    // COPY.
    if (operation == m_operation || (operation != QLatin1String("IMAGE") && operation != QLatin1String("COPY"))) return;
    m_operation = operation;
    Q_EMIT operationChanged();
    // The estimate depends on the operation: with three products it moves from 108 to 15 when
    // IMAGE becomes COPY.
    Q_EMIT summaryChanged();
}

void BatchGenerationPageState::fillPlatformOptions() {
    QVariantList options;
    for (const auto& [key, label] : batchPlatforms()) {
        options.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), tr(label)}});
    }
    m_platformOptions.setItems(options);
}

QString BatchGenerationPageState::operationNote() const {
    return m_operation == QLatin1String("IMAGE")
               ? tr("每个商品生成 1 张白底、1 张场景和 2 张卖点图；没有原图的商品会作为失败项保留，未成功图片不扣费。")
               : tr("每个商品生成一套独立文案方案，成功项各消耗 5 点服务额度。");
}


// The index fits the rows of platformOptions because both walk batchPlatforms() in order. A key
// outside the table gives -1.
int BatchGenerationPageState::platformIndex() const {
    for (int i = 0; i < batchPlatforms().size(); ++i) {
        if (batchPlatforms().at(i).first == m_platform) return i;
    }
    return -1;
}

namespace {
// A style is sent to the service as written; its label is the same source text, translated.
const char* const kCopyStyles[] = {
    QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "种草转化"),
    QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "专业参数"),
    QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "高端品牌"),
    QT_TRANSLATE_NOOP("kestrova::BatchGenerationPageState", "促销成交"),
};
}  // namespace

// Untranslated on purpose: this is what chooseCopyStyle() stores and startRun() sends. The labels
// come from the same array, so one index fits both lists.
QStringList BatchGenerationPageState::copyStyles() const { return sourceTexts(kCopyStyles); }

QStringList BatchGenerationPageState::copyStyleLabels() const {
    return translatedTexts("kestrova::BatchGenerationPageState", kCopyStyles);
}

qint64 BatchGenerationPageState::estimatedCoins() const { return estimatedBatchCoins(m_operation, m_selected.size()); }

// With two products, IMAGE and a balance of 100, the numbers read 2, 72 and 100. They come from
// the selection, the operation and the account, so a change in any of them has to emit
// summaryChanged.
QString BatchGenerationPageState::summaryText() const {
    return tr("已选 %1 个 · 预计 %2 点 · 余额 %3")
        .arg(m_selected.size())
        .arg(estimatedCoins())
        .arg(m_account->quotaRemaining());
}

QString BatchGenerationPageState::startButtonText() const {
    return m_submitting ? tr("正在提交...") : tr("开始批量生成");
}

void BatchGenerationPageState::setSubmitting(bool submitting) {
    if (m_submitting == submitting) return;
    m_submitting = submitting;
    Q_EMIT submittingChanged();
}

// Rebuilds every row, since the selected flag is stored in the row and not read live from
// m_selected.
void BatchGenerationPageState::refreshProducts() {
    QVariantList rows;
    for (const auto& product : m_projects) {
        // A missing category and an empty one are treated alike and shown as uncategorised.
        const QString category = product.category.value_or(QString());
        const bool hasPoints = product.selling_points && !product.selling_points->isEmpty();
        rows.append(QVariantMap{
            {QStringLiteral("productId"), product.id},
            {QStringLiteral("title"), product.product_name.value_or(product.name)},
            {QStringLiteral("subtitle"), (hasPoints ? tr("%1 · 已填写卖点") : tr("%1 · 未填写卖点"))
                                             .arg(category.isEmpty() ? tr("未分类") : category)},
            {QStringLiteral("selected"), m_selected.contains(product.id)}});
    }
    m_productRows.setItems(rows);
    Q_EMIT productsChanged();
    Q_EMIT summaryChanged();
}

void BatchGenerationPageState::refreshRuns() {
    QVariantList rows;
    // Rows stop at the first kShownRuns runs in the order received. m_runs keeps the rest, so
    // announceEndedRuns() still sees a run that is not shown.
    for (const auto& run : m_runs.mid(0, kShownRuns)) {
        QVariantList items;
        for (const auto& item : run.items) {
            const QString name = item.product_name.value_or(QString());
            const bool failed = item.status == job_status::kFailed;
            // Partial success counts as done here, so such an item gets the check icon.
            const bool done = item.status == job_status::kSuccess || item.status == job_status::kPartialSuccess;
            const QString error = item.error_message.value_or(QString());
            // The two-argument arg() fills both places in one pass, so a product name that
            // contains "%2" is not mistaken for a placeholder. The tip falls back to the raw
            // status when there is no error text.
            items.append(QVariantMap{
                {QStringLiteral("label"), QStringLiteral("%1 · %2").arg(name.isEmpty() ? tr("商品") : name, batchShortStatus(item.status))},
                {QStringLiteral("iconName"), failed ? QStringLiteral("error") : done ? QStringLiteral("check-circle")
                                                                                     : QStringLiteral("clock")},
                {QStringLiteral("failed"), failed},
                {QStringLiteral("tip"), error.isEmpty() ? item.status : error}});
        }
        rows.append(QVariantMap{
            {QStringLiteral("runId"), run.id},
            {QStringLiteral("title"), run.operation == QLatin1String("IMAGE") ? tr("批量商品图") : tr("批量文案方案")},
            {QStringLiteral("statusText"), batchShortStatus(run.status)},
            {QStringLiteral("failed"), run.status == job_status::kFailed},
            {QStringLiteral("canCancel"), run.isRunning()},
            {QStringLiteral("line"), tr("%1 · %2 成功 / %3 失败 / %4 总计")
                                         .arg(run.current_stage)
                                         .arg(run.success_count)
                                         .arg(run.failed_count)
                                         .arg(run.total_count)},
            {QStringLiteral("progress"), batchProgressFraction(run.progress)},
            {QStringLiteral("items"), items}});
    }
    m_runRows.setItems(rows);
    Q_EMIT runsChanged();
}

// ---- loading ----

QCoro::Task<BatchGenerationPageState::Fetched> BatchGenerationPageState::fetch(
    std::shared_ptr<StudioRepository> repository) {
    // Static, with the repository held by value, so the requests can finish after the page is
    // gone. Both tasks are created before the first await; QCoro tasks start at once, so the two
    // requests overlap instead of queueing.
    Fetched fetched;
    auto projectsTask = repository->listProjects();
    auto runsTask = repository->listBatchRuns();
    fetched.projects = co_await std::move(projectsTask);
    fetched.runs = co_await std::move(runsTask);
    co_return fetched;
}

QCoro::Task<BatchGenerationPageState::Polled> BatchGenerationPageState::poll(
    std::shared_ptr<StudioRepository> repository, QByteArray validator) {
    Polled polled;
    // Copied before the validator is moved into the request: applyPoll() must settle the answer
    // against the validator it was asked with.
    polled.sent = validator;
    auto projectsTask = repository->listProjects();
    auto runsTask = repository->pollBatchRuns(std::move(validator));
    polled.projects = co_await std::move(projectsTask);
    polled.runs = co_await std::move(runsTask);
    co_return polled;
}

void BatchGenerationPageState::applyPoll(Polled polled) {
    // When settle() returns false the poll ends here, before either list is touched.
    if (!m_polledRuns.settle(kRunsAddress, polled.sent, polled.runs)) return;
    Fetched fetched;
    fetched.projects = std::move(polled.projects);
    fetched.runs = std::move(polled.runs.value).value_or(QList<StudioBatchRun>());
    apply(std::move(fetched));
}

void BatchGenerationPageState::apply(Fetched fetched) {
    // Lists that did not move are not built again, so their views hear nothing.
    const bool productsMoved = fetched.projects != m_projects;
    const bool runsMoved = fetched.runs != m_runs;
    // Both comparisons must be done before these moves, which overwrite the old lists.
    m_projects = std::move(fetched.projects);
    m_runs = std::move(fetched.runs);
    // Reads m_runs, so it has to follow the assignment above.
    announceEndedRuns();
    // A product deleted elsewhere leaves the selection.
    const qsizetype selected = m_selected.size();
    m_selected.removeIf([this](const QString& id) {
        return std::none_of(m_projects.cbegin(), m_projects.cend(), [&id](const StudioProject& p) { return p.id == id; });
    });
    // A shrunken selection also needs a rebuild, because the count and the estimate in the summary
    // follow it.
    if (productsMoved || m_selected.size() != selected) refreshProducts();
    if (runsMoved) refreshRuns();
    setLoading(false);
}

// A silent load swallows a failure and leaves the loading flag alone until apply(); a loud one
// holds the flag and lets the failure reach the caller.
QCoro::Task<> BatchGenerationPageState::load(bool silent) {
    QPointer self = this;
    if (silent) {
        // A silent refresh keeps the lists when it fails.
        auto fetched = co_await attempt(fetch(m_repository));
        if (!self || !fetched) co_return;
        // A poll sent before this answer is older: it must not replace it.
        if (m_poller) m_poller->invalidate();
        apply(std::move(*fetched));
        co_return;
    }
    // Lives in the coroutine frame, so the hold spans the awaited fetch and is released when the
    // fetch throws as well.
    const BusyHold loading(this, [this](bool on) { setLoading(on); });
    Fetched fetched = co_await fetch(m_repository);
    if (!self) co_return;
    // The constructor starts the first load before it creates the poller, so m_poller may still be
    // null.
    if (m_poller) m_poller->invalidate();
    apply(std::move(fetched));
}

void BatchGenerationPageState::announceEndedRuns() {
    for (const auto& run : std::as_const(m_runs)) {
        if (!m_ownRuns.contains(run.id) || !isFinishedJobStatus(run.status)) continue;
        // Forgotten before the notice is sent, and also when there is nobody to tell, so a later
        // refresh that lists the same finished run does not announce it again.
        m_ownRuns.remove(run.id);
        if (!m_notices) continue;
        // The count of products is %n, so a batch of one reads right in English.
        const int products = int(run.total_count);
        const QString sentence = run.operation == QLatin1String("IMAGE")
                                     ? tr("%n 个商品的批量商品图任务%1：成功 %2 个，失败 %3 个。", nullptr, products)
                                     : tr("%n 个商品的批量文案任务%1：成功 %2 个，失败 %3 个。", nullptr, products);
        // The placeholders are filled in order: status, successes, failures. A run of 5 with 4
        // successes and 1 failure gets the short partial-success label, then 4, then 1.
        m_notices->workEnded(tr("批量任务已结束"),
                             sentence.arg(batchShortStatus(run.status))
                                 .arg(run.success_count)
                                 .arg(run.failed_count),
                             QString(routes::batchGeneration));
    }
}

// ---- choices ----

void BatchGenerationPageState::choosePlatform(const QString& key) {
    if (key.isEmpty() || key == m_platform) return;
    m_platform = key;
    Q_EMIT choicesChanged();
}

void BatchGenerationPageState::chooseCopyStyle(const QString& style) {
    if (style.isEmpty() || style == m_copyStyle) return;
    m_copyStyle = style;
    Q_EMIT choicesChanged();
}

void BatchGenerationPageState::toggleProduct(const QString& productId, bool selected) {
    // Leaving early when nothing changes keeps ids unique in m_selected, whose size is the product
    // count used for the price and whose order is the order sent.
    if (selected == m_selected.contains(productId)) return;
    if (selected) m_selected.append(productId);
    else m_selected.removeAll(productId);
    refreshProducts();
}

// ---- runs ----

void BatchGenerationPageState::start() {
    if (m_submitting) return;
    run([this] { return startRun(); });
}

// Checks the selection and the balance, submits the run, remembers its id and reloads the lists.
// Each refusal tells the user and sends no request.
QCoro::Task<> BatchGenerationPageState::startRun() {
    QPointer self = this;
    if (m_submitting) co_return;
    if (m_selected.isEmpty()) {
        notify(tr("请至少选择一个商品。"));
        co_return;
    }
    const qint64 estimate = estimatedCoins();
    const qint64 remaining = m_account->quotaRemaining();
    // A balance equal to the estimate passes. Three products for IMAGE need 108, so a balance of
    // 100 is refused.
    if (remaining < estimate) {
        notify(tr("服务额度不足：预计需要 %1 点，当前剩余 %2 点。").arg(estimate).arg(remaining));
        co_return;
    }
    // Taken after the checks, so a refusal never flips the button, and before the first await, so
    // a second start() during the request finds m_submitting set.
    const BusyHold submitting(this, [this](bool on) { setSubmitting(on); });
    BatchRunInput input;
    input.copyStyle = m_copyStyle;
    input.idempotencyKey = idempotencyKey(*m_clock, PaidOperation::createBatchRun);
    input.keywords = m_keywords.trimmed();
    input.operation = m_operation;
    // A copy run leaves outputCounts at its default.
    if (m_operation == QLatin1String("IMAGE")) input.outputCounts = batchImageCounts();
    input.platform = m_platform;
    input.productIds = m_selected;
    const StudioBatchRun created = co_await m_repository->createBatchRun(input);
    if (!self) co_return;
    // Recorded before the reload below, whose apply() may already find the run finished and
    // announce it. A run that comes back finished is not tracked.
    if (!created.id.isEmpty() && !isFinishedJobStatus(created.status)) m_ownRuns.insert(created.id);
    // Silent, so a failed reload does not throw and the message that the run was submitted still
    // appears.
    co_await load(true);
    if (!self) co_return;
    notify(tr("批量任务已提交，结果会按商品逐项写入。"));
}

void BatchGenerationPageState::cancelRun(const QString& runId) {
    if (runId.isEmpty()) return;
    // The id is captured by value, because the caller's reference may be gone while the request
    // runs.
    run([this, runId] { return cancel(runId); });
}

QCoro::Task<> BatchGenerationPageState::cancel(QString runId) {
    QPointer self = this;
    (void)co_await m_repository->cancelBatchRun(runId);
    if (!self) co_return;
    // The new status is read back from the service and not assumed here.
    co_await load(true);
}

}  // namespace kestrova
