/*
 * Fills two row models from cached lists and runs redeeming, buying and order confirmation as
 * coroutines. Each list is followed on two levels: the watch tells when its cache is replaced,
 * which attaches the new one, and the cache tells when its content changes, which rebuilds the
 * rows. A redeemed code or a confirmed payment invalidates the watches, which leads back to
 * attaching. The page may be destroyed while a request runs, so each action checks a QPointer to
 * it after every wait before touching members.
 */
#include "features/billing/presentation/billing_page_state.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "core/i18n/language.h"
#include "core/i18n/plural_count.h"
#include "core/platform/url_opener.h"
#include "core/security/public_text_sanitizer.h"
#include "features/auth/application/auth_controller.h"
#include "features/billing/data/wallet_repository.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {

// The pack's own reason it cannot be bought, scrubbed; nothing when the service gave none.
std::optional<QString> eligibilityReason(const ZCoinPack& pack) {
    // Blank text counts as no reason, so buyPack falls back to its own sentence instead of showing
    // an empty message.
    if (!pack.eligibilityMessage || pack.eligibilityMessage->trimmed().isEmpty()) return std::nullopt;
    return PublicTextSanitizer::sanitize(*pack.eligibilityMessage);
}

}  // namespace

BillingPageState::BillingPageState(std::shared_ptr<AccountController> account,
                                   std::shared_ptr<WalletRepository> accounts, std::shared_ptr<UrlOpener> urlOpener,
                                   std::shared_ptr<ZCoinPacksWatch> packs,
                                   std::shared_ptr<ZCoinUsageLogsWatch> usageLogs, QObject* parent)
    : PageState(parent),
      m_account(std::move(account)),
      m_accounts(std::move(accounts)),
      m_urlOpener(std::move(urlOpener)),
      m_packs(std::move(packs)),
      m_usageLogs(std::move(usageLogs)) {
    // The balance is not stored here: the signal is passed on and balanceText() reads the
    // controller again.
    connect(m_account.get(), &AccountController::quotaRemainingChanged, this, &BillingPageState::balanceChanged);
    // An invalidation discards the value; the next read fetches anew.
    connect(m_packs.get(), &AsyncValueWatchBase::replaced, this, &BillingPageState::attachPacks);
    connect(m_usageLogs.get(), &AsyncValueWatchBase::replaced, this, &BillingPageState::attachUsageLogs);
    // Both caches must be attached before the constructor ends, because the loading and error
    // getters dereference them without a check.
    attachPacks();
    attachUsageLogs();
    // Texts made here follow the language spoken; the lists are filled again in place.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // Rows hold finished texts and have to be rebuilt, whereas the texts behind the signals
        // below are made in their getters and only need to be read again. During a fetch the
        // rebuild is skipped, and the rows take the new language when the answer arrives.
        refreshPackRows();
        refreshUsageRows();
        Q_EMIT balanceChanged();
        Q_EMIT redeemingChanged();
        Q_EMIT pendingOrderChanged();
        Q_EMIT checkingOrderChanged();
    });
}

BillingPageState::~BillingPageState() {
    // QObject drops its connections only in its own destructor, after the members of this class
    // are gone. Cutting them first keeps a signal sent during the release of watches and caches
    // from reaching a half-destroyed page, which is why the resets come last.
    disconnect(m_packs.get(), nullptr, this, nullptr);
    disconnect(m_usageLogs.get(), nullptr, this, nullptr);
    if (m_packsCache) disconnect(m_packsCache.get(), nullptr, this, nullptr);
    if (m_usageCache) disconnect(m_usageCache.get(), nullptr, this, nullptr);
    m_packsCache.reset();
    m_usageCache.reset();
}

// ---- what the page shows ----

QString BillingPageState::balanceText() const { return tr("%1 点", nullptr, pluralCount(m_account->quotaRemaining())).arg(m_account->quotaRemaining()); }

void BillingPageState::setRedeemCode(const QString& code) {
    if (m_redeemCode == code) return;
    m_redeemCode = code;
    Q_EMIT redeemCodeChanged();
}

QString BillingPageState::redeemButtonText() const {
    return m_redeeming ? tr("兑换中...") : tr("立即兑换");
}

QString BillingPageState::pendingOrderText() const {
    if (!m_pendingOrderNo) return {};
    return tr("待确认订单：%1\n支付结果以服务端异步通知为准。").arg(*m_pendingOrderNo);
}

QString BillingPageState::checkOrderButtonText() const {
    return m_checkingOrder ? tr("查询中...") : tr("查询支付结果");
}

bool BillingPageState::packsLoading() const { return m_packsCache->loading(); }
// The error is hidden while a fetch runs, so it does not stand beside the loading state.
QString BillingPageState::packsError() const { return m_packsCache->loading() ? QString() : m_packsCache->error(); }
bool BillingPageState::usageLoading() const { return m_usageCache->loading(); }
QString BillingPageState::usageError() const { return m_usageCache->loading() ? QString() : m_usageCache->error(); }

bool BillingPageState::usageEmpty() const {
    // A value is required, so a failed fetch that left none shows its error and is not taken for
    // an empty log.
    return !m_usageCache->loading() && m_usageCache->value() && m_usageCache->value()->isEmpty();
}

QList<ZCoinPack> BillingPageState::packs() const { return m_packsCache->value().value_or(QList<ZCoinPack>()); }

void BillingPageState::attachPacks() {
    // The old cache may outlive this pointer if something else holds it; still connected, its late
    // answer would trigger refreshes that belong to the new cache.
    if (m_packsCache) disconnect(m_packsCache.get(), nullptr, this, nullptr);
    m_packsCache = m_packs->current();
    connect(m_packsCache.get(), &AsyncValueCacheBase::changed, this, [this] {
        refreshPackRows();
        updateLoading();
        Q_EMIT packsChanged();
    });
    // Done once by hand, since a cache that already has its value may send no further signal.
    refreshPackRows();
    updateLoading();
    Q_EMIT packsChanged();
}

void BillingPageState::attachUsageLogs() {
    if (m_usageCache) disconnect(m_usageCache.get(), nullptr, this, nullptr);
    // Same order as in attachPacks: disconnect the old cache, take the current one, connect, then
    // refresh by hand.
    m_usageCache = m_usageLogs->current();
    connect(m_usageCache.get(), &AsyncValueCacheBase::changed, this, [this] {
        refreshUsageRows();
        updateLoading();
        Q_EMIT usageChanged();
    });
    refreshUsageRows();
    updateLoading();
    Q_EMIT usageChanged();
}

void BillingPageState::updateLoading() {
    // The first cache is attached before the second exists.
    const bool packs = m_packsCache && m_packsCache->loading();
    const bool usage = m_usageCache && m_usageCache->loading();
    // The page counts as loading while either list is, so the faster one does not end the state
    // early.
    setLoading(packs || usage);
}

void BillingPageState::refreshPackRows() {
    // While a fetch runs the rows stay, so the tiles come back in place when it answers.
    if (m_packsCache->loading()) return;
    // After a failed fetch packs() is empty, so the old tiles are removed here.
    QVariantList rows;
    for (const ZCoinPack& pack : packs()) {
        const std::optional<QString> reason = eligibilityReason(pack);
        QString buttonText = tr("不可重复购买");
        // The purchase in progress is tested before eligibility. While "p1" is being bought, its
        // button reads "创建订单..." and an eligible "p2" keeps "支付宝购买", but both are disabled,
        // because buttonEnabled requires that no purchase runs at all.
        if (m_buyingPackId == pack.id) buttonText = tr("创建订单...");
        else if (pack.eligible) buttonText = tr("支付宝购买");
        rows.append(QVariantMap{
            {QStringLiteral("packId"), pack.id},
            {QStringLiteral("name"), pack.name},
            {QStringLiteral("creditsText"), tr("%1 点服务额度", nullptr, pluralCount(pack.serviceCredits)).arg(pack.serviceCredits)},
            {QStringLiteral("priceText"), QStringLiteral("¥") + zCoinPriceText(pack.price)},
            {QStringLiteral("description"), pack.description},
            {QStringLiteral("eligibilityText"), !pack.eligible && reason ? *reason : QString()},
            {QStringLiteral("scopeText"), tr("适用：%1\n有效期：购买后 %2 天").arg(pack.productScope).arg(pack.validDays)},
            {QStringLiteral("terms"), pack.terms},
            {QStringLiteral("buttonText"), buttonText},
            {QStringLiteral("buttonEnabled"), !m_buyingPackId && pack.eligible},
        });
    }
    m_packRows.setItems(rows);
}

void BillingPageState::refreshUsageRows() {
    if (m_usageCache->loading()) return;
    const QList<UsageLogEntry> entries = m_usageCache->value().value_or(QList<UsageLogEntry>());
    QVariantList rows;
    // Takes the entries from the front in the order sent: of 35 entries, 0 to 19 are shown.
    for (qsizetype i = 0; i < entries.size() && i < kShownUsageRows; ++i) {
        const UsageRowText row = usageRowText(entries.at(i));
        rows.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("balanceLine"), row.balanceLine},
                                {QStringLiteral("amountText"), row.amountText},
                                {QStringLiteral("credit"), row.tone == UsageTone::credit}});
    }
    m_usageRows.setItems(rows);
}

void BillingPageState::setRedeeming(bool redeeming) {
    if (m_redeeming == redeeming) return;
    m_redeeming = redeeming;
    Q_EMIT redeemingChanged();
}

void BillingPageState::setBuyingPackId(std::optional<QString> packId) {
    if (m_buyingPackId == packId) return;
    m_buyingPackId = std::move(packId);
    // Button texts and enabled flags are part of the rows, so a change of this id has to rebuild
    // them.
    refreshPackRows();
    Q_EMIT buyingChanged();
}

void BillingPageState::setPendingOrderNo(std::optional<QString> orderNo) {
    if (m_pendingOrderNo == orderNo) return;
    m_pendingOrderNo = std::move(orderNo);
    Q_EMIT pendingOrderChanged();
}

void BillingPageState::setCheckingOrder(bool checking) {
    if (m_checkingOrder == checking) return;
    m_checkingOrder = checking;
    Q_EMIT checkingOrderChanged();
}

// ---- actions ----

void BillingPageState::redeem() {
    if (m_redeeming) return;
    run([this] { return redeemEnteredCode(); });
}

void BillingPageState::buy(const QString& packId) {
    if (m_buyingPackId) return;
    const QList<ZCoinPack> current = packs();
    // An id that is not in the list is ignored; while the packs load the list is empty, so a late
    // press on an old tile does nothing.
    for (const ZCoinPack& pack : current) {
        if (pack.id == packId) {
            // The pack is captured by value because the list ends with this method, and buyPack in
            // turn takes its own copy into the coroutine frame.
            run([this, pack] { return buyPack(pack); });
            return;
        }
    }
}

void BillingPageState::checkPendingOrder() {
    if (!m_pendingOrderNo || m_checkingOrder) return;
    run([this] { return confirmPendingOrder(); });
}

QCoro::Task<> BillingPageState::redeemEnteredCode() {
    QPointer self = this;
    // Checked again because this coroutine is public and can be started without redeem().
    if (m_redeeming) co_return;
    // Sent as typed after trimming: the service owns the code's form.
    const QString code = m_redeemCode.trimmed();
    if (code.isEmpty()) {
        notify(tr("请输入兑换码。"));
        co_return;
    }
    // Created after the empty-code check, so a refused input does not touch the busy flag. As a
    // local it lasts until the coroutine ends, by return or by exception.
    const BusyHold redeeming(this, [this](bool on) { setRedeeming(on); });
    // If this throws, the rest is skipped: the typed code stays in the field for another try and
    // the usage log is not fetched again.
    const RedeemResult result = co_await redeemAndRefresh(m_accounts, m_account, code);
    if (!self) co_return;
    setRedeemCode(QString());
    m_usageLogs->invalidate();
    if (result.deduplicated) {
        // Nothing was credited for a repeated code, so the text gives the balance instead of a
        // gain.
        notify(tr("该兑换码已兑换，当前余额 %1 点。", nullptr, pluralCount(result.balance)).arg(result.balance));
    } else {
        notify(tr("兑换成功，已到账 %1 点服务额度。", nullptr, pluralCount(result.creditedServiceCredits))
                   .arg(result.creditedServiceCredits));
    }
}

QCoro::Task<> BillingPageState::buyPack(ZCoinPack pack) {
    QPointer self = this;
    if (m_buyingPackId) co_return;
    // buy() does not look at eligibility; the disabled button alone would not stop a direct call.
    if (!pack.eligible) {
        notify(eligibilityReason(pack).value_or(tr("当前不可购买该服务包。")));
        co_return;
    }
    // The callback keeps its own copy of the id: true stores it as the pack being bought, false
    // clears it.
    const BusyHold buying(this, [this, id = pack.id](bool on) {
        setBuyingPackId(on ? std::optional<QString>(id) : std::nullopt);
    });
    const ZCoinOrder order = co_await m_accounts->createZCoinOrder(pack.id);
    if (!self) co_return;
    // Strict parsing leaves a malformed address invalid instead of repairing it.
    const QUrl address(order.paymentUrl, QUrl::StrictMode);
    // Only a web address reaches the browser.
    const bool opened = isWebAddress(address) && m_urlOpener->open(address);
    if (opened) {
        // A newer order replaces the older one: only the last can be queried.
        setPendingOrderNo(order.orderNo);
        notify(tr("订单 %1 已创建，支付成功后服务额度将自动到账。").arg(order.orderNo));
    } else {
        // The new order is not recorded here, so an earlier pending order stays the one that can
        // be queried.
        notify(tr("无法打开支付宝收银台。"));
    }
}

QCoro::Task<> BillingPageState::confirmPendingOrder() {
    QPointer self = this;
    if (!m_pendingOrderNo || m_checkingOrder) co_return;
    // Copied, because a purchase may replace the member during the waits. If "A1" is queried and
    // "A2" is created meanwhile, the comparison near the end fails and "A2" stays pending.
    const QString orderNo = *m_pendingOrderNo;
    const BusyHold checking(this, [this](bool on) { setCheckingOrder(on); });
    const ZCoinOrderStatus status = co_await m_accounts->getZCoinOrderStatus(orderNo);
    if (!self) co_return;
    // The order number is kept, so the user can pay and ask again.
    if (!status.isPaid()) {
        notify(tr("当前订单尚未支付成功，请完成付款后再查询。"));
        co_return;
    }
    // Awaited before the success message, so the refresh has finished when the message appears. It
    // is a second suspension, hence the second check of self.
    co_await m_account->refreshQuotaState();
    if (!self) co_return;
    m_usageLogs->invalidate();
    // The packs are fetched again too, as a purchase may change which of them are eligible.
    m_packs->invalidate();
    // An order created while this one was queried stays pending.
    if (m_pendingOrderNo == orderNo) setPendingOrderNo(std::nullopt);
    notify(tr("支付已确认，%1 点服务额度已到账。", nullptr, pluralCount(status.serviceCredits)).arg(status.serviceCredits));
}

}  // namespace kestrova
