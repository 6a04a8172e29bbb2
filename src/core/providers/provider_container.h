#pragma once
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/errors/app_error.h"

namespace kestrova {

class ProviderContainer;

// Identity of a named provider; providers are global objects compared by address.
class ProviderBase {
public:
    explicit ProviderBase(const char* name) : m_name(name) {}
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;
    virtual ~ProviderBase() = default;
    [[nodiscard]] const char* name() const { return m_name; }

private:
    const char* m_name;
};

// A named provider of one long-lived object of type T.
template <class T>
class Provider : public ProviderBase {
public:
    using Factory = std::function<std::shared_ptr<T>(ProviderContainer&)>;
    using Dispose = std::function<void(T&)>;

    Provider(const char* name, Factory factory, Dispose dispose = {})
        : ProviderBase(name), m_factory(std::move(factory)), m_dispose(std::move(dispose)) {}

    // A provider that has no factory of its own and must be overridden.
    Provider(const char* name, const char* missingOverrideMessage)
        : ProviderBase(name), m_missingMessage(missingOverrideMessage) {}

    [[nodiscard]] const Factory& factory() const { return m_factory; }
    [[nodiscard]] const Dispose& dispose() const { return m_dispose; }
    [[nodiscard]] const char* missingOverrideMessage() const { return m_missingMessage; }

private:
    Factory m_factory;
    Dispose m_dispose;
    const char* m_missingMessage = nullptr;
};

// Builds each provider's object on first read and keeps it; invalidating a provider discards its
// object (running its dispose step) and every provider that watched it, and tells listeners.
class ProviderContainer {
public:
    ProviderContainer() = default;
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;
    ~ProviderContainer();

    // The object; when called from a factory, the provider being built does not depend on it.
    template <class T>
    std::shared_ptr<T> read(const Provider<T>& provider) {
        return std::static_pointer_cast<T>(obtain(provider, false));
    }
    // The object; the provider being built (if any) is rebuilt when this one is invalidated.
    template <class T>
    std::shared_ptr<T> watch(const Provider<T>& provider) {
        return std::static_pointer_cast<T>(obtain(provider, true));
    }
    template <class T>
    void override(const Provider<T>& provider, std::shared_ptr<T> value) {
        Entry& entry = m_entries[&provider];
        entry.value = std::move(value);
        entry.overridden = true;
    }
    [[nodiscard]] bool contains(const ProviderBase& provider) const;

    void invalidate(const ProviderBase& provider);

    // Called after `provider` was invalidated (its object is rebuilt on the next read).
    int listen(const ProviderBase& provider, std::function<void()> onInvalidated);
    void unlisten(int id);

private:
    struct Entry {
        std::shared_ptr<void> value;
        std::function<void()> dispose;
        std::set<const ProviderBase*> dependents;
        bool overridden = false;
    };

    template <class T>
    std::shared_ptr<void> obtain(const Provider<T>& provider, bool watching) {
        if (m_destroying) throw AppError(QStringLiteral("The provider container is shutting down."));
        recordDependency(provider, watching);
        if (auto it = m_entries.find(&provider); it != m_entries.end() && it->second.value) return it->second.value;
        if (!provider.factory()) throw UnimplementedError(QString::fromUtf8(provider.missingOverrideMessage()));
        beginBuild(provider);
        std::shared_ptr<T> value;
        try {
            value = provider.factory()(*this);
        } catch (...) {
            endBuild();
            throw;
        }
        endBuild();
        Entry& entry = m_entries[&provider];
        entry.value = value;
        if (provider.dispose()) {
            entry.dispose = [dispose = provider.dispose(), raw = value.get()] { dispose(*raw); };
        }
        return entry.value;
    }

    void recordDependency(const ProviderBase& provider, bool watching);
    void beginBuild(const ProviderBase& provider);
    void endBuild();

    std::map<const ProviderBase*, Entry> m_entries;
    std::vector<const ProviderBase*> m_building;
    std::multimap<const ProviderBase*, std::pair<int, std::function<void()>>> m_listeners;
    int m_nextListener = 1;
    bool m_destroying = false;
};

}  // namespace kestrova
