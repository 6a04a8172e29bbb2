/*
 * An implementation supplies microseconds since the epoch, and the other readings derive from that
 * single call.
 */
#pragma once
#include <QDateTime>

#include <chrono>
#include <cstdint>

namespace kestrova {

// Source of the current time, injected so countdowns and idempotency keys can be tested.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::chrono::microseconds sinceEpoch() const = 0;

    [[nodiscard]] std::int64_t microsecondsSinceEpoch() const { return sinceEpoch().count(); }
    // The cast drops the remainder: 1,999 microseconds give 1 millisecond.
    [[nodiscard]] std::int64_t millisecondsSinceEpoch() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch()).count();
    }
    // Local time, in whole milliseconds.
    [[nodiscard]] QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch()); }
};

class SystemClock final : public Clock {
public:
    // The tick length of system_clock differs between platforms, hence the cast. Setting the
    // system's time can make this value jump, backwards too.
    [[nodiscard]] std::chrono::microseconds sinceEpoch() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
    }
};

}  // namespace kestrova
