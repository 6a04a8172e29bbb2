/*
 * Stores each session as JSON text in up to three places: memory, the encrypted store and a
 * preferences fallback. Saves and clears change memory first, then the store, then the fallback;
 * reads try the same places in that order and stop at the first text found. The two sessions share
 * saveEntry(), readEntry() and clearEntry(), chosen by Entry. The device id skips the memory copy
 * and is written to both stores.
 */
#include "core/storage/secure_token_storage.h"

namespace kestrova {

namespace {
Json decodeObject(const QString& text, const char* what) {
    Json json = parseJson(text.toUtf8());
    requireObject(json, what);
    return json;
}

StudioSession serviceSessionFrom(const QString& text) {
    return StudioSession::fromJson(decodeObject(text, QT_TRANSLATE_NOOP("kestrova::Errors", "服务会话")));
}
}  // namespace

SecureTokenStorage::SecureTokenStorage(std::shared_ptr<SecureStore> secureStore,
                                       std::shared_ptr<AppPreferences> preferences)
    : m_secure(std::move(secureStore)), m_preferences(std::move(preferences)) {}

// An empty `text` is also a known answer: after a clear, readEntry() returns nothing without
// asking the store. Raising the generation marks reads still in flight as outdated.
void SecureTokenStorage::remember(Entry entry, std::optional<QString> text) {
    Remembered& memory = remembered(entry);
    ++memory.generation;
    memory.known = true;
    memory.text = std::move(text);
}

QCoro::Task<> SecureTokenStorage::saveEntry(Entry entry, QString json) {
    // Known at once: a request sent while the store still writes carries the new session.
    remember(entry, json);
    const QString key = QString::fromLatin1(entry == Entry::service ? kServiceSessionKey : kAccountSessionKey);
    bool stored = false;
    try {
        co_await m_secure->write(key, json);
        stored = true;
    } catch (const SecureStoreError&) {
    }
    // Once the encrypted store has the text, the fallback is removed so that no older session
    // stays in the preferences. Otherwise the fallback takes the text, and a PreferencesError from
    // that write reaches the caller.
    if (entry == Entry::service) {
        if (stored) m_preferences->clearStoredServiceSession();
        else m_preferences->setStoredServiceSession(json);
    } else {
        if (stored) m_preferences->clearStoredAccountSession();
        else m_preferences->setStoredAccountSession(json);
    }
}

QCoro::Task<std::optional<QString>> SecureTokenStorage::readEntry(Entry entry) {
    if (const Remembered& memory = remembered(entry); memory.known) co_return memory.text;
    // Taken before the await, because a save or clear may run while the store is answering.
    const quint64 generation = remembered(entry).generation;
    const QString key = QString::fromLatin1(entry == Entry::service ? kServiceSessionKey : kAccountSessionKey);
    std::optional<QString> text;
    bool storeAnswered = true;
    try {
        text = co_await m_secure->read(key);
    } catch (const SecureStoreError&) {
        text.reset();
        storeAnswered = false;
    }
    if (!text) {
        text = entry == Entry::service ? m_preferences->getStoredServiceSession()
                                       : m_preferences->getStoredAccountSession();
    }
    if (text && text->isEmpty()) text.reset();
    // A store that failed (a locked keyring, a refused prompt) and left nothing is asked again next time.
    const bool settled = storeAnswered || text;
    // If a read starts at generation 3 and a save raises it to 4 meanwhile, the read still returns
    // its own text but leaves the remembered one alone. A store that answered with nothing is
    // settled too, so absence is remembered.
    if (Remembered& memory = remembered(entry); settled && memory.generation == generation) {
        memory.known = true;
        memory.text = text;
    }
    co_return text;
}

// Memory is emptied before the await, so a request made during the removal already finds no
// session. The fallback is cleared whether or not the store managed its part.
QCoro::Task<> SecureTokenStorage::clearEntry(Entry entry) {
    remember(entry, std::nullopt);
    const QString key = QString::fromLatin1(entry == Entry::service ? kServiceSessionKey : kAccountSessionKey);
    try {
        co_await m_secure->remove(key);
    } catch (const SecureStoreError&) {
    }
    if (entry == Entry::service) m_preferences->clearStoredServiceSession();
    else m_preferences->clearStoredAccountSession();
}

QCoro::Task<> SecureTokenStorage::saveSession(StudioSession session) {
    co_await saveEntry(Entry::service, QString::fromUtf8(dumpJson(session.toJson())));
}

QCoro::Task<std::optional<StudioSession>> SecureTokenStorage::readSession() {
    const auto text = co_await readEntry(Entry::service);
    if (!text) co_return std::nullopt;
    co_return serviceSessionFrom(*text);
}

QCoro::Task<std::optional<QString>> SecureTokenStorage::readServiceToken() {
    const auto text = co_await readEntry(Entry::service);
    if (!text) co_return std::nullopt;
    // Every request asks: the session is read from its text once, not on every poll.
    // A copy: QCoro moves what co_return names.
    if (m_tokenOfText && m_tokenOfText->first == *text) co_return std::optional<QString>(m_tokenOfText->second);
    StudioSession session = serviceSessionFrom(*text);
    // Reached only when the text was decoded, so a text that fails is never cached and raises its
    // error again on the next call.
    m_tokenOfText = std::pair{*text, session.token};
    co_return session.token;
}

QCoro::Task<> SecureTokenStorage::clearSession() { co_await clearEntry(Entry::service); }

QCoro::Task<> SecureTokenStorage::saveAccountSession(UnifiedAccountSession session) {
    co_await saveEntry(Entry::account, QString::fromUtf8(dumpJson(session.toJson())));
}

QCoro::Task<std::optional<UnifiedAccountSession>> SecureTokenStorage::readAccountSession() {
    const auto text = co_await readEntry(Entry::account);
    if (!text) co_return std::nullopt;
    co_return UnifiedAccountSession::fromJson(decodeObject(*text, QT_TRANSLATE_NOOP("kestrova::Errors", "账户会话")));
}

QCoro::Task<> SecureTokenStorage::clearAccountSession() { co_await clearEntry(Entry::account); }

QCoro::Task<> SecureTokenStorage::saveDeviceId(QString id) {
    try {
        co_await m_secure->write(QString::fromLatin1(kDeviceIdKey), id);
    } catch (const SecureStoreError&) {
    }
    // An identifier, not a credential: it always keeps both copies.
    m_preferences->setStoredDeviceId(id);
}

// A store that fails, holds nothing or holds an empty text leads to the preferences copy, which
// saveDeviceId() writes even when the store refused the id.
QCoro::Task<std::optional<QString>> SecureTokenStorage::readStoredDeviceId() {
    std::optional<QString> id;
    try {
        id = co_await m_secure->read(QString::fromLatin1(kDeviceIdKey));
    } catch (const SecureStoreError&) {
        id.reset();
    }
    if (!id || id->isEmpty()) co_return m_preferences->getStoredDeviceId();
    co_return id;
}

}  // namespace kestrova
