/*
 * Moves coins on one account and sweeps out expired sign-in codes, sessions and orders. A charge
 * or credit is checked for its sign, then passed as one signed number to a shared routine that
 * updates the totals and appends a ledger entry. The ledger and its key index change together,
 * which is how a repeated key is recognised. The sweep works on the whole service data instead and
 * limits itself to one pass a minute.
 */
#include "state.h"

#include "http_util.h"

namespace kestrova::local {

namespace {

Movement refused(std::string code, std::string message, int balance) {
    Movement m;
    m.errorCode = std::move(code);
    m.errorMessage = std::move(message);
    m.balance = balance;
    return m;
}

// signedAmount > 0 charges, < 0 credits.
Movement move(Account& account, int signedAmount, const std::string& actionName, const std::string& key,
              TimePoint now, const std::string& resourceType, const std::string& resourceId) {
    const int amount = signedAmount < 0 ? -signedAmount : signedAmount;
    if (key.empty()) return refused("IDEMPOTENCY_KEY_REQUIRED", "缺少幂等键。", account.remaining());

    // Looked up before the balance test, so repeating a charge that emptied the account still
    // succeeds. With 9 coins, a charge of 9 leaves 0; the same key again returns ok and
    // deduplicated, not INSUFFICIENT_CREDITS.
    if (auto found = account.ledgerByKey.find(key); found != account.ledgerByKey.end()) {
        const LedgerEntry& earlier = account.ledger[found->second];
        // Signed amounts are compared, so a credit of 9 cannot pass for a charge of 9 under the
        // same key.
        if (earlier.amount != signedAmount || earlier.action != actionName) {
            return refused("IDEMPOTENCY_CONFLICT", "该幂等键已用于其他操作。", account.remaining());
        }
        Movement m;
        m.ok = true;
        m.deduplicated = true;
        m.amount = amount;
        m.balance = account.remaining();
        m.entryId = earlier.id;
        return m;
    }

    const int before = account.remaining();
    if (signedAmount > before) {
        return refused("INSUFFICIENT_CREDITS", "服务额度不足，请先兑换或购买服务额度。", before);
    }
    // Both totals only grow: with granted 100 and used 30, a credit of 20 gives 120 and 30, so 90
    // remain. A zero charge adds nothing but still records an entry and takes its key.
    if (signedAmount > 0) {
        account.used += signedAmount;
    } else {
        account.granted += amount;
    }

    LedgerEntry entry;
    entry.id = "log_" + randomHex(8);
    entry.amount = signedAmount;
    entry.action = actionName;
    entry.beforeRemaining = before;
    entry.afterRemaining = account.remaining();
    entry.resourceType = resourceType;
    entry.resourceId = resourceId;
    entry.idempotencyKey = key;
    entry.createdAt = now;
    // size() is the index the entry is about to get, so this must run before push_back. Stored
    // indexes hold only while the ledger is append-only.
    account.ledgerByKey.emplace(key, account.ledger.size());
    account.ledger.push_back(entry);

    Movement m;
    m.ok = true;
    m.amount = amount;
    m.balance = account.remaining();
    m.entryId = entry.id;
    return m;
}

}  // namespace

Movement charge(Account& account, int amount, const std::string& actionName,
                const std::string& idempotencyKey, TimePoint now, const std::string& resourceType,
                const std::string& resourceId) {
    if (amount < 0) return refused("INVALID_AMOUNT", "扣除额度不能为负数。", account.remaining());
    return move(account, amount, actionName, idempotencyKey, now, resourceType, resourceId);
}

Movement credit(Account& account, int amount, const std::string& actionName,
                const std::string& idempotencyKey, TimePoint now, const std::string& resourceType,
                const std::string& resourceId) {
    if (amount <= 0) return refused("INVALID_AMOUNT", "到账额度必须大于零。", account.remaining());
    return move(account, -amount, actionName, idempotencyKey, now, resourceType, resourceId);
}

void forgetStale(ServiceData& data, TimePoint now, std::chrono::seconds smsResendInterval) {
    using std::chrono::hours;
    using std::chrono::minutes;
    constexpr auto kEvery = minutes(1);
    // A clock set back by more than that does not put the sweeps off until it catches up.
    if (now < data.nextSweep && data.nextSweep - now <= kEvery) return;
    data.nextSweep = now + kEvery;

    // Kept a while past their end, so that a late try still hears that its code expired.
    std::erase_if(data.smsByPhone, [&](const auto& entry) {
        const SmsChallenge& challenge = entry.second;
        return challenge.expiresAt + minutes(10) <= now && challenge.issuedAt + smsResendInterval <= now;
    });

    std::erase_if(data.studioSessions, [&](const auto& entry) {
        const StudioSession& session = entry.second;
        if (session.expiresAt > now) return false;
        const auto owner = data.accountSessions.find(session.accountSessionId);
        return owner == data.accountSessions.end() || owner->second.refreshExpiresAt <= now;
    });
    // Built after the studio sweep, so only surviving service tokens hold their account session
    // back.
    std::set<std::string> backing;  // account sessions a service token still comes from
    for (const auto& [token, session] : data.studioSessions) backing.insert(session.accountSessionId);
    for (auto it = data.accountSessions.begin(); it != data.accountSessions.end();) {
        const AccountSession& session = it->second;
        if (session.accessExpiresAt <= now && session.refreshExpiresAt <= now &&
            !backing.contains(it->first)) {
            // Both token indexes are cleared first, because the tokens are read from the session
            // that the next erase destroys.
            data.sessionByAccessToken.erase(session.accessToken);
            data.sessionByRefreshToken.erase(session.refreshToken);
            it = data.accountSessions.erase(it);
        } else {
            ++it;
        }
    }

    std::erase_if(data.orders, [&](const auto& entry) {
        return entry.second.status != "PAID" && entry.second.expiresAt + hours(24) <= now;
    });
}

ServiceState::ServiceState(std::function<TimePoint()> clock) : m_clock(std::move(clock)) {
    // Calling an empty std::function throws, so now() needs this fallback.
    if (!m_clock) m_clock = [] { return Clock::now(); };
}

nlohmann::ordered_json quotaRows(const Account& account) {
    return nlohmann::ordered_json::array({{
        {"quota_type", kCoinQuotaType},
        {"total", account.granted},
        {"used", account.used},
        {"remaining", account.remaining()},
    }});
}

}  // namespace kestrova::local
