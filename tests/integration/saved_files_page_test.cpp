// The record of saved files against a real local database on disk: paging, search and filters,
// files that are gone, clearing, and writing a file again with another preset.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/i18n/language.h"
#include "core/storage/app_preferences.h"
#include "core/storage/local_database.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/export/presentation/saved_files_page_state.h"
#include "support/fakes.h"
#include "support/pictures.h"
#include "support/test_support.h"

namespace kestrova::testkit {
namespace {

using namespace std::chrono_literals;

// The moment the fake clock starts at. The expected results for today, the last 7 days and the
// last 30 days are all counted back from this Wednesday morning in local time.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 30));

// A local time in the same year as kNow. The default hour is 10:00, so at(12, 16) lies half an
// hour after kNow; rows that should count as saved earlier today pass their own hour.
QDateTime at(int month, int day, int hour = 10, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Keeps the event loop running while it waits, which the page's asynchronous work needs. A timeout
// is recorded as a failure but does not stop the test, so the checks after it still run.
void waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    EXPECT_TRUE(QTest::qWaitFor(condition, timeoutMs)) << "condition not reached in time";
}

class SavedFilesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // database that could not be opened.
        ASSERT_TRUE(folder.isValid());
        database = std::make_shared<LocalDatabase>(folder.filePath(QStringLiteral("kestrova.sqlite")));
        await(database->open());
        ASSERT_TRUE(database->available());
        repository = std::make_shared<SavedFilesRepository>(database);
        presets = std::make_shared<ExportPresets>(std::make_shared<AppPreferences>(std::make_shared<MemoryKeyValueStore>()));
        clock = std::make_shared<FakeClock>(std::chrono::milliseconds(kNow.toMSecsSinceEpoch()));
    }
    // The page's message handlers write into `messages` and `folders`, which are declared after
    // `page` and would therefore be destroyed before it. Resetting the page here ends those
    // connections while both lists still exist.
    void TearDown() override { page.reset(); }

    // Builds the page with no typing delay and returns when the first load is over. Records added
    // before the call are part of that load; records added later reach the list only through a
    // further load.
    SavedFilesPageState& open() {
        page = std::make_unique<SavedFilesPageState>(repository, presets, dialogs, opener, clock, 0ms);
        QObject::connect(page.get(), &PageState::messageShown, [this](const QString& m) { messages << m; });
        // A message that comes with a folder goes into both lists, so messages.last() is the
        // latest message of either sort.
        QObject::connect(page.get(), &PageState::folderMessageShown, [this](const QString& m, const QString& f) {
            messages << m;
            folders << f;
        });
        waitUntil([this] { return !page->loading(); });
        return *page;
    }
    // Stores one record and returns its id. The product id and asset id are derived from the name,
    // so two records with the same name belong to the same product. The default path names no
    // file, for tests that only care about the list.
    qint64 add(const QString& product, const QString& kind, const QString& platform, const QDateTime& savedAt,
               const QString& path = QStringLiteral("/nowhere/picture.png")) {
        SavedFileRecord record;
        record.savedAt = savedAt;
        record.productId = QStringLiteral("p-") + product;
        record.productName = product;
        record.kind = kind;
        record.platform = platform;
        record.templateName = QStringLiteral("清新早餐");
        record.presetId = QStringLiteral("original");
        record.presetName = QStringLiteral("原图");
        record.presetSummary = QStringLiteral("原始文件");
        record.path = path;
        // Size and dimensions are taken from the file when there is one. For a path without a file
        // they come out as 0 bytes and an invalid size, which is no obstacle to storing the
        // record.
        record.bytes = QFileInfo(path).size();
        record.pixelSize = QImageReader(path).size();
        record.sha256 = QStringLiteral("ab");
        record.assetId = QStringLiteral("asset-") + product;
        record.jobId = QStringLiteral("job-7");
        return await(repository->add(record));
    }
    // Asks the database and not the page, so a test can tell a row that left the list from a
    // record that left the store.
    int storedCount() { return await(repository->count(SavedFilesQuery{})); }
    QStringList shownProducts() const {
        QStringList names;
        for (int row = 0; row < page->recordList()->rowCount(); ++row) {
            names << page->recordList()->at(row).value(QStringLiteral("productName")).toString();
        }
        return names;
    }
    // Finds a row by its id, since positions shift as records are added or removed. An unknown id
    // is reported as a failure, because the empty map returned for it would read as false or as
    // empty text and could satisfy a check by accident.
    QVariantMap rowOf(qint64 id) const {
        for (int row = 0; row < page->recordList()->rowCount(); ++row) {
            const QVariantMap item = page->recordList()->at(row);
            if (item.value(QStringLiteral("id")).toLongLong() == id) return item;
        }
        ADD_FAILURE() << "no row " << id;
        return {};
    }
    // The record as it was stored, newest first.
    QList<SavedFileRecord> stored() {
        SavedFilesQuery all;
        // Higher than the 800 records of the largest test here, so the list is not cut off at one
        // page.
        all.limit = 1000;
        return await(repository->list(all));
    }

    // Declared first and therefore destroyed last, after the fixture has given up the database
    // whose file lies in it.
    QTemporaryDir folder;
    std::shared_ptr<LocalDatabase> database;
    std::shared_ptr<SavedFilesRepository> repository;
    std::shared_ptr<ExportPresets> presets;
    // Created with the fixture, before SetUp() runs, so a derived fixture can set the dialog's
    // answer before a page exists.
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
    std::shared_ptr<FakeClock> clock;
    std::unique_ptr<SavedFilesPageState> page;
    QStringList messages;
    QStringList folders;
};

TEST_F(SavedFilesPageTest, ReadsAHundredRowsAtATimeNewestFirst) {
    // Record i is saved i minutes before kNow, so newest first is the same as counting up from 商品0
    // and a row's expected name follows from its position.
    for (int i = 0; i < 250; ++i) add(QStringLiteral("商品%1").arg(i), QStringLiteral("主图"), {}, kNow.addSecs(-60 * i));
    auto& p = open();
    EXPECT_EQ(p.loadedCount(), 100);
    EXPECT_EQ(p.countLine(), QStringLiteral("共 250 条记录"));
    EXPECT_EQ(shownProducts().first(), QStringLiteral("商品0"));
    EXPECT_TRUE(p.hasMore());

    p.loadMore();
    p.loadMore();  // ignored while the first is on its way
    waitUntil([&] { return !p.loadingMore(); });
    // Had the second call run too, it would have brought in the remaining 50 rows and the count
    // would be 250.
    EXPECT_EQ(p.loadedCount(), 200);
    p.loadMore();
    waitUntil([&] { return p.loadedCount() == 250 && !p.loadingMore(); });
    EXPECT_FALSE(p.hasMore());
    p.loadMore();
    // There is no event to wait for when nothing should happen, so a short fixed pause gives an
    // unwanted load time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(p.loadedCount(), 250);
    EXPECT_EQ(p.recordList()->rowCount(), 250);
    // Row 100 is the first row of the second page, so this checks the seam: no row is skipped or
    // repeated between the pages.
    EXPECT_EQ(shownProducts().at(100), QStringLiteral("商品100"));
    EXPECT_EQ(shownProducts().last(), QStringLiteral("商品249"));
}

// However far the list goes, it holds at most kMaxRows: rows far above leave, and come back in
// order when the list goes up again.
TEST_F(SavedFilesPageTest, AFarScrolledListHoldsABoundedWindow) {
    for (int i = 0; i < 800; ++i) add(QStringLiteral("商品%1").arg(i), QStringLiteral("主图"), {}, kNow.addSecs(-60 * i));
    auto& p = open();
    EXPECT_FALSE(p.hasEarlier());
    // The first load brings 100 rows and each further one adds 100. From 500 rows on, every new
    // page pushes 100 out at the top, so after 800 records the window starts at row 300 and ends
    // at row 799.
    while (p.hasMore()) {
        p.loadMore();
        waitUntil([&] { return !p.loadingMore(); });
        // Checked after every page and not just at the end, so a list that grows beyond the limit
        // on the way is caught as well.
        ASSERT_LE(p.recordList()->rowCount(), SavedFilesPageState::kMaxRows);
    }
    EXPECT_EQ(p.firstOffset(), 300);
    EXPECT_EQ(p.loadedCount(), 500);
    EXPECT_EQ(shownProducts().first(), QStringLiteral("商品300"));
    EXPECT_EQ(shownProducts().last(), QStringLiteral("商品799"));
    EXPECT_TRUE(p.hasEarlier());
    EXPECT_EQ(p.countLine(), QStringLiteral("共 800 条记录"));

    // Going up puts rows 200 to 299 in front and drops 700 to 799 at the bottom. The count stays
    // at 500, and hasMore() becomes true again because the dropped rows can be loaded once more.
    p.loadEarlier();
    waitUntil([&] { return !p.loadingMore(); });
    EXPECT_EQ(p.firstOffset(), 200);
    EXPECT_EQ(p.loadedCount(), 500);
    EXPECT_EQ(shownProducts().first(), QStringLiteral("商品200"));
    EXPECT_EQ(shownProducts().last(), QStringLiteral("商品699"));
    EXPECT_TRUE(p.hasMore());
    QStringList names = shownProducts();
    // A set keeps each name once, so equal sizes mean that no row appears twice after the window
    // has moved.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());

    // A reload in place (a retry) keeps the window where it is.
    p.reload();
    // Gives the reload time to begin. Without the pause the wait below could be satisfied by the
    // state from before it.
    QTest::qWait(100);
    waitUntil([&] { return !p.loading(); });
    EXPECT_EQ(p.firstOffset(), 200);
    EXPECT_EQ(shownProducts().first(), QStringLiteral("商品200"));

    // A new search starts at the top again.
    p.setSearchText(QStringLiteral("商品1"));
    // Runs the search at once instead of leaving it to the typing delay.
    p.applyNow();
    // The offset and the applied query are awaited together, so the checks do not run on rows of
    // the old window.
    waitUntil([&] { return p.firstOffset() == 0 && p.appliedQuery().productText == QStringLiteral("商品1"); });
    EXPECT_EQ(shownProducts().first(), QStringLiteral("商品1"));
    EXPECT_FALSE(p.hasEarlier());
}

// A record saved while the list is open moves the others down a place: the next page does not
// show a row twice.
TEST_F(SavedFilesPageTest, ARecordSavedMeanwhileDoesNotRepeatARow) {
    for (int i = 0; i < 150; ++i) add(QStringLiteral("商品%1").arg(i), QStringLiteral("主图"), {}, kNow.addSecs(-60 * i));
    auto& p = open();
    // The page holds 商品0 to 商品99 at this point. The new record goes on top and moves 商品99 to
    // offset 100, where the next page starts, so plain paging by offset would deliver it a second
    // time.
    add(QStringLiteral("新保存"), QStringLiteral("主图"), {}, kNow.addSecs(60));
    p.loadMore();
    waitUntil([&] { return !p.loadingMore() && p.loadedCount() > 100; });
    const QStringList names = shownProducts();
    // From offset 100 the database has 51 rows, 商品99 among them. With that one left out, 50 are
    // added and the list has 150 different rows.
    EXPECT_EQ(names.size(), 150);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

// One filter setting and the rows it must leave. An empty text means that the test does not touch
// that control, and an empty `dateProblem` means that no complaint about the dates is expected.
struct FilterCase {
    const char* name;
    QString search;
    QString platform;
    QString kind;
    int dateRange = SavedFilesPageState::rangeAll;
    QString from;
    QString to;
    QStringList expected{};  // newest first
    QString dateProblem{};
};

// GoogleTest picks this overload to print the parameter, so a failing case is shown by its name
// instead of as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class SavedFilesFilters : public SavedFilesPageTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    // The page's choose functions take a row number, and which rows exist depends on the stored
    // records, so the row is looked up by its value. An unknown value is reported, because the
    // fallback 0 is the entry for everything and would quietly filter nothing.
    int indexOf(KeyedListModel* choices, const QString& value) {
        for (int row = 0; row < choices->rowCount(); ++row) {
            if (choices->at(row).value(QStringLiteral("value")).toString() == value) return row;
        }
        ADD_FAILURE() << "no choice " << value.toStdString();
        return 0;
    }
};

// The six records of the filter test, written as product and kind and ordered from 16 December
// back to 1 October. The 30-day case takes the first five and so leaves out the October poster.
const QStringList kEverything{QStringLiteral("冷萃咖啡 主图"),     QStringLiteral("Matcha Latte 详情图"),
                              QStringLiteral("冷萃咖啡 白底图"),   QStringLiteral("桂花糕 主图"),
                              QStringLiteral("100%_果汁 主图"),    QStringLiteral("桂花糕礼盒 海报")};

TEST_P(SavedFilesFilters, ShowOnlyWhatMatches) {
    const FilterCase& c = GetParam();
    // The records are added out of time order on purpose: the expected order can then only come
    // from `savedAt`, not from the order of insertion.
    add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), QStringLiteral("taobao"), at(12, 16, 8));
    add(QStringLiteral("冷萃咖啡"), QStringLiteral("白底图"), QStringLiteral("jd"), at(12, 12));
    add(QStringLiteral("桂花糕"), QStringLiteral("主图"), QStringLiteral("jd"), at(12, 1));
    add(QStringLiteral("桂花糕礼盒"), QStringLiteral("海报"), {}, at(10, 1));
    add(QStringLiteral("Matcha Latte"), QStringLiteral("详情图"), QStringLiteral("pinduoduo"), at(12, 15, 23, 59));
    add(QStringLiteral("100%_果汁"), QStringLiteral("主图"), QStringLiteral("taobao"), at(11, 20));
    auto& p = open();
    // Makes sure all six records arrived before a filter is set; otherwise a short result could be
    // mistaken for a working filter.
    ASSERT_EQ(p.totalCount(), 6);

    // Only the controls that the case names are touched, and applyNow() then applies them
    // together, so a case with several filters checks that all of them must match.
    if (!c.platform.isEmpty()) p.choosePlatform(indexOf(p.platformChoices(), c.platform));
    if (!c.kind.isEmpty()) p.chooseKind(indexOf(p.kindChoices(), c.kind));
    if (c.dateRange != SavedFilesPageState::rangeAll) p.chooseDateRange(c.dateRange);
    if (!c.from.isEmpty()) p.setFromText(c.from);
    if (!c.to.isEmpty()) p.setToText(c.to);
    if (!c.search.isEmpty()) p.setSearchText(c.search);
    p.applyNow();
    // The name is joined with the kind because 冷萃咖啡 occurs twice, once as 主图 and once as 白底图, and
    // the name alone would not tell the two apart.
    const auto shown = [&] {
        QStringList rows;
        for (int row = 0; row < p.recordList()->rowCount(); ++row) {
            const QVariantMap item = p.recordList()->at(row);
            rows << item.value(QStringLiteral("productName")).toString() + QLatin1Char(' ') +
                        item.value(QStringLiteral("kind")).toString();
        }
        return rows;
    };
    (void)QTest::qWaitFor([&] { return shown() == c.expected; }, 3000);
    // The wait above discards its result, so it is this comparison that fails, and it prints the
    // rows that were actually shown.
    EXPECT_EQ(shown(), c.expected);
    // The total follows the filter: it counts the matching records and not the six in the
    // database.
    EXPECT_EQ(p.totalCount(), c.expected.size());
    EXPECT_EQ(p.countLine(), QStringLiteral("共 %1 条记录").arg(c.expected.size()));
    EXPECT_EQ(p.dateProblem(), c.dateProblem);
    EXPECT_EQ(p.emptyText(), c.expected.isEmpty() ? QStringLiteral("没有符合条件的记录。") : QString());
    EXPECT_TRUE(p.errorText().isEmpty());
}

// Worth noting among the cases: the search text is trimmed and ignores case, so "  matcha " finds
// Matcha Latte, and %_ is matched as two letters, where as LIKE wildcards it would match every
// product. Seven days back from 16 December include the 12th but not the 1st; thirty days include
// 20 November. A custom range ending on 12 December keeps the record saved that day at 10:00, so
// the last day counts in full.
INSTANTIATE_TEST_SUITE_P(
    SavedFilesPage, SavedFilesFilters,
    ::testing::Values(
        FilterCase{"Everything", {}, {}, {}, SavedFilesPageState::rangeAll, {}, {}, kEverything},
        FilterCase{"PartOfTheName", QStringLiteral("冷萃"), {}, {}, SavedFilesPageState::rangeAll, {}, {},
                   {QStringLiteral("冷萃咖啡 主图"), QStringLiteral("冷萃咖啡 白底图")}},
        FilterCase{"AnyCase", QStringLiteral("  matcha "), {}, {}, SavedFilesPageState::rangeAll, {}, {},
                   {QStringLiteral("Matcha Latte 详情图")}},
        FilterCase{"WildcardsAreLetters", QStringLiteral("%_"), {}, {}, SavedFilesPageState::rangeAll, {}, {},
                   {QStringLiteral("100%_果汁 主图")}},
        FilterCase{"NothingMatches", QStringLiteral("不存在的商品"), {}, {}, SavedFilesPageState::rangeAll, {}, {}, {}},
        FilterCase{"Platform", {}, QStringLiteral("jd"), {}, SavedFilesPageState::rangeAll, {}, {},
                   {QStringLiteral("冷萃咖啡 白底图"), QStringLiteral("桂花糕 主图")}},
        FilterCase{"Kind", {}, {}, QStringLiteral("海报"), SavedFilesPageState::rangeAll, {}, {},
                   {QStringLiteral("桂花糕礼盒 海报")}},
        FilterCase{"PlatformAndKindAndName", QStringLiteral("果汁"), QStringLiteral("taobao"), QStringLiteral("主图"),
                   SavedFilesPageState::rangeAll, {}, {}, {QStringLiteral("100%_果汁 主图")}},
        FilterCase{"Today", {}, {}, {}, SavedFilesPageState::rangeToday, {}, {}, {QStringLiteral("冷萃咖啡 主图")}},
        FilterCase{"LastSevenDays", {}, {}, {}, SavedFilesPageState::rangeWeek, {}, {},
                   {QStringLiteral("冷萃咖啡 主图"), QStringLiteral("Matcha Latte 详情图"), QStringLiteral("冷萃咖啡 白底图")}},
        FilterCase{"LastThirtyDays", {}, {}, {}, SavedFilesPageState::rangeMonth, {}, {}, kEverything.mid(0, 5)},
        FilterCase{"CustomBothEndsIncluded", {}, {}, {}, SavedFilesPageState::rangeCustom, QStringLiteral("2026-12-01"),
                   QStringLiteral("2026-12-12"), {QStringLiteral("冷萃咖啡 白底图"), QStringLiteral("桂花糕 主图")}},
        FilterCase{"CustomFromOnly", {}, {}, {}, SavedFilesPageState::rangeCustom, QStringLiteral("2026-12-15"), {},
                   {QStringLiteral("冷萃咖啡 主图"), QStringLiteral("Matcha Latte 详情图")}},
        FilterCase{"CustomUntilOnlyWithName", QStringLiteral("桂花"), {}, {}, SavedFilesPageState::rangeCustom, {},
                   QStringLiteral("2026-11-30"), {QStringLiteral("桂花糕礼盒 海报")}},
        // An unreadable range keeps the list as it was and says why.
        FilterCase{"MalformedDate", {}, {}, {}, SavedFilesPageState::rangeCustom, QStringLiteral("2026/12/01"), {},
                   kEverything, QStringLiteral("开始日期格式不正确，请按 yyyy-MM-dd 填写，例如 2026-12-16。")},
        FilterCase{"DayThatDoesNotExist", {}, {}, {}, SavedFilesPageState::rangeCustom, {}, QStringLiteral("2026-02-30"),
                   kEverything, QStringLiteral("结束日期格式不正确，请按 yyyy-MM-dd 填写，例如 2026-12-16。")},
        FilterCase{"EndBeforeStart", {}, {}, {}, SavedFilesPageState::rangeCustom, QStringLiteral("2026-12-10"),
                   QStringLiteral("2026-12-01"), kEverything, QStringLiteral("结束日期不能早于开始日期。")}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(SavedFilesPageTest, TheFilterChoicesAreWhatOccurs) {
    add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), QStringLiteral("taobao"), at(12, 16, 8));
    add(QStringLiteral("海报商品"), QStringLiteral("海报"), {}, at(12, 15));
    auto& p = open();
    // Two rows for two records: the entry for all platforms and taobao. The record without a
    // platform adds no entry, while both kinds do, which makes three rows in the kind list.
    ASSERT_EQ(p.platformChoices()->rowCount(), 2);
    EXPECT_EQ(p.platformChoices()->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("全部平台"));
    EXPECT_EQ(p.platformChoices()->at(1).value(QStringLiteral("label")).toString(), QStringLiteral("淘宝/天猫"));
    ASSERT_EQ(p.kindChoices()->rowCount(), 3);
    EXPECT_EQ(p.kindChoices()->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("全部类型"));
    EXPECT_EQ(p.kindChoices()->at(1).value(QStringLiteral("value")).toString(), QStringLiteral("主图"));
    EXPECT_EQ(p.dateRangeChoices(), (QStringList{QStringLiteral("全部时间"), QStringLiteral("今天"), QStringLiteral("最近 7 天"),
                                                 QStringLiteral("最近 30 天"), QStringLiteral("自定义")}));
}

// Typing runs one search after the pause, for the text as it then stands.
TEST_F(SavedFilesPageTest, ASearchWaitsForTypingToStop) {
    add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), {}, at(12, 16, 8));
    add(QStringLiteral("桂花糕"), QStringLiteral("主图"), {}, at(12, 15));
    // Built here instead of through open(), which sets the delay to 0 ms and would leave no pause
    // to observe.
    page = std::make_unique<SavedFilesPageState>(repository, presets, dialogs, opener, clock, 150ms);
    waitUntil([&] { return !page->loading(); });
    page->setSearchText(QStringLiteral("桂"));
    // The second text arrives before the first has been searched for, so only 冷 may be applied. A
    // search for 桂 would also leave one row, which is why the row's name is checked at the end and
    // not just the count.
    page->setSearchText(QStringLiteral("冷"));
    // 40 ms lies well inside the delay of 150 ms, so both rows must still be there.
    QTest::qWait(40);
    EXPECT_EQ(page->loadedCount(), 2) << "searched before typing stopped";
    waitUntil([&] { return page->loadedCount() == 1; });
    EXPECT_EQ(shownProducts(), QStringList{QStringLiteral("冷萃咖啡")});
    EXPECT_EQ(page->appliedQuery().productText, QStringLiteral("冷"));
}

TEST_F(SavedFilesPageTest, RowsSayWhatWasSavedWhereAndWhen) {
    // A real picture on disk, so the dimensions, the size in bytes and the image address in the
    // row can be compared with an actual file.
    const QString path = pictureIn(folder, QStringLiteral("主图.png"), {64, 48}, Qt::darkCyan);
    const qint64 id = add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), QStringLiteral("taobao"), at(12, 16, 9, 5), path);
    auto& p = open();
    const QVariantMap row = rowOf(id);
    EXPECT_EQ(row.value(QStringLiteral("recordId")).toLongLong(), id);
    EXPECT_EQ(row.value(QStringLiteral("platformLabel")).toString(), QStringLiteral("淘宝/天猫"));
    EXPECT_EQ(row.value(QStringLiteral("presetName")).toString(), QStringLiteral("原图"));
    EXPECT_EQ(row.value(QStringLiteral("pixelText")).toString(), QStringLiteral("64 × 48"));
    EXPECT_EQ(row.value(QStringLiteral("sizeText")).toString(), formatByteSize(QFileInfo(path).size()));
    // The record was saved at five past nine, which shows that hour and minute are both padded to
    // two digits.
    EXPECT_EQ(row.value(QStringLiteral("timeText")).toString(), QStringLiteral("2026-12-16 09:05"));
    EXPECT_EQ(row.value(QStringLiteral("pathText")).toString(), QDir::toNativeSeparators(path));
    EXPECT_EQ(row.value(QStringLiteral("imageUrl")).toUrl(), QUrl::fromLocalFile(path));
    EXPECT_FALSE(row.value(QStringLiteral("missing")).toBool());

    p.openFile(id);
    p.showInFolder(id);
    EXPECT_EQ(opener->openedFiles, QStringList{path});
    // Showing a file in its folder hands the opener the directory that contains it, not the path
    // of the file.
    EXPECT_EQ(opener->openedFolders, QStringList{QFileInfo(path).absolutePath()});
    // Makes the opener refuse. The file still exists, so the page has to report that it could not
    // be opened and not that it is gone.
    opener->accepts = false;
    p.openFile(id);
    EXPECT_EQ(messages.last(), QStringLiteral("无法打开该文件。"));
}

TEST_F(SavedFilesPageTest, AFileThatIsGoneIsMarkedAndOnlyItsRecordIsRemoved) {
    const QString kept = pictureIn(folder, QStringLiteral("留着.png"), {32, 32}, Qt::red);
    const QString gone = pictureIn(folder, QStringLiteral("删掉.png"), {32, 32}, Qt::blue);
    const qint64 keptId = add(QStringLiteral("留着"), QStringLiteral("主图"), {}, at(12, 15), kept);
    const qint64 goneId = add(QStringLiteral("删掉"), QStringLiteral("主图"), {}, at(12, 16), gone);
    // Deleted before the page opens, so the first load already has to notice it.
    ASSERT_TRUE(QFile::remove(gone));
    auto& p = open();
    EXPECT_TRUE(rowOf(goneId).value(QStringLiteral("missing")).toBool());
    // The row offers no image address for a file that is gone, so a view has nothing to try to
    // load.
    EXPECT_TRUE(rowOf(goneId).value(QStringLiteral("imageUrl")).toUrl().isEmpty());
    EXPECT_FALSE(rowOf(keptId).value(QStringLiteral("missing")).toBool());

    p.openFile(goneId);
    p.showInFolder(goneId);
    // Neither request gets as far as the opener; the page finds the file gone and answers with its
    // message instead.
    EXPECT_TRUE(opener->openedFiles.isEmpty());
    EXPECT_TRUE(opener->openedFolders.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("文件已移动或删除。"));

    // A file removed while the page is open is found when it is opened.
    ASSERT_TRUE(QFile::remove(kept));
    p.openFile(keptId);
    EXPECT_TRUE(opener->openedFiles.isEmpty());
    // The row was loaded as present, and the attempt to open it is what changes its mark.
    EXPECT_TRUE(rowOf(keptId).value(QStringLiteral("missing")).toBool());

    // The kept file was deleted for the previous step. It is written back so that the last check,
    // that removing a record leaves this file on disk, has something to look at.
    ASSERT_TRUE(writePicture(kept, {32, 32}, Qt::red));
    p.removeRecord(goneId);
    waitUntil([&] { return p.loadedCount() == 1; });
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(stored().first().id, keptId);
    EXPECT_EQ(p.totalCount(), 1);
    // The message may come after the row has left the list, so it is awaited separately.
    waitUntil([&] { return !messages.isEmpty() && messages.last() == QStringLiteral("记录已移除。"); });
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(SavedFilesPageTest, ClearingRemovesEveryRecordAndNoFile) {
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        // Each record points to a real file of its own, since the test has to show that the files
        // outlast their records.
        paths << pictureIn(folder, QStringLiteral("图%1.png").arg(i), {24, 24}, QColor::fromHsv(i * 90, 200, 200));
        add(QStringLiteral("商品%1").arg(i), QStringLiteral("主图"), QStringLiteral("jd"), at(12, 10 + i), paths.last());
    }
    auto& p = open();
    EXPECT_TRUE(p.canClear());
    await(p.clearRecords());
    waitUntil([&] { return p.loadedCount() == 0 && p.totalCount() == 0; });
    EXPECT_EQ(storedCount(), 0);
    for (const QString& path : paths) EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(p.emptyText(), QStringLiteral("还没有保存记录。在工作台保存图片或海报后会记录在这里。"));
    EXPECT_FALSE(p.canClear());
    // The choices are drawn from the records, so with none left only the entry for all platforms
    // remains.
    EXPECT_EQ(p.platformChoices()->rowCount(), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("保存记录已清空，文件本身未删除。"));
}

TEST_F(SavedFilesPageTest, WithNoRecordsThePageSaysWhereTheyComeFrom) {
    auto& p = open();
    EXPECT_TRUE(p.errorText().isEmpty());
    EXPECT_EQ(p.countLine(), QStringLiteral("共 0 条记录"));
    EXPECT_EQ(p.emptyText(), QStringLiteral("还没有保存记录。在工作台保存图片或海报后会记录在这里。"));
    // A search in an empty record is still the empty record, not a failed search.
    p.setSearchText(QStringLiteral("咖啡"));
    p.applyNow();
    // The list is empty before and after the search, so the applied query is the only sign that
    // the search has run.
    waitUntil([&] { return p.appliedQuery().productText == QStringLiteral("咖啡"); });
    EXPECT_EQ(p.emptyText(), QStringLiteral("还没有保存记录。在工作台保存图片或海报后会记录在这里。"));
    EXPECT_FALSE(p.canClear());
}

TEST_F(SavedFilesPageTest, ADatabaseThatFailsShowsItsErrorAndRetries) {
    // Its folder cannot be made while a file stands in the way; once it is gone, the next query
    // opens the database.
    const QString blocker = folder.filePath(QStringLiteral("blocked"));
    {
        // The inner scope closes the file again, so that it can be removed further down even where
        // an open file cannot be deleted.
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto closed = std::make_shared<LocalDatabase>(blocker + QStringLiteral("/later.sqlite"));
    // Replaces the repository made in SetUp() before open() hands it to the page, so the page
    // works on the database that cannot be opened yet.
    repository = std::make_shared<SavedFilesRepository>(closed);
    auto& p = open();
    EXPECT_EQ(p.errorText(), QStringLiteral("本地记录读取失败，请重试。"));
    EXPECT_EQ(p.loadedCount(), 0);
    // While there is an error, the text for an empty record stays blank, so a failed read is not
    // presented as having no saved files.
    EXPECT_TRUE(p.emptyText().isEmpty());

    ASSERT_TRUE(QFile::remove(blocker));
    SavedFileRecord later;
    later.savedAt = kNow;
    later.productName = QStringLiteral("冷萃咖啡");
    later.path = QStringLiteral("/a.png");
    // This is the first query after the obstacle is gone and therefore the one that opens the
    // database. The page still shows its error until reload() reads again.
    await(repository->add(later));
    p.reload();
    waitUntil([&] { return !p.loading() && p.errorText().isEmpty(); });
    EXPECT_EQ(p.loadedCount(), 1);
}

// Adds a folder for exported files, apart from the one with the sources and the database, so that
// written() lists nothing but what an export produced.
class SavedFilesReexport : public SavedFilesPageTest {
protected:
    void SetUp() override {
        SavedFilesPageTest::SetUp();
        ASSERT_TRUE(output.isValid());
        // The answer the folder dialog will give. Without a value it acts as a cancelled dialog.
        dialogs->folder = output.path();
    }
    QStringList written() const { return QDir(output.path()).entryList(QDir::Files); }
    QTemporaryDir output;
};

TEST_F(SavedFilesReexport, WritesTheFileWithThePresetAndRecordsIt) {
    const QString source = pictureIn(folder, QStringLiteral("主图.png"), {1200, 900}, QColor(200, 120, 40));
    const qint64 id = add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), QStringLiteral("taobao"), at(12, 15), source);
    auto& p = open();
    p.exportChoice()->choose(QStringLiteral("taobao-main"));
    ASSERT_EQ(p.exportChoice()->chosenId(), QStringLiteral("taobao-main"));
    // The spy has to exist before reexport() is called, or it could miss the signal.
    QSignalSpy exported(&p, &SavedFilesPageState::exported);

    p.reexport(id);
    waitUntil([&] { return exported.count() == 1; });
    // The file is written and announced first; the list shows the new record only after it has
    // loaded again, so that is awaited as well.
    waitUntil([&] { return p.loadedCount() == 2; });

    // The base name is kept and the extension follows the preset's format: 主图.png becomes 主图.jpg.
    ASSERT_EQ(written(), QStringList{QStringLiteral("主图.jpg")});
    const QString path = QDir(output.path()).filePath(QStringLiteral("主图.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    // Read from the written file and not from its record: a source of 1200 × 900 has become the
    // square of 800 × 800 that the preset asks for.
    EXPECT_EQ(reader.size(), QSize(800, 800));

    const QList<SavedFileRecord> records = stored();
    ASSERT_EQ(records.size(), 2);
    // The list is newest first. The export is dated by the fake clock, 16 December, and the
    // original 15 December, so the new record comes first.
    const SavedFileRecord& made = records.first();
    const SavedFileRecord& original = records.last();
    EXPECT_EQ(original.id, id);
    EXPECT_EQ(original.path, source);
    EXPECT_EQ(made.path, path);
    // The source record carries the made-up checksum ab, so a value copied from it would fail
    // here. The checksum, size and dimensions must describe the new file.
    EXPECT_EQ(made.sha256, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(made.bytes, bytes.size());
    EXPECT_EQ(made.pixelSize, QSize(800, 800));
    EXPECT_EQ(made.presetId, QStringLiteral("taobao-main"));
    EXPECT_EQ(made.presetName, QStringLiteral("淘宝/天猫 主图"));
    EXPECT_EQ(made.presetSummary, presets->find(QStringLiteral("taobao-main"))->summary());
    EXPECT_EQ(made.savedAt, kNow);
    // What the picture is, such as its product, kind, platform, template and asset, is carried
    // over from the record that was exported again; only the file and the preset differ.
    EXPECT_EQ(made.productId, original.productId);
    EXPECT_EQ(made.productName, original.productName);
    EXPECT_EQ(made.kind, original.kind);
    EXPECT_EQ(made.platform, original.platform);
    EXPECT_EQ(made.templateName, original.templateName);
    EXPECT_EQ(made.assetId, original.assetId);

    EXPECT_EQ(messages.last(), QStringLiteral("已按“淘宝/天猫 主图”导出到“%1”。").arg(QDir::toNativeSeparators(output.path())));
    // The message also passes on the folder, so that a view can offer to open it.
    EXPECT_EQ(folders.last(), QDir::cleanPath(output.path()));
    EXPECT_EQ(shownProducts().size(), 2);
    EXPECT_EQ(p.recordList()->at(0).value(QStringLiteral("presetName")).toString(), QStringLiteral("淘宝/天猫 主图"));
    EXPECT_TRUE(p.exportProblem().isEmpty());
    // The place remembers the preset for the next time.
    EXPECT_EQ(presets->choiceFor(QString::fromLatin1(SavedFilesPageState::kExportPlace)).id, QStringLiteral("taobao-main"));

    // Again into the same folder: a new name, never over the first.
    p.reexport(id);
    waitUntil([&] { return exported.count() == 2; });
    EXPECT_EQ(written().size(), 2);
}

TEST_F(SavedFilesReexport, APresetThatCannotBeMetWritesNothing) {
    // Noise at 800 × 800 cannot become 50 KB, and this preset may not scale it down.
    QImage noise(800, 800, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run, so the outcome of the compression does not
    // vary.
    QRandomGenerator random(11);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        // A pixel in this format takes 32 bits. The top byte is set to ff and the lower 24 bits
        // are random colour.
        for (int x = 0; x < noise.width(); ++x) line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    const QString source = folder.filePath(QStringLiteral("噪点.png"));
    ASSERT_TRUE(noise.save(source, "PNG"));
    QVariantMap draft = presets->newDraft();
    draft.insert(QStringLiteral("name"), QStringLiteral("严格小图"));
    draft.insert(QStringLiteral("width"), 800);
    draft.insert(QStringLiteral("height"), 800);
    draft.insert(QStringLiteral("maxKilobytes"), 50);
    // The smallest permitted side equals the requested 800, which leaves no room to reach 50 KB by
    // shrinking the picture.
    draft.insert(QStringLiteral("minSide"), 800);
    // saveDraft() returns a text that describes a problem, so an empty one means that the preset
    // was stored.
    ASSERT_EQ(presets->saveDraft(draft), QString());
    // A preset that was just saved stands at the end of the list, which is how the test gets its
    // id.
    const QString strict = presets->all().last().id;
    const qint64 id = add(QStringLiteral("噪点"), QStringLiteral("主图"), {}, at(12, 15), source);
    auto& p = open();
    p.exportChoice()->choose(strict);

    p.reexport(id);
    waitUntil([&] { return !p.exportProblem().isEmpty(); });
    EXPECT_EQ(p.exportProblem(), QStringLiteral("无法在 50 KB 内保存为 800 × 800，请选择其他导出规格。"));
    EXPECT_EQ(messages.last(), p.exportProblem());
    EXPECT_TRUE(written().isEmpty());
    // Still only the source record: a failed export leaves neither a file nor an entry in the list
    // of saved files.
    EXPECT_EQ(storedCount(), 1);
    EXPECT_FALSE(p.exporting());
}

TEST_F(SavedFilesReexport, AFileGoneSinceTheListLoadedIsSaidSoAndNothingIsWritten) {
    const QString source = pictureIn(folder, QStringLiteral("主图.png"), {100, 100}, Qt::green);
    const qint64 id = add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), {}, at(12, 15), source);
    auto& p = open();
    // Deleted after the list has loaded, so the row still counts as present and the export itself
    // has to discover the loss and mark it.
    ASSERT_TRUE(QFile::remove(source));
    p.reexport(id);
    waitUntil([&] { return !p.exportProblem().isEmpty(); });
    EXPECT_EQ(p.exportProblem(), QStringLiteral("文件已移动或删除，无法按其他规格导出。"));
    EXPECT_TRUE(rowOf(id).value(QStringLiteral("missing")).toBool());
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(storedCount(), 1);
}

TEST_F(SavedFilesReexport, ACancelledFolderDialogDoesNothing) {
    const QString source = pictureIn(folder, QStringLiteral("主图.png"), {100, 100}, Qt::green);
    const qint64 id = add(QStringLiteral("冷萃咖啡"), QStringLiteral("主图"), {}, at(12, 15), source);
    auto& p = open();
    // An empty answer from the dialog means that the user cancelled.
    dialogs->folder.reset();
    const SavedFileRecord record = p.records().front();
    // Awaits the export directly. A cancelled one leaves no message, problem or signal behind, so
    // reexport() would give the test nothing to wait for.
    await(p.exportAgain(record));
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(storedCount(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(record.id, id);
}

// In English the rows name a built-in preset, its size and the program's own kinds in English; what
// the service named and what a user typed stay as they are, and a save records as it always has.
class SavedFilesInEnglish : public SavedFilesReexport {
protected:
    // The language belongs to the whole process, so it is set back for the tests that follow. This
    // happens after the base class has destroyed the page, which therefore does not react to the
    // change.
    void TearDown() override {
        SavedFilesReexport::TearDown();
        Language::instance().apply(Language::Choice::chinese);
    }
    // Stores a record with preset texts chosen by the caller, in Chinese as they were written at
    // the time, so that the test can compare the stored wording with the wording shown.
    qint64 addWithPreset(const QString& kind, const QString& presetId, const QString& presetName,
                         const QString& summary, const QString& path) {
        // The record as an earlier save wrote it.
        SavedFileRecord record;
        record.savedAt = at(12, 15);
        record.productName = QStringLiteral("冷萃咖啡");
        record.kind = kind;
        record.platform = QStringLiteral("jd");
        record.presetId = presetId;
        record.presetName = presetName;
        record.presetSummary = summary;
        record.path = path;
        return await(repository->add(record));
    }
};

TEST_F(SavedFilesInEnglish, RowsAndFiltersFollowTheLanguageInPlaceAndSavesRecordAsBefore) {
    const QString source = pictureIn(folder, QStringLiteral("主图.png"), {1200, 900}, QColor(200, 120, 40));
    // Two records for the two sides of the rule: one with the id of a built-in preset and a kind
    // the program names itself, the other with a preset the user named and a kind that comes from
    // the service.
    const qint64 builtIn = addWithPreset(QStringLiteral("海报"), QStringLiteral("detail"), QStringLiteral("详情图"),
                                         QStringLiteral("宽 790 · JPEG · ≤ 1 MB"), source);
    const qint64 own = addWithPreset(QStringLiteral("主图"), QStringLiteral("user-1"), QStringLiteral("宽版 A"),
                                     QStringLiteral("最长边 1200 · PNG · ≤ 3 MB"), source);
    auto& p = open();
    EXPECT_EQ(rowOf(builtIn).value(QStringLiteral("presetName")).toString(), QStringLiteral("详情图"));
    EXPECT_EQ(rowOf(builtIn).value(QStringLiteral("kind")).toString(), QStringLiteral("海报"));

    // Changed while the page is open, so what follows checks that existing rows are relabelled
    // without building a new page.
    Language::instance().apply(Language::Choice::english);
    // The same page, its rows relabelled where they stand.
    EXPECT_EQ(rowOf(builtIn).value(QStringLiteral("presetName")).toString(), QStringLiteral("Detail image"));
    EXPECT_EQ(rowOf(builtIn).value(QStringLiteral("presetSummary")).toString(), QStringLiteral("Width 790 · JPEG · ≤ 1 MB"));
    EXPECT_EQ(rowOf(builtIn).value(QStringLiteral("kind")).toString(), QStringLiteral("Poster"));
    EXPECT_EQ(rowOf(builtIn).value(QStringLiteral("platformLabel")).toString(), QStringLiteral("JD"));
    EXPECT_EQ(rowOf(own).value(QStringLiteral("presetName")).toString(), QStringLiteral("宽版 A"));
    // The user's own preset keeps its name, but its summary is translated, because that wording
    // comes from the program and not from the user.
    EXPECT_EQ(rowOf(own).value(QStringLiteral("presetSummary")).toString(),
              QStringLiteral("Longest side 1200 · PNG · ≤ 3 MB"));
    EXPECT_EQ(rowOf(own).value(QStringLiteral("kind")).toString(), QStringLiteral("主图"));  // the service's role
    EXPECT_EQ(p.dateRangeChoices().first(), QStringLiteral("Any time"));
    EXPECT_EQ(p.countLine(), QStringLiteral("Total: 2"));
    EXPECT_EQ(p.kindChoices()->at(0).value(QStringLiteral("label")).toString(), QStringLiteral("All kinds"));
    // Collects the labels to find the translated kind by its text, since the position of a kind in
    // the list is not assumed.
    QStringList kindLabels;
    for (int row = 0; row < p.kindChoices()->rowCount(); ++row) {
        kindLabels << p.kindChoices()->at(row).value(QStringLiteral("label")).toString();
    }
    EXPECT_TRUE(kindLabels.contains(QStringLiteral("Poster"))) << kindLabels.join(QLatin1Char(',')).toStdString();
    // Choosing the translated kind filters by the kind as recorded.
    p.chooseKind(int(kindLabels.indexOf(QStringLiteral("Poster"))));
    waitUntil([&] { return p.loadedCount() == 1; });
    EXPECT_EQ(p.appliedQuery().kind, QStringLiteral("海报"));

    p.exportChoice()->choose(QStringLiteral("taobao-main"));
    QSignalSpy exported(&p, &SavedFilesPageState::exported);
    p.reexport(builtIn);
    waitUntil([&] { return exported.count() == 1; });
    // The export is dated with kNow, later than both records of 15 December, so it is the first in
    // the list.
    const SavedFileRecord made = stored().first();
    // The record is written in Chinese although the page is in English, so stored records stay
    // uniform whatever language was active. The message below is in English, as only the display
    // follows the language.
    EXPECT_EQ(made.presetName, QStringLiteral("淘宝/天猫 主图"));
    EXPECT_EQ(made.presetSummary, QStringLiteral("800 × 800 · JPEG · ≤ 3 MB"));
    EXPECT_EQ(made.kind, QStringLiteral("海报"));
    EXPECT_EQ(messages.last(), QStringLiteral("Exported with “Taobao/Tmall main image” to “%1”.")
                                   .arg(QDir::toNativeSeparators(output.path())));
}

}  // namespace
}  // namespace kestrova::testkit
