// The program in English: the language chosen in the settings changes the open window in place,
// stays for the next start, and the translated pages show no Chinese of the program's own.
#include <QAccessible>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/i18n/language.h"
#include "core/providers/service_providers.h"
#include "core/storage/app_preferences.h"
#include "features/billing/presentation/billing_page_state.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "support/pictures.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

const QString kLanguageKey = QString::fromLatin1(AppPreferences::kLanguageKey);

// Program texts not translated yet, each named with where it is made; these lists only shrink.
const QStringList kNotYetTranslated{
    // Copy styles: each is also the value sent to the service, so it needs a label beside it.
    QStringLiteral("搜索转化"), QStringLiteral("内容种草"), QStringLiteral("真实体验"), QStringLiteral("高端品牌"),
    QStringLiteral("直播口播"), QStringLiteral("种草转化"), QStringLiteral("专业参数"), QStringLiteral("促销成交"),
};
// Rows whose texts are made by a library not translated yet, by the prefix of their object name.
const QStringList kNotYetTranslatedRows{
    QStringLiteral("presetRow:"),  // export presets: names and summaries (features/export/domain)
};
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

class EnglishPages : public ProgramTest, public ::testing::WithParamInterface<EnglishPage> {
protected:
    QQuickItem* root() const { return started.window->contentItem(); }
    void prepare(MemoryKeyValueStore& store) override { store.setValue(kLanguageKey, QStringLiteral("en")); }
    void TearDown() override {
        ProgramTest::TearDown();
        Language::instance().apply(Language::Choice::chinese);
    }
};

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
                                           EnglishPage{"/product-images", "productImagesPage", kWorkbenchPresetTexts}));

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
