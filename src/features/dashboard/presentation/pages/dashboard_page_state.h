/*
 * Gives QML the dashboard as row models with constant addresses, plus properties that notify in
 * two groups. Bindings to the models stay valid because refreshLists() changes the rows inside
 * them and never the objects. summaryChanged stands for the view state, accountChanged for the
 * engine texts and the quota, so a quota change does not make QML evaluate the view state again.
 */
#pragma once
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"

namespace kestrova {

// Declarations are enough for the shared_ptr members below; the source file includes the full
// classes, which connecting and disconnecting need.
class AccountController;
class DashboardSummaryCache;
class DashboardSummarySubscription;

// Everything the home dashboard shows; the summary comes from the shared provider, the balance and
// engine names from the account controller.
class DashboardPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(ViewState viewState READ viewStateValue NOTIFY summaryChanged)
    Q_PROPERTY(kestrova::KeyedListModel* metricList READ metricList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* recentProjectsList READ recentProjectsList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* recentJobsList READ recentJobsList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* recommendedTemplatesList READ recommendedTemplatesList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* valueAddedServicesList READ valueAddedServicesList CONSTANT)
    Q_PROPERTY(QString engineName READ engineName NOTIFY accountChanged)
    Q_PROPERTY(QString engineStatusText READ engineStatusText NOTIFY accountChanged)
    Q_PROPERTY(double quotaRemaining READ quotaRemaining NOTIFY accountChanged)
    Q_PROPERTY(double quotaTotal READ quotaTotal NOTIFY accountChanged)
    Q_PROPERTY(double quotaUsedShare READ quotaUsedShare NOTIFY accountChanged)

public:
    // Exactly one applies at a time; viewStateValue() tests them in this order.
    enum class ViewState { LOADING, FAILURE, EMPTY, VIEW };
    Q_ENUM(ViewState)

    DashboardPageState(std::shared_ptr<DashboardSummarySubscription> summary,
                       std::shared_ptr<AccountController> account, QObject* parent = nullptr);
    // Defined in the source file because it disconnects from the subscription, which needs the
    // complete type.
    ~DashboardPageState() override;

    [[nodiscard]] ViewState viewStateValue() const;
    // "loading", "error", "empty" or "view".
    [[nodiscard]] QString viewState() const;
    // This and the list builders below make new rows from the cache on each call; the models
    // receive them only through setItems().
    [[nodiscard]] QVariantList metrics() const;
    [[nodiscard]] QVariantList recentProjects() const;
    [[nodiscard]] QVariantList recentJobs() const;
    [[nodiscard]] QVariantList recommendedTemplates() const;
    [[nodiscard]] QVariantList valueAddedServices() const;
    [[nodiscard]] QString engineName() const;
    [[nodiscard]] QString engineStatusText() const;
    // Whole numbers here, but the property is declared as double, the number type of QML; values
    // are exact up to 2^53.
    [[nodiscard]] qint64 quotaRemaining() const;
    [[nodiscard]] qint64 quotaTotal() const;
    // (total − remaining) ÷ total within 0..1; 0 when the total is 0.
    [[nodiscard]] double quotaUsedShare() const;

    // The models are members, so these pointers live exactly as long as this object and must not
    // be deleted by a caller.
    [[nodiscard]] KeyedListModel* metricList() { return &m_metrics; }
    [[nodiscard]] KeyedListModel* recentProjectsList() { return &m_recentProjects; }
    [[nodiscard]] KeyedListModel* recentJobsList() { return &m_recentJobs; }
    [[nodiscard]] KeyedListModel* recommendedTemplatesList() { return &m_templates; }
    [[nodiscard]] KeyedListModel* valueAddedServicesList() { return &m_services; }

    Q_INVOKABLE void reload();
    [[nodiscard]] bool refreshable() const override { return true; }
    // The base page's refresh takes the same path as the reload that QML can invoke.
    void refresh() override { reload(); }
    Q_INVOKABLE int metricColumns(double width) const;
    Q_INVOKABLE int quotaColumns(double width) const;
    Q_INVOKABLE bool listsSideBySide(double width) const;

Q_SIGNALS:
    void summaryChanged();
    void accountChanged();

private:
    // Runs once in the constructor and again whenever the subscription reports a replaced cache.
    void attach();
    void refreshLists();

    // Held for the page's whole life, as attach() asks it for the current cache each time.
    std::shared_ptr<DashboardSummarySubscription> m_subscription;
    std::shared_ptr<AccountController> m_account;
    // Null only until the constructor's attach(); the getters rely on that.
    std::shared_ptr<DashboardSummaryCache> m_cache;
    // The names are the roles of the rows and must equal the map keys written by metrics(); the
    // models below are tied to their builders in the same way.
    KeyedListModel m_metrics{{"title", "value", "caption"}};
    KeyedListModel m_recentProjects{{"name", "line", "updatedAt", "coverColor"}};
    KeyedListModel m_recentJobs{{"title", "detail"}};
    KeyedListModel m_templates{{"title", "detail"}};
    KeyedListModel m_services{{"title", "detail"}};
};

}  // namespace kestrova
