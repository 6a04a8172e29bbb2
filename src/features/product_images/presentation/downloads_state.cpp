/*
 * Runs the download button, the picker for several pictures, the preview and the saving of
 * pictures into a folder the user chooses. The assets are read from the WorkbenchContext at each
 * use, and picker and preview remember only ids, so a changed project is met with a fresh lookup.
 * Saving is a coroutine started through runAction: it asks for the folder, fetches the bytes, fits
 * them to the export preset, writes the file and then records it. This object may be destroyed
 * during a wait, so the saving coroutines test a QPointer before touching members again.
 * m_downloading and m_cancelling steer a batch, and m_shownButton holds the button state last
 * announced.
 */
#include "features/product_images/presentation/downloads_state.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include "core/errors/app_error.h"
#include "core/errors/attempt.h"
#include "core/i18n/language.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/safe_files.h"
#include "data/domain/download_names.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/workbench_choices.h"
#include "data/repository/studio_repository.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {
// Only marked for translation here, since a constant is set up before any translator is installed;
// tr() translates it at each use, under the same context.
const char* const kNothingToDownload = QT_TRANSLATE_NOOP("kestrova::DownloadsState", "暂无可下载的算法生成图片。");

// A free function has no tr(), so the class context is given by name. With n left at -1 no plural
// form is chosen; a count of 0 or more picks the form and replaces %n.
QString summaryText(const char* source, int n = -1) {
    return QCoreApplication::translate("kestrova::DownloadsState", source, nullptr, n);
}

// At most this many unfit pictures are named; the rest are counted.
constexpr int kNamedUnfit = 3;

// Sets the receive timeout alone; the other request options keep their defaults.
RequestOptions imageLimit() {
    RequestOptions options;
    options.receiveTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(DownloadsState::kImageTimeLimit);
    return options;
}
}  // namespace

// Picks one sentence by a fixed precedence: cancelled, then unfit pictures, then failed downloads,
// then plain success. A cancelled batch therefore reports only what was saved, even when some
// pictures had already failed.
QString batchSaveSummary(const BatchSaveTally& tally, const QString& presetName, const QString& folder) {
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (tally.cancelled) {
        return summaryText(QT_TRANSLATE_N_NOOP("kestrova::DownloadsState", "已取消保存，已保存 %n 张到“%1”。"), tally.saved)
            .arg(shownFolder);
    }
    if (tally.unfit.isEmpty()) {
        if (tally.downloadFailed > 0) {
            // Two numbers stand in this sentence, and %n can carry only one, so both go in as
            // plain arguments.
            return summaryText(QT_TRANSLATE_NOOP("kestrova::DownloadsState", "已保存 %1 张，%2 张下载失败，请重试。"))
                .arg(tally.saved)
                .arg(tally.downloadFailed);
        }
        return summaryText(QT_TRANSLATE_N_NOOP("kestrova::DownloadsState", "已保存 %n 张算法生成商品图到“%1”。"), tally.saved)
            .arg(shownFolder);
    }
    // With five unfit pictures the first three are named and the next line marks that there are
    // more, while the sentence itself still gives the full count of 5.
    QString names = tally.unfit.mid(0, kNamedUnfit).join(summaryText(QT_TRANSLATE_NOOP("kestrova::DownloadsState", "、")));
    if (tally.unfit.size() > kNamedUnfit) names = summaryText(QT_TRANSLATE_NOOP("kestrova::DownloadsState", "%1 等")).arg(names);
    // The preset name and the file names go in through one two-argument arg() call, which fills
    // both places at once. In separate calls, a preset name containing %4 would swallow the file
    // names.
    const QString summary = summaryText(QT_TRANSLATE_NOOP("kestrova::DownloadsState", "已保存 %1 张；%2 张无法按“%3”保存：%4。"))
                                .arg(tally.saved)
                                .arg(tally.unfit.size())
                                .arg(presetName, names);
    if (tally.downloadFailed > 0) {
        // %n is replaced during translation, before the finished summary is put in for %1, so
        // nothing inside the summary is read as a placeholder.
        return summaryText(QT_TRANSLATE_N_NOOP("kestrova::DownloadsState", "%1另有 %n 张下载失败，请重试。"), tally.downloadFailed)
            .arg(summary);
    }
    return summary;
}

// m_exportChoice is built from the member m_services, not from the parameter that has been moved
// from, so m_services has to be declared before it in the class. Passing this as parent ties the
// choice's lifetime to this object.
DownloadsState::DownloadsState(WorkbenchContext& context, WorkbenchServices services, OriginalsState* originals,
                               QObject* parent)
    : QObject(parent),
      m_context(context),
      m_services(std::move(services)),
      m_originals(originals),
      m_exportChoice(new ExportChoice(m_services.exportPresets, context.choices()->platform(), this)) {
    // Most workspace changes (a running job's progress) leave the button as it is.
    connect(context.events(), &WorkbenchEvents::imageProjectChanged, this, [this] {
        // The count is part of the button text, so comparing text and enabled state also catches a
        // picture added or removed.
        const std::pair shown{buttonText(), buttonEnabled()};
        if (shown == m_shownButton) return;
        m_shownButton = shown;
        Q_EMIT buttonChanged();
    });
    // Each marketplace opens with the preset last used for it.
    connect(context.choices(), &WorkbenchChoices::platformChanged, this,
            [this] { m_exportChoice->setPlace(m_context.choices()->platform()); });
    // The button, picker and progress follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // The stored pair is renewed too; otherwise the next project change would be compared with
        // text in the old language and announce the button once more.
        m_shownButton = {buttonText(), buttonEnabled()};
        Q_EMIT buttonChanged();
        // Rows hold translated group names, so they are rebuilt, but only if the picker has been
        // filled.
        if (m_pickerRows.rowCount() > 0) refreshPicker();
        Q_EMIT progressChanged();
    });
}

QString DownloadsState::buttonText() const {
    // The count is left out during a batch, so project changes meanwhile do not alter the text.
    if (m_downloading) return tr("正在保存");
    return tr("选择下载（%1）").arg(visibleResultAssets(m_context.imageProject()).size());
}

bool DownloadsState::buttonEnabled() const {
    // The text counts visible results, while this asks for at least one group built from them.
    return !m_downloading && !creativeAssetGroups(visibleResultAssets(m_context.imageProject())).isEmpty();
}

QString DownloadsState::pickerSummary() const {
    return tr("已选 %1/%2 张。确认后选择本地保存位置。")
        .arg(m_pickerSelected.size())
        .arg(m_pickerRows.rowCount());
}

// A snapshot of product, platform and scene. The savers take it before the first download, so
// choosing another product during a long batch does not change the origin recorded for its files.
// The fields about the file itself are left for recordOf.
SavedFileRecord DownloadsState::originNow() const {
    SavedFileRecord origin;
    origin.productId = m_context.selectedProductId().value_or(QString());
    // The product can be null and its name can be missing; both give an empty name.
    const StudioProject* product = m_context.selectedProduct();
    origin.productName = product && product->product_name ? *product->product_name : QString();
    origin.platform = m_context.choices()->platform();
    // The record keeps the default scene's name as the program's data, in one language.
    origin.templateName = m_context.selectedTemplateName().value_or(QStringLiteral("默认场景"));
    return origin;
}

SavedFileRecord DownloadsState::recordOf(const SavedFileRecord& origin, const StudioAsset& asset, const QString& path,
                                         const ExportedImage& ready, const ExportPreset& preset) {
    // Size and format are described from the exported bytes, which are what was written, and not
    // from the downloaded ones. Product details come from the snapshot, picture details from the
    // asset.
    SavedFileRecord record = describeSavedFile(path, ready.bytes, ready.size, preset);
    record.productId = origin.productId;
    record.productName = origin.productName;
    record.platform = origin.platform;
    record.templateName = origin.templateName;
    const QString role = asset.creative_role.value_or(QString()).trimmed();
    // The kind is the record's data, kept in one language like the service's roles.
    record.kind = role.isEmpty() ? QStringLiteral("商品图") : role;
    record.assetId = asset.id;
    return record;
}

// done counts the pictures already dealt with, so the number shown is one higher: 2 of 5 gives a
// bar of 0.4 and the text 3/5. A total of 0 is the reset; it avoids the division and makes
// progressText empty.
void DownloadsState::setProgress(int done, int total, const QString& current) {
    m_progress = total > 0 ? double(done) / total : 0;
    m_progressAt = done + 1;
    m_progressTotal = total;
    m_progressName = current;
    Q_EMIT progressChanged();
}

QString DownloadsState::progressText() const {
    if (m_progressTotal <= 0) return QString();
    // The file name goes in last, so a percent sign and digit inside it cannot be taken for a
    // placeholder.
    return tr("正在保存 %1/%2：%3").arg(m_progressAt).arg(m_progressTotal).arg(m_progressName);
}

// Only raises a flag, which saveSelected reads before it starts the next picture; the one being
// worked on is finished first. A second call, or one with no batch running, does nothing.
void DownloadsState::cancelSaving() {
    if (!m_downloading || m_cancelling) return;
    m_cancelling = true;
    Q_EMIT progressChanged();
}

void DownloadsState::setDownloading(bool downloading) {
    if (m_downloading == downloading) return;
    m_downloading = downloading;
    // Taken after m_downloading changes, because both text and enabled state depend on it. Storing
    // the pair keeps the next project change from announcing the same state again.
    m_shownButton = {buttonText(), buttonEnabled()};
    Q_EMIT downloadingChanged();
    Q_EMIT buttonChanged();
}

// Searches results, originals, the cutout, creative materials and brand logos in that order; the
// first match wins. The asset is returned as a copy because the searched list is local.
std::optional<StudioAsset> DownloadsState::findAsset(const QString& assetId) const {
    QList<StudioAsset> all = visibleResultAssets(m_context.imageProject());
    if (const auto& project = m_context.imageProject()) {
        all += project->original_assets;
        if (project->cutout_asset) all.append(*project->cutout_asset);
    }
    all += m_context.creativeMaterials();
    all += m_context.brandLogos();
    for (const auto& asset : all) {
        if (asset.id == assetId) return asset;
    }
    return std::nullopt;
}

// Prefers the full picture and falls back to the thumbnail; the picker rows do it the other way
// round.
QString DownloadsState::previewUrl(const StudioAsset& asset) const {
    return m_services.repository->resolveAssetUrl(asset.public_url ? asset.public_url : asset.thumbnail_url);
}

// The sets are kept apart so that stepping through the preview stays among results, references,
// materials or logos and does not cross from one to another. The first set holding the id is used.
QList<StudioAsset> DownloadsState::previewSetOf(const QString& assetId) const {
    QList<QList<StudioAsset>> sets;
    QList<StudioAsset> results;
    // Results are laid out group by group, so stepping follows the grouped order and not that of
    // the project's list.
    for (const auto& group : creativeAssetGroups(visibleResultAssets(m_context.imageProject()))) results += group.assets;
    sets << results;
    if (const auto& project = m_context.imageProject()) {
        QList<StudioAsset> references = project->original_assets;
        if (project->cutout_asset) references.append(*project->cutout_asset);
        sets << references;
    }
    sets << m_context.creativeMaterials() << m_context.brandLogos();
    for (const auto& set : sets) {
        if (std::none_of(set.begin(), set.end(), [&](const StudioAsset& a) { return a.id == assetId; })) continue;
        QList<StudioAsset> shown;
        for (const auto& asset : set) {
            // Pictures without an address are left out, and that can include the one asked for, so
            // callers have to look for it again in the returned set.
            if (!previewUrl(asset).isEmpty()) shown.append(asset);
        }
        return shown;
    }
    return {};
}

void DownloadsState::openPreview(const QString& assetId) {
    const QList<StudioAsset> set = previewSetOf(assetId);
    const auto at = std::find_if(set.begin(), set.end(), [&](const StudioAsset& a) { return a.id == assetId; });
    if (at == set.end()) return;  // unknown, or nothing to show
    m_previewIds.clear();
    for (const auto& asset : set) m_previewIds.append(asset.id);
    // Position and ids are both set before the signals go out, so a slot reading them sees the new
    // picture.
    m_previewAt = at - set.begin();
    Q_EMIT previewStepChanged();
    Q_EMIT previewRequested(previewUrl(*at), displayAssetTitle(at->file_name));
}

void DownloadsState::stepPreview(int step) {
    // A negative position means that no preview has been opened yet.
    if (m_previewAt < 0) return;
    // The pictures may have changed since the preview opened (a poll, a delete): step from the
    // shown one through the set as it is now, skipping any that has gone.
    const QString shown = m_previewIds.value(m_previewAt);
    const QList<StudioAsset> set = previewSetOf(shown);
    qsizetype at = -1;
    for (qsizetype i = 0; i < set.size(); ++i) {
        if (set[i].id == shown) at = i;
    }
    // The shown picture itself has gone or lost its address, so there is no place to step from.
    if (at < 0) return;
    // Only the sign of step counts: -3 moves one back, and 0 moves one forward.
    const qsizetype next = at + (step < 0 ? -1 : 1);
    // Stepping stops at both ends and does not wrap round.
    if (next < 0 || next >= set.size()) return;
    openPreview(set[next].id);
}

// Gives nothing when the dialog is dismissed or answers blank, which callers treat as a quiet end;
// a path that is no existing folder is raised as an error instead. The title is taken by value so
// that it lives in the coroutine frame across the wait.
QCoro::Task<std::optional<QString>> DownloadsState::chooseFolder(QString title) {
    const auto chosen = co_await m_services.fileDialogs->chooseFolder(title);
    if (!chosen || chosen->trimmed().isEmpty()) co_return std::nullopt;
    if (!QFileInfo(*chosen).isDir()) throw AppError(tr("所选保存文件夹不存在。%1").arg(*chosen));
    co_return QDir::cleanPath(*chosen);
}

// ---- one picture ----

void DownloadsState::downloadAsset(const QString& assetId) {
    // A picture already being saved is not started a second time; saveOne sets the mark this
    // reads.
    if (m_originals->isAssetBusy(assetId)) return;
    const auto asset = findAsset(assetId);
    if (!asset) return;
    // The asset is copied into the lambda and again into saveOne, so a project that changes
    // meanwhile cannot pull it away from the running task.
    m_context.runAction([this, asset = *asset] { return saveOne(asset); });
}

QCoro::Task<> DownloadsState::saveOne(StudioAsset asset) {
    QPointer self = this;
    const QString title = tr("选择图片保存位置");  // made before the co_await, as in OriginalsState
    const auto folder = co_await chooseFolder(title);
    if (!self || !folder) co_return;
    // The picture is busy from the end of the dialog until it is written.
    const BusyHold busy(m_originals, [this, id = asset.id](bool on) { m_originals->markBusy(id, on); });
    // Preset and origin are fixed after the dialog and before the download, so later changes in
    // the window do not reach this picture.
    const ExportPreset preset = m_exportChoice->chosen();
    const SavedFileRecord origin = originNow();
    const QByteArray bytes = co_await m_services.repository->downloadMaterial(asset.id, imageLimit());
    if (!self) co_return;
    const ExportedImage ready = co_await exportImageInBackground(bytes, asset.file_name, preset);
    if (!self) co_return;
    // Raised before anything is written, so a picture that cannot meet the preset leaves no file
    // behind.
    if (!ready.ok()) throw AppError(ready.errorText);
    // Starts empty, since a single picture has no other names of the same batch to avoid.
    QSet<QString> used;
    const SaveResult saved =
        saveDownloadedFile(*folder, uniqueDownloadFileName(exportFileName(asset.file_name, preset), used), ready.bytes);
    if (!saved.ok()) throw AppError(saved.errorText);
    // Reached only after a successful write, so the list of saved files gets no entry for a failed
    // one. The path is the one the save reported.
    co_await recordSavedFile(m_services.savedFiles, recordOf(origin, asset, saved.path, ready, preset));
    if (!self) co_return;
    m_context.notifyWithFolder(tr("图片已保存到“%1”。").arg(QDir::toNativeSeparators(*folder)), *folder);
}

// ---- several pictures ----

void DownloadsState::refreshPicker() {
    // Rebuilds every row from the visible results, so a picture that has gone also leaves the
    // list. The title is the role or else the file name, and a blank group gets a general label.
    QVariantList rows;
    for (const auto& asset : visibleResultAssets(m_context.imageProject())) {
        const QString group = asset.creative_group.value_or(QString()).trimmed();
        const QString role = asset.creative_role.value_or(QString()).trimmed();
        rows.append(QVariantMap{
            {QStringLiteral("assetId"), asset.id},
            {QStringLiteral("title"), role.isEmpty() ? asset.file_name : role},
            {QStringLiteral("group"), group.isEmpty() ? tr("算法生成图") : resultGroupLabel(group)},
            {QStringLiteral("imageUrl"),
             m_services.repository->resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url)},
            {QStringLiteral("selected"), m_pickerSelected.contains(asset.id)}});
    }
    m_pickerRows.setItems(rows);
    Q_EMIT pickerChanged();
}

void DownloadsState::showBatchPicker() {
    if (m_downloading) return;
    const auto visible = visibleResultAssets(m_context.imageProject());
    if (visible.isEmpty()) {
        m_context.notify(tr(kNothingToDownload));
        return;
    }
    // Each opening starts with all visible pictures ticked; an earlier choice is not kept.
    m_pickerSelected.clear();
    for (const auto& asset : visible) m_pickerSelected.append(asset.id);
    refreshPicker();
    Q_EMIT pickerRequested();
}

void DownloadsState::togglePickerRow(const QString& assetId, bool selected) {
    // Without this test a repeated tick would add the id twice and make the selected count too
    // high.
    if (selected == m_pickerSelected.contains(assetId)) return;
    if (selected) m_pickerSelected.append(assetId);
    else m_pickerSelected.removeAll(assetId);
    refreshPicker();
}

QStringList DownloadsState::pickerSelection() const { return m_pickerSelected; }

void DownloadsState::confirmPicker() {
    if (m_pickerSelected.isEmpty() || m_downloading) return;
    QList<StudioAsset> chosen;
    // Walking the visible results drops ticked pictures that have since gone and saves in display
    // order, whatever the order of ticking. If none are left, saveSelected gets an empty list and
    // says so.
    for (const auto& asset : visibleResultAssets(m_context.imageProject())) {
        if (m_pickerSelected.contains(asset.id)) chosen.append(asset);
    }
    m_context.runAction([this, chosen] { return saveSelected(chosen); });
}

QCoro::Task<> DownloadsState::saveSelected(QList<StudioAsset> assets) {
    QPointer self = this;
    if (assets.isEmpty()) {
        m_context.notify(tr(kNothingToDownload));
        co_return;
    }
    const QString title = tr("选择批量图片保存位置");  // made before the co_await, as in OriginalsState
    const auto folder = co_await chooseFolder(title);
    if (!self || !folder) co_return;
    const ExportPreset preset = m_exportChoice->chosen();
    const SavedFileRecord origin = originNow();
    // Clears the flag before the batch starts, so an earlier cancel cannot stop this one at its
    // first picture.
    m_cancelling = false;
    BatchSaveTally tally;
    QSet<QString> used;
    {
        // The hold switches downloading on now and off when the block ends, by whichever way.
        // Switching off also resets the progress, so no file name lingers. The block closes before
        // the summary, and the button is free again by the time the message appears.
        const BusyHold downloading(this, [this](bool on) {
            setDownloading(on);
            if (!on) setProgress(0, 0, QString());
        });
        // A picture that cannot be fetched, made to meet the preset or written is counted; the others
        // are still saved.
        for (qsizetype i = 0; i < assets.size(); ++i) {
            // Checked only between pictures. A cancel during the last one finds no further turn of
            // the loop, so the batch ends with the ordinary summary.
            if (m_cancelling) {
                tally.cancelled = true;
                break;
            }
            const StudioAsset& asset = assets.at(i);
            // The name is taken only by a picture that is written.
            QSet<QString> taken = used;
            const QString name = uniqueDownloadFileName(exportFileName(asset.file_name, preset), taken);
            // The index counts pictures tried, not pictures saved, so the bar also moves on after
            // a failure.
            setProgress(int(i), int(assets.size()), name);
            // attempt() turns a raised error into an empty result, so one failed download does not
            // end the whole batch.
            const auto bytes = co_await attempt(m_services.repository->downloadMaterial(asset.id, imageLimit()));
            if (!self) co_return;
            if (!bytes) {
                ++tally.downloadFailed;
                continue;
            }
            const ExportedImage ready = co_await exportImageInBackground(*bytes, asset.file_name, preset);
            if (!self) co_return;
            if (!ready.ok()) {
                // The user knows the picture by its own file name, so that is listed; the export
                // name stands in when it is blank.
                tally.unfit.append(asset.file_name.trimmed().isEmpty() ? name : asset.file_name.trimmed());
                continue;
            }
            // The name is claimed just before the write, so a write that fails still uses it up. A
            // picture that failed earlier leaves it free: if two pictures would both be a.jpg and
            // the first cannot be fetched, the second gets the plain name.
            used = std::move(taken);
            const SaveResult saved = saveDownloadedFile(*folder, name, ready.bytes);
            if (!saved.ok()) {
                // A failed write shares the counter with failed downloads, so the summary reports
                // both as one number.
                ++tally.downloadFailed;
                continue;
            }
            ++tally.saved;
            co_await recordSavedFile(m_services.savedFiles, recordOf(origin, asset, saved.path, ready, preset));
            if (!self) co_return;
        }
    }
    m_cancelling = false;
    const QString summary = batchSaveSummary(tally, preset.displayName(), *folder);
    m_context.notifyWithFolder(summary, *folder);
    // Without a selected product the end of the work is not announced; the notification above has
    // been given either way.
    if (const auto& productId = m_context.selectedProductId()) {
        const StudioProject* product = m_context.selectedProduct();
        announceWorkEnded(m_services, tr("批量保存完成"), *productId,
                          product ? product->name : QString(), summary);
    }
}

}  // namespace kestrova
