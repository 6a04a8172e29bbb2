#pragma once
// Marks along start-up, kept only while a bench asks for them (bench/startup_probe --trace), so
// the program can say where its first seconds go. Off, a mark costs one relaxed load.
#include <atomic>
#include <chrono>
#include <vector>

namespace kestrova::startup_trace {

struct Mark {
    const char* what;  // a literal: marks are named in the code
    std::chrono::steady_clock::time_point at;
};

// Starts keeping marks (from any thread).
void enable();
[[nodiscard]] bool enabled();
void mark(const char* what);
// The marks kept so far, in the order they were made.
[[nodiscard]] std::vector<Mark> marks();

}  // namespace kestrova::startup_trace
