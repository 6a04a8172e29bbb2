#pragma once
// A loopback server of large generated files, and the downloads' view of them.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "support/scripted_server.h"

namespace kestrova::testkit {

inline constexpr std::size_t kMiB = 1024 * 1024;

// Bytes that do not compress, the same on every run.
inline std::string noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        for (int b = 0; b < 8; ++b) bytes[i + b] = char(x >> (8 * b));
    }
    return bytes;
}

// Hex SHA-256 by Qt's own implementation, as the server side knows it.
inline QByteArray sha256Hex(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex();
}

inline QByteArray sha256HexOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Serves `body` in 64 KiB pieces with its length announced, as a file host does.
inline void serveSized(httplib::Response& res, const std::string& body) {
    res.set_content_provider(body.size(), "application/octet-stream",
                             [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(body.data() + offset,
                                                   std::min<std::size_t>(length, 64 * 1024));
                             });
}

// Serves `body` without announcing its length.
inline void serveChunked(httplib::Response& res, const std::string& body) {
    res.set_chunked_content_provider(
        "application/octet-stream", [&body](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            return sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 64 * 1024));
        });
}

// Announces `body`, sends `sent` bytes of it, then falls silent until `released` (at most 10 s)
// and drops the connection.
inline void serveStalling(httplib::Response& res, const std::string& body, std::size_t sent,
                          const std::atomic<bool>& released) {
    res.set_content_provider(
        body.size(), "application/octet-stream",
        [&body, sent, &released](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset < sent)
                return sink.write(body.data() + offset, std::min<std::size_t>(sent - offset, 64 * 1024));
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!released && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return false;
        });
}

// The files of a folder, hidden ones included.
inline QStringList filesIn(const QTemporaryDir& folder) {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace kestrova::testkit
