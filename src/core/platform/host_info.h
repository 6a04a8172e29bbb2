#pragma once
#include <QString>

namespace kestrova {

// Facts of the running system.
class HostInfo {
public:
    virtual ~HostInfo() = default;
    [[nodiscard]] virtual QString hostName() const = 0;
    [[nodiscard]] virtual QString osVersion() const = 0;
    // "windows" on Windows; the running system's own name elsewhere.
    [[nodiscard]] virtual QString platformName() const = 0;
};

class SystemHostInfo final : public HostInfo {
public:
    [[nodiscard]] QString hostName() const override;
    [[nodiscard]] QString osVersion() const override;
    [[nodiscard]] QString platformName() const override;
};

}  // namespace kestrova
