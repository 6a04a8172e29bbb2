#pragma once
#include <QString>

#include <functional>
#include <mutex>

namespace kestrova {

// The process-wide log writer; formats records for the console.
class AppLogger {
public:
    enum class Level { error, info, debug };
    using Sink = std::function<void(Level, const QString&)>;

    [[nodiscard]] static AppLogger& instance();

    void error(const QString& message);
    void info(const QString& message);
    void debug(const QString& message);

    // Replaces the console with another writer (tests); an empty sink restores the console.
    void setSink(Sink sink);

private:
    AppLogger() = default;
    void write(Level level, const QString& message);

    std::mutex m_mutex;
    Sink m_sink;
};

}  // namespace kestrova
