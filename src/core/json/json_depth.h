#pragma once
// How deep arrays and objects nest in JSON text, measured without parsing: readers of outside
// JSON refuse what would exhaust the stack when copied, compared or written.
#include <cstddef>

namespace kestrova {

// Deep enough for every record the service sends; far from what the stack can take.
inline constexpr int kMaxJsonDepth = 256;

// True when brackets outside strings nest deeper than `limit`.
[[nodiscard]] inline bool nestsDeeperThan(const char* text, std::size_t size, int limit = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace kestrova
