/*
 * Exposes the coin page to QML as properties over the account, two cached lists and the flags of
 * running actions. Actions change private state through setters that emit, and the bindings then
 * read the getters again. The list models are members with constant addresses, so their rows
 * change while the properties do not. The account and both watches are used in the constructor and
 * must not be null.
 */
#pragma once
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/billing/application/wallet_providers.h"
#include "features/billing/domain/wallet_records.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"

namespace kestrova {

// Forward declarations suffice, since the class only holds shared pointers to these types and
// their methods are called in the source file.
class AccountController;
class WalletRepository;
class UrlOpener;

// The coin page: the balance, redeeming a code, buying a pack through the cashier page in the
// browser, confirming the last order on request, and the latest entries of the usage log.
class BillingPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY balanceChanged)
    Q_PROPERTY(QString redeemCode READ redeemCode WRITE setRedeemCode NOTIFY redeemCodeChanged)
    Q_PROPERTY(bool redeeming READ redeeming NOTIFY redeemingChanged)
    Q_PROPERTY(QString redeemButtonText READ redeemButtonText NOTIFY redeemingChanged)
    Q_PROPERTY(bool buying READ buying NOTIFY buyingChanged)
    Q_PROPERTY(bool hasPendingOrder READ hasPendingOrder NOTIFY pendingOrderChanged)
    Q_PROPERTY(QString pendingOrderText READ pendingOrderText NOTIFY pendingOrderChanged)
    Q_PROPERTY(bool checkingOrder READ checkingOrder NOTIFY checkingOrderChanged)
    Q_PROPERTY(QString checkOrderButtonText READ checkOrderButtonText NOTIFY checkingOrderChanged)
    Q_PROPERTY(bool packsLoading READ packsLoading NOTIFY packsChanged)
    Q_PROPERTY(QString packsError READ packsError NOTIFY packsChanged)
    Q_PROPERTY(kestrova::KeyedListModel* packList READ packList CONSTANT)
    Q_PROPERTY(bool usageLoading READ usageLoading NOTIFY usageChanged)
    Q_PROPERTY(QString usageError READ usageError NOTIFY usageChanged)
    Q_PROPERTY(bool usageEmpty READ usageEmpty NOTIFY usageChanged)
    Q_PROPERTY(kestrova::KeyedListModel* usageList READ usageList CONSTANT)

public:
    // Limits the rows of usageList only; usageEmpty() looks at the whole log.
    static constexpr int kShownUsageRows = 20;

    BillingPageState(std::shared_ptr<AccountController> account, std::shared_ptr<WalletRepository> accounts,
                     std::shared_ptr<UrlOpener> urlOpener, std::shared_ptr<ZCoinPacksWatch> packs,
                     std::shared_ptr<ZCoinUsageLogsWatch> usageLogs, QObject* parent = nullptr);
    ~BillingPageState() override;

    // The account controller's remaining coins and " 点".
    [[nodiscard]] QString balanceText() const;
    [[nodiscard]] QString redeemCode() const { return m_redeemCode; }
    void setRedeemCode(const QString& code);
    [[nodiscard]] bool redeeming() const { return m_redeeming; }
    [[nodiscard]] QString redeemButtonText() const;
    // Holds an id rather than a flag, so the rows can mark the one pack concerned; buying() is
    // derived from it.
    [[nodiscard]] const std::optional<QString>& buyingPackId() const { return m_buyingPackId; }
    [[nodiscard]] bool buying() const { return m_buyingPackId.has_value(); }
    // Kept through a check that finds no payment and cleared once that same order is confirmed. It
    // is stored in this object only, so it ends with the page.
    [[nodiscard]] const std::optional<QString>& pendingOrderNo() const { return m_pendingOrderNo; }
    [[nodiscard]] bool hasPendingOrder() const { return m_pendingOrderNo.has_value(); }
    [[nodiscard]] QString pendingOrderText() const;
    [[nodiscard]] bool checkingOrder() const { return m_checkingOrder; }
    [[nodiscard]] QString checkOrderButtonText() const;
    [[nodiscard]] bool packsLoading() const;
    [[nodiscard]] QString packsError() const;
    // Points at a member: valid only while the page exists, and not to be deleted by the caller.
    [[nodiscard]] KeyedListModel* packList() { return &m_packRows; }
    [[nodiscard]] bool usageLoading() const;
    [[nodiscard]] QString usageError() const;
    // Loaded, and the log has no entries.
    [[nodiscard]] bool usageEmpty() const;
    [[nodiscard]] KeyedListModel* usageList() { return &m_usageRows; }

    // The packs as last fetched; empty while loading or after a failure.
    [[nodiscard]] QList<ZCoinPack> packs() const;

    // Redeem and purchase cards stand side by side from this width on.
    Q_INVOKABLE bool sideBySide(double width) const { return width >= 980; }

    // A repeated press during the same action is ignored. The three actions have separate flags,
    // so different ones may overlap.
    Q_INVOKABLE void redeem();
    Q_INVOKABLE void buy(const QString& packId);
    Q_INVOKABLE void checkPendingOrder();

    // The awaitable forms of the three actions above. A failed request reaches whoever awaits the
    // task; the invokable forms hand the task to run() instead.
    QCoro::Task<> redeemEnteredCode();
    QCoro::Task<> buyPack(ZCoinPack pack);
    QCoro::Task<> confirmPendingOrder();

Q_SIGNALS:
    void balanceChanged();
    void redeemCodeChanged();
    // Serves both the flag and the button text made from it, as pendingOrderChanged and
    // checkingOrderChanged do for theirs.
    void redeemingChanged();
    void buyingChanged();
    void pendingOrderChanged();
    void checkingOrderChanged();
    void packsChanged();
    void usageChanged();

private:
    void attachPacks();
    void attachUsageLogs();
    // Needs an attached cache and leaves the rows alone while that cache loads.
    void refreshPackRows();
    void refreshUsageRows();
    // Accepts a cache that is not attached yet, unlike the two refresh methods, which dereference
    // theirs.
    void updateLoading();
    // This setter and the three below emit only on a real change, so setting the same value again
    // is silent.
    void setRedeeming(bool redeeming);
    void setBuyingPackId(std::optional<QString> packId);
    void setPendingOrderNo(std::optional<QString> orderNo);
    void setCheckingOrder(bool checking);

    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<WalletRepository> m_accounts;
    std::shared_ptr<UrlOpener> m_urlOpener;
    // The watches stay the same for the page's whole life, while the cache pointers below are
    // exchanged on each replacement. Those always name the caches whose signals are connected now.
    std::shared_ptr<ZCoinPacksWatch> m_packs;
    std::shared_ptr<ZCoinUsageLogsWatch> m_usageLogs;
    std::shared_ptr<ZCoinPacksCache> m_packsCache;
    std::shared_ptr<ZCoinUsageLogsCache> m_usageCache;

    QString m_redeemCode;
    bool m_redeeming = false;
    // Unset while no purchase runs.
    std::optional<QString> m_buyingPackId;
    // The last order whose cashier page could be opened.
    std::optional<QString> m_pendingOrderNo;
    bool m_checkingOrder = false;
    // The names must match the keys refreshPackRows writes, so change both together.
    KeyedListModel m_packRows{{"packId", "name", "creditsText", "priceText", "description", "eligibilityText",
                               "scopeText", "terms", "buttonText", "buttonEnabled"},
                              "packId"};
    // Has no key column: a decoded usage entry keeps no id that could identify its row.
    KeyedListModel m_usageRows{{"label", "balanceLine", "amountText", "credit"}};
};

}  // namespace kestrova
