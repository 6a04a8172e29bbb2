#pragma once
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace kestrova {

class AppPreferences;

// Remembers the window size across runs: stored once, 300 ms after the last resize or move.
class WindowService : public QObject {
    Q_OBJECT
public:
    explicit WindowService(std::shared_ptr<AppPreferences> preferences, QObject* parent = nullptr);

    static constexpr int kPersistDelayMs = 300;

    [[nodiscard]] std::optional<QSize> getSavedSize() const;
    // Starts listening to the window's resize and move events.
    void initialize(QWindow* window);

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
