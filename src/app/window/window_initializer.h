#pragma once
#include <QSize>
#include <QWindow>

#include <optional>

#include "core/desktop/window_placement.h"

namespace kestrova {

// Sets the main window up before its first frame and shows it.
class WindowInitializer {
public:
    static constexpr QSize kDefaultSize{1480, 940};
    static constexpr QSize kMinimumSize{1360, 860};

    // Size (stored, else the default), minimum size, centred, title and background; then shown and focused.
    static void ensureInitialized(QWindow* window, std::optional<QSize> savedSize);
    // The same at the stored position when it is still on a screen (else centred on the primary
    // one), maximised when it was.
    static void ensureInitialized(QWindow* window, const WindowPlacement& saved);
};

}  // namespace kestrova
