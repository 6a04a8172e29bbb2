// Saving files: names every system accepts, unique names claimed without overwriting anything,
// and failed writes that leave neither a partial file nor a damaged original.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/platform/safe_files.h"
#include "support/file_size_limit.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

const QString kFallback = QStringLiteral("未命名");

// Input and expected are QString, not const char*, because some rows are computed and one contains
// a NUL that would end a C string early.
struct NameCase {
    const char* name;
    FileNameRules rules;
    QString input;
    QString expected;
};
// gtest finds this function through the argument's namespace, so it must stay in the same
// namespace as NameCase.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class SanitizedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizedNames, AreCreatableOnTheirSystem) {
    const auto& c = GetParam();
    EXPECT_EQ(sanitizeFileName(c.input, c.rules, kFallback), c.expected);
}

constexpr auto win = FileNameRules::windows;
constexpr auto posix = FileNameRules::posix;
// Takes a string as its unit because 😀 is two UTF-16 units, which the QString(count, character)
// constructor cannot repeat.
QString repeated(const QString& unit, int times) { return unit.repeated(times); }

// The long rows meet at a limit of 240, counted in UTF-16 units for windows and UTF-8 bytes for
// posix. On windows 236 x plus .png is 240, and 70 😀 need only 144. On posix 78 图 of 3 bytes plus
// .png make 238, as one more would give 241, and 59 😀 of 4 bytes make exactly 240. The
// 101-character tail after the dot is not kept as an extension, so that name is simply cut: 200 +
// 1 + 39. The literal "\x01" "c.png" is split because the escape would otherwise swallow the c.
INSTANTIATE_TEST_SUITE_P(
    Rules, SanitizedNames,
    ::testing::Values(
        NameCase{"windows_device_name", win, QStringLiteral("CON"), QStringLiteral("_CON")},
        NameCase{"windows_device_name_any_case_with_extension", win, QStringLiteral("con.txt"), QStringLiteral("_con.txt")},
        NameCase{"windows_device_name_with_two_extensions", win, QStringLiteral("Com9.tar.gz"), QStringLiteral("_Com9.tar.gz")},
        NameCase{"windows_device_name_before_spaces", win, QStringLiteral("lpt1 .png"), QStringLiteral("_lpt1 .png")},
        NameCase{"windows_device_name_after_trailing_dots_go", win, QStringLiteral("nul. ."), QStringLiteral("_nul")},
        NameCase{"windows_longer_names_are_not_devices", win, QStringLiteral("CONSOLE.txt"), QStringLiteral("CONSOLE.txt")},
        NameCase{"windows_com10_is_not_a_device", win, QStringLiteral("COM10.png"), QStringLiteral("COM10.png")},
        NameCase{"windows_com0_is_not_a_device", win, QStringLiteral("com0"), QStringLiteral("com0")},
        NameCase{"windows_trailing_dots_and_spaces", win, QStringLiteral("主图 . . "), QStringLiteral("主图")},
        NameCase{"windows_forbidden_characters", win, QStringLiteral("a<b>c:d\"e/f\\g|h?i*j.png"),
                 QStringLiteral("a_b_c_d_e_f_g_h_i_j.png")},
        NameCase{"windows_control_characters", win, QStringLiteral("a\tb\x01" "c.png"), QStringLiteral("a_b_c.png")},
        NameCase{"windows_only_dots", win, QStringLiteral("..."), kFallback},
        NameCase{"windows_empty", win, QString(), kFallback},
        NameCase{"windows_counts_utf16_units", win, repeated(QStringLiteral("😀"), 70) + QStringLiteral(".png"),
                 repeated(QStringLiteral("😀"), 70) + QStringLiteral(".png")},
        NameCase{"windows_long_name_keeps_extension", win, QString(300, QLatin1Char('x')) + QStringLiteral(".png"),
                 QString(236, QLatin1Char('x')) + QStringLiteral(".png")},
        NameCase{"posix_keeps_what_windows_forbids", posix, QStringLiteral("a<b>:c?*|.png"), QStringLiteral("a<b>:c?*|.png")},
        NameCase{"posix_keeps_device_names", posix, QStringLiteral("CON.txt"), QStringLiteral("CON.txt")},
        NameCase{"posix_keeps_trailing_dot", posix, QStringLiteral("name."), QStringLiteral("name.")},
        NameCase{"posix_slash_cannot_climb_folders", posix, QStringLiteral("../etc/passwd"), QStringLiteral(".._etc_passwd")},
        NameCase{"posix_nul", posix, QStringView(u"a\0b", 3).toString(), QStringLiteral("a_b")},
        NameCase{"posix_dot", posix, QStringLiteral("."), kFallback},
        NameCase{"posix_dot_dot", posix, QStringLiteral(".."), kFallback},
        NameCase{"posix_empty", posix, QString(), kFallback},
        NameCase{"posix_counts_utf8_bytes", posix, repeated(QStringLiteral("图"), 100) + QStringLiteral(".png"),
                 repeated(QStringLiteral("图"), 78) + QStringLiteral(".png")},
        NameCase{"posix_cuts_between_characters", posix, repeated(QStringLiteral("😀"), 70) + QStringLiteral(".png"),
                 repeated(QStringLiteral("😀"), 59) + QStringLiteral(".png")},
        NameCase{"posix_long_dotted_title_is_no_extension", posix,
                 QString(200, QLatin1Char('a')) + QStringLiteral(".") + QString(100, QLatin1Char('b')),
                 QString(200, QLatin1Char('a')) + QStringLiteral(".") + QString(39, QLatin1Char('b'))}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberedCase {
    const char* name;
    const char* fileName;
    // Attempt number: 0 returns the name unchanged, and a higher one goes in as -n before the last
    // extension. A dot at the very start does not count as one, so .env with 1 gives .env-1.
    int n;
    const char* expected;
};
void PrintTo(const NumberedCase& c, std::ostream* os) { *os << c.name; }

class NumberedNames : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedNames, KeepTheExtension) {
    const auto& c = GetParam();
    EXPECT_EQ(numberedFileName(QString::fromUtf8(c.fileName), c.n), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Suffixes, NumberedNames,
    ::testing::Values(NumberedCase{"first_try_is_the_name", "a.png", 0, "a.png"},
                      NumberedCase{"number_before_extension", "a.png", 1, "a-1.png"},
                      NumberedCase{"last_extension_only", "archive.tar.gz", 2, "archive.tar-2.gz"},
                      NumberedCase{"leading_dot_is_no_extension", ".env", 1, ".env-1"},
                      NumberedCase{"no_extension", "README", 3, "README-3"},
                      NumberedCase{"chinese_name", "主图.jpg", 12, "主图-12.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// gtest builds a new fixture for each test, so every test starts with its own empty temporary
// folder, which QTemporaryDir removes at the end.
class SafeFilesTest : public ::testing::Test {
protected:
    QString pathOf(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // A failed ASSERT here returns from put only, not from the calling test, though the test is
    // still marked as failed. The file is flushed and closed when it leaves scope, so the code
    // under test sees the full bytes.
    void put(const char* name, const QByteArray& bytes) const {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The <missing> marker keeps a file that cannot be opened apart from an empty one, for which
    // readAll returns no bytes.
    QByteArray contentOf(const char* name) const {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden files must be listed: .._escape.png starts with a dot, and a leftover temporary file
    // might too. Folders are left out.
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }

    QTemporaryDir folder;
};

TEST_F(SafeFilesTest, UniqueNameSkipsTakenNamesAndLeavesThemAlone) {
    put("a.png", "first");
    put("a-1.png", "second");
    // Attempts 0 and 1 give a.png and a-1.png, which are both taken, so the third try, a-2.png, is
    // claimed. All three contents are read back to show that the search for a name changed
    // nothing.
    const SaveResult saved = saveNewFile(folder.path(), QStringLiteral("a.png"), "third");
    ASSERT_TRUE(saved.ok()) << saved.errorText.toStdString();
    // The result reports its path with native separators, so the expected path has to be converted
    // before comparing.
    EXPECT_EQ(saved.path, QDir::toNativeSeparators(pathOf("a-2.png")));
    EXPECT_EQ(contentOf("a.png"), "first");
    EXPECT_EQ(contentOf("a-1.png"), "second");
    EXPECT_EQ(contentOf("a-2.png"), "third");
}

TEST_F(SafeFilesTest, ANameThatIsAFolderIsTakenToo) {
    // A folder blocks the name just as a file does, so attempt 0 fails and the numbering moves on
    // to a-1.png.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("a.png")));
    NewFile created = createUniqueFile(folder.path(), QStringLiteral("a.png"));
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created.path, QDir::toNativeSeparators(pathOf("a-1.png")));
}

TEST_F(SafeFilesTest, UniqueNamesAreSanitizedSoTheyStayInTheFolder) {
    const SaveResult saved = saveNewFile(folder.path(), QStringLiteral("../escape.png"), "x");
    ASSERT_TRUE(saved.ok());
    // The slash became an underscore, leaving one flat name. Had it kept its meaning, the file
    // would be in the parent folder and this listing would be empty.
    EXPECT_EQ(entries(), QStringList{QStringLiteral(".._escape.png")});
}

TEST_F(SafeFilesTest, CreateNewFileNeverOpensAnExistingFile) {
    put("kept.txt", "original");
    NewFile created = createNewFile(pathOf("kept.txt"));
    // The caller can tell a taken name from a location that cannot be written, and gets no file
    // object to write to by mistake.
    EXPECT_EQ(created.failure, NewFile::Failure::alreadyExists);
    EXPECT_EQ(created.file, nullptr);
    EXPECT_EQ(contentOf("kept.txt"), "original");
}

TEST_F(SafeFilesTest, ReplaceWritesOverTheChosenFile) {
    put("chosen.png", "old picture");
    const SaveResult saved = replaceFile(pathOf("chosen.png"), "new picture");
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(contentOf("chosen.png"), "new picture");
    // Comparing the whole listing also shows that replacing leaves no helper file beside the
    // chosen one.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("chosen.png")});
}

// A place a file cannot be created: its "folder" is a regular file (root may write anywhere else).
TEST_F(SafeFilesTest, NoFileWhereTheFolderIsAFile) {
    put("plain", "not a folder");
    // The parent of this path is the regular file plain, so the system refuses to create anything
    // below it whatever rights the user has.
    const QString inside = pathOf("plain") + QStringLiteral("/sub");
    const SaveResult saved = saveNewFile(inside, QStringLiteral("a.png"), "x");
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.errorText, cannotCreateFileText());
    // All three entry points must report the failure: saveNewFile with the text for a file that
    // cannot be created, createNewFile with cannotCreate and not alreadyExists, and replaceFile
    // with a result that is not ok.
    EXPECT_EQ(createNewFile(inside + QStringLiteral("/a.png")).failure, NewFile::Failure::cannotCreate);
    EXPECT_FALSE(replaceFile(inside + QStringLiteral("/a.png"), "x").ok());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("plain")});
}

#ifdef Q_OS_LINUX
// Writes that fail part-way, as on a full disk.
class FailingWrites : public SafeFilesTest {
protected:
    // 256 KiB is four times the 64 KiB limit used below, so these writes cannot complete while the
    // limit holds.
    const QByteArray bigger = QByteArray(256 * 1024, 'z');
};

TEST_F(FailingWrites, LeaveNoPartialNewFile) {
    // Declared outside the inner block so that the result outlives the limit, which is destroyed
    // before the checks run.
    SaveResult saved;
    {
        testkit::FileSizeLimit limit(64 * 1024);
        // Without an active limit the write would succeed and the test would say nothing about
        // failures, so it stops here.
        ASSERT_TRUE(limit.active());
        saved = saveNewFile(folder.path(), QStringLiteral("big.bin"), bigger);
    }
    EXPECT_FALSE(saved.ok());
    // The file could be created and only the writing failed, hence a different text from the one
    // in NoFileWhereTheFolderIsAFile.
    EXPECT_EQ(saved.errorText, writeFileFailedText());
    // The name had been claimed before the write broke off, so the partial file must be removed
    // again; on failure the message lists what was left behind.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char(' ')).toStdString();
}

TEST_F(FailingWrites, KeepTheReplacedFileWhole) {
    put("chosen.bin", "old content");
    SaveResult saved;
    {
        testkit::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        saved = replaceFile(pathOf("chosen.bin"), bigger);
    }
    EXPECT_FALSE(saved.ok());
    // The old bytes must survive in full, which rules out truncating chosen.bin before the new
    // content is completely written.
    EXPECT_EQ(contentOf("chosen.bin"), "old content");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("chosen.bin")});
}
#endif

}  // namespace
}  // namespace kestrova
