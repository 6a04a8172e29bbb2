// The self-update installer fetched over HTTPS from the stand-in, run as its own process so this
// process holds only the client: download speed against curl, peak memory growth while the file
// streams to disk, and hashing speed against openssl — each best of N runs.
// Usage: update_download_bench [--mib N] [--runs N] [--service PATH]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/bootstrap.h"
#include "bench_support.h"
#include "core/network/file_download.h"
#include "core/network/wire_contract.h"
#include "core/security/sha256.h"

#ifndef KESTROVA_LOCAL_SERVICE_PATH
#define KESTROVA_LOCAL_SERVICE_PATH ""
#endif

namespace {

using kestrova::bench::statusKiB;
using kestrova::bench::wait;

constexpr double kMiB = 1024.0 * 1024.0;
// What streamToFile moves from the reply to the file and the hash at a time.
constexpr qint64 kPieceBytes = 1024 * 1024;
constexpr int kServiceStartMs = 180'000;
constexpr int kToolMs = 600'000;

// Throws rather than exiting, so that unwinding runs the destructors: the service child is stopped
// and the temporary folders are removed before main prints the message and returns 1.
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// What a finished tool left behind: its standard output, and the wall time from just before its
// launch until that output was collected.
struct Ran {
    QByteArray out;
    double seconds = 0;
};

// Runs a tool to its end; anything but a clean zero exit fails the bench.
Ran runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    QElapsedTimer clock;
    // Started before the launch, so the time includes process start-up as well as the tool's own
    // work.
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10'000)) fail(program + QStringLiteral(" did not start: ") + process.errorString());
    if (!process.waitForFinished(kToolMs)) {
        // The second wait collects the killed child, so that it is gone before the exception
        // leaves and destroys the QProcess.
        process.kill();
        process.waitForFinished();
        fail(program + QStringLiteral(" took too long"));
    }
    Ran ran{process.readAllStandardOutput(), double(clock.nsecsElapsed()) / 1e9};
    // The exit status is tested first because an exit code means something only after a normal
    // exit; a crashed tool must not pass on a code of zero.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        fail(QStringLiteral("%1 %2 failed (exit %3): %4")
                 .arg(program, arguments.join(QLatin1Char(' ')))
                 .arg(process.exitCode())
                 .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    }
    return ran;
}

// The stand-in as a child process; stopped with SIGTERM so it cleans up after itself.
class ServiceProcess {
public:
    // Returns only once the child has announced its address, so a constructed object has an origin
    // that can be requested at once. If it throws instead, this class's destructor does not run,
    // but QProcess's own destructor kills the child.
    ServiceProcess(const QString& program, const QStringList& arguments) {
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(10'000))
            fail(QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString()));
        static const QRegularExpression listening(QStringLiteral("listening on (https://127\\.0\\.0\\.1:\\d+)"));
        QElapsedTimer clock;
        clock.start();
        QByteArray said;
        while (clock.elapsed() < kServiceStartMs) {
            // The text gathered so far is searched before the state is checked, and it accumulates
            // over the passes, so an announcement split between two reads still matches.
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(said));
            if (match.hasMatch()) {
                m_origin = match.captured(1);
                return;
            }
            // A child that has died will announce nothing more, so the loop ends here instead of
            // using up the three minutes.
            if (m_process.state() == QProcess::NotRunning) break;
            // No event loop runs here, so this call is also what lets QProcess take in output and
            // notice an exit. It gives up after 200 ms so that the conditions above are looked at
            // again.
            m_process.waitForReadyRead(200);
            said += m_process.readAllStandardOutput();
        }
        // The exit code goes into the message only if the child ended; without it the message
        // means that time ran out while the child was still running.
        const QString exit = m_process.state() == QProcess::NotRunning
                                 ? QStringLiteral(" (exit %1)").arg(m_process.exitCode())
                                 : QString();
        fail(QStringLiteral("the local service did not start%1: %2")
                 .arg(exit, QString::fromLocal8Bit(said + m_process.readAllStandardError()).trimmed()));
    }
    ~ServiceProcess() {
        if (m_process.state() == QProcess::NotRunning) return;
        // The child gets ten seconds to finish on its own before it is killed, and the last wait
        // collects it. Nothing here throws, as the destructor may be running because of an earlier
        // failure.
        m_process.terminate();
        if (!m_process.waitForFinished(10'000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    [[nodiscard]] const QString& origin() const { return m_origin; }

private:
    QProcess m_process;
    QString m_origin;
};

// The request is taken by value so that the coroutine frame keeps its own copy: it is read again
// after the suspension, when the caller's temporary may be gone. The manager is only pointed to
// and must outlive the task.
QCoro::Task<QByteArray> fetch(QNetworkAccessManager* manager, QNetworkRequest request) {
    QNetworkReply* reply = manager->get(request);
    co_await qCoro(reply).waitForFinished();
    // The coroutine is resumed by the reply's own finished signal, so the reply may not be deleted
    // directly here. deleteLater puts that off to the event loop, on the error path as well as
    // after the body is read.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply,
                                                                         [](QNetworkReply* r) { r->deleteLater(); });
    if (reply->error() != QNetworkReply::NoError)
        fail(QStringLiteral("reading %1 failed: %2").arg(request.url().toString(), reply->errorString()));
    co_return reply->readAll();
}

// The program's own hash over the file, read in the pieces a download feeds it.
QByteArray programDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1").arg(path));
    kestrova::Sha256 hash;
    // Left uninitialised because only bytes that a read has filled are ever hashed. One buffer
    // serves the whole file, so memory stays at 1 MiB whatever the installer's size.
    QByteArray piece(kPieceBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0) fail(QStringLiteral("reading %1 failed").arg(path));
        if (n == 0) break;
        // Only the n bytes just read count: the last piece may be shorter, and the rest of the
        // buffer still holds the piece before it.
        hash.update(piece.constData(), n);
    }
    return hash.finishHex();
}

// "SHA2-256(FILE)= HEX" (older releases: "SHA256(FILE)= HEX").
QByteArray opensslDigest(const QByteArray& out) {
    // The last "= " is sought because the file's path comes earlier in the line and may contain
    // one too, while the hex digits cannot. "SHA2-256(/tmp/a= b)= 9F0C" gives "9f0c". Without a
    // separator the result is empty, which never equals the feed's 64 digits.
    const qsizetype at = out.lastIndexOf("= ");
    return at < 0 ? QByteArray() : out.mid(at + 2).trimmed().toLower();
}

double mibPerSecond(qint64 bytes, double seconds) {
    // 268435456 bytes in 2 seconds are 256 MiB / 2 = 128 MiB/s. A time of zero gives 0 rather than
    // a division by zero.
    return seconds > 0 ? double(bytes) / kMiB / seconds : 0;
}

int positive(const QCommandLineParser& parser, const QString& name, int max) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // toInt clears ok for text that is no number and for one too large for an int. With a maximum
    // of 512, "ten", "0" and "513" all fail. The lower bound of 1 matters later: every measuring
    // loop runs at least once.
    if (!ok || value < 1 || value > max)
        fail(QStringLiteral("--%1 needs a whole number from 1 to %2").arg(name).arg(max));
    return value;
}

// Ratios have three decimals, so that a value just under its goal does not read as the goal itself.
void row(const char* what, const std::optional<double>& value, const char* goal = "", const char* verdict = "",
         int decimals = 2) {
    // The star in the format takes its precision from decimals, which must come before the value.
    // A missing value prints as "-" and drops the verdict, but keeps the goal in its column.
    if (value)
        std::printf("%-36s %12.*f   %-8s %s\n", what, decimals, *value, goal, verdict);
    else
        std::printf("%-36s %12s   %-8s\n", what, "-", goal);
}

// Judges the unrounded value, and hitting the goal exactly counts as met. atLeast picks the
// direction: true for ratios that should be high, false for memory growth that should be low.
const char* verdict(const std::optional<double>& value, double goal, bool atLeast) {
    if (!value) return "";
    return (atLeast ? *value >= goal : *value <= goal) ? "met" : "MISSED";
}

// Sets up the certificate, service and feed, then measures downloads, then hashing, and prints the
// table last. A missed goal shows only in the table; the return value is 1 only when the program's
// digest differs from the feed's.
int runBench(const QCoreApplication& app) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Downloads and hashes the update installer served over HTTPS by the local service."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("mib"), QStringLiteral("Installer size in MiB, 1 to 512 (default 256)."),
                      QStringLiteral("N"), QStringLiteral("256")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each measurement, the best counting (default 3)."),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("service"), QStringLiteral("The kestrova-local-service executable."),
                      QStringLiteral("PATH"), QStringLiteral(KESTROVA_LOCAL_SERVICE_PATH)});
    // Handles --help and unknown options by ending the process itself, which is why this comes
    // before any child or folder exists.
    parser.process(app);
    const int mib = positive(parser, QStringLiteral("mib"), 512);
    const int runs = positive(parser, QStringLiteral("runs"), 100);
    const QString servicePath = parser.value(QStringLiteral("service"));
    if (servicePath.isEmpty()) fail(QStringLiteral("no local service executable; pass --service PATH"));

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (curl.isEmpty()) std::printf("curl not found: its download column is skipped\n");
    // The throw-away certificate needs it as much as the hash column does.
    if (openssl.isEmpty()) fail(QStringLiteral("openssl not found: it makes the test certificate"));

    // Declared before the service so that it is destroyed after it: the child is stopped before
    // its certificate, key and data folder are deleted.
    QTemporaryDir work;
    if (!work.isValid()) fail(QStringLiteral("cannot make a temporary folder"));
    const QString certPath = work.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = work.filePath(QStringLiteral("key.pem"));
    // Being self-signed, the certificate can serve as its own authority for both clients. They
    // connect by IP address, so the address must appear as a subject alternative name. -nodes
    // leaves the key unencrypted, so no passphrase is asked for.
    runTool(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath,
                      QStringLiteral("-out"), certPath, QStringLiteral("-days"), QStringLiteral("1"),
                      QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1")});
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certPath);
    if (certificates.isEmpty()) fail(QStringLiteral("cannot load the test certificate"));

    const QString serviceData = work.filePath(QStringLiteral("service"));
    ServiceProcess service(servicePath, {QStringLiteral("--tls-cert"), certPath, QStringLiteral("--tls-key"),
                                         keyPath, QStringLiteral("--installer-mib"), QString::number(mib),
                                         QStringLiteral("--data-dir"), serviceData});

    // Only the test certificate is trusted, as the real host's would be by the system.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(certificates);
    // The TLS settings travel with each request, so feed and installer are fetched under the same
    // trust. The lambda holds tls by reference and must not outlive this function.
    const auto requestFor = [&tls](const QUrl& url) {
        QNetworkRequest request(url);
        request.setSslConfiguration(tls);
        return request;
    };

    QNetworkAccessManager manager;
    const QUrl feedUrl(service.origin() + QString::fromLatin1(kestrova::wire::kUpdateFeedPath));
    // Malformed JSON gives an empty object, whose fields then read as empty text and 0; the check
    // below turns those into one clear failure.
    const QJsonObject feed = QJsonDocument::fromJson(wait(fetch(&manager, requestFor(feedUrl)))).object();
    const QUrl installerUrl(feed.value(QStringLiteral("download_url")).toString());
    const QByteArray feedSha256 = feed.value(QStringLiteral("sha256")).toString().toLatin1().toLower();
    const qint64 size = feed.value(QStringLiteral("size")).toInteger();
    if (!installerUrl.isValid() || feedSha256.size() != 64 || size != qint64(mib) * 1024 * 1024)
        fail(QStringLiteral("unexpected update feed from %1").arg(feedUrl.toString()));
    // TLS, the network thread and the event loop are set up by now: that is the client at rest.
    const long idleKiB = statusKiB("VmHWM");

    // curl and the program take turns, so a machine that gets busier or quieter part-way through
    // weighs on both alike.
    std::optional<double> curlBest;
    // Starts at the largest double so that the first run's time always replaces it.
    double programBest = std::numeric_limits<double>::max();
    // Lives outside the loop because the hashing below reads the file that the last run left in
    // this folder.
    std::unique_ptr<QTemporaryDir> kept;
    QString downloaded;
    const QString curlTarget = work.filePath(QStringLiteral("curl.bin"));
    for (int i = 0; i < runs; ++i) {
        if (!curl.isEmpty()) {
            QFile::remove(curlTarget);
            const Ran ran = runTool(curl, {QStringLiteral("-s"), QStringLiteral("-o"), curlTarget,
                                           QStringLiteral("--cacert"), certPath, installerUrl.toString()});
            // curl exits with zero even when the server answers with an error page, so the size is
            // what shows that the installer itself arrived.
            if (QFileInfo(curlTarget).size() != size) fail(QStringLiteral("curl fetched a file of the wrong size"));
            // On the first run value_or supplies the run's own time. Times of 2.1, 1.8 and 1.9
            // seconds leave 1.8.
            curlBest = std::min(curlBest.value_or(ran.seconds), ran.seconds);
            QFile::remove(curlTarget);
        }

        // The reset comes first because the assignment alone would create the new folder while the
        // old one, with its file, still existed.
        kept.reset();  // one copy on disk at a time
        kept = std::make_unique<QTemporaryDir>(work.filePath(QStringLiteral("program-XXXXXX")));
        if (!kept->isValid()) fail(QStringLiteral("cannot make a download folder"));
        downloaded = kept->filePath(QStringLiteral("kestrova-studio-setup.exe"));
        kestrova::DownloadOptions options;
        // Copied, not moved, because each run and the final comparisons need the feed's digest
        // again; the options themselves are built afresh since each call moves them away.
        options.expectedSha256 = feedSha256;
        QElapsedTimer clock;
        clock.start();
        const kestrova::DownloadResult result =
            wait(kestrova::streamToFile(&manager, requestFor(installerUrl), downloaded, std::move(options)));
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!result.ok() || result.bytes != size)
            fail(QStringLiteral("the program's download failed (HTTP %1): %2").arg(result.httpStatus).arg(result.message));
        programBest = std::min(programBest, seconds);
    }
    // Read before the hashing loops, whose buffer in this process could otherwise raise the peak
    // that is put down to the downloads.
    const long afterKiB = statusKiB("VmHWM");

    std::optional<double> opensslHashBest;
    QByteArray opensslSha256;
    for (int i = 0; i < runs; ++i) {
        // The time covers the whole openssl process, its start included.
        const Ran ran = runTool(openssl, {QStringLiteral("dgst"), QStringLiteral("-sha256"), downloaded});
        opensslSha256 = opensslDigest(ran.out);
        opensslHashBest = std::min(opensslHashBest.value_or(ran.seconds), ran.seconds);
    }

    double programHashBest = std::numeric_limits<double>::max();
    QByteArray programSha256;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        // Opening and reading the file are inside the timing, as they are for openssl.
        programSha256 = programDigest(downloaded);
        programHashBest = std::min(programHashBest, double(clock.nsecsElapsed()) / 1e9);
    }

    // Without curl the empty value carries through rate and ratio, so those rows show "-" and no
    // verdict instead of a figure made from nothing.
    const std::optional<double> curlRate =
        curlBest ? std::optional<double>(mibPerSecond(size, *curlBest)) : std::nullopt;
    const double programRate = mibPerSecond(size, programBest);
    const std::optional<double> downloadRatio =
        curlRate ? std::optional<double>(programRate / *curlRate) : std::nullopt;
    const double idleMiB = double(idleKiB) / 1024.0;
    const double afterMiB = double(afterKiB) / 1024.0;
    // Growth of the peak, not of current use: 61440 KiB before and 71680 KiB after are 60 and 70
    // MiB, a growth of 10 against the goal of 32.
    const double growthMiB = afterMiB - idleMiB;
    const double opensslRate = mibPerSecond(size, *opensslHashBest);
    const double programHashRate = mibPerSecond(size, programHashBest);
    const double hashRatio = programHashRate / opensslRate;
    // Both sides are hex text compared byte by byte, which is why the feed's digest was lowered to
    // small letters when it was read.
    const bool digestMatches = programSha256 == feedSha256;

    std::printf("\nUpdate installer, %d MiB over HTTPS from 127.0.0.1 (separate service process), best of %d\n\n",
                mib, runs);
    std::printf("%-36s %12s   %-8s\n", "", "value", "goal");
    row("download, curl (MiB/s)", curlRate);
    row("download, streamToFile (MiB/s)", programRate);
    row("  ratio program / curl", downloadRatio, ">= 0.9", verdict(downloadRatio, 0.9, true), 3);
    row("VmHWM idle, after feed (MiB)", idleMiB);
    row("VmHWM after downloads (MiB)", afterMiB);
    row("  growth (MiB)", growthMiB, "<= 32", verdict(growthMiB, 32, false));
    row("hash, openssl dgst (MiB/s)", opensslRate);
    row("hash, program Sha256 (MiB/s)", programHashRate);
    row("  ratio program / openssl", hashRatio, ">= 0.9", verdict(hashRatio, 0.9, true), 3);
    std::printf("%-36s %12s\n", "program digest = feed sha256", digestMatches ? "yes" : "NO");
    std::printf("%-36s %12s\n", "openssl digest = feed sha256", opensslSha256 == feedSha256 ? "yes" : "NO");
    if (!digestMatches) {
        std::fprintf(stderr, "update_download_bench: the program's digest %s differs from the feed's %s\n",
                     programSha256.constData(), feedSha256.constData());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The allocator as the program sets it up.
    kestrova::tuneAllocator();
    // Created outside the try block so that it outlives everything runBench makes: the network
    // manager and the child processes are gone before the application object is.
    QCoreApplication app(argc, argv);
    try {
        return runBench(app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "update_download_bench: %s\n", e.what());
        return 1;
    }
}
