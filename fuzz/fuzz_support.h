#pragma once
// What every harness shares: outside bytes as JSON, and the one kind of failure a reader may end with.
#include <cstddef>
#include <cstdint>

#include "core/errors/app_error.h"
#include "core/json/json.h"

namespace kestrova::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Runs `read` on the input parsed as outside JSON. A reader refuses bad input with an AppError;
// anything else escaping (a JSON library error, a crash) is a finding.
template <class Read>
void readJson(const std::uint8_t* data, std::size_t size, Read read) {
    try {
        const Json json = parseOutsideJson(bytes(data, size));
        if (json.is_discarded()) return;
        read(json);
    } catch (const AppError&) {
    }
}

}  // namespace kestrova::fuzz
