/*
 * Turns the dashboard summary and the account's quota and engine values into the rows and texts
 * that QML shows. The constructor wires the account, language and subscription signals, then
 * attach() takes the subscription's current cache. Each change of that cache runs refreshLists(),
 * which rebuilds the row models, copies the loading flag and error text to the base page and
 * announces the result. The row builders read m_cache without a null check, so attach() has to run
 * before them.
 */
#include "features/dashboard/presentation/pages/dashboard_page_state.h"

#include <QVariantMap>

#include <algorithm>

#include "core/i18n/language.h"
#include "features/auth/application/auth_controller.h"
#include "features/dashboard/application/dashboard_provider.h"

namespace kestrova {

DashboardPageState::DashboardPageState(std::shared_ptr<DashboardSummarySubscription> summary,
                                       std::shared_ptr<AccountController> account, QObject* parent)
    : PageState(parent), m_subscription(std::move(summary)), m_account(std::move(account)) {
    using A = AccountController;
    // One handler serves all of these signals; the braced list compiles only while the signals
    // share one member pointer type.
    for (const auto signal : {&A::quotaRemainingChanged, &A::quotaTotalChanged, &A::hasStudioSessionChanged,
                              &A::workflowEngineNameChanged, &A::engineStatusChanged}) {
        connect(m_account.get(), signal, this, [this] {
            // The remaining quota is one of the metric rows, so those are rebuilt; the other lists
            // hold nothing from the account.
            m_metrics.setItems(metrics());
            Q_EMIT accountChanged();
        });
    }
    // Texts made here follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // Row texts pass through tr() when they are built, so stored rows would keep the old
        // language. accountChanged makes QML read engineStatusText again, which can also be a
        // translated text.
        m_metrics.setItems(metrics());
        Q_EMIT accountChanged();
    });
    // A quota refresh discards the summary; pick up the fresh one at once.
    connect(m_subscription.get(), &DashboardSummarySubscription::replaced, this, &DashboardPageState::attach);
    // m_cache is null until this call, and the handlers connected above dereference it through
    // metrics().
    attach();
}

DashboardPageState::~DashboardPageState() {
    // Cut first, so that a replacement signalled during teardown cannot call attach() on an object
    // being destroyed.
    disconnect(m_subscription.get(), nullptr, this, nullptr);
    m_cache.reset();
}

void DashboardPageState::attach() {
    // The old cache may live on through other holders, and its changes would still rebuild this
    // page. This has to come before m_cache is overwritten, while the old pointer is at hand.
    if (m_cache) disconnect(m_cache.get(), nullptr, this, nullptr);
    m_cache = m_subscription->current();
    connect(m_cache.get(), &DashboardSummaryCache::changed, this, &DashboardPageState::refreshLists);
    // The cache may already be filled and have no change left to signal, so its present state is
    // taken over at once.
    refreshLists();
}

// summaryChanged comes last: QML that reacts to it finds the rows, the loading flag and the error
// text already up to date.
void DashboardPageState::refreshLists() {
    m_metrics.setItems(metrics());
    m_recentProjects.setItems(recentProjects());
    m_recentJobs.setItems(recentJobs());
    m_templates.setItems(recommendedTemplates());
    m_services.setItems(valueAddedServices());
    setLoading(m_cache->loading());
    setErrorText(m_cache->error());
    Q_EMIT summaryChanged();
}

// Returns no result here; the outcome arrives through the cache's changed signal and
// refreshLists().
void DashboardPageState::reload() { m_cache->refresh(); }

// The order of the tests matters: loading wins even while an earlier summary is still held, and
// failure is judged by the absent summary, not by the error text.
DashboardPageState::ViewState DashboardPageState::viewStateValue() const {
    if (m_cache->loading()) return ViewState::LOADING;
    if (!m_cache->summary()) return ViewState::FAILURE;
    return m_cache->summary()->isEmpty() ? ViewState::EMPTY : ViewState::VIEW;
}

QString DashboardPageState::viewState() const {
    switch (viewStateValue()) {
        case ViewState::LOADING: return QStringLiteral("loading");
        case ViewState::FAILURE: return QStringLiteral("error");
        case ViewState::EMPTY: return QStringLiteral("empty");
        case ViewState::VIEW: break;
    }
    // The switch has no default, so a compiler can warn about a new enumerator; VIEW leaves the
    // switch and ends here.
    return QStringLiteral("view");
}

// Without a summary the counts fall back to the defaults of DashboardSummary and show 0, while the
// quota row still holds the account's real value. The number of rows is therefore the same in
// every view state.
QVariantList DashboardPageState::metrics() const {
    const DashboardSummary summary = m_cache->summary().value_or(DashboardSummary{});
    auto metric = [](const QString& title, const QString& value, const QString& caption) {
        return QVariantMap{{QStringLiteral("title"), title},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("caption"), caption}};
    };
    return {
        metric(tr("本月商品图生成"), QString::number(summary.monthlyImageCount), tr("场景图与商品图")),
        metric(tr("本月文案生成"), QString::number(summary.monthlyCopyCount), tr("标题、卖点与口播")),
        metric(tr("本月海报导出"), QString::number(summary.monthlyPosterExportCount), tr("已导出成品海报")),
        metric(tr("商品数量"), QString::number(summary.completedProjectCount), tr("商品内容工作区")),
        metric(tr("节省工时"), QString::number(summary.savedHours) + QStringLiteral("h"), tr("按月估算运营时间")),
        metric(tr("服务额度"), QString::number(m_account->quotaRemaining()), tr("按实际成功任务扣减")),
    };
}

QVariantList DashboardPageState::recentProjects() const {
    QVariantList rows;
    if (!m_cache->summary()) return rows;
    for (const auto& project : m_cache->summary()->recentProjects) {
        // A cover colour missing or unreadable stays empty: the view draws the theme's cover colour.
        const auto parsed = parseProjectHex(project.coverColor);
        // HexRgb writes no alpha, so a translucent cover becomes opaque here. "#ff8800" is passed
        // on as "#FF8800".
        const QString cover = parsed ? parsed->name(QColor::HexRgb).toUpper() : QString();
        rows.append(QVariantMap{{QStringLiteral("name"), project.name},
                                {QStringLiteral("line"), project.platform + QStringLiteral(" · ") + project.status},
                                {QStringLiteral("updatedAt"), project.updatedAt},
                                {QStringLiteral("coverColor"), cover}});
    }
    return rows;
}

namespace {
// The keys must match the role names that the job, template and service models are given in the
// header.
QVariantMap line(const QString& title, const QString& detail) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("detail"), detail}};
}
}  // namespace

QVariantList DashboardPageState::recentJobs() const {
    QVariantList rows;
    if (!m_cache->summary()) return rows;
    for (const auto& job : m_cache->summary()->recentJobs) {
        // Status "done", progress 40 and timestamp "10:30" give the detail "done · 40% · 10:30".
        rows.append(line(job.name, job.status + QStringLiteral(" · ") + QString::number(job.progress) +
                                       QStringLiteral("% · ") + job.timestamp));
    }
    return rows;
}

QVariantList DashboardPageState::recommendedTemplates() const {
    QVariantList rows;
    if (!m_cache->summary()) return rows;
    for (const auto& item : m_cache->summary()->recommendedTemplates) {
        rows.append(line(item.name, item.platform + QStringLiteral(" · ") + item.type));
    }
    return rows;
}

QVariantList DashboardPageState::valueAddedServices() const {
    QVariantList rows;
    if (!m_cache->summary()) return rows;
    for (const auto& item : m_cache->summary()->valueAddedServices) rows.append(line(item.title, item.description));
    return rows;
}

QString DashboardPageState::engineName() const { return m_account->workflowEngineName(); }

// Without a studio session the account's status is not consulted and a fixed translated text is
// shown.
QString DashboardPageState::engineStatusText() const {
    return m_account->hasStudioSession() ? m_account->engineStatus() : tr("引擎状态正常");
}

qint64 DashboardPageState::quotaRemaining() const { return m_account->quotaRemaining(); }
qint64 DashboardPageState::quotaTotal() const { return m_account->quotaTotal(); }

double DashboardPageState::quotaUsedShare() const {
    const qint64 total = m_account->quotaTotal();
    // Guards the division. With a total of 100, 30 remaining gives 0.7; 120 remaining would give
    // -0.2 and is clamped to 0.
    if (total <= 0) return 0;
    return std::clamp(double(total - m_account->quotaRemaining()) / double(total), 0.0, 1.0);
}

int DashboardPageState::metricColumns(double width) const { return dashboardMetricColumns(width); }
int DashboardPageState::quotaColumns(double width) const { return dashboardQuotaColumns(width); }
bool DashboardPageState::listsSideBySide(double width) const { return dashboardListsSideBySide(width); }

}  // namespace kestrova
