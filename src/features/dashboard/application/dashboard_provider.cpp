/*
 * Keeps the latest dashboard summary for the page and fetches it through the repository. The cache
 * starts a fetch when it is built and reports start and end with changed(). A subscription listens
 * for the provider's cache being replaced and lets the cache go when it is destroyed.
 */
#include "features/dashboard/application/dashboard_provider.h"

#include <QPointer>

#include "core/async/guarded.h"
#include "core/errors/user_message.h"
#include "features/dashboard/data/dashboard_repository.h"

namespace kestrova {

DashboardSummaryCache::DashboardSummaryCache(std::shared_ptr<DashboardRepository> repository, QObject* parent)
    : QObject(parent), m_repository(std::move(repository)) {
    refresh();
}

void DashboardSummaryCache::refresh() { runDetached(fetch()); }

QCoro::Task<> DashboardSummaryCache::fetch() {
    QPointer self = this;
    // Two quick refreshes get numbers 1 and 2. When reply 1 arrives it finds m_generation at 2 and
    // leaves, with the loading state still on for reply 2.
    const int generation = ++m_generation;
    m_loading = true;
    Q_EMIT changed();
    std::optional<DashboardSummary> summary;
    QString error;
    try {
        summary = co_await m_repository->fetchSummary();
    } catch (...) {
        error = userMessage(std::current_exception());
    }
    // A later refresh owns the answer.
    if (!self || generation != m_generation) co_return;
    m_loading = false;
    m_error = error;
    // A failed fetch also drops the previous summary, so old figures do not stand beside an error.
    if (summary) m_summary = std::move(summary);
    else m_summary.reset();
    Q_EMIT changed();
}

const Provider<DashboardSummaryCache> dashboardSummaryProvider(
    "dashboardSummaryProvider", [](ProviderContainer& c) {
        return std::make_shared<DashboardSummaryCache>(c.watch(dashboardRepositoryProvider));
    });

DashboardSummarySubscription::DashboardSummarySubscription(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container) {
    m_listener = m_container.listen(dashboardSummaryProvider, [this] { Q_EMIT replaced(); });
}

DashboardSummarySubscription::~DashboardSummarySubscription() {
    // Stops listening first, so the invalidation below does not call back into an object being
    // destroyed.
    m_container.unlisten(m_listener);
    m_container.invalidate(dashboardSummaryProvider);
}

std::shared_ptr<DashboardSummaryCache> DashboardSummarySubscription::current() {
    return m_container.read(dashboardSummaryProvider);
}

}  // namespace kestrova
