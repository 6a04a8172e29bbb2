#pragma once
#include <QString>

#include <cstddef>
#include <optional>

namespace kestrova {

// Keeps a copy of a log line for the crash record (the last few dozen lines). Cheap, never blocks.
void rememberForCrashRecord(const char* line, std::size_t size);

// Prepares everything a crash needs in advance (paths, the version, the loaded modules, a stack of
// its own for stack overflows) and installs the handlers of the fatal signals and of
// std::terminate. On a crash the handler writes, with async-signal-safe calls only, a pending
// record into `folder`: time, version, the signal, the raw frames of the crashing thread and the
// last log lines; then the crash goes on as it would have (the previous handler, or the default).
void installCrashHandlers(const QString& folder, const QString& version);

// Records the modules loaded since installation (plugins), so their frames are named too.
void noteLoadedModules();

// At start: turns a pending record left by the last run into "crash-<time>.txt" with the stack
// named (function, file and line where the program's symbols allow) and gives its path; the
// pending files are removed, so the same crash is reported once. Nothing pending: nothing.
[[nodiscard]] std::optional<QString> collectCrashRecord(const QString& folder);

}  // namespace kestrova
