// Saving generated pictures: extensions we keep, names that are the same and creatable on every
// system and unique within a batch, and saves that never overwrite a file nor leave a broken one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

#include "data/domain/download_names.h"
#include "support/file_size_limit.h"

namespace kestrova {
namespace {

// Decodes the UTF-8 literals of the case tables, so the tables can hold plain char pointers with
// Chinese text.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// fileExtension ---------------------------------------------------------------------------------

struct ExtensionCase {
    const char* name;
    const char* fileName;
    const char* expected;
};
inline void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }

class FileExtensions : public ::testing::TestWithParam<ExtensionCase> {};

// The result carries no dot and is in lower case. It falls back to png whenever the part after the
// last dot is not an extension that is kept.
TEST_P(FileExtensions, AreOnesWeSaveElsePng) {
    const auto& c = GetParam();
    EXPECT_EQ(fileExtension(q(c.fileName)), q(c.expected));
}

// Only the last dot is looked at: x.tar.gz yields gz, which is not kept, hence png. A dot in first
// place starts a name and not an extension, so even .jpg gives png and not jpg.
INSTANTIATE_TEST_SUITE_P(
    LastDot, FileExtensions,
    ::testing::Values(ExtensionCase{"jpeg_in_lower_case", "x.JPEG", "jpeg"},
                      ExtensionCase{"webp", "x.webp", "webp"},
                      ExtensionCase{"jpg_mixed_case", "主图.JpG", "jpg"},
                      ExtensionCase{"only_the_last_dot_counts", "x.tar.gz", "png"},
                      ExtensionCase{"last_of_several_dots_is_kept", "a.b.Webp", "webp"},
                      ExtensionCase{"other_extension", "x.gif", "png"},
                      ExtensionCase{"no_dot", "noext", "png"},
                      ExtensionCase{"dot_first", ".hidden", "png"},
                      ExtensionCase{"dot_first_even_for_a_known_one", ".jpg", "png"},
                      ExtensionCase{"dot_last", "trailing.", "png"},
                      ExtensionCase{"empty", "", "png"}),
    [](const auto& info) { return std::string(info.param.name); });

// downloadFileName ------------------------------------------------------------------------------

struct DownloadNameCase {
    const char* name;
    const char* fileName;
    const char* ext;
    const char* expected;
};
inline void PrintTo(const DownloadNameCase& c, std::ostream* os) { *os << c.name; }

class DownloadNames : public ::testing::TestWithParam<DownloadNameCase> {};

// This function takes the extension from its caller and just makes sure that the name ends with
// it; characters and duplicates are left to uniqueDownloadFileName.
TEST_P(DownloadNames, EndWithTheExtension) {
    const auto& c = GetParam();
    EXPECT_EQ(downloadFileName(q(c.fileName), q(c.ext)), q(c.expected));
}

// A match needs the dot and ignores case: a.PNG stays as it is for png, but apng becomes apng.png.
// A different picture extension is not replaced, so a.jpg for png turns into a.jpg.png. Names that
// are blank after trimming get the default stem.
INSTANTIATE_TEST_SUITE_P(
    Trimmed, DownloadNames,
    ::testing::Values(DownloadNameCase{"kept_as_it_is_in_any_case", "a.PNG", "png", "a.PNG"},
                      DownloadNameCase{"trimmed", "  主图.jpeg \t", "jpeg", "主图.jpeg"},
                      DownloadNameCase{"other_extension_is_appended_to", "photo.gif", "png", "photo.gif.png"},
                      DownloadNameCase{"different_known_extension_is_no_match", "a.jpg", "png", "a.jpg.png"},
                      DownloadNameCase{"extension_without_dot_is_no_match", "apng", "png", "apng.png"},
                      DownloadNameCase{"blank", "  \t ", "jpg", "Kestrova商品图.jpg"},
                      DownloadNameCase{"empty", "", "webp", "Kestrova商品图.webp"}),
    [](const auto& info) { return std::string(info.param.name); });

// uniqueDownloadFileName ------------------------------------------------------------------------

// Names made one after another in one batch, sharing their used names.
struct BatchCase {
    const char* name;
    // Inputs in the order they are requested. The order matters, because an earlier name decides
    // the number a later one gets; expected runs parallel to it.
    QStringList fileNames;
    QStringList expected;
};
inline void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class UniqueDownloadNames : public ::testing::TestWithParam<BatchCase> {};

TEST_P(UniqueDownloadNames, AreSafeAndDistinct) {
    const auto& c = GetParam();
    // One set for the whole case: each call reads the names taken so far and adds its own, which
    // is how later calls learn of a clash.
    QSet<QString> used;
    QStringList made;
    for (const QString& fileName : c.fileNames) made << uniqueDownloadFileName(fileName, used);
    EXPECT_EQ(made, c.expected);
    // The set must hold exactly the lower-case forms of the names made. Storing them in lower case
    // is what lets Main.png block main.png, as the two are one file on systems that ignore case.
    QSet<QString> lowered;
    for (const QString& name : made) lowered.insert(name.toLower());
    EXPECT_EQ(used, lowered);
}

// Each of these characters is one UTF-16 unit but three bytes in UTF-8, so length in characters
// and length in bytes differ by a factor of three.
QString chinese(int count) { return QStringLiteral("图").repeated(count); }
QString xs(int count) { return QString(count, QLatin1Char('x')); }

// Cleaning comes before the clash check, so "" and " " both become the default name and the second
// is numbered. A number already in use is passed over: with x-2.png and x.png taken, the next
// x.png becomes x-3.png. Long stems are cut to leave room for number and extension: 236 + 4 gives
// 240 bytes, and 78 × 3 + 6 gives 240 for the numbered Chinese name. The literal with \x01 is
// split in two because a hex escape would otherwise swallow the following c as another digit.
INSTANTIATE_TEST_SUITE_P(
    Batches, UniqueDownloadNames,
    ::testing::Values(
        BatchCase{"same_name_twice", {q("主图.png"), q("主图.png")}, {q("主图.png"), q("主图-2.png")}},
        BatchCase{"same_name_three_times",
                  {q("主图.png"), q("主图.png"), q("主图.png")},
                  {q("主图.png"), q("主图-2.png"), q("主图-3.png")}},
        BatchCase{"names_differing_in_case_collide",
                  {q("Main.PNG"), q("main.png")},
                  {q("Main.png"), q("main-2.png")}},
        BatchCase{"numbered_name_taken_before",
                  {q("x-2.png"), q("x.png"), q("x.png")},
                  {q("x-2.png"), q("x.png"), q("x-3.png")}},
        BatchCase{"same_stem_other_extension_no_clash", {q("a.png"), q("a.jpg")}, {q("a.png"), q("a.jpg")}},
        BatchCase{"forbidden_characters_and_upper_extension", {q("商品:A?.JPG")}, {q("商品_A_.jpg")}},
        BatchCase{"every_forbidden_character",
                  {q("a\\b/c:d*e?f\"g<h>i|j.webp")},
                  {q("a_b_c_d_e_f_g_h_i_j.webp")}},
        BatchCase{"slashes_cannot_climb_folders", {q("../../etc/x.png")}, {q(".._.._etc_x.png")}},
        BatchCase{"control_characters", {q("a\tb\x01" "c.png")}, {q("a_b_c.png")}},
        BatchCase{"other_extension_kept_in_the_name", {q("photo.gif")}, {q("photo.gif.png")}},
        BatchCase{"no_extension", {q("poster")}, {q("poster.png")}},
        BatchCase{"leading_dot", {q(".hidden")}, {q(".hidden.png")}},
        BatchCase{"blank", {q("   ")}, {q("Kestrova商品图.png")}},
        BatchCase{"blank_twice", {q(""), q(" ")}, {q("Kestrova商品图.png"), q("Kestrova商品图-2.png")}},
        BatchCase{"upper_case_png", {q("a.PNG")}, {q("a.png")}},
        BatchCase{"upper_case_jpeg", {q("x.JPEG")}, {q("x.jpeg")}},
        BatchCase{"surrounding_spaces", {q("  主图.png  ")}, {q("主图.png")}},
        BatchCase{"space_after_the_extension", {q("a.jpg ")}, {q("a.jpg")}},
        BatchCase{"trailing_dot", {q("report.")}, {q("report.png")}},
        BatchCase{"stem_trailing_dots_and_spaces", {q("banner . .jpg")}, {q("banner.jpg")}},
        BatchCase{"only_dots", {q("...")}, {q("Kestrova商品图.png")}},
        BatchCase{"only_the_extension",
                  {q(".png"), q(". .png")},
                  {q("Kestrova商品图.png"), q("Kestrova商品图-2.png")}},
        BatchCase{"device_name", {q("CON.png")}, {q("_CON.png")}},
        BatchCase{"device_name_any_case", {q("com1.JPG")}, {q("_com1.jpg")}},
        BatchCase{"device_name_without_extension", {q("nul")}, {q("_nul.png")}},
        BatchCase{"device_name_before_spaces", {q("Aux .webp")}, {q("_Aux.webp")}},
        BatchCase{"device_name_before_another_dot", {q("prn.v2.png")}, {q("_prn.v2.png")}},
        BatchCase{"device_name_numbered", {q("CON.png"), q("con.png")}, {q("_CON.png"), q("_con-2.png")}},
        BatchCase{"longer_name_is_no_device", {q("CONSOLE.png")}, {q("CONSOLE.png")}},
        BatchCase{"long_name_keeps_its_extension",
                  {xs(300) + QStringLiteral(".jpg")},
                  {xs(236) + QStringLiteral(".jpg")}},
        // 3 UTF-8 bytes each: the byte limit of POSIX systems is the tighter one.
        BatchCase{"long_chinese_name_fits_in_bytes",
                  {chinese(100) + QStringLiteral(".png"), chinese(100) + QStringLiteral(".png")},
                  {chinese(78) + QStringLiteral(".png"), chinese(78) + QStringLiteral("-2.png")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UniqueDownloadNamesTest, NamesUsedBeforeTheBatchAreAvoided) {
    // Names seeded by the caller must be in lower case, since that is the form compared against.
    QSet<QString> used = {QStringLiteral("主图.png")};
    EXPECT_EQ(uniqueDownloadFileName(QStringLiteral("主图.PNG"), used), QStringLiteral("主图-2.png"));
    EXPECT_TRUE(used.contains(QStringLiteral("主图-2.png")));
}

// saveDownloadedFile ----------------------------------------------------------------------------

class SaveDownloadedFileTest : public ::testing::Test {
protected:
    QString pathOf(const QString& name) const { return folder.filePath(name); }
    // Returns void because the ASSERT macros need that. The file is closed when the local QFile
    // goes out of scope, so the bytes are on disk before the test goes on.
    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray contentOf(const QString& name) const {
        QFile file(pathOf(name));
        // A marker instead of an empty array keeps a file that is absent apart from one that
        // exists with no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Lists hidden entries as well, so a leftover temporary file with a leading dot would show up.
    // Sorting makes the result comparable whatever order the file system returns.
    QStringList entries() const {
        QStringList names =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    // A fresh folder for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir folder;
    // The length is given explicitly because the bytes contain zeros; without it the array would
    // end at the first one, after 8 bytes instead of 16. The bytes also include both \r and \n, so
    // a write in text mode that converts line ends would be noticed.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
};

TEST_F(SaveDownloadedFileTest, WritesAllBytesUnderTheName) {
    const SaveResult saved = saveDownloadedFile(folder.path(), QStringLiteral("主图.png"), picture);
    ASSERT_TRUE(saved.ok()) << saved.errorText.toStdString();
    EXPECT_EQ(saved.path, joinPath(folder.path(), QStringLiteral("主图.png")));
    EXPECT_EQ(contentOf(QStringLiteral("主图.png")), picture);
}

// With the plain name and -2 both taken, the search has to go on to -3. The returned path is the
// only way a caller learns which name was used.
TEST_F(SaveDownloadedFileTest, SkipsTakenNamesAndLeavesThemAlone) {
    put(QStringLiteral("主图.png"), "first");
    put(QStringLiteral("主图-2.png"), "second");
    const SaveResult saved = saveDownloadedFile(folder.path(), QStringLiteral("主图.png"), picture);
    ASSERT_TRUE(saved.ok()) << saved.errorText.toStdString();
    EXPECT_EQ(saved.path, joinPath(folder.path(), QStringLiteral("主图-3.png")));
    EXPECT_EQ(contentOf(QStringLiteral("主图.png")), "first");
    EXPECT_EQ(contentOf(QStringLiteral("主图-2.png")), "second");
    EXPECT_EQ(contentOf(QStringLiteral("主图-3.png")), picture);
}

// The number goes between stem and extension, and the numbered name gets the extension in lower
// case: a.JPG is taken, so the copy is a-2.jpg and not a.JPG-2.jpg.
TEST_F(SaveDownloadedFileTest, NumbersBeforeTheExtensionInAnyCase) {
    put(QStringLiteral("a.JPG"), "first");
    const SaveResult saved = saveDownloadedFile(folder.path(), QStringLiteral("a.JPG"), picture);
    ASSERT_TRUE(saved.ok()) << saved.errorText.toStdString();
    EXPECT_EQ(saved.path, joinPath(folder.path(), QStringLiteral("a-2.jpg")));
    EXPECT_EQ(contentOf(QStringLiteral("a.JPG")), "first");
}

TEST_F(SaveDownloadedFileTest, AFolderUnderTheNameIsTakenToo) {
    // A folder cannot be opened as a file, so the name has to count as taken and be numbered, not
    // reported as a failure.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("x.png")));
    const SaveResult saved = saveDownloadedFile(folder.path(), QStringLiteral("x.png"), picture);
    ASSERT_TRUE(saved.ok()) << saved.errorText.toStdString();
    EXPECT_EQ(saved.path, joinPath(folder.path(), QStringLiteral("x-2.png")));
    EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("x.png"))).isDir());
}

TEST_F(SaveDownloadedFileTest, AMissingFolderIsNotCreated) {
    const QString missing = pathOf(QStringLiteral("missing"));
    const SaveResult saved = saveDownloadedFile(missing, QStringLiteral("a.png"), picture);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.errorText, cannotCreateFileText());
    EXPECT_TRUE(saved.path.isEmpty());
    // An empty listing shows that neither the missing folder nor a stray file was made next to it.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char(' ')).toStdString();
}

// Fails even for root, who may write into any folder.
TEST_F(SaveDownloadedFileTest, AFolderThatIsAFileFails) {
    // A regular file stands where the folder should be, so no entry can be created beneath it
    // whatever the permissions are.
    put(QStringLiteral("plain"), "not a folder");
    const SaveResult saved =
        saveDownloadedFile(pathOf(QStringLiteral("plain")), QStringLiteral("a.png"), picture);
    EXPECT_EQ(saved.errorText, cannotCreateFileText());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("plain")});
}

#ifdef Q_OS_UNIX
TEST_F(SaveDownloadedFileTest, AReadOnlyFolderFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const QString locked = pathOf(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("locked")));
    // Reading and entering stay allowed and only the write bits are missing, so the failure comes
    // from creating the file and not from reaching the folder.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const SaveResult saved = saveDownloadedFile(locked, QStringLiteral("a.png"), picture);
    // Write permission is given back before the checks, so that the temporary folder can be
    // cleaned up even if a file was left inside.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(saved.errorText, cannotCreateFileText());
    EXPECT_TRUE(QDir(locked).isEmpty());
}
#endif

// Ties the two functions together on the real file system: uncut, the name would take 304 bytes,
// above the usual limit of 255; cut to 78 characters it takes 238.
TEST_F(SaveDownloadedFileTest, ALongChineseNameIsCreatableHere) {
    QSet<QString> used;
    const QString name = uniqueDownloadFileName(chinese(100) + QStringLiteral(".png"), used);
    const SaveResult saved = saveDownloadedFile(folder.path(), name, picture);
    ASSERT_TRUE(saved.ok()) << saved.errorText.toStdString();
    EXPECT_EQ(contentOf(name), picture);
}

#ifdef Q_OS_LINUX
// A write that fails part-way, as on a full disk.
TEST_F(SaveDownloadedFileTest, AFailedWriteLeavesNoFile) {
    // The name is taken beforehand, so the failing save must aim at another name, and cleaning up
    // after it must not touch this file.
    put(QStringLiteral("x.png"), "kept");
    SaveResult saved;
    {
        // The inner block ends the life of the limit before the checks below read files and
        // report. The data is 256 KiB against a limit of 64 KiB, so the save starts normally and
        // fails on the way.
        testkit::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.active());
        saved = saveDownloadedFile(folder.path(), QStringLiteral("x.png"), QByteArray(256 * 1024, 'z'));
    }
    EXPECT_EQ(saved.errorText, writeFileFailedText());
    EXPECT_TRUE(saved.path.isEmpty());
    // Neither a cut-off x-2.png nor a temporary file may remain beside the file that was there
    // before.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("x.png")});
    EXPECT_EQ(contentOf(QStringLiteral("x.png")), "kept");
}
#endif

}  // namespace
}  // namespace kestrova
