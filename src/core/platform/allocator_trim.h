#pragma once
#include <QFuture>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace kestrova {

// glibc keeps the pages freed inside its arenas for the next allocations, and with an arena for
// each busy thread (`tuneAllocator`) what they keep grows slowly as the program runs. Every
// `period`, on a worker, the allocator hands its free pages back to the system.
class AllocatorTrimmer : public QObject {
public:
    explicit AllocatorTrimmer(std::chrono::milliseconds period, QObject* parent = nullptr);
    // Waits for a trim under way.
    ~AllocatorTrimmer() override;

private:
    void trim();

    QTimer m_timer;
    QFuture<void> m_running;
};

}  // namespace kestrova
