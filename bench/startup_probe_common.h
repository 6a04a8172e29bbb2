#pragma once
// Shared by the start-up probes: time since the process started and peak memory, printed once the
// first frame is on screen.
#include <QCoreApplication>
#include <QQuickWindow>
#include <QTimer>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kestrova::bench {

// Milliseconds since the process was launched: from KESTROVA_LAUNCHED_AT (the wall clock's
// "seconds.microseconds" just before the launch, as bench/startup.sh passes it), else from the
// kernel's start time, which is known only to the clock tick (10 ms) and reads up to that much late.
inline double millisSinceProcessStart() {
    if (const char* launched = std::getenv("KESTROVA_LAUNCHED_AT"); launched && *launched) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - std::strtod(launched, nullptr)) * 1000.0;
    }
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // Field 22 (starttime) comes after the command name's closing parenthesis.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) rest >> field;
    const double startSeconds = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - startSeconds) * 1000.0;
}

inline long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The GUI thread, named before main() runs, on that thread.
inline const pthread_t kGuiThread = pthread_self();

// Milliseconds of CPU the GUI thread has used, from any thread. What other processes of a busy
// machine take does not count, nor do the thread's waits: steadier than the wall clock.
inline double guiThreadCpuMs() {
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(kGuiThread, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// Prints "first_frame_ms=… peak_rss_kib=…" and "gui_cpu_ms=…" after the window's first frame and quits.
inline void reportFirstFrame(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            std::printf("first_frame_ms=%.1f peak_rss_kib=%ld\n", millisSinceProcessStart(), peakRssKib());
            std::printf("gui_cpu_ms=%.1f\n", guiThreadCpuMs());
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        },
        Qt::SingleShotConnection);
}

}  // namespace kestrova::bench
