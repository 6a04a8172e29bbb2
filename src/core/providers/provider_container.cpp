/*
 * Does the untyped bookkeeping behind the container: dependencies, running builds, listeners and
 * teardown. obtain() wraps each factory call in beginBuild() and endBuild(), so the back of
 * m_building is the provider whose factory is asking. invalidate() follows the recorded
 * dependents, discards their objects and then tells listeners.
 */
#include "core/providers/provider_container.h"

#include <algorithm>

namespace kestrova {

ProviderContainer::~ProviderContainer() {
    // Objects that go away with the container may still call back into it; those calls do nothing.
    m_destroying = true;
    for (auto& [provider, entry] : m_entries) {
        if (entry.dispose && entry.value) entry.dispose();
    }
    // Moved out first, so a destructor that calls contains() meets an empty map rather than one
    // being cleared.
    auto entries = std::move(m_entries);
    m_entries.clear();
    m_listeners.clear();
    entries.clear();
}

bool ProviderContainer::contains(const ProviderBase& provider) const {
    auto it = m_entries.find(&provider);
    // An entry may exist without a value, as recordDependency() creates it before the build.
    return it != m_entries.end() && it->second.value;
}

void ProviderContainer::recordDependency(const ProviderBase& provider, bool watching) {
    if (!watching || m_building.empty()) return;
    // When A's factory watches B, A joins B's dependents.
    m_entries[&provider].dependents.insert(m_building.back());
}

void ProviderContainer::beginBuild(const ProviderBase& provider) {
    // A building B that asks for A finds A on the stack. Throwing before the push leaves the stack
    // balanced.
    if (std::find(m_building.begin(), m_building.end(), &provider) != m_building.end()) {
        throw AppError(QStringLiteral("Provider %1 depends on itself.").arg(QString::fromUtf8(provider.name())));
    }
    m_building.push_back(&provider);
}

void ProviderContainer::endBuild() { m_building.pop_back(); }

void ProviderContainer::invalidate(const ProviderBase& provider) {
    if (m_destroying) return;
    // Collect the provider and everything that watched it, then discard them in that order.
    std::vector<const ProviderBase*> order;
    std::vector<const ProviderBase*> pending{&provider};
    while (!pending.empty()) {
        const ProviderBase* next = pending.back();
        pending.pop_back();
        // Two watchers may share a dependent; it is handled once.
        if (std::find(order.begin(), order.end(), next) != order.end()) continue;
        order.push_back(next);
        if (auto it = m_entries.find(next); it != m_entries.end()) {
            for (const ProviderBase* dependent : it->second.dependents) pending.push_back(dependent);
        }
    }
    std::vector<std::function<void()>> disposals;
    for (const ProviderBase* p : order) {
        auto it = m_entries.find(p);
        // An overridden object stays, but its dependents are still discarded and its listeners
        // told.
        if (it == m_entries.end() || it->second.overridden) continue;
        if (it->second.dispose && it->second.value) disposals.push_back(std::move(it->second.dispose));
        // Keep the disposed value alive until its dispose step ran.
        disposals.push_back([value = std::move(it->second.value)] {});
        // All entries go before any dispose step runs, so those steps cannot obtain a discarded
        // object.
        m_entries.erase(it);
    }
    for (auto& dispose : disposals) dispose();
    for (const ProviderBase* p : order) {
        // Copied because a callback may listen or unlisten, which changes m_listeners.
        std::vector<std::function<void()>> callbacks;
        auto [begin, end] = m_listeners.equal_range(p);
        for (auto it = begin; it != end; ++it) callbacks.push_back(it->second.second);
        for (auto& callback : callbacks) callback();
    }
}

int ProviderContainer::listen(const ProviderBase& provider, std::function<void()> onInvalidated) {
    // 0 is never a real id, as they start at 1.
    if (m_destroying) return 0;
    const int id = m_nextListener++;
    m_listeners.emplace(&provider, std::make_pair(id, std::move(onInvalidated)));
    return id;
}

void ProviderContainer::unlisten(int id) {
    if (m_destroying) return;
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
        if (it->second.first == id) {
            m_listeners.erase(it);
            return;
        }
    }
}

}  // namespace kestrova
