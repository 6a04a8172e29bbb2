#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace kestrova {

// The angle of a busy `Spinner`. One clock steps every running spinner together: spinners on
// screen at once turn in the same frame, and a step costs the GUI thread one timer wake-up
// instead of a QML Timer's animation tick and event per spinner. The clock runs only while some
// spinner runs.
class SpinnerTurn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int angle READ angle NOTIFY angleChanged)

public:
    static constexpr int kStepDegrees = 24;
    static constexpr std::chrono::milliseconds kStepInterval{60};  // a turn in 900 ms

    explicit SpinnerTurn(QObject* parent = nullptr);
    ~SpinnerTurn() override;

    [[nodiscard]] bool running() const { return m_running; }
    void setRunning(bool running);
    // The same for every spinner; it moves only while this one runs.
    [[nodiscard]] int angle() const;

    // Spinners running now, for tests.
    [[nodiscard]] static int runningCount();

Q_SIGNALS:
    void runningChanged();
    void angleChanged();

private:
    bool m_running = false;
};

}  // namespace kestrova
