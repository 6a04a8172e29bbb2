/*
 * Keeps the list of export presets, the built-in ones first and the user's own after them, and the
 * preset last chosen at each place, both stored in the preferences as JSON text. The editor works
 * on plain maps: draftOf() or newDraft() gives one, and saveDraft() checks it, turns it back into
 * a preset and passes the user's whole list to store(). That writes first, then rebuilds the list
 * and its rows and emits presetsChanged, on which an ExportChoice looks its preset up again.
 * Picture conversion is sent to a worker pool at the end.
 */
#include "features/export/presentation/export_presets.h"

#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "core/async/worker_pool.h"
#include "core/i18n/language.h"
#include "core/json/json.h"
#include "core/logging/app_logger.h"
#include "core/providers/root_providers.h"
#include "core/storage/app_preferences.h"
#include "core/storage/preferences_error.h"

namespace kestrova {

namespace {

// Only marked for translation here; store() passes it through tr(), so the message is in the
// language spoken at the time of the failure.
const char* const kNotKeptText = QT_TRANSLATE_NOOP("kestrova::ExportPresets", "导出规格未能保存，请重试。");

// The original also comes out as "jpeg", but draftOf() gives a new draft in place of the built-in
// original's.
QString formatName(ExportFormat format) { return format == ExportFormat::png ? QStringLiteral("png") : QStringLiteral("jpeg"); }

// These names and the ones fromDraft() compares against must stay the same, or a sizing would come
// back as a box.
QString sizingName(ExportSizing sizing) {
    switch (sizing) {
        case ExportSizing::width: return QStringLiteral("width");
        case ExportSizing::longestSide: return QStringLiteral("longest_side");
        case ExportSizing::box: break;
    }
    return QStringLiteral("box");
}

// The cap is shown in whole kilobytes, so 3145728 bytes become 3072 and a remainder below 1024
// bytes is dropped. The colour is written without its alpha.
QVariantMap toDraft(const ExportPreset& preset) {
    return {
        {QStringLiteral("id"), preset.id},
        {QStringLiteral("name"), preset.name},
        {QStringLiteral("platform"), preset.platform},
        {QStringLiteral("format"), formatName(preset.format)},
        {QStringLiteral("sizing"), sizingName(preset.sizing)},
        {QStringLiteral("width"), preset.width},
        {QStringLiteral("height"), preset.height},
        {QStringLiteral("fit"), preset.fit == ExportFit::crop ? QStringLiteral("crop") : QStringLiteral("pad")},
        {QStringLiteral("background"), preset.background.name(QColor::HexRgb)},
        {QStringLiteral("minQuality"), preset.minQuality},
        {QStringLiteral("maxQuality"), preset.maxQuality},
        {QStringLiteral("maxKilobytes"), int(preset.maxBytes / 1024)},
        {QStringLiteral("minSide"), preset.minSide},
    };
}

// The draft's values; the ones of the wrong kind become values validation refuses.
ExportPreset fromDraft(const QVariantMap& draft) {
    // A missing or non-numeric value gives 0.
    const auto number = [&draft](const char* key) {
        bool ok = false;
        const int value = draft.value(QString::fromLatin1(key)).toInt(&ok);
        return ok ? value : 0;
    };
    const auto text = [&draft](const char* key) { return draft.value(QString::fromLatin1(key)).toString(); };
    ExportPreset preset;
    preset.id = text("id");
    preset.name = text("name").trimmed();
    preset.platform = text("platform");
    const QString format = text("format");
    // An unknown format becomes the original, not a guess at JPEG or PNG.
    preset.format = format == QLatin1String("png")    ? ExportFormat::png
                    : format == QLatin1String("jpeg") ? ExportFormat::jpeg
                                                      : ExportFormat::original;
    const QString sizing = text("sizing");
    preset.sizing = sizing == QLatin1String("width")          ? ExportSizing::width
                    : sizing == QLatin1String("longest_side") ? ExportSizing::longestSide
                                                              : ExportSizing::box;
    preset.width = number("width");
    // A height left over from box sizing is dropped, so it is neither stored nor makes two
    // otherwise equal presets differ.
    preset.height = preset.sizing == ExportSizing::box ? number("height") : 0;
    preset.fit = text("fit") == QLatin1String("crop") ? ExportFit::crop : ExportFit::pad;
    const QColor background(text("background").trimmed());
    preset.background = background.isValid() ? background : QColor(255, 255, 255);
    preset.minQuality = number("minQuality");
    preset.maxQuality = number("maxQuality");
    // Widened before multiplying: 3000000 KB is 3072000000 bytes, more than a 32-bit int holds,
    // and validation has to see the real figure.
    preset.maxBytes = qint64(number("maxKilobytes")) * 1024;
    preset.minSide = number("minSide");
    return preset;
}

// Maps a place to a preset id. Missing or unreadable text, or JSON that isn't an object, gives an
// empty map; an entry whose value isn't a string is skipped and the rest are kept.
QVariantMap choicesFrom(const std::optional<QString>& stored) {
    if (!stored) return {};
    try {
        const Json json = parseJson(stored->toUtf8());
        if (!json.is_object()) return {};
        QVariantMap choices;
        for (const auto& [place, id] : json.items()) {
            if (id.is_string()) choices.insert(qstr(place), qstr(id.get<std::string>()));
        }
        return choices;
    } catch (const DecodingError&) {
        return {};
    }
}

}  // namespace

ExportPresets::ExportPresets(std::shared_ptr<AppPreferences> preferences, QObject* parent)
    : QObject(parent), m_preferences(std::move(preferences)) {
    load();
    // Built-in names, marketplaces and summaries follow the language spoken, in place.
    connect(&Language::instance(), &Language::changed, this, &ExportPresets::refresh);
}

// The built-in presets come first, so find() and the rows meet them before the user's own. Without
// preferences, or with a list that cannot be read, they are all there is.
void ExportPresets::load() {
    m_all = builtInExportPresets();
    if (m_preferences) {
        if (const auto stored = m_preferences->getText(QString::fromLatin1(kPresetsKey))) {
            if (const auto own = exportPresetsFromJson(*stored)) m_all += *own;
            else AppLogger::instance().info(QStringLiteral("export presets: the stored list could not be read; built-in presets only"));
        }
    }
    refresh();
}

// Rebuilds the shown texts from m_all without emitting presetsChanged, since a change of language
// alters no preset.
void ExportPresets::refresh() {
    QVariantList platforms;
    for (const auto& [value, label] : exportPlatforms()) {
        platforms.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    }
    m_platformChoices.setItems(platforms);
    QVariantList rows;
    for (const ExportPreset& preset : m_all) {
        rows.append(QVariantMap{{QStringLiteral("id"), preset.id},
                                {QStringLiteral("name"), preset.displayName()},
                                {QStringLiteral("platformLabel"), exportPlatformLabel(preset.platform)},
                                {QStringLiteral("summary"), preset.summary()},
                                {QStringLiteral("builtIn"), preset.builtIn}});
    }
    m_presetList.setItems(rows);
}

std::optional<ExportPreset> ExportPresets::find(const QString& id) const {
    for (const ExportPreset& preset : m_all) {
        if (preset.id == id) return preset;
    }
    return std::nullopt;
}

QList<ExportPreset> ExportPresets::own() const {
    QList<ExportPreset> list;
    for (const ExportPreset& preset : m_all) {
        if (!preset.builtIn) list.append(preset);
    }
    return list;
}

// Replaces the user's presets with `own` and returns an empty text on success. The write comes
// before m_all is touched, so after a failure the list in memory still matches what was stored.
QString ExportPresets::store(const QList<ExportPreset>& own) {
    if (!m_preferences) return tr(kNotKeptText);
    try {
        m_preferences->setText(QString::fromLatin1(kPresetsKey), exportPresetsToJson(own));
    } catch (const PreferencesError&) {
        return tr(kNotKeptText);
    }
    m_all = builtInExportPresets() + own;
    refresh();
    // Emitted last, because listeners call back into find() and all() and must meet the new list.
    Q_EMIT presetsChanged();
    return {};
}

// A place with no remembered choice, or one whose preset has since been removed, gets the
// original.
ExportPreset ExportPresets::choiceFor(const QString& place) const {
    if (!m_preferences) return originalExportPreset();
    const QVariantMap choices = choicesFrom(m_preferences->getText(QString::fromLatin1(kChoicesKey)));
    return find(choices.value(place).toString()).value_or(originalExportPreset());
}

void ExportPresets::rememberChoice(const QString& place, const QString& presetId) {
    if (!m_preferences) return;
    // The stored map is read again and written back whole, so the choices of other places survive.
    QVariantMap choices = choicesFrom(m_preferences->getText(QString::fromLatin1(kChoicesKey)));
    if (choices.value(place).toString() == presetId) return;
    choices.insert(place, presetId);
    Json json = Json::object();
    for (auto it = choices.cbegin(); it != choices.cend(); ++it) json[sstr(it.key())] = sstr(it.value().toString());
    try {
        m_preferences->setText(QString::fromLatin1(kChoicesKey), qstr(json.dump()));
    } catch (const PreferencesError&) {
        // Only the next save's starting choice is lost.
        AppLogger::instance().info(QStringLiteral("export presets: the choice could not be remembered"));
    }
}

// An id that isn't found gives a new draft. A user's preset keeps its id, which is how saveDraft()
// knows to replace it.
QVariantMap ExportPresets::draftOf(const QString& id) const {
    const auto preset = find(id);
    if (!preset) return newDraft();
    QVariantMap draft = toDraft(*preset);
    if (preset->builtIn) {
        // The original has no values to copy; the others start a preset of the user's own.
        if (preset->isOriginal()) return newDraft();
        // With a blank id the copy is saved as a new preset and the built-in one stays as it is.
        draft.insert(QStringLiteral("id"), QString());
        draft.insert(QStringLiteral("name"), tr("%1 副本").arg(preset->displayName()));
    }
    return draft;
}

QVariantMap ExportPresets::newDraft() const {
    // Index 0 is the original, which has no size or quality to start from, so the preset after it
    // is used. The built-in list must therefore hold at least two entries.
    ExportPreset preset = builtInExportPresets().at(1);
    preset.id.clear();
    preset.name.clear();
    preset.platform.clear();
    return toDraft(preset);
}

QString ExportPresets::saveDraft(const QVariantMap& draft) {
    // A colour name or a short form would read too, and anything unreadable as white; the editor
    // asks for "#rrggbb", so only that is kept.
    static const QRegularExpression rgb(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    // Checked on the raw text, because fromDraft() has already turned an unreadable colour into
    // white.
    if (!rgb.match(draft.value(QStringLiteral("background")).toString().trimmed()).hasMatch()) {
        return tr("背景色请填写 #rrggbb 形式的颜色值。");
    }
    ExportPreset preset = fromDraft(draft);
    if (QString problem = validateExportPreset(preset); !problem.isEmpty()) return problem;
    QList<ExportPreset> list = own();
    qsizetype replaced = -1;
    // An id must belong to one of the user's own presets. One removed while its editor was open
    // ends here, and so does a built-in id, as own() leaves those out.
    if (!preset.id.isEmpty()) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].id == preset.id) replaced = i;
        }
        if (replaced < 0) return tr("该导出规格已不存在。");
    }
    // Names are compared across built-in and own presets. Skipping the preset's own id lets it be
    // saved again under an unchanged name.
    for (const ExportPreset& other : m_all) {
        if (other.id != preset.id && other.namedLike(preset.name)) return tr("已有同名的导出规格。");
    }
    if (replaced >= 0) {
        // Replaced in position, so an edited preset keeps its place in the list.
        list[replaced] = preset;
    } else {
        preset.id = QStringLiteral("user-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        list.append(preset);
    }
    return store(list);
}

QString ExportPresets::remove(const QString& id) {
    QList<ExportPreset> list = own();
    const qsizetype removed = list.removeIf([&id](const ExportPreset& preset) { return preset.id == id; });
    // Nothing removed means either a built-in preset, which is refused, or an id already gone,
    // which counts as done.
    if (removed == 0) return find(id) ? tr("内置导出规格不能删除。") : QString();
    return store(list);
}

const Provider<ExportPresets> exportPresetsProvider("exportPresets", [](ProviderContainer& c) {
    return std::make_shared<ExportPresets>(c.read(appPreferencesProvider));
});

// ---- the choice at one place ----

ExportChoice::ExportChoice(std::shared_ptr<ExportPresets> presets, QString place, QObject* parent)
    : QObject(parent), m_presets(std::move(presets)), m_place(std::move(place)) {
    m_chosen = m_presets->choiceFor(m_place);
    // An edited or removed preset is what the next save uses.
    connect(m_presets.get(), &ExportPresets::presetsChanged, this, &ExportChoice::reread);
    // The chosen preset stays the same, but its name and summary read differently in another
    // language.
    connect(&Language::instance(), &Language::changed, this, &ExportChoice::chosenChanged);
}

// Gives -1 when the chosen preset is no longer in the list.
int ExportChoice::chosenIndex() const {
    const QList<ExportPreset>& all = m_presets->all();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].id == m_chosen.id) return int(i);
    }
    return -1;
}

void ExportChoice::reread() {
    // A removed preset falls back to the place's remembered choice, and to the original if that
    // was the removed one. Whole presets are compared, so an edit under the same id counts as a
    // change.
    const ExportPreset now = m_presets->find(m_chosen.id).value_or(m_presets->choiceFor(m_place));
    if (now == m_chosen) return;
    m_chosen = now;
    Q_EMIT chosenChanged();
}

// Takes up what was last chosen at the new place; the choice made at the old one is not carried
// over or stored.
void ExportChoice::setPlace(const QString& place) {
    if (place == m_place) return;
    m_place = place;
    const ExportPreset now = m_presets->choiceFor(m_place);
    if (now == m_chosen) return;
    m_chosen = now;
    Q_EMIT chosenChanged();
}

void ExportChoice::choose(const QString& presetId) {
    const auto preset = m_presets->find(presetId);
    if (!preset) return;
    // Remembered before the comparison, so picking the preset already in force still records it
    // for this place.
    m_presets->rememberChoice(m_place, presetId);
    if (*preset == m_chosen) return;
    m_chosen = *preset;
    Q_EMIT chosenChanged();
}

// Parameters are taken by value so that they live in the coroutine's frame, whatever the caller
// does with its own while the task is suspended.
QCoro::Task<ExportedImage> exportImageInBackground(QByteArray source, QString sourceName, ExportPreset preset) {
    // The original's bytes are handed back without decoding, so a trip to the worker would gain
    // nothing.
    if (preset.isOriginal()) co_return exportImage(source, sourceName, preset);
    // The arguments are copied into the worker's call.
    co_return co_await QtConcurrent::run(&workerPool(), &exportImage, source, sourceName, preset);
}

}  // namespace kestrova
