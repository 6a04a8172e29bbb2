// A crash in a child process leaves a record next to the logs: the reason, the version, the
// crashing thread's stack naming the function that crashed, and the last log lines; the next start
// turns it into a named record once.
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <cstdint>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/logging/app_logger.h"
#include "core/logging/crash_records.h"

namespace kestrova::testkit {

// Named so that the record can be searched for them; never inlined, so each is a frame of its own.
[[gnu::noinline]] void kestrovaCrashProbeWritesNowhere() {
    // Not null: the undefined-behaviour sanitizer would stop a null store before it faults.
    volatile int* nowhere = reinterpret_cast<int*>(std::uintptr_t{64});
    *nowhere = 42;
}
[[gnu::noinline]] void kestrovaCrashProbeAborts() { std::abort(); }
[[gnu::noinline]] void failUpload() { throw std::runtime_error("upload of 桂花糕.png failed"); }
[[gnu::noinline]] void kestrovaCrashProbeThrowsUncaught() {
    // Across a noexcept boundary: std::terminate, as an exception no handler wants would.
    []() noexcept { failUpload(); }();
}

namespace {

struct CrashCase {
    const char* name;
    void (*crash)();
    const char* function;
    const char* reason;
};
inline void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class CrashRecordTest : public ::testing::TestWithParam<CrashCase> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder() const { return dir.filePath(QStringLiteral("logs")); }
    QTemporaryDir dir;
};

constexpr const char* kFolderVariable = "KESTROVA_CRASH_TEST_FOLDER";

// Any end but a normal one: the default action kills the child, a sanitizer's handler exits it.
bool endedAbnormally(int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }

TEST_P(CrashRecordTest, LeavesARecordNamingTheCrashingFunctionReportedOnce) {
    const CrashCase& c = GetParam();
    // The child runs this test again from the start, with a fixture of its own: the folder reaches
    // it through the environment.
    const bool parent = qEnvironmentVariableIsEmpty(kFolderVariable);
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    if (parent) {
        qputenv(kFolderVariable, folder().toUtf8());
        // Under AddressSanitizer the child leaves SIGSEGV to the program's own handler, as a
        // released build does.
        qputenv("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "handle_segv=0");
    }
    const auto unset = qScopeGuard([parent, sanitizer] {
        if (!parent) return;
        qunsetenv(kFolderVariable);
        if (sanitizer.isEmpty()) {
            qunsetenv("ASAN_OPTIONS");
        } else {
            qputenv("ASAN_OPTIONS", sanitizer);
        }
    });
    const QString logs = qEnvironmentVariable(kFolderVariable);
    EXPECT_EXIT(
        {
            installCrashHandlers(logs, QStringLiteral("0.3.2"));
            AppLogger::instance().setConsole(false);
            AppLogger::instance().info(QStringLiteral("saving 桂花糕 to the library"));
            AppLogger::instance().error(QStringLiteral("last words before the crash"));
            c.crash();
        },
        endedAbnormally, "");

    const std::optional<QString> record = collectCrashRecord(logs);
    ASSERT_TRUE(record) << "no record left";
    EXPECT_TRUE(QFileInfo(*record).fileName().startsWith(QStringLiteral("crash-")));
    QFile file(*record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("version: 0.3.2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("time: 20"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.function))) << "the stack does not name the crashing function:\n"
                                                            << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("saving 桂花糕 to the library"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("last words before the crash"))) << text.toStdString();
    // The crashing function is named above the code that called it.
    EXPECT_LT(text.indexOf(QString::fromUtf8(c.function)), text.indexOf(QStringLiteral("CrashRecordTest"))) << text.toStdString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions());

    // Reported once: nothing is pending any more.
    EXPECT_FALSE(collectCrashRecord(logs));
    EXPECT_EQ(QDir(logs).entryList({QStringLiteral("crash-*.txt")}, QDir::Files).size(), 1);
    EXPECT_EQ(QDir(logs).entryList({QStringLiteral("crash.pending*")}, QDir::Files).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashRecordTest,
    ::testing::Values(CrashCase{"wild_write", &kestrovaCrashProbeWritesNowhere, "kestrovaCrashProbeWritesNowhere",
                                "reason: SIGSEGV"},
                      CrashCase{"abort", &kestrovaCrashProbeAborts, "kestrovaCrashProbeAborts", "reason: SIGABRT"},
                      CrashCase{"uncaught_exception", &kestrovaCrashProbeThrowsUncaught, "kestrovaCrashProbeThrowsUncaught",
                                "reason: std::terminate: uncaught std::runtime_error: upload of 桂花糕.png failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrashRecords, NothingPendingGivesNothing) {
    QTemporaryDir dir;
    EXPECT_FALSE(collectCrashRecord(dir.path()));
    EXPECT_FALSE(collectCrashRecord(dir.filePath(QStringLiteral("no-such-folder"))));
}

TEST(CrashRecords, OnlyTheLatestRecordsStay) {
    QTemporaryDir dir;
    for (int i = 0; i < 14; ++i) {
        QFile old(dir.filePath(QStringLiteral("crash-20250101-0000%1.txt").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    QFile pending(dir.filePath(QStringLiteral("crash.pending")));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.write("Kestrova Studio closed unexpectedly.\nreason: SIGSEGV (invalid memory access)\nlast log lines:\n");
    pending.close();
    const auto record = collectCrashRecord(dir.path());
    ASSERT_TRUE(record);
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name);
    EXPECT_EQ(kept.size(), 10);
    EXPECT_TRUE(kept.contains(QFileInfo(*record).fileName()));
    EXPECT_FALSE(kept.contains(QStringLiteral("crash-20250101-000000.txt"))) << "the oldest should have gone";
}

}  // namespace
}  // namespace kestrova::testkit
