#pragma once
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/provider_container.h"
#include "features/dashboard/domain/dashboard_models.h"

namespace kestrova {

class DashboardRepository;

// The dashboard summary, fetched when first read and kept while the dashboard is shown. Every quota
// refresh invalidates the provider, so a shown dashboard fetches anew.
class DashboardSummaryCache : public QObject {
    Q_OBJECT
public:
    explicit DashboardSummaryCache(std::shared_ptr<DashboardRepository> repository, QObject* parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] const std::optional<DashboardSummary>& summary() const { return m_summary; }
    // The scrubbed text of the last failure, empty when the last fetch worked.
    [[nodiscard]] QString error() const { return m_error; }

    // Fetches again; the answer replaces what is kept.
    void refresh();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> fetch();

    std::shared_ptr<DashboardRepository> m_repository;
    bool m_loading = false;
    std::optional<DashboardSummary> m_summary;
    QString m_error;
    int m_generation = 0;
};

extern const Provider<DashboardSummaryCache> dashboardSummaryProvider;

// What a shown dashboard holds: the current summary cache, a signal when a quota refresh
// replaced it, and on destruction the cache is let go, so the next visit fetches anew.
class DashboardSummarySubscription : public QObject {
    Q_OBJECT
public:
    explicit DashboardSummarySubscription(ProviderContainer& container, QObject* parent = nullptr);
    ~DashboardSummarySubscription() override;

    [[nodiscard]] std::shared_ptr<DashboardSummaryCache> current();

Q_SIGNALS:
    void replaced();

private:
    ProviderContainer& m_container;
    int m_listener = 0;
};

}  // namespace kestrova
