// After a crash the next start says so once, in the workspace, with a button that opens the log
// folder; the start after that says nothing. The session is logged to the folder meanwhile.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/logging/log_file.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

const QString kNotice = QStringLiteral("Kestrova Studio 上次意外关闭，已在日志文件夹留下记录。");

QTemporaryDir& logRoot() {
    static QTemporaryDir dir;
    return dir;
}

class CrashNoticeTest : public ProgramTest {
protected:
    std::optional<QString> logFolder() const override { return logRoot().filePath(QStringLiteral("logs")); }

    // Signs in and collects what the workspace announced with a folder.
    QList<QVariantList> announcedOnSignIn() {
        QSignalSpy folderMessages(&router(), &AppRouter::folderMessageShown);
        signInThroughScreen();
        QTest::qWait(200);
        QList<QVariantList> shown;
        for (const auto& args : folderMessages) shown << args;
        return shown;
    }
};

TEST_F(CrashNoticeTest, ALeftRecordIsAnnouncedOnceWithItsFolder) {
    // What a crashed run left: started afresh, with the record still pending.
    started.app.reset();
    started.container.reset();
    started.window.reset();
    started.log.reset();
    QCoreApplication::processEvents();
    const QString folder = *logFolder();
    QFile pending(QDir(folder).filePath(QStringLiteral("crash.pending")));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.write("Kestrova Studio closed unexpectedly.\nreason: SIGSEGV (invalid memory access)\nlast log lines:\n");
    pending.close();
    SetUp();

    const auto shown = announcedOnSignIn();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].value(0).toString(), kNotice);
    EXPECT_EQ(shown[0].value(1).toString(), folder);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files).size(), 1);
    // The session so far is in the log file.
    AppLogger::instance().flush();
    QFile log(QDir(folder).filePath(LogFileWriter::fileName(0)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Bootstrapping Kestrova Studio: production"));
    EXPECT_TRUE(text.contains("closed unexpectedly")) << "the record's path is logged";

    // The next start has nothing to say.
    TearDown();
    SetUp();
    EXPECT_TRUE(announcedOnSignIn().isEmpty());
}

}  // namespace
}  // namespace kestrova::testkit
