#pragma once
#include <QtGlobal>

#include <limits>

namespace kestrova {

// The count that picks an amount's plural form ("1 credit", "2 credits") when the amount itself is
// put in with arg(): its magnitude, at most what a translation's count holds.
[[nodiscard]] constexpr int pluralCount(qint64 amount) {
    const quint64 magnitude = amount < 0 ? quint64(0) - quint64(amount) : quint64(amount);
    return magnitude > quint64(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(magnitude);
}

}  // namespace kestrova
