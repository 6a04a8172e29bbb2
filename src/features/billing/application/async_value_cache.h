#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/async/guarded.h"
#include "core/errors/user_message.h"
#include "core/providers/provider_container.h"

namespace kestrova {

// What every fetched value shares, without its type: the loading flag, the scrubbed failure text
// and the signal the views follow.
class AsyncValueCacheBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] bool loading() const { return m_loading; }
    // The scrubbed text of the last failure, empty when the last fetch worked.
    [[nodiscard]] QString error() const { return m_error; }

    // Fetches again; the answer replaces what is kept.
    virtual void refresh() = 0;

Q_SIGNALS:
    void changed();

protected:
    bool m_loading = false;
    QString m_error;
    int m_generation = 0;
};

// A value fetched once when its provider is first read and kept while the provider lives.
template <class T>
class AsyncValueCache final : public AsyncValueCacheBase {
public:
    using Fetch = std::function<QCoro::Task<T>()>;

    explicit AsyncValueCache(Fetch fetch, QObject* parent = nullptr)
        : AsyncValueCacheBase(parent), m_fetch(std::move(fetch)) {
        refresh();
    }

    // Nothing while the first fetch runs or after a failure.
    [[nodiscard]] const std::optional<T>& value() const { return m_value; }

    void refresh() override { runDetached(fetchValue()); }

private:
    QCoro::Task<> fetchValue() {
        QPointer<AsyncValueCacheBase> self = this;
        // The copy keeps what the fetch captured alive even if this cache goes first.
        const Fetch fetch = m_fetch;
        const int generation = ++m_generation;
        m_loading = true;
        Q_EMIT changed();
        std::optional<T> value;
        QString error;
        try {
            value = co_await fetch();
        } catch (...) {
            error = userMessage(std::current_exception());
        }
        // A later refresh owns the answer.
        if (!self || generation != m_generation) co_return;
        m_loading = false;
        m_error = error;
        m_value = std::move(value);
        Q_EMIT changed();
    }

    Fetch m_fetch;
    std::optional<T> m_value;
};

// Held by a shown page: the current cache of one provider, a signal when the provider was
// invalidated (the next read fetches anew), and on destruction the provider is discarded, so each
// visit fetches anew.
class AsyncValueWatchBase : public QObject {
    Q_OBJECT
public:
    AsyncValueWatchBase(ProviderContainer& container, const ProviderBase& provider, QObject* parent = nullptr);
    ~AsyncValueWatchBase() override;

    // Discards the provider's value; watchers are told through `replaced`.
    void invalidate();

Q_SIGNALS:
    void replaced();

protected:
    ProviderContainer& m_container;

private:
    const ProviderBase& m_provider;
    int m_listener = 0;
};

template <class T>
class AsyncValueWatch final : public AsyncValueWatchBase {
public:
    AsyncValueWatch(ProviderContainer& container, const Provider<AsyncValueCache<T>>& provider,
                    QObject* parent = nullptr)
        : AsyncValueWatchBase(container, provider, parent), m_typed(provider) {}

    // The provider's cache, built (and fetching) on the first read after an invalidation.
    [[nodiscard]] std::shared_ptr<AsyncValueCache<T>> current() { return m_container.read(m_typed); }

private:
    const Provider<AsyncValueCache<T>>& m_typed;
};

}  // namespace kestrova
