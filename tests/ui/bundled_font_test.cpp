// The program's own font: it holds every character of the program's texts in both weights, the
// sign-in screen is drawn with it, and a character it lacks still shows through the system's font.
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QResource>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <set>

#include "app/theme/bundled_fonts.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

const QString kFamily = QString::fromLatin1(kBundledFontFamily);

// Every character of the translation file's Chinese sources and English translations.
std::set<char32_t> translationCharacters() {
    QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../translations/kestrova_en.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader reader(&file);
    std::set<char32_t> characters;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = reader.name();
        if (name != u"source" && name != u"translation" && name != u"numerusform") continue;
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        for (char32_t c : text.toUcs4()) {
            if (QChar::category(c) != QChar::Other_Control) characters.insert(c);
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return characters;
}

QRawFont bundledFace(const QString& path) {
    const QResource resource(path);
    return QRawFont(QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())), 16);
}

// The families a text is drawn with: one per glyph run, with the glyphs that were not found.
struct Drawn {
    QStringList families;
    int missingGlyphs = 0;
};
Drawn drawnWith(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {}
    layout.endLayout();
    Drawn drawn;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        drawn.families << run.rawFont().familyName();
        for (quint32 glyph : run.glyphIndexes()) drawn.missingGlyphs += glyph == 0 ? 1 : 0;
    }
    return drawn;
}

class BundledFaceTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BundledFaceTest, HoldsEveryCharacterOfTheProgramsTexts) {
    const QString path = QString::fromLatin1(":/assets/fonts/") + QString::fromLatin1(GetParam());
    ASSERT_TRUE(bundledFontFiles().contains(path));
    const QResource resource(path);
    ASSERT_TRUE(resource.isValid());
    // Kept uncompressed, so the program reads it in place.
    EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
    const QRawFont face = bundledFace(path);
    ASSERT_TRUE(face.isValid());
    EXPECT_EQ(face.familyName().toStdString(), kFamily.toStdString());
    const std::set<char32_t> characters = translationCharacters();
    ASSERT_GT(characters.size(), 500u);
    QString missing;
    for (char32_t c : characters) {
        if (!face.supportsCharacter(c)) missing += QString::fromUcs4(&c, 1);
    }
    EXPECT_TRUE(missing.isEmpty()) << "characters of the program's texts the font lacks (run scripts/make-font.py): "
                                   << missing.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Weights, BundledFaceTest, ::testing::Values("KestrovaSans-Regular.otf", "KestrovaSans-Bold.otf"),
                         [](const auto& info) { return std::string(QByteArray(info.param).split('-').last().split('.').first()); });

// Which of the wanted families the program asks for: those the machine has, in the wanted order.
struct FamiliesCase {
    const char* name;
    QStringList wanted;
    QStringList installed;
    QStringList expected;
};

void PrintTo(const FamiliesCase& c, std::ostream* os) { *os << c.name; }

class InstalledFamiliesTest : public ::testing::TestWithParam<FamiliesCase> {};

TEST_P(InstalledFamiliesTest, KeepsTheWantedOrderOfWhatIsThere) {
    const FamiliesCase& c = GetParam();
    EXPECT_EQ(installedFamilies(c.wanted, c.installed).join(u',').toStdString(), c.expected.join(u',').toStdString());
}

const QStringList kWanted = {QStringLiteral("PingFang SC"), QStringLiteral("Microsoft YaHei"), QStringLiteral("Kestrova Sans"),
                             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")};

INSTANTIATE_TEST_SUITE_P(
    Machines, InstalledFamiliesTest,
    ::testing::Values(
        FamiliesCase{"Linux", kWanted, {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Kestrova Sans")},
                     {QStringLiteral("Kestrova Sans"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")}},
        FamiliesCase{"DesktopFontFirst", kWanted, {QStringLiteral("Kestrova Sans"), QStringLiteral("PingFang SC")},
                     {QStringLiteral("PingFang SC"), QStringLiteral("Kestrova Sans"), QStringLiteral("sans-serif")}},
        // Font names match in any case, as fontconfig matches them.
        FamiliesCase{"OtherCase", kWanted, {QStringLiteral("microsoft yahei")},
                     {QStringLiteral("Microsoft YaHei"), QStringLiteral("sans-serif")}},
        // A family two foundries make is listed with its foundry.
        FamiliesCase{"WithFoundry", kWanted, {QStringLiteral("Noto Sans CJK SC [GOOG]"), QStringLiteral("Noto Sans CJK SC [ADBO]")},
                     {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")}},
        // Nothing to choose from (no font list yet): the wanted list as it is.
        FamiliesCase{"NothingInstalled", {QStringLiteral("PingFang SC"), QStringLiteral("Kestrova Sans")}, {},
                     {QStringLiteral("PingFang SC"), QStringLiteral("Kestrova Sans")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The program as started: the sign-in screen's texts, regular and bold, are drawn with the
// program's font, and a rare character of a user's name falls back to the system's.
class BundledFontInProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(QTest::qWaitFor([&] { return item("phoneField") != nullptr; }, 10000));
    }
    static void collectTexts(QQuickItem* from, QList<QQuickItem*>& texts) {
        if (from->isVisible() && from->inherits("QQuickText") && !from->property("text").toString().trimmed().isEmpty()) {
            texts << from;
        }
        for (QQuickItem* child : from->childItems()) collectTexts(child, texts);
    }
};

TEST_F(BundledFontInProgramTest, SignInScreenIsDrawnWithIt) {
    QList<QQuickItem*> texts;
    collectTexts(started.window->contentItem(), texts);
    ASSERT_GT(texts.size(), 3);
    bool sawBold = false;
    bool sawRegular = false;
    for (QQuickItem* text : texts) {
        const auto font = text->property("font").value<QFont>();
        const QString shown = text->property("text").toString();
        const Drawn drawn = drawnWith(font, shown);
        SCOPED_TRACE(shown.toStdString());
        EXPECT_EQ(drawn.missingGlyphs, 0);
        for (const QString& family : drawn.families) EXPECT_EQ(family.toStdString(), kFamily.toStdString());
        (font.weight() >= QFont::DemiBold ? sawBold : sawRegular) = true;
    }
    EXPECT_TRUE(sawBold);
    EXPECT_TRUE(sawRegular);
}

// Texts ask only for families the machine has, in the program's order.
TEST_F(BundledFontInProgramTest, TextsAskForInstalledFamiliesOnly) {
    const QStringList asked = QGuiApplication::font().families();
    EXPECT_EQ(asked.join(u',').toStdString(), installedFamilies(programFontFamilies(), QFontDatabase::families()).join(u',').toStdString());
    EXPECT_TRUE(asked.contains(kFamily));
}

TEST_F(BundledFontInProgramTest, ACharacterItLacksShowsThroughTheSystemFont) {
    // 龘 is outside GB 2312; the font does not hold it, the system's Noto Sans CJK SC does.
    const QString rare = QStringLiteral("龘");
    ASSERT_FALSE(bundledFace(bundledFontFiles().first()).supportsCharacter(rare.toUcs4().first()));
    const Drawn drawn = drawnWith(QGuiApplication::font(), QStringLiteral("张") + rare);
    EXPECT_EQ(drawn.missingGlyphs, 0);
    EXPECT_TRUE(drawn.families.contains(kFamily));
    EXPECT_TRUE(drawn.families.contains(QStringLiteral("Noto Sans CJK SC"))) << drawn.families.join(u',').toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
