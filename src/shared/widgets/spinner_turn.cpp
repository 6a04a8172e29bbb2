/*
 * Keeps the step counter behind the spinners' common angle. Setting a spinner running puts its
 * pointer on a process-wide list, and the first one there starts the timer. A tick advances the
 * step and then signals the listed spinners, whose `angle` is worked out from that step on
 * reading.
 */
#include "shared/widgets/spinner_turn.h"

#include <QList>
#include <QTimer>

namespace kestrova {

namespace {

class SpinnerClock {
public:
    static SpinnerClock& instance() {
        static SpinnerClock clock;
        return clock;
    }

    void join(SpinnerTurn* turn) {
        m_turns.append(turn);
        if (!m_timer.isActive()) m_timer.start();
    }

    void leave(SpinnerTurn* turn) {
        m_turns.removeOne(turn);
        if (m_turns.isEmpty()) m_timer.stop();
    }

    [[nodiscard]] int angle() const { return m_step * SpinnerTurn::kStepDegrees % 360; }
    [[nodiscard]] int count() const { return int(m_turns.size()); }

private:
    SpinnerClock() {
        m_timer.setInterval(SpinnerTurn::kStepInterval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Wraps after 360 / 24 = 15 steps, so the angle runs from 0 to 336. Stopping the timer
            // leaves the step where it was.
            m_step = (m_step + 1) % (360 / SpinnerTurn::kStepDegrees);
            // A copy: a spinner told its new angle may stop another one.
            const QList<SpinnerTurn*> turns = m_turns;
            for (SpinnerTurn* turn : turns) {
                // An earlier slot may have destroyed this spinner; the live list tells before the
                // pointer is used.
                if (m_turns.contains(turn)) Q_EMIT turn->angleChanged();
            }
        });
    }

    QTimer m_timer;
    QList<SpinnerTurn*> m_turns;
    int m_step = 0;
};

}  // namespace

SpinnerTurn::SpinnerTurn(QObject* parent) : QObject(parent) {}

SpinnerTurn::~SpinnerTurn() {
    if (m_running) SpinnerClock::instance().leave(this);
}

void SpinnerTurn::setRunning(bool running) {
    // Also keeps a spinner from being listed twice, since `leave` takes out one entry.
    if (m_running == running) return;
    m_running = running;
    if (running) SpinnerClock::instance().join(this);
    else SpinnerClock::instance().leave(this);
    Q_EMIT runningChanged();
    // It stood still while stopped: it takes up the common angle at once.
    if (running) Q_EMIT angleChanged();
}

int SpinnerTurn::angle() const { return SpinnerClock::instance().angle(); }

int SpinnerTurn::runningCount() { return SpinnerClock::instance().count(); }

}  // namespace kestrova
