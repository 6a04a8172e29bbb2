/*
 * Assembles the device profile from a stored id, the host's own facts and the version given at
 * construction. The id is awaited first, since fetching it may also mean creating and saving it.
 */
#include "core/device/device_profile_service.h"

#include <QUuid>

#include "core/platform/host_info.h"
#include "core/storage/secure_token_storage.h"

namespace kestrova {

DeviceProfileService::DeviceProfileService(std::shared_ptr<SecureTokenStorage> storage, QString appVersion,
                                           std::shared_ptr<HostInfo> hostInfo)
    : m_storage(std::move(storage)), m_appVersion(std::move(appVersion)), m_hostInfo(std::move(hostInfo)) {}

QCoro::Task<QString> DeviceProfileService::getOrCreateDeviceId() {
    const auto stored = co_await m_storage->readStoredDeviceId();
    // An empty stored id counts as none and is replaced by a new one.
    if (stored && !stored->isEmpty()) co_return QString(*stored);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // Saved before it is returned: if the save throws, the caller gets that failure and not an id
    // that was never kept.
    co_await m_storage->saveDeviceId(id);
    co_return id;
}

QCoro::Task<DeviceProfile> DeviceProfileService::getCurrentProfile() {
    DeviceProfile profile;
    profile.deviceId = co_await getOrCreateDeviceId();
    profile.deviceName = m_hostInfo->hostName();
    profile.osVersion = m_hostInfo->osVersion();
    profile.platform = m_hostInfo->platformName();
    profile.appVersion = m_appVersion;
    co_return profile;
}

}  // namespace kestrova
