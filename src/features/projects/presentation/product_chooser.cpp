/*
 * Loads an account's products and settles which one is chosen. fetch() waits for the repository
 * and works out a choice, adopt() installs that result, and choose() handles a later pick. The
 * last two go through setChosen(), which stores the id, saves it when the rule has a preference
 * key, and then emits chosenChanged().
 */
#include "features/projects/presentation/product_chooser.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

#include "core/storage/app_preferences.h"
#include "core/storage/preferences_error.h"
#include "data/repository/studio_repository.h"

namespace kestrova {

namespace {
bool isListed(const QList<StudioProject>& products, const std::optional<QString>& id) {
    return id && std::any_of(products.cbegin(), products.cend(),
                             [&id](const StudioProject& p) { return p.id == *id; });
}
}  // namespace

std::optional<QString> resolveProductChoice(const QList<StudioProject>& products,
                                            const ProductChoiceRule& rule,
                                            const std::optional<QString>& current,
                                            const std::optional<QString>& lastUsed) {
    // With products A and B, current A and route B, the flag picks A when true and B when false.
    // If the route names an unlisted C, A wins either way.
    const auto& first = rule.currentBeforeRoute ? current : rule.routeId;
    const auto& second = rule.currentBeforeRoute ? rule.routeId : current;
    for (const auto* candidate : {&first, &second, &lastUsed}) {
        if (isListed(products, *candidate)) return *candidate;
    }
    if (!rule.fallBackToFirst || products.isEmpty()) return std::nullopt;
    return products.first().id;
}

ProductChooser::ProductChooser(std::shared_ptr<StudioRepository> repository, ProductChoiceRule rule,
                               std::shared_ptr<AppPreferences> preferences, QObject* parent)
    : QObject(parent),
      m_repository(std::move(repository)),
      m_preferences(std::move(preferences)),
      m_rule(std::move(rule)) {
    // The assertion checks m_rule because the parameter has been moved from. It vanishes in
    // release builds, so later uses test m_preferences again.
    Q_ASSERT(!m_rule.lastUsedKey || m_preferences);
}

int ProductChooser::chosenIndex() const {
    if (!m_chosenId) return -1;
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_products.at(i).id == *m_chosenId) return i;
    }
    return -1;
}

// The pointer refers into m_products and is valid only until adopt() replaces the list.
const StudioProject* ProductChooser::chosen() const {
    const int index = chosenIndex();
    return index < 0 ? nullptr : &m_products.at(index);
}

QCoro::Task<ProductListing> ProductChooser::fetch() {
    QPointer self = this;
    QList<StudioProject> products = co_await m_repository->listProjects();
    // The object may have been destroyed during the wait, so no member may be touched before this
    // check. m_chosenId is read afterwards and thus includes a pick made meanwhile.
    if (!self) co_return ProductListing{};
    std::optional<QString> lastUsed;
    if (m_rule.lastUsedKey && m_preferences) lastUsed = m_preferences->getText(*m_rule.lastUsedKey);
    auto chosen = resolveProductChoice(products, m_rule, m_chosenId, lastUsed);
    co_return ProductListing{std::move(products), std::move(chosen)};
}

void ProductChooser::adopt(ProductListing listing) {
    m_products = std::move(listing.products);
    QVariantList rows;
    for (const auto& product : m_products) {
        const QString name = m_rule.label ? m_rule.label(product) : product.name;
        rows.append(QVariantMap{{QStringLiteral("id"), product.id}, {QStringLiteral("name"), name}});
    }
    m_productList.setItems(rows);
    Q_EMIT productsChanged();
    setChosen(listing.chosen);
    // Emitted even when the id stays the same, because its row may have moved: A is at index 1 in
    // [B, A] but at 0 in [A, B].
    Q_EMIT chosenIndexChanged();
}

void ProductChooser::choose(const QString& productId) {
    if (productId.isEmpty() || productId == m_chosenId) return;
    // Must be read before setChosen() overwrites the id, since picked() reports the old one.
    const QString previous = chosenIdText();
    setChosen(productId);
    Q_EMIT chosenIndexChanged();
    Q_EMIT picked(productId, previous);
}

void ProductChooser::setChosen(const std::optional<QString>& id) {
    if (m_chosenId == id) return;
    m_chosenId = id;
    remember();
    Q_EMIT chosenChanged();
}

void ProductChooser::remember() {
    // Clearing the choice writes nothing, so the last remembered id stays in the preferences.
    if (!m_rule.lastUsedKey || !m_preferences || !m_chosenId) return;
    try {
        m_preferences->setText(*m_rule.lastUsedKey, *m_chosenId);
    } catch (const PreferencesError&) {
        // The last product is a convenience: a store that cannot keep it is not reported.
    }
}

}  // namespace kestrova
