// Files streamed to disk from a loopback server: the bytes on disk are the bytes sent, progress
// only grows, and a cancel, a stall, a refused or cut answer or a failed write leaves no file.
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/network/file_download.h"
#include "support/file_server.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

// Made on the first call and shared by the whole run. Handlers call this from server threads too,
// and a function-local static is still initialised exactly once.
const std::string& largeBody() {
    static const std::string body = noise(64 * kMiB);
    return body;
}
const std::string& smallBody() {
    static const std::string body = noise(8 * kMiB);
    return body;
}

// Gives each test its own server, manager and folder. The routes run on server threads while the
// download runs on the test's thread, so what both sides touch, released and server.hits, has to
// be readable from either.
class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = server.routes();
        routes.Get("/files/large",
                   [](const httplib::Request&, httplib::Response& res) { serveSized(res, largeBody()); });
        routes.Get("/files/sized",
                   [](const httplib::Request&, httplib::Response& res) { serveSized(res, smallBody()); });
        routes.Get("/files/chunked",
                   [](const httplib::Request&, httplib::Response& res) { serveChunked(res, smallBody()); });
        routes.Get("/files/stall", [this](const httplib::Request&, httplib::Response& res) {
            serveStalling(res, smallBody(), kMiB, released);
        });
        // Announces all 8 MiB but stops after 1 MiB: the provider writes 64 KiB per call and at
        // the seventeenth, with offset at 1 MiB, returns false, which makes httplib give up the
        // answer. The reader is left 7 MiB short of the announced length.
        routes.Get("/files/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(smallBody().size(), "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return offset < kMiB &&
                                                sink.write(smallBody().data() + offset, 64 * 1024);
                                     });
        });
        routes.Get("/files/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        // Runs before routing, so it counts each request whatever route it asks for; Unhandled
        // passes the request on to the routes above.
        routes.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++server.hits;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.start();
    }
    // Runs before the members are destroyed. released is set first so that a handler held in the
    // stall route can finish before the server goes away; events still queued then run while the
    // manager and the folder exist.
    void TearDown() override {
        released = true;
        QCoreApplication::processEvents();
    }

    QNetworkRequest requestFor(const char* path) const {
        return QNetworkRequest(QUrl(QString::fromStdString(server.origin()) + QString::fromLatin1(path)));
    }
    QString target(const char* name = "file.bin") const { return folder.filePath(QString::fromLatin1(name)); }
    DownloadResult download(const char* path, DownloadOptions options = {}, const QString& to = {}) {
        return await(
            streamToFile(&manager, requestFor(path), to.isEmpty() ? target() : to, std::move(options)));
    }

    // Declared before the server and so destroyed after it, because the stall route reaches it
    // from a server thread.
    std::atomic<bool> released{false};
    ScriptedServer server;
    QNetworkAccessManager manager;
    QTemporaryDir folder;
};

TEST_F(FileDownloadTest, LargeFileOnDiskIsTheFileSentWithItsHash) {
    std::vector<std::pair<qint64, qint64>> progress;
    DownloadOptions options;
    options.onProgress = [&progress](qint64 received, qint64 total) {
        progress.emplace_back(received, total);
    };
    const DownloadResult result = download("/files/large", options);

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // Compared with both the reported hash and one computed from the file read back, so an error
    // in writing cannot hide behind a correct running hash.
    const QByteArray expected = sha256Hex(largeBody());
    EXPECT_EQ(result.sha256, expected);
    EXPECT_EQ(sha256HexOfFile(target()), expected);
    EXPECT_EQ(result.bytes, qint64(largeBody().size()));
    EXPECT_EQ(result.filePath, target());
    EXPECT_EQ(result.httpStatus, 200);
    // With a single report the loop below would check nothing. Strict growth also rules out two
    // reports with the same count.
    ASSERT_GT(progress.size(), 1u);
    for (std::size_t i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first) << i;
    EXPECT_EQ(progress.back().first, qint64(largeBody().size()));
}

struct TotalCase {
    const char* name;
    const char* path;
    // -1 stands for a size the answer did not announce, as in Qt's own progress signals.
    qint64 total;
};
void PrintTo(const TotalCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgressTotals : public FileDownloadTest, public ::testing::WithParamInterface<TotalCase> {};

TEST_P(ProgressTotals, AreTheAnnouncedSizeOrUnknown) {
    std::vector<qint64> totals;
    DownloadOptions options;
    options.onProgress = [&totals](qint64, qint64 total) { totals.push_back(total); };
    const DownloadResult result = download(GetParam().path, options);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.sha256, sha256Hex(smallBody()));
    // Guards the loop, which would pass without a single report. A total that starts out unknown
    // and is filled in later fails too.
    ASSERT_FALSE(totals.empty());
    for (qint64 total : totals) EXPECT_EQ(total, GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgressTotals,
                         ::testing::Values(TotalCase{"announced_length", "/files/sized", qint64(8 * kMiB)},
                                           TotalCase{"chunked_without_length", "/files/chunked", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A download that must end without a file, and the reason people are told.
struct FailureCase {
    const char* name;
    const char* path;
    // A function rather than ready-made options, so that state such as a CancelHandle is made
    // afresh inside each test.
    DownloadOptions (*options)();
    DownloadStatus status;
    const char* message;
    bool streamsFirst;  // a partial file existed before the end
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

DownloadOptions plain() {
    return {};
}
DownloadOptions cancelAfterFourMiB() {
    DownloadOptions options;
    options.cancel = std::make_shared<CancelHandle>();
    // The callback holds its own share of the handle, because the local options are gone after the
    // return. At 4 of 64 MiB most of the file is still to come, so the cancel meets a download
    // under way.
    options.onProgress = [cancel = options.cancel](qint64 received, qint64) {
        if (received >= qint64(4 * kMiB)) cancel->cancel();
    };
    return options;
}
DownloadOptions shortPatience() {
    DownloadOptions options;
    // The stall is released only in TearDown, so this one-second timeout, and not the server, ends
    // the download.
    options.receiveTimeout = std::chrono::milliseconds(1000);
    return options;
}
DownloadOptions atMostOneMiB() {
    DownloadOptions options;
    options.maxBytes = qint64(kMiB);
    return options;
}
DownloadOptions wrongChecksum() {
    DownloadOptions options;
    options.expectedSha256 = QByteArray(64, '0');
    return options;
}

class FailedDownloads : public FileDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownloads, LeaveNoFileAndSayWhy) {
    const auto& c = GetParam();
    DownloadOptions options = c.options();
    bool sawPartialFile = false;
    // inner is copied from options.onProgress before the assignment replaces it, so the case's own
    // callback still runs.
    options.onProgress = [&sawPartialFile, path = target(), inner = options.onProgress](qint64 received,
                                                                                        qint64 total) {
        // Looked up before inner runs, since inner may cancel and the partial file may then be
        // gone. Once true it stays true, so a single sighting is enough.
        sawPartialFile = sawPartialFile || QFileInfo::exists(path);
        if (inner) inner(received, total);
    };
    const DownloadResult result = download(c.path, options);

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    EXPECT_TRUE(result.filePath.isEmpty());
    EXPECT_TRUE(result.sha256.isEmpty());
    EXPECT_EQ(sawPartialFile, c.streamsFirst);
    // Looks at the whole folder and not just the target, so a leftover under another name fails as
    // well.
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(QLatin1Char(' ')).toStdString();
}

// The two tooLarge cases differ in when the excess shows. /files/sized announces 8 MiB against a
// limit of 1 MiB, so it is turned down before a file exists; /files/chunked announces nothing, so
// the excess shows only as the bytes arrive, after a file was begun.
INSTANTIATE_TEST_SUITE_P(
    Endings, FailedDownloads,
    ::testing::Values(FailureCase{"cancelled_midway", "/files/large", &cancelAfterFourMiB,
                                  DownloadStatus::cancelled, "下载已取消。", true},
                      FailureCase{"server_stalls", "/files/stall", &shortPatience, DownloadStatus::timedOut,
                                  "下载超时，请稍后重试。", true},
                      FailureCase{"connection_cut", "/files/cut", &plain, DownloadStatus::failed,
                                  "下载失败，请稍后重试。", true},
                      FailureCase{"refused_answer", "/files/missing", &plain, DownloadStatus::failed,
                                  "下载失败，请稍后重试。", false},
                      FailureCase{"announced_too_large", "/files/sized", &atMostOneMiB,
                                  DownloadStatus::tooLarge, "下载内容过大，已停止下载。", false},
                      FailureCase{"streamed_too_large", "/files/chunked", &atMostOneMiB,
                                  DownloadStatus::tooLarge, "下载内容过大，已停止下载。", true},
                      FailureCase{"checksum_differs", "/files/sized", &wrongChecksum,
                                  DownloadStatus::checksumMismatch,
                                  "下载的文件校验未通过，已删除，请重新下载。", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDownloadTest, RefusedAnswerKeepsItsStatus) {
    EXPECT_EQ(download("/files/missing").httpStatus, 404);
}

TEST_F(FileDownloadTest, AnExistingTargetIsNeverOverwritten) {
    {
        // The inner scope closes the file, so its four bytes are on disk before the download looks
        // at the target.
        QFile mine(target());
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
    }
    const DownloadResult refused = download("/files/sized");
    EXPECT_EQ(refused.status, DownloadStatus::targetExists);
    EXPECT_EQ(refused.message, QStringLiteral("同名文件已存在，未覆盖。"));
    EXPECT_EQ(server.hits.load(), 0);

    DownloadOptions numbered;
    numbered.numberIfTaken = true;
    const DownloadResult beside = download("/files/sized", numbered);
    ASSERT_TRUE(beside.ok()) << beside.message.toStdString();
    // The number goes before the extension: file.bin is taken, so the answer is saved as
    // file-1.bin.
    EXPECT_EQ(beside.filePath, QDir::toNativeSeparators(target("file-1.bin")));
    EXPECT_EQ(sha256HexOfFile(beside.filePath), sha256Hex(smallBody()));
    QFile mine(target());
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
}

TEST_F(FileDownloadTest, AHandleCancelledBeforehandSendsNothing) {
    DownloadOptions options;
    options.cancel = std::make_shared<CancelHandle>();
    options.cancel->cancel();
    EXPECT_EQ(download("/files/sized", options).status, DownloadStatus::cancelled);
    EXPECT_EQ(server.hits.load(), 0);
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

TEST_F(FileDownloadTest, AFolderThatCannotExistGetsNoFile) {
    // A regular file stands where the target path needs a folder, so plain/file.bin cannot be
    // created whatever rights the user has.
    QFile plain(target("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const DownloadResult result = download("/files/sized", {}, target("plain") + QStringLiteral("/file.bin"));
    EXPECT_EQ(result.status, DownloadStatus::writeFailed);
    EXPECT_EQ(result.message, QStringLiteral("无法创建文件，请检查保存位置。"));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("plain")});
}

// The GUI thread falls behind at first (a busy page), so the reply is held back part-way: no byte
// is lost or repeated, and the download still ends.
TEST_F(FileDownloadTest, AReaderThatFallsBehindStillGetsEveryByte) {
    // At most 40 pauses of 10 ms hold up the reading thread, about 400 ms in all and only within
    // the first 32 of 64 MiB. The second half runs without them, so the download has to catch up
    // as well.
    int pauses = 0;
    qint64 last = 0;
    bool grew = true;
    DownloadOptions options;
    options.onProgress = [&](qint64 received, qint64) {
        // last starts at 0, so even the first report must carry bytes, and one repeated count
        // leaves grew false for good.
        grew = grew && received > last;
        last = received;
        if (pauses < 40 && received < qint64(32 * kMiB)) {
            ++pauses;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    const DownloadResult result = download("/files/large", options);

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.sha256, sha256Hex(largeBody()));
    EXPECT_EQ(sha256HexOfFile(target()), sha256Hex(largeBody()));
    EXPECT_TRUE(grew);
    EXPECT_EQ(last, qint64(largeBody().size()));
    EXPECT_GT(pauses, 0);
}

TEST_F(FileDownloadTest, TheManagerGoingAwayMidwayLeavesNoFile) {
    auto* owner = new QNetworkAccessManager;
    QPointer<QNetworkAccessManager> watched(owner);
    DownloadOptions options;
    // The QPointer turns null when the manager is destroyed, so later reports leave it alone.
    // deleteLater puts the deletion off to the event loop, since this callback runs inside a
    // download that still uses the manager.
    options.onProgress = [watched](qint64 received, qint64) {
        if (received >= qint64(4 * kMiB) && watched) watched->deleteLater();
    };
    const DownloadResult result = await(streamToFile(owner, requestFor("/files/large"), target(), options));

    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(result.status, DownloadStatus::cancelled);
    EXPECT_TRUE(result.filePath.isEmpty());
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(QLatin1Char(' ')).toStdString();
}

#ifdef Q_OS_LINUX
TEST_F(FileDownloadTest, AWriteFailingPartWayLeavesNoFile) {
    DownloadResult result;
    {
        // 256 KiB is far below the 8 MiB body, so a write fails after the file was begun. The
        // scope ends the limit's life before the checks, and result is declared outside it to
        // survive.
        FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(limit.active());
        result = download("/files/sized");
    }
    EXPECT_EQ(result.status, DownloadStatus::writeFailed);
    EXPECT_EQ(result.message, QStringLiteral("写入文件失败，请检查磁盘空间后重试。"));
    EXPECT_TRUE(filesIn(folder).isEmpty());
}
#endif

}  // namespace
}  // namespace kestrova::testkit
