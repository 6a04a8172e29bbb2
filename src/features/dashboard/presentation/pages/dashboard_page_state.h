#pragma once
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/providers/provider_container.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

class AccountController;
class DashboardSummaryCache;

// Everything the home dashboard shows; the summary comes from the shared provider, the balance and
// engine names from the account controller.
class DashboardPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(QString viewState READ viewState NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList metrics READ metrics NOTIFY changed)
    Q_PROPERTY(KeyedListModel* recentProjectsList READ recentProjectsList CONSTANT)
    Q_PROPERTY(KeyedListModel* recentJobsList READ recentJobsList CONSTANT)
    Q_PROPERTY(KeyedListModel* recommendedTemplatesList READ recommendedTemplatesList CONSTANT)
    Q_PROPERTY(KeyedListModel* valueAddedServicesList READ valueAddedServicesList CONSTANT)
    Q_PROPERTY(QString engineName READ engineName NOTIFY changed)
    Q_PROPERTY(QString engineStatusText READ engineStatusText NOTIFY changed)
    Q_PROPERTY(qint64 quotaRemaining READ quotaRemaining NOTIFY changed)
    Q_PROPERTY(qint64 quotaTotal READ quotaTotal NOTIFY changed)
    Q_PROPERTY(double quotaUsedShare READ quotaUsedShare NOTIFY changed)

public:
    DashboardPageState(ProviderContainer& container, std::shared_ptr<AccountController> account,
                       QObject* parent = nullptr);
    ~DashboardPageState() override;

    // "loading", "error", "empty" or "view".
    [[nodiscard]] QString viewState() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] QVariantList metrics() const;
    [[nodiscard]] QVariantList recentProjects() const;
    [[nodiscard]] QVariantList recentJobs() const;
    [[nodiscard]] QVariantList recommendedTemplates() const;
    [[nodiscard]] QVariantList valueAddedServices() const;
    [[nodiscard]] QString engineName() const;
    [[nodiscard]] QString engineStatusText() const;
    [[nodiscard]] qint64 quotaRemaining() const;
    [[nodiscard]] qint64 quotaTotal() const;
    // (total − remaining) ÷ total within 0..1; 0 when the total is 0.
    [[nodiscard]] double quotaUsedShare() const;

    [[nodiscard]] KeyedListModel* recentProjectsList() { return &m_recentProjects; }
    [[nodiscard]] KeyedListModel* recentJobsList() { return &m_recentJobs; }
    [[nodiscard]] KeyedListModel* recommendedTemplatesList() { return &m_templates; }
    [[nodiscard]] KeyedListModel* valueAddedServicesList() { return &m_services; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE int metricColumns(double width) const;
    Q_INVOKABLE int quotaColumns(double width) const;
    Q_INVOKABLE bool listsSideBySide(double width) const;

Q_SIGNALS:
    void changed();

private:
    void attach();
    void refreshLists();

    ProviderContainer& m_container;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<DashboardSummaryCache> m_cache;
    int m_listener = 0;
    KeyedListModel m_recentProjects{{"name", "line", "updatedAt", "coverColor"}};
    KeyedListModel m_recentJobs{{"title", "detail"}};
    KeyedListModel m_templates{{"title", "detail"}};
    KeyedListModel m_services{{"title", "detail"}};
};

}  // namespace kestrova
