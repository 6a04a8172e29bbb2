#pragma once
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

#include "core/desktop/window_placement.h"

namespace kestrova {

class AppPreferences;

// Remembers the window's size, position and maximised state across runs: stored once, 300 ms
// after the last resize, move or change of state. A maximised window keeps the size and position
// it had before, so it comes back there when restored.
class WindowService : public QObject {
    Q_OBJECT
public:
    explicit WindowService(std::shared_ptr<AppPreferences> preferences, QObject* parent = nullptr);

    static constexpr int kPersistDelayMs = 300;

    [[nodiscard]] std::optional<QSize> getSavedSize() const;
    [[nodiscard]] WindowPlacement getSavedPlacement() const;
    // Starts listening to the window's resize, move and state events.
    void initialize(QWindow* window);
    [[nodiscard]] QWindow* window() const { return m_window; }
    // Shows the window in front of the others, restored when it was minimised.
    void bringForward();

    void onWindowResize();
    void onWindowMoved();

private:
    void schedulePersist();
    void persist();

    std::shared_ptr<AppPreferences> m_preferences;
    QPointer<QWindow> m_window;
    QTimer m_timer;
};

}  // namespace kestrova
