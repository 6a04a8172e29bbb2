// Streaming a large file from a loopback server to disk: throughput, and how far the peak resident
// memory (VmHWM) grows while the file passes through. Streaming should stay flat whatever the size;
// reading the same answer into memory, as a control, grows by about its size.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <qcoro/qcoronetworkreply.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "core/network/file_download.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kBlockBytes = 4 * kMiB;
constexpr std::size_t kPieceBytes = 256 * 1024;

// Bytes that do not compress; the server repeats them to any length without holding the file.
const std::string& noiseBlock() {
    static const std::string block = [] {
        std::string bytes(kBlockBytes, '\0');
        std::uint64_t x = 0x9E3779B97F4A7C15ull;
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            for (int b = 0; b < 8; ++b) bytes[i + b] = char(x >> (8 * b));
        }
        return bytes;
    }();
    return block;
}

// One line of /proc/self/status, in KiB.
long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Serves GET /file/<MiB> on loopback, with its length announced.
class FileServer {
public:
    FileServer() {
        m_server.Get(R"(/file/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t size = std::stoul(req.matches[1]) * kMiB;
            res.set_content_provider(
                size, "application/octet-stream",
                [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    const std::size_t at = offset % kBlockBytes;
                    const std::size_t n = std::min({length, kBlockBytes - at, kPieceBytes});
                    return sink.write(noiseBlock().data() + at, n);
                });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FileServer() {
        m_server.stop();
        m_thread.join();
    }
    [[nodiscard]] QUrl url(std::size_t mib) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/file/%2").arg(m_port).arg(mib));
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

FileServer* server = nullptr;

// Runs a task to its end on a local event loop.
template <class T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T>* result, QEventLoop* loop) {
    result->emplace(co_await std::move(task));
    loop->quit();
}
template <class T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    auto driver = drive(std::move(task), &result, &loop);
    if (!result) loop.exec();
    return std::move(*result);
}

QCoro::Task<QByteArray> readWhole(QNetworkAccessManager* manager, QUrl url) {
    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    QByteArray body = reply->readAll();
    reply->deleteLater();
    co_return body;
}

void streamToDisk(benchmark::State& state) {
    const std::size_t mib = std::size_t(state.range(0));
    QNetworkAccessManager manager;
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("file.bin"));
    const long peakBefore = statusKiB("VmHWM");
    for (auto _ : state) {
        const kestrova::DownloadResult result =
            await(kestrova::streamToFile(&manager, QNetworkRequest(server->url(mib)), target, {}));
        if (!result.ok() || result.bytes != qint64(mib * kMiB)) {
            state.SkipWithError("download failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(mib * kMiB));
    state.counters["peak_rss_growth_MiB"] = double(statusKiB("VmHWM") - peakBefore) / 1024.0;
    state.counters["rss_MiB"] = double(statusKiB("VmRSS")) / 1024.0;
}

void readIntoMemory(benchmark::State& state) {
    const std::size_t mib = std::size_t(state.range(0));
    QNetworkAccessManager manager;
    const long peakBefore = statusKiB("VmHWM");
    for (auto _ : state) {
        const QByteArray body = await(readWhole(&manager, server->url(mib)));
        if (body.size() != qsizetype(mib * kMiB)) {
            state.SkipWithError("download failed");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(mib * kMiB));
    state.counters["peak_rss_growth_MiB"] = double(statusKiB("VmHWM") - peakBefore) / 1024.0;
}

// Peak memory only grows, so the streaming runs come first and the control last.
BENCHMARK(streamToDisk)->Arg(64)->Arg(512)->Arg(2048)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readIntoMemory)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FileServer fileServer;
    server = &fileServer;
    {
        // Network and thread set-up happen once per process; they are not the download's memory.
        QNetworkAccessManager manager;
        QTemporaryDir folder;
        (void)await(kestrova::streamToFile(&manager, QNetworkRequest(server->url(1)),
                                           folder.filePath(QStringLiteral("warm-up.bin")), {}));
    }
    std::printf("VmHWM after warm-up: %.1f MiB\n", double(statusKiB("VmHWM")) / 1024.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
