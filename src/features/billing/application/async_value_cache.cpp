/*
 * Ties a watch to one provider: it listens from construction, passes the container's callback on
 * as replaced, and on destruction stops listening before it discards the value.
 */
#include "features/billing/application/async_value_cache.h"

namespace kestrova {

AsyncValueWatchBase::AsyncValueWatchBase(ProviderContainer& container, const ProviderBase& provider, QObject* parent)
    : QObject(parent), m_container(container), m_provider(provider) {
    m_listener = m_container.listen(m_provider, [this] { Q_EMIT replaced(); });
}

AsyncValueWatchBase::~AsyncValueWatchBase() {
    m_container.unlisten(m_listener);
    m_container.invalidate(m_provider);
}

void AsyncValueWatchBase::invalidate() { m_container.invalidate(m_provider); }

}  // namespace kestrova
