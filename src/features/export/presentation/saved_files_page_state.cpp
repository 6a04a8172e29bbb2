/*
 * Drives a page that lists records of saved pictures, filters them and exports one again under
 * another preset. The filter setters change members, applyFilters() decides whether the list must
 * be read anew, and start() numbers the request and hands it to loadFirst(), which replaces the
 * list. loadNext() and loadPrevious() then add a page at either end, while keepRows() bounds the
 * window held in memory. m_records, m_recordList and m_loadedIds describe the same rows and have
 * to change together. The tasks outlive their callers, so after waiting they check that the page
 * still exists, and the loading ones also that m_generation is still theirs.
 */
#include "features/export/presentation/saved_files_page_state.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/async/worker_pool.h"
#include "core/errors/app_error.h"
#include "core/errors/attempt.h"
#include "core/i18n/language.h"
#include "core/platform/clock.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/url_opener.h"
#include "data/domain/download_names.h"
#include "features/export/domain/export_preset.h"
#include "features/export/domain/image_export.h"
#include "features/export/presentation/export_presets.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {

// Free functions have no tr() of the class, so they name its context here. It must equal the
// context in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and returns the source text.
constexpr const char* kSavedFilesContext = "kestrova::SavedFilesPageState";
// Kept as source text and translated at each use, so a change of language takes effect without a
// restart.
const char* const kMissingText = QT_TRANSLATE_NOOP("kestrova::SavedFilesPageState", "文件已移动或删除。");
const char* const kAllPlatforms = QT_TRANSLATE_NOOP("kestrova::SavedFilesPageState", "全部平台");
const char* const kAllKinds = QT_TRANSLATE_NOOP("kestrova::SavedFilesPageState", "全部类型");
// The kinds the program records itself; stored as written, shown translated.
const char* const kOwnKinds[] = {QT_TRANSLATE_NOOP("kestrova::SavedFilesPageState", "商品图"),
                                 QT_TRANSLATE_NOOP("kestrova::SavedFilesPageState", "海报")};

// Which of `paths` no longer name a file; runs on a worker, a slow disk does not stall the page.
QList<bool> missingFiles(const QStringList& paths) {
    // One flag per path, in the order given, since the caller pairs flags with records by index. A
    // folder at the path counts as missing too.
    QList<bool> missing;
    missing.reserve(paths.size());
    for (const QString& path : paths) missing.append(!QFileInfo(path).isFile());
    return missing;
}

// The saved file's bytes; nothing when it is gone or unreadable.
std::optional<QByteArray> readSavedFile(const QString& path) {
    // A file that opens but holds nothing gives an empty array, which is distinct from nullopt.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The pixel size a picture's header claims (the original preset writes the file as it was).
QSize pictureSize(const QByteArray& bytes) {
    // The size comes from the header without decoding the pixels. Bytes that are no readable
    // picture give an invalid QSize, which pixelText() turns into no text.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.size();
}

QString pixelText(QSize size) {
    // A default QSize is -1 by -1, so an unknown size shows as nothing, while 800 by 600 shows as
    // "800 × 600".
    if (size.width() <= 0 || size.height() <= 0) return {};
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

}  // namespace

// Compares with the untranslated source text, because that is what records hold. A kind the table
// lacks is returned unchanged.
QString savedFileKindLabel(const QString& kind) {
    for (const char* own : kOwnKinds) {
        if (kind == QString::fromUtf8(own)) return QCoreApplication::translate(kSavedFilesContext, own);
    }
    return kind;
}

QString savedFileTimeText(const QDateTime& time) {
    // The format is the language's (a translation gives its own order and month names).
    return QLocale().toString(time.toLocalTime(), SavedFilesPageState::tr("yyyy-MM-dd HH:mm", "date and time format"));
}

std::optional<QDate> parseSavedFilesDate(const QString& text) {
    // The shape is tested apart from the calendar: "2026-2-3" fails here for its missing zeros,
    // while "2026-02-30" passes here and is refused by isValid() below. Surrounding spaces do not
    // matter, and empty text gives nullopt as well, so a caller that treats empty as "no limit"
    // has to test for it itself.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch()) return std::nullopt;
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

// m_exportChoice is built from the member m_presets, as the parameter is already moved from by
// then. Members are initialised in the order they are declared, so m_presets has to be declared
// before it.
SavedFilesPageState::SavedFilesPageState(std::shared_ptr<SavedFilesRepository> repository,
                                         std::shared_ptr<ExportPresets> presets,
                                         std::shared_ptr<FileDialogs> fileDialogs,
                                         std::shared_ptr<UrlOpener> urlOpener, std::shared_ptr<Clock> clock,
                                         std::chrono::milliseconds searchDelay, QObject* parent)
    : PageState(parent),
      m_repository(std::move(repository)),
      m_presets(std::move(presets)),
      m_fileDialogs(std::move(fileDialogs)),
      m_urlOpener(std::move(urlOpener)),
      m_clock(std::move(clock)),
      m_exportChoice(std::make_unique<ExportChoice>(m_presets, QString::fromLatin1(kExportPlace))) {
    using S = SavedFilesPageState;
    // Each line pairs a change signal with the getter whose value it reports. A new property whose
    // value follows from the page's state needs its pair here as well.
    m_changes.track(this, &S::searchTextChanged, &S::searchText);
    m_changes.track(this, &S::platformIndexChanged, &S::platformIndex);
    m_changes.track(this, &S::kindIndexChanged, &S::kindIndex);
    m_changes.track(this, &S::dateRangeIndexChanged, &S::dateRangeIndex);
    m_changes.track(this, &S::fromTextChanged, &S::fromText);
    m_changes.track(this, &S::toTextChanged, &S::toText);
    m_changes.track(this, &S::dateProblemChanged, &S::dateProblem);
    m_changes.track(this, &S::totalCountChanged, &S::totalCount);
    // countLine shares the signal of totalCount, so this signal has two getters to follow.
    m_changes.track(this, &S::totalCountChanged, &S::countLine);
    m_changes.track(this, &S::loadedCountChanged, &S::loadedCount);
    m_changes.track(this, &S::hasMoreChanged, &S::hasMore);
    m_changes.track(this, &S::hasEarlierChanged, &S::hasEarlier);
    m_changes.track(this, &S::firstOffsetChanged, &S::firstOffset);
    m_changes.track(this, &S::loadingMoreChanged, &S::loadingMore);
    m_changes.track(this, &S::emptyTextChanged, &S::emptyText);
    m_changes.track(this, &S::canClearChanged, &S::canClear);
    m_changes.track(this, &S::exportingChanged, &S::exporting);
    m_changes.track(this, &S::exportProblemChanged, &S::exportProblem);

    // Starting a running QTimer begins its interval again, so a burst of typing leads to a single
    // applyFilters() after the last key.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(searchDelay);
    connect(&m_searchTimer, &QTimer::timeout, this, &SavedFilesPageState::applyFilters);

    // Until the first load brings the stored values, both drop-downs hold just their "all" row.
    setChoices(m_platformChoices, tr(kAllPlatforms), {}, {}, true);
    setChoices(m_kindChoices, tr(kAllKinds), {}, {}, false);
    connect(&Language::instance(), &Language::changed, this, &SavedFilesPageState::retranslate);
    setLoading(true);
    start(0, 0, true);
}

SavedFilesPageState::~SavedFilesPageState() = default;

// The lists are filled again in place, the rows' labels too; what is chosen stays.
void SavedFilesPageState::retranslate() {
    // The values already known are used again, so a change of language needs no query.
    QStringList platforms = m_platformValues;
    QStringList kinds = m_kindValues;
    setChoices(m_platformChoices, tr(kAllPlatforms), platforms, m_platform, true);
    setChoices(m_kindChoices, tr(kAllKinds), kinds, m_kind, false);
    QVariantList rows;
    rows.reserve(qsizetype(m_records.size()));
    for (size_t i = 0; i < m_records.size(); ++i) {
        // Whether a file is missing is held in the row and not in the record, so it is carried
        // over from the old row. This relies on row i and record i being the same entry, and
        // spares another look at the disk.
        rows.append(rowOf(m_records[i], m_recordList.at(int(i)).value(QStringLiteral("missing")).toBool()));
    }
    m_recordList.setItems(rows);
    // These texts are made on request and have no model to refill, so their signal is sent by
    // hand.
    Q_EMIT dateRangeChoicesChanged();
    publish();
}

QStringList SavedFilesPageState::dateRangeChoices() const {
    // chooseDateRange() takes the index in this list as the range constant itself, so the order
    // here must follow those constants.
    return {tr("全部时间"), tr("今天"), tr("最近 7 天"), tr("最近 30 天"), tr("自定义")};
}

int SavedFilesPageState::platformIndex() const {
    // Row 0 is "all", so values start at row 1: with two platforms and the second chosen,
    // indexOf() gives 1 and the result is 2. setChoices() keeps the chosen value in the list, so
    // it is found here.
    return m_platform.isEmpty() ? 0 : int(m_platformValues.indexOf(m_platform)) + 1;
}

int SavedFilesPageState::kindIndex() const { return m_kind.isEmpty() ? 0 : int(m_kindValues.indexOf(m_kind)) + 1; }

QString SavedFilesPageState::dateProblem() const {
    // The two texts keep what was typed when another range is chosen, but then they have no effect
    // and raise no problem.
    if (m_dateRange != rangeCustom) return {};
    const auto from = parseSavedFilesDate(m_fromText);
    const auto to = parseSavedFilesDate(m_toText);
    // An empty field is an open end and not a mistake, so it is told apart from text that cannot
    // be parsed. The start is checked first, and the order of the two only once both are readable;
    // the same day twice is allowed.
    if (!m_fromText.trimmed().isEmpty() && !from) return tr("开始日期格式不正确，请按 yyyy-MM-dd 填写，例如 2026-12-16。");
    if (!m_toText.trimmed().isEmpty() && !to) return tr("结束日期格式不正确，请按 yyyy-MM-dd 填写，例如 2026-12-16。");
    if (from && to && *to < *from) return tr("结束日期不能早于开始日期。");
    return {};
}

QString SavedFilesPageState::emptyText() const {
    // Stays empty before the first load has finished, since the page cannot yet tell whether there
    // are records.
    if (!m_loaded || !m_records.empty()) return {};
    return m_anyRecords ? tr("没有符合条件的记录。") : tr("还没有保存记录。在工作台保存图片或海报后会记录在这里。");
}

// ---- filters ----

std::optional<SavedFilesQuery> SavedFilesPageState::wantedQuery() const {
    // No query at all is the sign for callers to leave the list as it is while a date is half
    // typed.
    if (!dateProblem().isEmpty()) return std::nullopt;
    SavedFilesQuery query;
    query.productText = m_searchText.trimmed();
    query.platform = m_platform;
    query.kind = m_kind;
    // The day is read anew for each query and in local time, so "today" moves on when midnight
    // passes with the page open.
    const QDate today = m_clock->now().toLocalTime().date();
    switch (m_dateRange) {
        case rangeToday:
            query.from = today;
            query.to = today;
            break;
        case rangeWeek:
            // Both ends count, so seven days reach back six: on 16 December the range starts on 10
            // December.
            query.from = today.addDays(-6);
            query.to = today;
            break;
        case rangeMonth:
            // Likewise 29 days back for a range of thirty: from 16 December to 17 November.
            query.from = today.addDays(-29);
            query.to = today;
            break;
        case rangeCustom:
            // dateProblem() has already refused unreadable text, so nullopt here means an empty
            // field and leaves that end open.
            query.from = parseSavedFilesDate(m_fromText);
            query.to = parseSavedFilesDate(m_toText);
            break;
        default:
            break;
    }
    return query;
}

bool SavedFilesPageState::filtering(const SavedFilesQuery& query) const {
    // The offset and limit are left out, as they choose a part of the result and do not narrow it.
    return !query.productText.isEmpty() || !query.platform.isEmpty() || !query.kind.isEmpty() || query.from ||
           query.to;
}

// A typed filter waits for the typing to stop; a chosen one applies at once.
void SavedFilesPageState::setTyped(QString& field, const QString& text) {
    if (text == field) return;
    field = text;
    // Published before the timer runs out, so a date problem appears or goes while typing, ahead
    // of any query.
    publish();
    m_searchTimer.start();
}

void SavedFilesPageState::setChosen(QString& field, const QString& value) {
    if (value == field) return;
    field = value;
    publish();
    // The query is built from all filter fields, so typed text still waiting for the timer is
    // applied along with this choice.
    applyFilters();
}

void SavedFilesPageState::setSearchText(const QString& text) { setTyped(m_searchText, text); }
void SavedFilesPageState::setFromText(const QString& text) { setTyped(m_fromText, text); }
void SavedFilesPageState::setToText(const QString& text) { setTyped(m_toText, text); }

void SavedFilesPageState::applyNow() {
    // No running timer means no typed change is waiting, so there is nothing to hurry.
    if (!m_searchTimer.isActive()) return;
    m_searchTimer.stop();
    applyFilters();
}

void SavedFilesPageState::choosePlatform(int index) {
    // Undoes the shift of platformIndex(): index 2 takes m_platformValues[1]. An index past the
    // end gives an empty string, which means all platforms.
    setChosen(m_platform, index <= 0 ? QString() : m_platformValues.value(index - 1));
}

void SavedFilesPageState::chooseKind(int index) {
    setChosen(m_kind, index <= 0 ? QString() : m_kindValues.value(index - 1));
}

void SavedFilesPageState::chooseDateRange(int index) {
    const int range = std::clamp(index, int(rangeAll), int(rangeCustom));
    if (range == m_dateRange) return;
    m_dateRange = range;
    publish();
    applyFilters();
}

// A query that reads as the one last asked for is not asked again; an unreadable date keeps the
// list as it is.
void SavedFilesPageState::applyFilters() {
    m_searchTimer.stop();
    const auto wanted = wantedQuery();
    if (!wanted) return;
    // Compared with the query last requested and not the one last shown, so one still under way is
    // not started twice. The offset and limit are ignored because filters do not set them. After a
    // failure the same filters may be asked again.
    if (m_requested && errorText().isEmpty() && wanted->productText == m_requested->productText &&
        wanted->platform == m_requested->platform && wanted->kind == m_requested->kind &&
        wanted->from == m_requested->from && wanted->to == m_requested->to) {
        return;
    }
    start(0, 0, false);
}

void SavedFilesPageState::setChoices(KeyedListModel& model, const QString& allLabel, const QStringList& values,
                                     const QString& chosen, bool platforms) {
    QStringList shown = values;
    // A chosen value whose records are gone stays choosable, so the filter does not change by itself.
    if (!chosen.isEmpty() && !shown.contains(chosen)) shown.append(chosen);
    // The empty value stands for no filter and has to be the first row, because the index getters
    // and the choose methods count the stored values from row 1.
    QVariantList rows{QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), allLabel}}};
    for (const QString& value : shown) {
        rows.append(QVariantMap{{QStringLiteral("value"), value},
                                {QStringLiteral("label"), platforms ? exportPlatformLabel(value) : savedFileKindLabel(value)}});
    }
    (platforms ? m_platformValues : m_kindValues) = shown;
    model.setItems(rows);
}

// ---- loading ----

QVariantMap SavedFilesPageState::rowOf(const SavedFileRecord& record, bool missing) const {
    // The path is given native separators for display, while the picture's URL is made from the
    // path as recorded. A missing file gets an empty URL, so the row points to no picture.
    return {
        {QStringLiteral("id"), record.id},
        {QStringLiteral("recordId"), record.id},
        {QStringLiteral("productName"), record.productName},
        {QStringLiteral("kind"), savedFileKindLabel(record.kind)},
        {QStringLiteral("platformLabel"), record.platform.isEmpty() ? QString() : exportPlatformLabel(record.platform)},
        {QStringLiteral("presetName"), savedPresetName(record.presetId, record.presetName)},
        {QStringLiteral("presetSummary"), savedPresetSummary(record.presetSummary)},
        {QStringLiteral("pixelText"), pixelText(record.pixelSize)},
        {QStringLiteral("sizeText"), formatByteSize(record.bytes)},
        {QStringLiteral("timeText"), savedFileTimeText(record.savedAt)},
        {QStringLiteral("pathText"), QDir::toNativeSeparators(record.path)},
        {QStringLiteral("imageUrl"), missing ? QUrl() : QUrl::fromLocalFile(record.path)},
        {QStringLiteral("missing"), missing},
    };
}

QCoro::Task<SavedFilesPageState::Page> SavedFilesPageState::readPage(SavedFilesQuery query) {
    // The page may be destroyed during a co_await. QPointer shows that afterwards, and the local
    // copy of the shared pointer keeps the repository alive until its call is done.
    QPointer self = this;
    auto repository = m_repository;
    QList<SavedFileRecord> records = co_await repository->list(query);
    if (!self) co_return Page{};
    QStringList paths;
    paths.reserve(records.size());
    for (const SavedFileRecord& record : records) paths.append(record.path);
    Page page;
    // missing[i] belongs to records[i], as the paths were collected in the same order. After this
    // wait only locals are used, so the page is left for the caller to check.
    page.missing = co_await QtConcurrent::run(&workerPool(), &missingFiles, paths);
    page.records.assign(std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    co_return page;
}

QCoro::Task<> SavedFilesPageState::refreshChoices() {
    QPointer self = this;
    auto repository = m_repository;
    const QStringList platforms = co_await repository->platforms();
    if (!self) co_return;
    const QStringList kinds = co_await repository->kinds();
    if (!self) co_return;
    // Set once both lists have arrived, with the filters as they are now and not as they were when
    // the reading began.
    setChoices(m_platformChoices, tr(kAllPlatforms), platforms, m_platform, true);
    setChoices(m_kindChoices, tr(kAllKinds), kinds, m_kind, false);
    publish();
}

void SavedFilesPageState::reload() {
    setErrorText(QString());
    // With rows on the page the loading state stays off, so they remain in view until the new ones
    // replace them.
    if (m_records.empty()) setLoading(true);
    // The rows shown stay where they are.
    start(m_offset, int(m_records.size()), true);
}

void SavedFilesPageState::start(int offset, int rows, bool withChoices) {
    const auto wanted = wantedQuery();
    if (!wanted) {
        setLoading(false);
        return;
    }
    SavedFilesQuery query = *wanted;
    query.offset = std::max(0, offset);
    // Zero rows asks for one page, and a reload of a long list asks for as many rows as it held,
    // up to kMaxRows.
    query.limit = std::clamp(rows, int(kPageSize), int(kMaxRows));
    m_requested = query;
    // A higher number makes older loads outdated. Those still waiting see the difference when they
    // resume and drop their results, so a slow earlier query cannot overwrite a later one.
    const int generation = ++m_generation;
    run([this, generation, query, withChoices] { return loadFirst(generation, query, withChoices); }, {},
        [this, generation](const QString& failure) {
            // A failure of an outdated request must not put its error over the newer one.
            if (generation != m_generation) return;
            // Forgetting the request lets applyFilters() ask the same query again.
            m_requested.reset();
            setLoading(false);
            setErrorText(failure);
        });
}

QCoro::Task<> SavedFilesPageState::loadFirst(int generation, SavedFilesQuery query, bool withChoices) {
    QPointer self = this;
    auto repository = m_repository;
    // The list's members stay untouched until the last wait is over, so the old list stays whole
    // while this runs and a dropped load leaves no half-made state.
    const int total = co_await repository->count(query);
    if (!self || generation != m_generation) co_return;
    Page page = co_await readPage(query);
    if (!self || generation != m_generation) co_return;
    // With an offset of 100 and 40 records left, for example, the page is empty though the total
    // is not.
    if (page.records.empty() && query.offset > 0 && total > 0) {
        // Records went since: the list starts again at the top.
        query.offset = 0;
        query.limit = kPageSize;
        page = co_await readPage(query);
        if (!self || generation != m_generation) co_return;
    }
    // Any match proves there are records. Without a match the whole store is counted, but just
    // when filters are set, since otherwise the first count already covered everything.
    bool any = total > 0;
    if (!any && filtering(query)) {
        any = co_await repository->count(SavedFilesQuery{}) > 0;
        if (!self || generation != m_generation) co_return;
    }
    if (withChoices) {
        co_await refreshChoices();
        if (!self || generation != m_generation) co_return;
    }

    // Further pages are built from this query, so they continue the list on show even when the
    // filter fields have changed since.
    m_applied = query;
    m_total = total;
    m_anyRecords = any;
    m_loaded = true;
    m_offset = query.offset;
    m_records = std::move(page.records);
    m_loadedIds.clear();
    QVariantList rows;
    rows.reserve(qsizetype(m_records.size()));
    for (size_t i = 0; i < m_records.size(); ++i) {
        m_loadedIds.insert(m_records[i].id);
        rows.append(rowOf(m_records[i], page.missing.value(qsizetype(i))));
    }
    m_recordList.setItems(rows);
    setErrorText(QString());
    setLoading(false);
    publish();
}

void SavedFilesPageState::loadMore() {
    if (hasMore()) turnPage(true);
}

void SavedFilesPageState::loadEarlier() {
    if (hasEarlier()) turnPage(false);
}

// One page at a time, either way.
void SavedFilesPageState::turnPage(bool forward) {
    // Two pages at once would both start from the same m_offset and row count. While an error
    // shows, no paging is done either.
    if (m_loadingMore || !errorText().isEmpty()) return;
    // Taken without raising it: turning a page does not outdate a load, but a load begun meanwhile
    // outdates the page.
    const int generation = m_generation;
    run([this, generation, forward] { return forward ? loadNext(generation) : loadPrevious(generation); },
        [this](bool on) {
            m_loadingMore = on;
            publish();
        });
}

// Moves the records not yet held out of the page and builds their rows. page.records keeps its
// length, with moved-from entries, and loadNext() relies on that to recognise a short page.
SavedFilesPageState::Fresh SavedFilesPageState::takeFresh(Page& page) {
    Fresh fresh;
    for (size_t i = 0; i < page.records.size(); ++i) {
        SavedFileRecord& record = page.records[i];
        // A record saved since the rows were counted moves the others along: one already held is skipped.
        if (m_loadedIds.contains(record.id)) continue;
        m_loadedIds.insert(record.id);
        // The row has to be built before the next line moves the record's contents away.
        fresh.rows.append(rowOf(record, page.missing.value(qsizetype(i))));
        fresh.records.push_back(std::move(record));
    }
    return fresh;
}

// Keeps the rows from first up to first + count and drops those on both sides. Of ten rows,
// keepRows(3, 5) leaves rows 3 to 7 and raises m_offset by 3.
void SavedFilesPageState::keepRows(int first, int count) {
    QVariantList rows;
    rows.reserve(count);
    for (int row = first; row < first + count; ++row) rows.append(m_recordList.at(row));
    for (int i = 0; i < int(m_records.size()); ++i) {
        // The ids of dropped rows go too, or takeFresh() would skip those records when they are
        // read again. This needs the records still in place, so it comes before the erasing.
        if (i < first || i >= first + count) m_loadedIds.remove(m_records[size_t(i)].id);
    }
    // The tail goes first, because erasing the head would shift the positions this line counts
    // from.
    m_records.erase(m_records.begin() + first + count, m_records.end());
    m_records.erase(m_records.begin(), m_records.begin() + first);
    m_offset += first;
    m_recordList.setItems(rows);
}

QCoro::Task<> SavedFilesPageState::loadNext(int generation) {
    QPointer self = this;
    SavedFilesQuery query = m_applied;
    // The first record after those held: an offset of 40 with 60 rows continues at 100.
    query.offset = m_offset + int(m_records.size());
    query.limit = kPageSize;
    Page page = co_await readPage(query);
    if (!self || generation != m_generation) co_return;
    Fresh fresh = takeFresh(page);
    // The end came sooner than counted: records went meanwhile.
    if (int(page.records.size()) < kPageSize) m_total = m_offset + int(m_records.size() + fresh.records.size());
    // The rows far above leave first, so memory stays the same however far the list goes.
    const int overflow = int(m_records.size() + fresh.records.size()) - kMaxRows;
    // Were kMaxRows 200, with 190 rows held and 50 fresh, the overflow would be 40: the first 40
    // leave, 150 stay and the fresh ones fill up to 200.
    if (overflow > 0) keepRows(overflow, int(m_records.size()) - overflow);
    m_records.insert(m_records.end(), std::make_move_iterator(fresh.records.begin()),
                     std::make_move_iterator(fresh.records.end()));
    m_recordList.append(fresh.rows);
    publish();
}

QCoro::Task<> SavedFilesPageState::loadPrevious(int generation) {
    QPointer self = this;
    SavedFilesQuery query = m_applied;
    query.offset = std::max(0, m_offset - kPageSize);
    // Reads just up to the first row held: with an offset of 30 and a page of 50, the query starts
    // at 0 and takes 30.
    query.limit = m_offset - query.offset;
    Page page = co_await readPage(query);
    if (!self || generation != m_generation) co_return;
    Fresh fresh = takeFresh(page);
    // The rows far below leave; they are read again when the list comes back down.
    const int overflow = int(m_records.size() + fresh.records.size()) - kMaxRows;
    // Starting at 0, this cuts from the end and leaves m_offset as it is; the next line then moves
    // it to the start of the page read.
    if (overflow > 0) keepRows(0, int(m_records.size()) - overflow);
    m_offset = query.offset;
    m_records.insert(m_records.begin(), std::make_move_iterator(fresh.records.begin()),
                     std::make_move_iterator(fresh.records.end()));
    m_recordList.prepend(fresh.rows);
    publish();
}

// ---- one record ----

const SavedFileRecord* SavedFilesPageState::find(qint64 id) const {
    // The pointer leads into m_records and holds until that list changes, so work that waits has
    // to copy the record or look it up again by id.
    for (const SavedFileRecord& record : m_records) {
        if (record.id == id) return &record;
    }
    return nullptr;
}

// Changes the row alone, as the record has no such flag. retranslate() carries it on, and the next
// load checks the disk anew.
void SavedFilesPageState::markMissing(qint64 id) {
    QVariantList rows;
    rows.reserve(qsizetype(m_records.size()));
    for (int row = 0; row < m_recordList.rowCount(); ++row) {
        QVariantMap item = m_recordList.at(row);
        if (item.value(QStringLiteral("id")).toLongLong() == id) {
            item.insert(QStringLiteral("missing"), true);
            item.insert(QStringLiteral("imageUrl"), QUrl());
        }
        rows.append(item);
    }
    m_recordList.setItems(rows);
}

void SavedFilesPageState::openFile(qint64 id) {
    const SavedFileRecord* record = find(id);
    if (!record) return;
    // Checked again at the click, since the file may have gone after the row was read.
    if (!QFileInfo(record->path).isFile()) {
        markMissing(id);
        notify(tr(kMissingText));
        return;
    }
    if (!m_urlOpener->openFile(record->path)) notify(tr("无法打开该文件。"));
}

void SavedFilesPageState::showInFolder(qint64 id) {
    const SavedFileRecord* record = find(id);
    if (!record) return;
    const QFileInfo file(record->path);
    if (!file.isFile()) {
        markMissing(id);
        notify(tr(kMissingText));
        return;
    }
    if (!m_urlOpener->openFolder(file.absolutePath())) notify(tr("无法打开所在文件夹。"));
}

void SavedFilesPageState::removeRecord(qint64 id) {
    if (!find(id)) return;
    run([this, id] { return removeOne(id); });
}

QCoro::Task<> SavedFilesPageState::removeOne(qint64 id) {
    QPointer self = this;
    auto repository = m_repository;
    co_await repository->remove(id);
    if (!self) co_return;
    // Searched for after the wait, as the list may have been reloaded or paged meanwhile. A record
    // no longer held leaves the rows alone, but the counts and choices below are still refreshed.
    const auto at = std::find_if(m_records.begin(), m_records.end(), [id](const SavedFileRecord& r) { return r.id == id; });
    if (at != m_records.end()) {
        m_records.erase(at);
        m_loadedIds.remove(id);
        QVariantList rows;
        for (int row = 0; row < m_recordList.rowCount(); ++row) {
            const QVariantMap item = m_recordList.at(row);
            if (item.value(QStringLiteral("id")).toLongLong() != id) rows.append(item);
        }
        m_recordList.setItems(rows);
        m_total = std::max(0, m_total - 1);
        publish();
    }
    // The counts and the filters' choices may have lost their last record.
    const int all = co_await repository->count(SavedFilesQuery{});
    if (!self) co_return;
    m_anyRecords = all > 0;
    co_await refreshChoices();
    if (!self) co_return;
    publish();
    notify(tr("记录已移除。"));
}

void SavedFilesPageState::clearAll() {
    // The flag is set while the task runs, so a second call during that time does nothing.
    if (m_clearing) return;
    run([this] { return clearRecords(); },
        [this](bool on) {
            m_clearing = on;
            publish();
        });
}

QCoro::Task<> SavedFilesPageState::clearRecords() {
    QPointer self = this;
    auto repository = m_repository;
    co_await repository->clear();
    if (!self) co_return;
    notify(tr("保存记录已清空，文件本身未删除。"));
    // Reads from the top with the choices, which also brings the totals and the text for an empty
    // list up to date.
    start(0, 0, true);
}

// ---- another preset ----

void SavedFilesPageState::dismissExportProblem() {
    m_exportProblem.clear();
    publish();
}

void SavedFilesPageState::reexport(qint64 id) {
    if (m_exporting) return;
    const SavedFileRecord* record = find(id);
    if (!record) return;
    // The record is copied into the task, since the list may change while the folder dialog is
    // open. Errors thrown in the task end in the handler below, which both keeps the text on the
    // page and announces it.
    run([this, record = *record] { return exportAgain(record); }, {},
        [this](const QString& failure) {
            m_exportProblem = failure;
            publish();
            notify(failure);
        });
}

QCoro::Task<> SavedFilesPageState::exportAgain(SavedFileRecord record) {
    QPointer self = this;
    auto repository = m_repository;
    m_exportProblem.clear();
    publish();
    // Copied before the dialog opens, so a later change of the drop-down does not affect this
    // export.
    const ExportPreset preset = m_exportChoice->chosen();
    // Named before the co_await: GCC 12 may destroy a temporary in that expression twice.
    const QString title = tr("选择保存位置");
    const auto chosen = co_await m_fileDialogs->chooseFolder(title);
    // A cancelled dialog ends the task quietly, without a problem to show.
    if (!self || !chosen || chosen->trimmed().isEmpty()) co_return;
    if (!QFileInfo(*chosen).isDir()) throw AppError(tr("所选保存文件夹不存在。"));
    const QString folder = QDir::cleanPath(*chosen);
    // Held to the end of the task, whether it returns or throws. Choosing a folder comes before it
    // and does not count as exporting.
    const BusyHold busy(this, [this](bool on) {
        m_exporting = on;
        publish();
    });
    const std::optional<QByteArray> source = co_await QtConcurrent::run(&workerPool(), &readSavedFile, record.path);
    if (!self) co_return;
    if (!source) {
        markMissing(record.id);
        throw AppError(tr("文件已移动或删除，无法按其他规格导出。"));
    }
    const QString fileName = QFileInfo(record.path).fileName();
    const ExportedImage ready = co_await exportImageInBackground(*source, fileName, preset);
    if (!self) co_return;
    if (!ready.ok()) throw AppError(ready.errorText);
    QSet<QString> used;
    const SaveResult saved =
        saveDownloadedFile(folder, uniqueDownloadFileName(exportFileName(fileName, preset), used), ready.bytes);
    if (!saved.ok()) throw AppError(saved.errorText);

    // The product, platform and kind carry over from the source record; what differs for the new
    // file is replaced below.
    SavedFileRecord made = record;
    // The copied id would name the source record.
    made.id = 0;
    made.savedAt = m_clock->now();
    made.presetId = preset.id;
    // As every save records it: a built-in preset's source name and the summary as written.
    made.presetName = preset.name;
    made.presetSummary = preset.recordedSummary();
    made.path = saved.path;
    made.bytes = ready.bytes.size();
    // When the export reports no size, it is read from the header of the bytes written.
    made.pixelSize = ready.size.isValid() ? ready.size : pictureSize(ready.bytes);
    // Hashed from the exported bytes in memory and kept as 64 hexadecimal digits.
    made.sha256 = QString::fromLatin1(QCryptographicHash::hash(ready.bytes, QCryptographicHash::Sha256).toHex());
    const QString where = QDir::toNativeSeparators(folder);
    // The file is written either way; only its record may be missing.
    const Attempt<qint64> added = co_await attempt(repository->add(made));
    if (!self) co_return;
    Q_EMIT exported();
    // Without a new record there is nothing to add to the list, so it is not read again.
    if (!added) {
        notifyWithFolder(tr("已按“%1”导出到“%2”。保存记录未能写入：%3").arg(preset.displayName(), where, added.error), folder);
        co_return;
    }
    notifyWithFolder(tr("已按“%1”导出到“%2”。").arg(preset.displayName(), where), folder);
    // The new record shows in place, and what was scrolled to stays.
    start(m_offset, int(m_records.size()) + 1, true);
}

}  // namespace kestrova
