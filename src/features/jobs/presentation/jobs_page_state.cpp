/*
 * Keeps the job list current from two sources, the full fetch in load() and a conditional poll run
 * by the poller; both end in apply(), which stores the jobs or the error. refreshRows() builds the
 * model rows from m_jobs and m_cancelling together, so a change to either needs a call to it.
 * Coroutines that touch the page after an await hold a QPointer and stop once the page is gone.
 */
#include "features/jobs/presentation/jobs_page_state.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

#include "core/async/poller.h"
#include "core/i18n/language.h"
#include "data/repository/studio_repository.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {
// validatorFor() and settle() must get the same key, or an answer would not be matched with the
// list it was conditional on.
const QString kJobsAddress = QStringLiteral("jobs");
}  // namespace

// The format is the language's (a translation gives its own order and month names).
QString jobTimeText(const QDateTime& time) {
    // No time zone conversion happens here, so the caller passes a time that is already local.
    return QLocale().toString(time, JobsPageState::tr("yyyy-MM-dd HH:mm:ss", "date and time format"));
}

QString jobStartText(const StudioUnifiedJob& job) {
    return JobsPageState::tr("开始时间：%1")
        .arg(job.started_at ? jobTimeText(*job.started_at) : JobsPageState::tr("等待开始"));
}

// A finish time wins even without a start time; with only a start the job reads as in progress,
// with neither as not started.
QString jobEndText(const StudioUnifiedJob& job) {
    QString end;
    if (job.finished_at) end = jobTimeText(*job.finished_at);
    else end = job.started_at ? JobsPageState::tr("进行中") : JobsPageState::tr("尚未开始");
    return JobsPageState::tr("结束时间：%1").arg(end);
}

JobsPageState::JobsPageState(std::shared_ptr<StudioRepository> repository, std::chrono::milliseconds refreshPeriod,
                             QObject* parent)
    : PageState(parent), m_repository(std::move(repository)) {
    // Texts made here follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, &JobsPageState::refreshRows);
    setLoading(true);
    // m_poller is still null at this point, which is why load() tests it before use.
    reload();
    // Silent refreshes: a failure shows the error card, a later success brings the list back.
    m_poller = Poller::create(
        this, refreshPeriod, [this] { return poll(m_repository, m_polledJobs.validatorFor(kJobsAddress)); },
        [this](Polled polled) { applyPoll(std::move(polled)); });
    m_poller->start();
}

QCoro::Task<JobsPageState::Fetched> JobsPageState::fetch(std::shared_ptr<StudioRepository> repository) {
    // The repository lives as long as its answer is awaited, even when the page has gone.
    co_return co_await attempt(repository->listJobs());
}

QCoro::Task<JobsPageState::Polled> JobsPageState::poll(std::shared_ptr<StudioRepository> repository,
                                                       QByteArray validator) {
    Polled polled;
    // Copied before the move below, because applyPoll() needs the validator that this answer was
    // asked with.
    polled.sent = validator;
    polled.answer = co_await attempt(repository->pollJobs(std::move(validator)));
    co_return polled;
}

void JobsPageState::applyPoll(Polled polled) {
    if (!polled.answer) {
        // Silent, so a lasting outage updates the error text without a new message every period.
        apply(Fetched{std::nullopt, polled.answer.error}, true);
        return;
    }
    Conditional<QList<StudioUnifiedJob>>& answer = *polled.answer;
    // On false the jobs, error text and loading state all stay as they are.
    if (!m_polledJobs.settle(kJobsAddress, polled.sent, answer)) return;
    Fetched fetched;
    fetched.value = std::move(answer.value);
    apply(fetched, true);
}

void JobsPageState::apply(const Fetched& fetched, bool silent) {
    if (fetched) {
        // An unchanged list builds no rows at all.
        const bool changed = *fetched != m_jobs || !errorText().isEmpty();
        // `changed` is taken first because this line and the next overwrite what it compares.
        m_jobs = *fetched;
        setErrorText(QString());
        if (changed || m_jobList.rowCount() != m_jobs.size()) refreshRows();
    } else {
        // m_jobs and its rows are kept on failure.
        setErrorText(fetched.error);
        if (!silent) notify(fetched.error);
    }
    setLoading(false);
}

void JobsPageState::refreshRows() {
    QVariantList rows;
    for (const auto& job : m_jobs) {
        const QString product = job.product_name.value_or(QString());
        rows.append(QVariantMap{{QStringLiteral("jobId"), job.id},
                                {QStringLiteral("image"), job.isImageJob()},
                                {QStringLiteral("productName"), product.isEmpty() ? tr("未命名商品") : product},
                                {QStringLiteral("summary"), job.summary},
                                {QStringLiteral("stage"), job.current_stage},
                                {QStringLiteral("engine"), job.public_engine_name},
                                {QStringLiteral("status"), job.status},
                                {QStringLiteral("startText"), jobStartText(job)},
                                {QStringLiteral("endText"), jobEndText(job)},
                                {QStringLiteral("running"), job.isRunning()},
                                {QStringLiteral("cancelling"), m_cancelling.contains(job.id)}});
    }
    m_jobList.setItems(rows);
    // Needed even when the count is the same: summaryLine is translated and must be read again
    // after a language change.
    Q_EMIT jobsChanged();
}

void JobsPageState::reload() { run([this] { return load(false); }); }

QCoro::Task<> JobsPageState::load(bool silent) {
    QPointer self = this;
    if (!silent) {
        setLoading(true);
        setErrorText(QString());
    }
    const Fetched fetched = co_await fetch(m_repository);
    if (!self) co_return;
    // A poll sent before this answer is older: it must not replace it.
    if (m_poller) m_poller->invalidate();
    apply(fetched, silent);
}

void JobsPageState::cancelJob(const QString& jobId) {
    if (jobId.isEmpty() || m_cancelling.contains(jobId)) return;
    run([this, jobId] { return cancel(jobId); });
}

QCoro::Task<> JobsPageState::cancel(QString jobId) {
    QPointer self = this;
    // Lives until the coroutine ends, so the row stays marked through both the request and the
    // reload.
    const BusyHold cancelling(this, [this, jobId](bool on) {
        if (on) m_cancelling.insert(jobId);
        else m_cancelling.remove(jobId);
        refreshRows();
    });
    co_await m_repository->cancelJob(jobId);
    if (!self) co_return;
    // fetch() hands back a failure as a value, so a failed reload shows in the error text and the
    // message below still follows.
    co_await load(true);
    if (!self) co_return;
    notify(tr("任务已取消，不会扣除服务额度。"));
}

}  // namespace kestrova
