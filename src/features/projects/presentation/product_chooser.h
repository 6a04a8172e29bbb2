#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

class AppPreferences;
class StudioRepository;

// How a page picks the product it opens with. The first listed candidate wins; an id that is not
// in the list counts as no candidate.
struct ProductChoiceRule {
    std::optional<QString> routeId;      // the route's "productId"
    bool currentBeforeRoute = false;     // a reload keeps the product already chosen over the route's
    std::optional<QString> lastUsedKey;  // preference that remembers the last chosen product
    bool fallBackToFirst = true;         // else nothing is chosen when no candidate is listed
    // What the list shows of a product; its name when unset.
    QString (*label)(const StudioProject&) = nullptr;
};

// Candidates in the rule's order: the current choice and the route's product, then the last used
// one; then the first product when the rule falls back to it; nothing for an empty list.
[[nodiscard]] std::optional<QString> resolveProductChoice(const QList<StudioProject>& products,
                                                          const ProductChoiceRule& rule,
                                                          const std::optional<QString>& current,
                                                          const std::optional<QString>& lastUsed);

// What one listing found: the products and the one the rule chooses among them.
struct ProductListing {
    QList<StudioProject> products;
    std::optional<QString> chosen;
};

// The product drop-down's state, shared by the workbenches that work on one product at a time:
// the account's products, the chosen one and the rule that picks it when the list is loaded.
// The page loads what belongs to the product; it learns of a person's choice from picked().
class ProductChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a page state")
    Q_PROPERTY(kestrova::KeyedListModel* productList READ productList CONSTANT)
    Q_PROPERTY(QString chosenId READ chosenIdText NOTIFY chosenChanged)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY chosenIndexChanged)

public:
    // `preferences` is needed only when the rule remembers the last product.
    ProductChooser(std::shared_ptr<StudioRepository> repository, ProductChoiceRule rule,
                   std::shared_ptr<AppPreferences> preferences = {}, QObject* parent = nullptr);

    [[nodiscard]] KeyedListModel* productList() { return &m_productList; }
    [[nodiscard]] QString chosenIdText() const { return m_chosenId.value_or(QString()); }
    // -1 while nothing listed is chosen.
    [[nodiscard]] int chosenIndex() const;
    [[nodiscard]] const std::optional<QString>& chosenId() const { return m_chosenId; }
    // The chosen product's record; none when nothing, or an id not listed, is chosen.
    [[nodiscard]] const StudioProject* chosen() const;
    [[nodiscard]] const QList<StudioProject>& products() const { return m_products; }

    // Lists the products and applies the rule against the current choice. Nothing changes yet,
    // so a page can show the listing together with what it loads for the chosen product.
    QCoro::Task<ProductListing> fetch();
    // Shows a listing: the list and its choice in one step.
    void adopt(ProductListing listing);

    // A person's choice. An empty id or the one already chosen changes nothing.
    Q_INVOKABLE void choose(const QString& productId);

Q_SIGNALS:
    void chosenChanged();
    void chosenIndexChanged();
    void productsChanged();
    // choose() moved the choice from `previous` (empty when none) to `productId`; emitted after
    // chosenChanged(), for the page to load that product.
    void picked(const QString& productId, const QString& previous);

private:
    void setChosen(const std::optional<QString>& id);
    void remember();

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AppPreferences> m_preferences;
    ProductChoiceRule m_rule;
    QList<StudioProject> m_products;
    std::optional<QString> m_chosenId;
    KeyedListModel m_productList{{"id", "name"}, "id"};
};

}  // namespace kestrova
