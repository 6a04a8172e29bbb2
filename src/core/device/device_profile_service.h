#pragma once
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace kestrova {

class SecureTokenStorage;
class HostInfo;

// How this installation describes itself to the account and content services.
struct DeviceProfile {
    QString deviceId;
    QString deviceName;
    QString platform;
    QString osVersion;
    QString appVersion;
};

// Builds the device profile; the device id is created once per installation and kept in both stores.
class DeviceProfileService {
public:
    DeviceProfileService(std::shared_ptr<SecureTokenStorage> storage, QString appVersion,
                         std::shared_ptr<HostInfo> hostInfo);

    QCoro::Task<DeviceProfile> getCurrentProfile();

private:
    QCoro::Task<QString> getOrCreateDeviceId();

    std::shared_ptr<SecureTokenStorage> m_storage;
    QString m_appVersion;
    std::shared_ptr<HostInfo> m_hostInfo;
};

}  // namespace kestrova
