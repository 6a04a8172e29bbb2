// The program in English: the language chosen in the settings changes the open window in place,
// stays for the next start, and the translated pages show no Chinese of the program's own.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <httplib.h>

#include <functional>

#include "core/async/guarded.h"
#include "core/errors/user_message.h"
#include "core/i18n/language.h"
#include "core/json/json.h"
#include "core/platform/safe_files.h"
#include "core/providers/service_providers.h"
#include "core/storage/app_preferences.h"
#include "data/domain/download_names.h"
#include "features/batch/presentation/batch_page_state.h"
#include "core/i18n/plural_count.h"
#include "features/billing/domain/wallet_records.h"
#include "features/billing/presentation/billing_page_state.h"
#include "features/copy/presentation/product_copy_page_state.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/saved_files_page_state.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "features/posters/presentation/poster_editor_page_state.h"
#include "features/projects/presentation/pages/projects_page_state.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "shared/pages/routes.h"
#include "support/pictures.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

const QString kLanguageKey = QString::fromLatin1(AppPreferences::kLanguageKey);

// Program texts not translated yet, each named with where it is made; these lists only shrink.
const QStringList kNotYetTranslated{
};
// Rows whose texts are made by a library not translated yet, by the prefix of their object name.
const QStringList kNotYetTranslatedRows{};
// What the stand-in's session and wallet send, shown as sent.
const QStringList kStandInData{
    QStringLiteral("Kestrova 自研算法引擎"), QStringLiteral("正常"),  // the session's public engine facts
    QStringLiteral("新用户赠送额度"),                                  // a usage log entry's action
};

// What the workbench shows as the service sent it: scene names, pictures' names and roles, a
// group the program has no label for, a running job's stage.
QStringList workbenchServiceTexts(const ProductImagesPageState& workbench) {
    QStringList texts;
    for (const StudioSceneTemplate& scene : workbench.sceneTemplates()) texts << scene.name;
    QList<StudioAsset> assets = workbench.creativeMaterials() + workbench.brandLogos();
    if (const auto& project = workbench.imageProject()) {
        assets += project->original_assets + visibleResultAssets(project);
        if (project->cutout_asset) assets << *project->cutout_asset;
        if (project->latest_job) texts << project->latest_job->current_stage;
    }
    for (const StudioAsset& asset : assets) {
        const QString role = asset.creative_role.value_or(QString()).trimmed();
        texts << asset.file_name << displayAssetTitle(asset.file_name) << role << displayAssetTitle(role);
        const QString group = asset.creative_group.value_or(QString()).trimmed();
        if (resultGroupLabel(group) == group) texts << group;
    }
    texts.removeAll(QString());
    return texts;
}

// What the wallet's coin packs and the dashboard's summary say, as the service sent it.
QStringList serviceTexts(PageState* page) {
    QStringList texts;
    if (auto* dashboard = qobject_cast<DashboardPageState*>(page)) {
        for (const QVariantList& rows : {dashboard->recommendedTemplates(), dashboard->valueAddedServices(),
                                         dashboard->recentJobs(), dashboard->recentProjects()}) {
            for (const QVariant& row : rows) {
                for (const QVariant& value : row.toMap()) texts << value.toString();
            }
        }
    }
    if (auto* poster = qobject_cast<PosterEditorPageState*>(page)) {
        KeyedListModel* tiles = poster->templateTiles();
        for (int row = 0; row < tiles->rowCount(); ++row) texts << tiles->at(row).value(QStringLiteral("name")).toString();
    }
    if (auto* billing = qobject_cast<BillingPageState*>(page)) {
        for (const ZCoinPack& pack : billing->packs()) {
            texts << pack.name << pack.description << pack.productScope << pack.terms;
            if (pack.eligibilityMessage) texts << *pack.eligibilityMessage;
        }
    }
    if (auto* workbench = qobject_cast<ProductImagesPageState*>(page)) texts << workbenchServiceTexts(*workbench);
    return texts;
}

// Every text a visible item shows, and what it says to a screen reader.
void collectTexts(QQuickItem* from, QStringList& out) {
    if (!from->isVisible() || from->opacity() == 0) return;
    for (const QString& prefix : kNotYetTranslatedRows) {
        if (from->objectName().startsWith(prefix)) return;
    }
    for (const char* property : {"text", "placeholderText", "title", "label", "hint"}) {
        const QString text = from->property(property).toString();
        if (!text.isEmpty()) out << text;
    }
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(from)) {
        out << accessible->text(QAccessible::Name) << accessible->text(QAccessible::Description);
    }
    for (QQuickItem* child : from->childItems()) collectTexts(child, out);
}

QStringList hanTexts(QQuickItem* from, const QStringList& data) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList texts;
    collectTexts(from, texts);
    QStringList found;
    for (QString text : texts) {
        // What the stand-in sent is shown as sent.
        for (const QString& sent : data) text.remove(sent);
        if (text.contains(han)) found << text;
    }
    found.removeDuplicates();
    return found;
}

// The program's own texts that are cut short (elided) where they stand.
void collectElided(QQuickItem* from, const QStringList& data, QStringList& out) {
    if (!from->isVisible() || from->opacity() == 0) return;
    if (from->property("truncated").toBool()) {
        const QString text = from->property("text").toString();
        if (!data.contains(text)) out << text;
    }
    for (QQuickItem* child : from->childItems()) collectElided(child, data, out);
}

// The program's own texts that run past the right edge of what holds them (a longer language that
// neither wraps nor is cut short runs out of its card).
void collectOverflowing(QQuickItem* from, const QStringList& data, QStringList& out) {
    if (!from->isVisible() || from->opacity() == 0) return;
    const QVariant contentWidth = from->property("contentWidth");
    const QString text = from->property("text").toString();
    QQuickItem* holder = from->parentItem();
    if (holder && from->property("truncated").isValid() && contentWidth.isValid() && !text.isEmpty() &&
        !data.contains(text) && holder->width() > 0) {
        const qreal paintedRight = from->mapToItem(holder, QPointF(0, 0)).x() + contentWidth.toReal();
        if (paintedRight > holder->width() + 1) out << text;
    }
    for (QQuickItem* child : from->childItems()) collectOverflowing(child, data, out);
}

class LanguageTest : public ProgramTest {
protected:
    void TearDown() override {
        ProgramTest::TearDown();
        // The language is the process's: the next test starts in Chinese.
        Language::instance().apply(Language::Choice::chinese);
    }
    QQuickItem* root() const { return started.window->contentItem(); }
    // Chooses a language the way a person does: the settings page's drop-down.
    void choose(int index) {
        QQuickItem* select = item("languageSelect");
        ASSERT_NE(select, nullptr);
        scrollIntoView(select);
        select->setProperty("currentIndex", index);
        ASSERT_TRUE(QMetaObject::invokeMethod(select, "activated", Q_ARG(int, index)));
    }
    // The drop-down's entry at `index`, as its list shows it.
    [[nodiscard]] QString choiceText(int index) const {
        QString text;
        QMetaObject::invokeMethod(item("languageSelect"), "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, index));
        return text;
    }
    [[nodiscard]] QString storedLanguage() const {
        return preferences->value(kLanguageKey).value_or(QVariant()).toString();
    }
};

TEST_F(LanguageTest, SwitchingChangesTheShellAndTheOpenPageInPlace) {
    LogCapture log;
    signInThroughScreen();
    click("nav:/settings");
    waitForPage();
    QQuickItem* page = item("settingsPage");
    PageState* state = router().pageState();
    ASSERT_TRUE(page && state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(page, QStringLiteral("服务端已连接")); }, 5000));
    EXPECT_TRUE(showsText(root(), QStringLiteral("设置")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("工作台")));  // a sidebar entry
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);

    choose(2);
    EXPECT_EQ(storedLanguage(), QStringLiteral("en"));
    EXPECT_TRUE(Language::instance().english());
    EXPECT_EQ(QLocale().language(), QLocale::English);
    // The same page and state, now in English: texts of the views and of the C++ alike.
    EXPECT_EQ(item("settingsPage"), page);
    EXPECT_EQ(router().pageState(), state);
    EXPECT_TRUE(showsText(item("pageTitle"), QStringLiteral("Settings")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Dashboard")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Zorlet's content workbench")));
    EXPECT_TRUE(showsText(page, QStringLiteral("About this client")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Service connected")));
    EXPECT_EQ(choiceText(0), QStringLiteral("Follow system"));
    // What a screen reader hears changes too.
    QAccessibleInterface* select = QAccessible::queryAccessibleInterface(item("languageSelect"));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->text(QAccessible::Name), QStringLiteral("Display language"));
    EXPECT_FALSE(showsText(page, QStringLiteral("服务端已连接")));
    // The drop-down's own names stay as each language names itself.
    EXPECT_EQ(item("languageSelect")->property("displayText").toString(), QStringLiteral("English"));

    choose(1);
    EXPECT_EQ(storedLanguage(), QStringLiteral("zh_CN"));
    EXPECT_EQ(item("settingsPage"), page);
    EXPECT_TRUE(showsText(item("pageTitle"), QStringLiteral("设置")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("工作台")));
    EXPECT_TRUE(showsText(page, QStringLiteral("服务端已连接")));
    EXPECT_EQ(choiceText(0), QStringLiteral("跟随系统"));
    EXPECT_EQ(item("languageSelect")->property("displayText").toString(), QStringLiteral("简体中文"));
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

TEST_F(LanguageTest, TheChoiceSurvivesARestart) {
    signInThroughScreen();
    click("nav:/settings");
    waitForPage();
    choose(2);
    stopProgram();
    // Another language spoken meanwhile: the start reads the stored choice.
    Language::instance().apply(Language::Choice::chinese);
    startProgram();
    EXPECT_TRUE(Language::instance().english());
    EXPECT_EQ(Language::instance().choice(), Language::Choice::english);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(root(), QStringLiteral("Settings")); }, 10000));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Dashboard")));
}

TEST_F(LanguageTest, AStoredChoiceOfUnknownValueSpeaksChinese) {
    stopProgram();
    preferences->setValue(kLanguageKey, QStringLiteral("tlh"));
    startProgram();
    EXPECT_FALSE(Language::instance().english());
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(root(), QStringLiteral("欢迎回来")); }, 10000));
}

// The system's own language decides for "跟随系统": Chinese when it speaks it first.
TEST(LanguageChoice, FollowsTheSystemsFirstLanguage) {
    EXPECT_FALSE(Language::systemPrefersEnglish(QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_FALSE(Language::systemPrefersEnglish(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    EXPECT_TRUE(Language::systemPrefersEnglish(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_TRUE(Language::systemPrefersEnglish(QLocale(QLocale::German, QLocale::Germany)));
    for (const auto choice : {Language::Choice::system, Language::Choice::chinese, Language::Choice::english}) {
        EXPECT_EQ(Language::fromKey(Language::key(choice)), choice);
    }
    EXPECT_EQ(Language::fromKey(QString()), Language::Choice::chinese);
}

// ---- the translated pages, in English ----

// The export preset a save of the image workbench starts with, not translated yet
// (features/export/domain): its name and summary.
const QStringList kWorkbenchPresetTexts{QStringLiteral("原图"), QStringLiteral("原始文件")};

struct EnglishPage {
    const char* route;  // "/launch": the sign-in screen, before signing in
    const char* pageObject;
    // Texts of the stand-in's data that the page shows as sent.
    QStringList data;
};

void PrintTo(const EnglishPage& page, std::ostream* os) { *os << page.route; }

// The program started in English.
class InEnglish : public ProgramTest {
protected:
    QQuickItem* root() const { return started.window->contentItem(); }
    void prepare(MemoryKeyValueStore& store) override { store.setValue(kLanguageKey, QStringLiteral("en")); }
    void TearDown() override {
        ProgramTest::TearDown();
        Language::instance().apply(Language::Choice::chinese);
    }
};

class EnglishPages : public InEnglish, public ::testing::WithParamInterface<EnglishPage> {};

TEST_P(EnglishPages, ShowNoChineseOfTheProgramsOwn) {
    LogCapture log;
    const EnglishPage& param = GetParam();
    QStringList data = param.data;
    // The smallest window the program allows: English is longer than Chinese.
    started.window->resize(1360, 860);
    if (QLatin1String(param.route) != QLatin1String("/launch")) {
        signInThroughScreen();
        createProduct();
        data << account().phoneMasked() << QStringLiteral("桂花糕") << QStringLiteral("食品饮料 / 烘焙糕点");
        router().go(QString::fromLatin1(param.route));
        waitForPage();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(param.pageObject) != nullptr; }, 10000));
    QTest::qWait(300);  // the page's first load lands
    data << serviceTexts(router().pageState());
    const QStringList found = hanTexts(root(), data + kStandInData + kNotYetTranslated);
    // KESTROVA_SCREENSHOTS=<folder> keeps what each page looked like, to check the layout by eye.
    if (const QString folder = qEnvironmentVariable("KESTROVA_SCREENSHOTS"); !folder.isEmpty()) {
        started.window->grabWindow().save(folder + QLatin1Char('/') + QString::fromLatin1(param.route).mid(1) +
                                          QStringLiteral("-en.png"));
    }
    EXPECT_TRUE(found.isEmpty()) << param.route << ": " << found.join(QStringLiteral(" | ")).toStdString();
    QStringList elided;
    collectElided(root(), data, elided);
    EXPECT_TRUE(elided.isEmpty()) << param.route << " cuts short: " << elided.join(QStringLiteral(" | ")).toStdString();
    // Columns side by side leave each a narrower width than the smallest window's stacked ones.
    for (const int width : {1360, 1600}) {
        started.window->resize(width, 860);
        QTest::qWait(50);
        QStringList overflowing;
        collectOverflowing(root(), data, overflowing);
        EXPECT_TRUE(overflowing.isEmpty()) << param.route << " at " << width << " px runs past what holds it: "
                                           << overflowing.join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Translated, EnglishPages,
                         ::testing::Values(EnglishPage{"/launch", "launchPage", {}},
                                           EnglishPage{"/settings", "settingsPage", {}},
                                           EnglishPage{"/products", "projectsPage", {}},
                                           EnglishPage{"/billing", "billingPage", {}},
                                           EnglishPage{"/dashboard", "dashboardPage", {}},
                                           EnglishPage{"/jobs", "jobsPage", {}},
                                           EnglishPage{"/materials", "materialsPage", {}},
                                           EnglishPage{"/batch-generation", "batchPage", {}},
                                           EnglishPage{"/product-copy", "productCopyPage", {}},
                                           EnglishPage{"/poster-editor", "posterEditorPage", {}},
                                           EnglishPage{"/saved-files", "savedFilesPage", {}},
                                           EnglishPage{"/product-images", "productImagesPage", kWorkbenchPresetTexts}));

// ---- what shows only after an action, in English ----

class EnglishStates : public InEnglish {
protected:
    void SetUp() override {
        InEnglish::SetUp();
        started.window->resize(1360, 860);
        signInThroughScreen();
    }
    void open(QLatin1String route, const char* pageObject) {
        router().go(QString(route));
        waitForPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(pageObject) != nullptr; }, 10000));
        QTest::qWait(300);  // the page's first load lands
    }
    // The drop-down inside a named item (the item itself when it is one).
    QQuickItem* selectIn(const char* name) const {
        QQuickItem* from = item(name);
        if (!from) return nullptr;
        if (from->property("textRole").isValid()) return from;
        for (QQuickItem* child : from->childItems()) {
            if (child->property("textRole").isValid()) return child;
        }
        return nullptr;
    }
    static QStringList entries(QQuickItem* select) {
        QStringList texts;
        for (int i = 0; i < select->property("count").toInt(); ++i) {
            QString text;
            QMetaObject::invokeMethod(select, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
            texts << text;
        }
        return texts;
    }
    // Picks an entry the way a person does.
    static void pick(QQuickItem* select, int index) {
        select->setProperty("currentIndex", index);
        ASSERT_TRUE(QMetaObject::invokeMethod(select, "activated", Q_ARG(int, index)));
    }
    // KESTROVA_SCREENSHOTS=<folder> keeps the window as it is now, to check the layout by eye.
    void shoot(const char* name) const {
        if (const QString folder = qEnvironmentVariable("KESTROVA_SCREENSHOTS"); !folder.isEmpty()) {
            started.window->grabWindow().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
        }
    }
    void expectEnglish(QStringList data) {
        data << account().phoneMasked();
        const QStringList found = hanTexts(root(), data + kStandInData + kNotYetTranslated);
        EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral(" | ")).toStdString();
        QStringList elided;
        collectElided(root(), data, elided);
        EXPECT_TRUE(elided.isEmpty()) << "cuts short: " << elided.join(QStringLiteral(" | ")).toStdString();
    }
};

// A built-in preset's English name is taken for a preset of one's own, and the refusal is in English;
// the picker where a poster is saved lists the built-in presets by their English names.
TEST_F(EnglishStates, APresetRefusedAndThePresetPickersList) {
    LogCapture log;
    open(routes::settings, "settingsPage");
    scrollIntoView(item("presetRows"));
    shoot("settings-presets-en");
    click("newPresetButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("presetNameField") && item("presetNameField")->isVisible(); }, 3000));
    type("presetNameField", QStringLiteral("Taobao/Tmall main image"));
    click("presetSaveButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("presetRefusal") && item("presetRefusal")->isVisible(); }, 3000));
    EXPECT_EQ(item("presetRefusal")->property("text").toString(),
              QStringLiteral("An export preset with this name already exists."));
    expectEnglish({});
    shoot("settings-preset-refused-en");
    QTest::keyClick(started.window.get(), Qt::Key_Escape);

    createProduct();
    open(routes::posterEditor, "posterEditorPage");
    QQuickItem* picker = selectIn("posterExportPreset");
    ASSERT_NE(picker, nullptr);
    const QStringList names = entries(picker);
    EXPECT_EQ(names.value(0), QStringLiteral("Original"));
    EXPECT_TRUE(names.contains(QStringLiteral("Taobao/Tmall main image"))) << names.join(QLatin1Char(',')).toStdString();
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (const QString& name : names) EXPECT_FALSE(name.contains(han)) << name.toStdString();
    click("posterExportPreset");
    QTest::qWait(200);
    EXPECT_TRUE(picker->property("popup").value<QObject*>()->property("visible").toBool());
    expectEnglish(QStringList{QStringLiteral("桂花糕")} + serviceTexts(router().pageState()));
    shoot("poster-preset-picker-en");
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// The choosers show a category's and a tone's English label; the product is sent and kept with the
// names as they are, and read back it shows them as sent.
TEST_F(EnglishStates, ACategoryChosenShowsItsLabelAndSendsItsName) {
    LogCapture log;
    open(routes::products, "projectsPage");
    auto* state = qobject_cast<ProjectsPageState*>(router().pageState());
    ASSERT_NE(state, nullptr);
    QQuickItem* primary = selectIn("primaryCategory");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(entries(primary).value(0), QStringLiteral("Food & drinks"));
    pick(primary, 0);
    EXPECT_EQ(state->primaryCategory(), QStringLiteral("食品饮料"));
    QQuickItem* secondary = selectIn("secondaryCategory");
    ASSERT_NE(secondary, nullptr);
    const int bakery = int(entries(secondary).indexOf(QStringLiteral("Bakery & pastries")));
    ASSERT_GE(bakery, 0) << entries(secondary).join(QLatin1Char(',')).toStdString();
    pick(secondary, bakery);
    EXPECT_EQ(state->secondaryCategory(), QStringLiteral("烘焙糕点"));
    QTest::qWait(50);
    EXPECT_EQ(primary->property("displayText").toString(), QStringLiteral("Food & drinks"));
    EXPECT_EQ(secondary->property("displayText").toString(), QStringLiteral("Bakery & pastries"));
    shoot("products-category-en");

    // A tone suggestion: its label shown, its value taken.
    for (int row = 0; row < state->extraFieldList()->rowCount(); ++row) {
        const QVariantMap field = state->extraFieldList()->at(row);
        if (field.value(QStringLiteral("key")).toString() != QStringLiteral("visual_tones")) continue;
        const QVariantMap first = field.value(QStringLiteral("suggestions")).toList().value(0).toMap();
        EXPECT_EQ(first.value(QStringLiteral("label")).toString(), QStringLiteral("Guochao"));
        EXPECT_EQ(first.value(QStringLiteral("value")).toString(), QStringLiteral("国潮"));
    }
    expectEnglish({});

    state->setProperty("name", QStringLiteral("Osmanthus cake"));
    state->create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->productCount() == 1 && !state->creating(); }, 10000));
    EXPECT_EQ(state->products().first().category.value_or(QString()), QStringLiteral("食品饮料 / 烘焙糕点"));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Copy styles show their English labels; the one chosen goes to the service as it is named there.
TEST_F(EnglishStates, ACopyStyleChosenIsSentByItsName) {
    LogCapture log;
    createProduct();
    open(routes::productCopy, "productCopyPage");
    auto* copy = qobject_cast<ProductCopyPageState*>(router().pageState());
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy->loading(); }, 10000));
    ASSERT_NE(item("styleChip:0"), nullptr);
    EXPECT_EQ(item("styleChip:0")->property("label").toString(), QStringLiteral("Search conversion"));
    click("styleChip:0");
    EXPECT_EQ(copy->style(), QStringLiteral("搜索转化"));
    click("generateCopy");
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy->contentCount() == 1 && !copy->generating(); }, 15000));
    EXPECT_EQ(copy->contents().first().generation_style.value_or(QString()), QStringLiteral("搜索转化"));

    open(routes::batchGeneration, "batchPage");
    auto* batch = qobject_cast<BatchGenerationPageState*>(router().pageState());
    ASSERT_NE(batch, nullptr);
    batch->setOperation(QStringLiteral("COPY"));
    QQuickItem* styles = selectIn("batchCopyStyle");
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(entries(styles), batch->copyStyleLabels());
    EXPECT_EQ(entries(styles).value(1), QStringLiteral("Specs-led"));
    pick(styles, 1);
    EXPECT_EQ(batch->copyStyle(), QStringLiteral("专业参数"));
    QTest::qWait(50);
    expectEnglish({QStringLiteral("桂花糕"), QStringLiteral("食品饮料 / 烘焙糕点")});
    shoot("batch-copy-style-en");
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// Saved-file rows written in Chinese read in English: a built-in preset's name and size and the
// program's own kind; the dialog that exports again offers the presets by their English names.
TEST_F(EnglishStates, SavedFileRowsAndTheirExportDialog) {
    LogCapture log;
    QTemporaryDir files;
    SavedFileRecord record;
    record.savedAt = QDateTime::currentDateTime();
    record.productName = QStringLiteral("桂花糕");
    record.kind = QStringLiteral("海报");
    record.platform = QStringLiteral("taobao");
    record.presetId = QStringLiteral("detail");
    record.presetName = QStringLiteral("详情图");
    record.presetSummary = QStringLiteral("宽 790 · JPEG · ≤ 1 MB");
    record.path = pictureIn(files, QStringLiteral("poster.png"), {96, 96}, Qt::darkCyan);
    record.bytes = 20480;
    record.pixelSize = QSize(96, 96);
    const qint64 id = await(started.container->read(savedFilesRepositoryProvider)->add(record));
    open(routes::savedFiles, "savedFilesPage");
    const QByteArray rowName = "savedFile:" + QByteArray::number(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(rowName.constData()) != nullptr; }, 5000));
    QQuickItem* row = item(rowName.constData());
    EXPECT_TRUE(showsText(row, QStringLiteral("Poster")));
    EXPECT_TRUE(showsText(row, QStringLiteral("Taobao/Tmall")));
    EXPECT_TRUE(showsText(row, QStringLiteral("Detail image · Width 790 · JPEG · ≤ 1 MB")));
    const QStringList data{QStringLiteral("桂花糕"), QDir::toNativeSeparators(record.path)};
    expectEnglish(data);
    shoot("saved-files-rows-en");

    const QByteArray reexport = "reexportSavedFile:" + QByteArray::number(id);
    click(reexport.constData());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("reexportPreset") && item("reexportPreset")->isVisible(); }, 3000));
    QQuickItem* picker = selectIn("reexportPreset");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(entries(picker).contains(QStringLiteral("Amazon main image")));
    expectEnglish(data);
    shoot("saved-files-dialog-en");
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

// ---- the program's own failures, in English ----

// A failure the page's first load meets, and the English the page then shows.
struct EnglishFailure {
    const char* name;
    const char* spec;  // the stand-in's fault on the product list
    const char* shown;
};

void PrintTo(const EnglishFailure& failure, std::ostream* os) { *os << failure.name; }

class EnglishFailures : public InEnglish {
protected:
    void addFault(const std::string& pattern, const std::string& spec) const {
        httplib::Client admin("127.0.0.1", service->port());
        const std::string body = Json{{"pattern", pattern}, {"spec", spec}}.dump();
        auto res = admin.Post("/admin/faults", body, "application/json");
        ASSERT_TRUE(res && res->status == 200) << (res ? res->body : std::string("no answer"));
    }
};

class EnglishLoadFailures : public EnglishFailures, public ::testing::WithParamInterface<EnglishFailure> {};

TEST_P(EnglishLoadFailures, ThePageSaysItInEnglish) {
    const EnglishFailure& failure = GetParam();
    started.window->resize(1360, 860);
    signInThroughScreen();
    addFault("api/products", failure.spec);
    router().go(QStringLiteral("/products"));
    waitForPage();
    const auto said = [this] {
        auto* state = qobject_cast<ProjectsPageState*>(router().pageState());
        return state && !state->loading() ? state->listError() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said().isEmpty(); }, 15000));
    EXPECT_EQ(said(), QString::fromUtf8(failure.shown));
    EXPECT_TRUE(showsText(item("projectsPage"), QString::fromUtf8(failure.shown)));
    // The longer English wraps at the smallest window.
    QStringList elided;
    collectElided(root(), {}, elided);
    EXPECT_TRUE(elided.isEmpty()) << "cuts short: " << elided.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EnglishLoadFailures,
    ::testing::Values(
        // Qt sends once more by itself when a connection closes unanswered: twice reaches the page.
        EnglishFailure{"dropped", "drop;times:2", "Couldn't connect to the service. Please try again later."},
        EnglishFailure{"malformed", "body:not-json;times:1", "The service sent an empty answer."},
        EnglishFailure{"no list", "body:{\"success\":true,\"data\":{\"items\":1}};times:1",
                       "The service's answer has the wrong type: expected a list."},
        // Both parts of the sentence are the program's: the kind of value is translated too.
        EnglishFailure{"wrong field", "body:{\"success\":true,\"data\":[{\"id\":\"p1\",\"name\":7}]};times:1",
                       "The field name has the wrong type: expected text."},
        EnglishFailure{"refusal without words", "status:500;body:{\"success\":false,\"error\":{}};times:1",
                       "The request failed. Please try again later."}),
    [](const ::testing::TestParamInfo<EnglishFailure>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A save into a folder where no file can be made: the snack bar says so in English.
TEST_F(EnglishFailures, AFileThatCannotBeWrittenIsSaidInEnglish) {
    auto dialogs = std::make_shared<FakeFileDialogs>();
    started.container->override(fileDialogsProvider, std::shared_ptr<FileDialogs>(dialogs));
    QTemporaryDir files;
    SavedFileRecord record;
    record.savedAt = QDateTime::currentDateTime();
    record.productName = QStringLiteral("Cold Brew");
    record.path = pictureIn(files, QStringLiteral("a.png"), {64, 64}, Qt::darkCyan);
    record.bytes = QFileInfo(record.path).size();
    const qint64 id = await(started.container->read(savedFilesRepositoryProvider)->add(record));
    signInThroughScreen();
    router().go(QStringLiteral("/saved-files"));
    waitForPage();
    // Not even root may create a file in /proc, so the folder fails whoever runs the test.
    dialogs->folder = QStringLiteral("/proc");
    const std::string reexport = "reexportSavedFile:" + std::to_string(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item(reexport.c_str()) != nullptr; }, 10000));
    click(reexport.c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("reexportChooseFolder") && item("reexportChooseFolder")->isVisible(); }, 3000));
    click("reexportChooseFolder");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return showsText(root(), QStringLiteral("Couldn't create the file. Please check the save location.")); }, 10000));
}

// What a start finds left behind is said in English too: a damaged local database, a crash.
class EnglishStartNotices : public InEnglish {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile database(folder.filePath(QStringLiteral("kestrova.sqlite")));
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
        database.write(QByteArray(8192, '\x7f'));
        database.close();
        ASSERT_TRUE(QDir().mkpath(*logFolder()));
        QFile pending(QDir(*logFolder()).filePath(QStringLiteral("crash.pending")));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
        pending.write("Kestrova Studio closed unexpectedly.\nreason: SIGSEGV (invalid memory access)\nlast log lines:\n");
        pending.close();
        InEnglish::SetUp();
    }
    [[nodiscard]] QString databasePath() const override { return folder.filePath(QStringLiteral("kestrova.sqlite")); }
    [[nodiscard]] std::optional<QString> logFolder() const override { return folder.filePath(QStringLiteral("logs")); }
    QTemporaryDir folder;
};

TEST_F(EnglishStartNotices, AreSaidInEnglish) {
    QStringList said;
    QObject::connect(&router(), &AppRouter::folderMessageShown, [&](const QString& text, const QString&) { said << text; });
    signInThroughScreen();
    const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("kestrova.sqlite.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const QString damaged =
        QStringLiteral("The local record of saved files couldn't be read. It was kept as “%1” and a new one was started.")
            .arg(QDir::toNativeSeparators(folder.filePath(aside.first())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(root(), damaged); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 5000));
    EXPECT_EQ(said, QStringList{QStringLiteral("Kestrova Studio closed unexpectedly last time. A record was left in the log folder.")});
}

// A failure is shown in English, but the log keeps the program's Chinese source, whatever the language.
TEST_F(EnglishFailures, TheLogKeepsTheChineseSource) {
    LogCapture log;
    std::exception_ptr failure;
    try {
        (void)parseJson("{");
    } catch (...) {
        failure = std::current_exception();
    }
    EXPECT_EQ(userMessage(failure), QStringLiteral("The content is not valid JSON."));
    runDetached([]() -> QCoro::Task<> {
        throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "无法解析的 JSON 内容。")));
        co_return;
    }());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines().isEmpty(); }, 2000));
    const QString logged = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(logged.contains(QStringLiteral("无法解析的 JSON 内容。"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("not valid JSON"))) << logged.toStdString();
}

// The names the program gives files itself follow the language, and stay safe names.
TEST(EnglishFileNames, FollowTheLanguageAndStaySafe) {
    Language::instance().apply(Language::Choice::english);
    const auto chinese = qScopeGuard([] { Language::instance().apply(Language::Choice::chinese); });
    EXPECT_EQ(downloadFileName(QString(), QStringLiteral("png")), QStringLiteral("Kestrova product image.png"));
    QSet<QString> used;
    EXPECT_EQ(uniqueDownloadFileName(QStringLiteral(" "), used), QStringLiteral("Kestrova product image.png"));
    EXPECT_EQ(uniqueDownloadFileName(QStringLiteral(".png"), used), QStringLiteral("Kestrova product image-2.png"));
    for (const auto rules : {FileNameRules::windows, FileNameRules::posix}) {
        EXPECT_EQ(sanitizeFileName(QStringLiteral(".."), rules), QStringLiteral("Untitled"));
    }
    Language::instance().apply(Language::Choice::chinese);
    EXPECT_EQ(downloadFileName(QString(), QStringLiteral("png")), QStringLiteral("Kestrova商品图.png"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral(""), FileNameRules::posix), QStringLiteral("未命名"));
}

// Dates and amounts in the language's own form; Chinese exactly as before.
struct LocaleFormat {
    const char* name;
    Language::Choice language;
    std::function<QString()> text;
    QString expected;
};
inline void PrintTo(const LocaleFormat& c, std::ostream* os) { *os << c.name; }
class LocaleFormats : public ::testing::TestWithParam<LocaleFormat> {};

const QDateTime kSomeTime(QDate(2026, 12, 9), QTime(15, 4, 5), Qt::LocalTime);

TEST_P(LocaleFormats, FollowTheLanguage) {
    Language::instance().apply(GetParam().language);
    const auto chinese = qScopeGuard([] { Language::instance().apply(Language::Choice::chinese); });
    EXPECT_EQ(GetParam().text(), GetParam().expected);
}

QString creditsLeft() {
    return QCoreApplication::translate("kestrova::BillingPageState", "%1 点", nullptr, pluralCount(12345)).arg(12345);
}
// A usage row's amount, as the credits page shows it.
QString usageAmount(std::int64_t amount) {
    UsageLogEntry entry;
    entry.amount = amount;
    return usageRowText(entry).amountText;
}
QString oneJob() { return QCoreApplication::translate("kestrova::JobsPageState", "%n 条任务记录", nullptr, 1); }

INSTANTIATE_TEST_SUITE_P(
    Texts, LocaleFormats,
    ::testing::Values(
        LocaleFormat{"JobTimeEnglish", Language::Choice::english, [] { return jobTimeText(kSomeTime); },
                     QStringLiteral("9 Dec 2026, 15:04:05")},
        LocaleFormat{"JobTimeChinese", Language::Choice::chinese, [] { return jobTimeText(kSomeTime); },
                     QStringLiteral("2026-12-09 15:04:05")},
        LocaleFormat{"SavedFileTimeEnglish", Language::Choice::english, [] { return savedFileTimeText(kSomeTime); },
                     QStringLiteral("9 Dec 2026, 15:04")},
        LocaleFormat{"SavedFileTimeChinese", Language::Choice::chinese, [] { return savedFileTimeText(kSomeTime); },
                     QStringLiteral("2026-12-09 15:04")},
        LocaleFormat{"CopyTimeEnglish", Language::Choice::english, [] { return contentTimeLabel(kSomeTime); },
                     QStringLiteral("9 Dec, 15:04")},
        LocaleFormat{"CopyTimeChinese", Language::Choice::chinese, [] { return contentTimeLabel(kSomeTime); },
                     QStringLiteral("12-09 15:04")},
        LocaleFormat{"CreditsEnglish", Language::Choice::english, creditsLeft, QStringLiteral("12,345 credits")},
        LocaleFormat{"CreditsChinese", Language::Choice::chinese, creditsLeft, QStringLiteral("12345 点")},
        LocaleFormat{"OneCreditChargedEnglish", Language::Choice::english, [] { return usageAmount(1); },
                     QStringLiteral("-1 credit")},
        LocaleFormat{"OneCreditAddedEnglish", Language::Choice::english, [] { return usageAmount(-1); },
                     QStringLiteral("+1 credit")},
        LocaleFormat{"CreditsChargedEnglish", Language::Choice::english, [] { return usageAmount(1200); },
                     QStringLiteral("-1,200 credits")},
        LocaleFormat{"TheLargestCreditEnglish", Language::Choice::english,
                     [] { return usageAmount(std::numeric_limits<std::int64_t>::min()); },
                     QStringLiteral("+9,223,372,036,854,775,808 credits")},
        LocaleFormat{"OneCreditChinese", Language::Choice::chinese, [] { return usageAmount(1); }, QStringLiteral("-1 点")},
        LocaleFormat{"OneJobEnglish", Language::Choice::english, oneJob, QStringLiteral("1 job")},
        LocaleFormat{"OneJobChinese", Language::Choice::chinese, oneJob, QStringLiteral("1 条任务记录")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the image workbench with its results, and switched in place ----

class WorkbenchLanguageTest : public LanguageTest {
protected:
    void configure(local::Options& options) override { options.jobDuration = std::chrono::milliseconds(1500); }
    void SetUp() override {
        LanguageTest::SetUp();
        dialogs = std::make_shared<FakeFileDialogs>();
        started.container->override(fileDialogsProvider, std::shared_ptr<FileDialogs>(dialogs));
    }
    ProductImagesPageState* workbench() const {
        return qobject_cast<ProductImagesPageState*>(router().pageState());
    }
    // The smallest window, a product with facts to offer and two originals, and the results of a
    // top carousel and a detail image: both groups, the reference strip, the chips with their notes.
    void showResults() {
        started.window->resize(1360, 860);
        signInThroughScreen();
        ProjectInput input;
        input.name = QStringLiteral("桂花糕");
        input.category = QStringLiteral("食品饮料 / 烘焙糕点");
        input.brand = QStringLiteral("桂香坊");
        input.targetAudience = QStringLiteral("上班族");
        input.rawData = Json{{"material_or_ingredient", "糯米粉、桂花"}};
        product = await(started.container->read(studioRepositoryProvider)->createProject(input));
        click("nav:/product-images");
        waitForPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return workbench() && !workbench()->loading(); }, 10000));
        dialogs->images = QStringList{pictureIn(folder, QStringLiteral("front.png"), {64, 80}, Qt::darkYellow),
                                      pictureIn(folder, QStringLiteral("side.png"), {64, 80}, Qt::darkCyan)};
        click("uploadOriginals");
        ASSERT_TRUE(QTest::qWaitFor([&] { return workbench()->originals()->originalCount() == 2 && !workbench()->busy(); },
                                    10000));
        clickInMiddle("platformChip:xiaohongshu");
        generateWith("packageChip:TOP_CAROUSEL", 3);
        generateWith("packageChip:DETAIL_SET", 4);
    }
    // The action row rides over the page's lower part: what is clicked is scrolled to the middle first.
    void clickInMiddle(const char* name) {
        QQuickItem* target = item(name);
        QQuickItem* scroller = item("pageScroller");
        ASSERT_TRUE(target && scroller) << name;
        const QPointF at = target->mapToItem(scroller, QPointF(0, target->height() / 2));
        scrollTo(scroller->property("contentY").toDouble() + at.y() - scroller->height() / 2);
        click(name);
    }
    void scrollTo(double contentY) {
        QQuickItem* scroller = item("pageScroller");
        const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
        scroller->setProperty("contentY", std::clamp(contentY, 0.0, most));
        QTest::qWait(50);
    }
    void generateWith(const char* package, int results) {
        clickInMiddle(package);
        click("generateButton");
        ASSERT_TRUE(QTest::qWaitFor([&] { return workbench()->generation()->buttonBusy(); }, 3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workbench()->generation()->buttonBusy(); }, 20000));
        ASSERT_EQ(workbench()->generation()->resultCount(), results);
        QTest::qWait(200);  // the cards land
    }
    // The texts of the program's own that are Chinese or cut short, with what the service sent left out.
    void expectEnglishOnly(const char* where) {
        const QStringList data = workbenchServiceTexts(*workbench()) + kStandInData + kNotYetTranslated + madeBefore +
                                 kWorkbenchPresetTexts +
                                 QStringList{account().phoneMasked(), product.name, QStringLiteral("食品饮料 / 烘焙糕点")};
        const QStringList found = hanTexts(root(), data);
        EXPECT_TRUE(found.isEmpty()) << where << ": " << found.join(QStringLiteral(" | ")).toStdString();
        QStringList elided;
        collectElided(root(), data, elided);
        EXPECT_TRUE(elided.isEmpty()) << where << " cuts short: " << elided.join(QStringLiteral(" | ")).toStdString();
        // KESTROVA_SCREENSHOTS=<folder> keeps the whole page, a window's height at a time.
        if (const QString shots = qEnvironmentVariable("KESTROVA_SCREENSHOTS"); !shots.isEmpty()) {
            QQuickItem* scroller = item("pageScroller");
            const double kept = scroller->property("contentY").toDouble();
            const double total = scroller->property("contentHeight").toDouble();
            for (int part = 0; part * scroller->height() < total; ++part) {
                scrollTo(part * scroller->height());
                started.window->grabWindow().save(QStringLiteral("%1/product-images-%2-%3-en.png")
                                                      .arg(shots, QString::fromLatin1(where))
                                                      .arg(part + 1));
            }
            scrollTo(kept);
        }
    }
    [[nodiscard]] std::optional<ProductImageSettings> storedSettings() const {
        return readProductSettings(*started.container->read(appPreferencesProvider), product.id);
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeFileDialogs> dialogs;
    StudioProject product;
    // Notices made before the switch, which stay as they were made until they go.
    QStringList madeBefore;
};

TEST_F(WorkbenchLanguageTest, ResultsSwitchToEnglishInPlaceAndTheValuesStay) {
    LogCapture log;
    showResults();
    ProductImagesPageState* state = workbench();
    EXPECT_TRUE(showsText(root(), QStringLiteral("主图组")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("角度 1")));
    const std::optional<ProductImageSettings> before = storedSettings();
    ASSERT_TRUE(before);
    madeBefore << QStringLiteral("已生成 1 张候选图。");

    Language::instance().apply(Language::Choice::english);
    QTest::qWait(100);
    EXPECT_EQ(workbench(), state);  // the same page, its choices and results kept
    EXPECT_EQ(state->generation()->resultCount(), 4);
    EXPECT_TRUE(showsText(root(), QStringLiteral("Main images")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Detail page visuals")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Angle 1")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Upload photos (2/4)")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Generate 1 image · 9 credits · about 1–2 min")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("Material / key ingredients")));
    expectEnglishOnly("results");
    // What is stored and sent is the same in either language.
    EXPECT_EQ(storedSettings(), before);
    EXPECT_EQ(state->choices()->platform(), QStringLiteral("xiaohongshu"));
    EXPECT_EQ(state->choices()->creativePackage(), QStringLiteral("DETAIL_SET"));

    // The delete question and the batch picker speak English too.
    const StudioAsset result = state->imageProject()->result_assets.first();
    const QString question = QStringLiteral("Delete %1?").arg(displayAssetTitle(result.file_name));
    clickInMiddle(("deleteResult:" + result.id.toStdString()).c_str());
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(root(), question); }, 3000)) << question.toStdString();
    QTest::qWait(200);  // the dialog settles in place
    expectEnglishOnly("delete");
    click("confirmCancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showsText(root(), question); }, 3000));
    clickInMiddle("batchDownload");
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("pickerConfirm") && item("pickerConfirm")->isVisible(); }, 3000));
    QTest::qWait(200);
    EXPECT_TRUE(showsText(root(), QStringLiteral("4 of 4 selected. Next, choose where to save them.")));
    expectEnglishOnly("picker");
    click("pickerCancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item("pickerConfirm") || !item("pickerConfirm")->isVisible(); }, 3000));

    // A generation started in English sends the same values, and its card speaks English.
    clickInMiddle("packageChip:TOP_CAROUSEL");
    click("generateButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->generation()->pendingCards()->rowCount() > 0; }, 3000));
    ASSERT_FALSE(state->generation()->pendingGenerations().isEmpty());
    const PendingGeneration sent = state->generation()->pendingGenerations().first();
    EXPECT_EQ(sent.platform, QStringLiteral("xiaohongshu"));
    EXPECT_EQ(sent.aspectRatio, QStringLiteral("1:1"));
    EXPECT_EQ(sent.creativePackage, QStringLiteral("TOP_CAROUSEL"));
    EXPECT_EQ(totalOutputCount(sent.outputCounts), 3);
    EXPECT_EQ(countOf(sent.outputCounts, QStringLiteral("WHITE_BACKGROUND")), 1);
    EXPECT_EQ(countOf(sent.outputCounts, QStringLiteral("LIFESTYLE_SCENE")), 1);
    expectEnglishOnly("generating");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->generation()->buttonBusy(); }, 20000));
    EXPECT_EQ(state->generation()->resultCount(), 7);

    // The cutout joins the reference strip; white background leaves only the ratio and originals.
    click("removeBackground");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(root(), QStringLiteral("Cutout")); }, 10000));
    clickInMiddle("templateChip:white");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->choices()->whiteBackgroundMode() && !state->busy(); }, 10000));
    QTest::qWait(100);
    EXPECT_TRUE(showsText(root(), QStringLiteral("Generate 1 image · 9 credits · about 1 min")));
    expectEnglishOnly("white");

    // Back in Chinese, the same texts as before.
    Language::instance().apply(Language::Choice::chinese);
    QTest::qWait(100);
    EXPECT_TRUE(showsText(root(), QStringLiteral("主图组")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("角度 1")));
    EXPECT_TRUE(showsText(root(), QStringLiteral("上传商品图（2/4）")));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
