// The log file: lines arrive in order, the set of files stays bounded however much is written,
// nothing is lost on the way out, and only the owner can read them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/logging/app_logger.h"
#include "core/logging/log_file.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

// The newline after the last line makes `split` return one empty string too many, which is
// dropped. A file that can't be opened gives an empty list, so a missing file and an empty one
// look alike to the caller.
QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

struct RotationCase {
    const char* name;
    LogRotation rotation;
    int lines;
    int expectedFiles;
};
inline void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class LogRotationTest : public ::testing::TestWithParam<RotationCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(LogRotationTest, KeepsTheSetNumberOfFilesEachWithinItsSize) {
    ASSERT_TRUE(dir.isValid());
    const RotationCase& c = GetParam();
    const QString folder = dir.filePath(QStringLiteral("logs"));
    {
        // The inner scope destroys the writer before the folder is read. Nothing calls `flush`
        // here, so the test also relies on the destructor getting the last lines out.
        LogFileWriter writer(folder, c.rotation);
        for (int i = 0; i < c.lines; ++i) writer.append(QStringLiteral("line %1 ").arg(i, 6, 10, QLatin1Char('0')).toUtf8() + QByteArray(90, 'x'));
    }
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), c.expectedFiles) << files.join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < c.expectedFiles; ++i) {
        // With the count checked above, finding each name from 0 up means there is no gap in the
        // numbering and no stray file.
        ASSERT_TRUE(files.contains(LogFileWriter::fileName(i))) << i;
        EXPECT_LE(QFileInfo(QDir(folder).filePath(LogFileWriter::fileName(i))).size(), c.rotation.maxBytes);
    }
    // Read oldest to newest: the newest lines, in the order written, with nothing missing between.
    QStringList all;
    // File 0 is the newest, so counting down from the highest index puts the lines back in writing
    // order.
    for (int i = c.expectedFiles - 1; i >= 0; --i) all << linesOf(QDir(folder).filePath(LogFileWriter::fileName(i)));
    ASSERT_FALSE(all.isEmpty());
    EXPECT_TRUE(all.last().startsWith(QStringLiteral("line %1").arg(c.lines - 1, 6, 10, QLatin1Char('0'))));
    // Rotation may have dropped the oldest lines, so the first number left is taken as the start,
    // not assumed to be 0. From there each line must be one higher than the line before.
    const int first = all.first().mid(5, 6).toInt();
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].mid(5, 6).toInt(), first + i) << "a line went missing or moved";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogRotationTest,
    ::testing::Values(
        // 100-byte lines: 10 fit in a 1000-byte file.
        RotationCase{"below_the_limit_one_file", LogRotation{1000, 5}, 9, 1},
        RotationCase{"three_files_in_use", LogRotation{1000, 5}, 25, 3},
        RotationCase{"many_rotations_keep_five", LogRotation{1000, 5}, 400, 5},
        RotationCase{"a_single_file_starts_again", LogRotation{1000, 1}, 35, 1},
        RotationCase{"two_megabyte_files", LogRotation{}, 60000, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogFile, FilesAndFolderAreTheOwnersAlone) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    {
        // Twenty 60-byte lines are 1200 bytes, twice what three 200-byte files hold, so files made
        // by rotation are checked along with the first.
        LogFileWriter writer(folder, LogRotation{200, 3});
        for (int i = 0; i < 20; ++i) writer.append(QByteArray(60, 'a'));
    }
    // Masking with these bits leaves out the owner's own rights; anything left over is access for
    // group or others.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile(folder).permissions() & others, QFileDevice::Permissions()) << "folder open to others";
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        EXPECT_EQ(QFile(QDir(folder).filePath(name)).permissions() & others, QFileDevice::Permissions()) << name.toStdString();
    }
}

TEST(LogFile, AnAttachedFileGetsEveryRecordEvenWhileASinkReplacesTheConsole) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    {
        LogFileAttachment attachment(std::make_shared<LogFileWriter>(folder), true);
        // Created after the attachment, so both are in place for the three records: the capture
        // must count three and the file must hold the same three.
        LogCapture capture;
        AppLogger::instance().info(QStringLiteral("started"));
        AppLogger::instance().error(QStringLiteral("上传失败"));
        AppLogger::instance().debug(QStringLiteral("HTTP 200 studio/projects"));
        EXPECT_EQ(capture.lines().size(), 3);
        // The attachment still has the writer open, so the lines are flushed before the file is
        // read from outside.
        AppLogger::instance().flush();
        const QStringList lines = linesOf(QDir(folder).filePath(LogFileWriter::fileName(0)));
        ASSERT_EQ(lines.size(), 3);
        // Level names are padded to five characters, hence two spaces after INFO and one after
        // ERROR. `endsWith` leaves whatever stands before the level unchecked.
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" INFO  started")));
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" ERROR 上传失败")));
        EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" DEBUG HTTP 200 studio/projects")));
    }
    // Detached: later records do not reach the file.
    const bool console = AppLogger::instance().setConsole(false);
    // Written with the console switched off, to keep it out of the test output; the earlier
    // setting is put back afterwards.
    AppLogger::instance().info(QStringLiteral("after"));
    AppLogger::instance().setConsole(console);
    EXPECT_EQ(linesOf(QDir(folder).filePath(LogFileWriter::fileName(0))).size(), 3);
}

TEST(LogFile, LinesFromManyThreadsAllArrive) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("logs"));
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    {
        // 2000 lines of at most six bytes, such as "3:499" and its newline, come to under 12,000
        // bytes. That is far below the 1 MiB limit, so nothing rotates and file 0 must hold them
        // all.
        LogFileWriter writer(folder, LogRotation{1 << 20, 2});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&writer, t] {
                for (int i = 0; i < kEach; ++i) writer.append(QByteArray::number(t) + ':' + QByteArray::number(i));
            });
        }
        for (auto& thread : threads) thread.join();
        writer.flush();
        // Only the number of lines is checked: the threads may interleave in any order, but a lost
        // line or two run together would change the count.
        EXPECT_EQ(linesOf(QDir(folder).filePath(LogFileWriter::fileName(0))).size(), kThreads * kEach);
    }
}

}  // namespace
}  // namespace kestrova::testkit
