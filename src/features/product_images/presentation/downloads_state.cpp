#include "features/product_images/presentation/downloads_state.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include "core/errors/app_error.h"
#include "core/errors/attempt.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/safe_files.h"
#include "data/domain/download_names.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/presentation/originals_state.h"
#include "data/repository/studio_repository.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {
const QString kNothingToDownload = QStringLiteral("暂无可下载的算法生成图片。");

RequestOptions imageLimit() {
    RequestOptions options;
    options.receiveTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(DownloadsState::kImageTimeLimit);
    return options;
}
}  // namespace

DownloadsState::DownloadsState(WorkbenchContext& context, WorkbenchServices services, OriginalsState* originals,
                               QObject* parent)
    : QObject(parent), m_context(context), m_services(std::move(services)), m_originals(originals) {
    connect(context.events(), &WorkbenchEvents::imageProjectChanged, this, &DownloadsState::buttonChanged);
}

QString DownloadsState::buttonText() const {
    if (m_downloading) return QStringLiteral("正在保存");
    return QStringLiteral("选择下载（%1）").arg(visibleResultAssets(m_context.imageProject()).size());
}

bool DownloadsState::buttonEnabled() const {
    return !m_downloading && !creativeAssetGroups(visibleResultAssets(m_context.imageProject())).isEmpty();
}

QString DownloadsState::pickerSummary() const {
    return QStringLiteral("已选 %1/%2 张。确认后选择本地保存位置。")
        .arg(m_pickerSelected.size())
        .arg(m_pickerRows.rowCount());
}

void DownloadsState::setDownloading(bool downloading) {
    if (m_downloading == downloading) return;
    m_downloading = downloading;
    Q_EMIT downloadingChanged();
    Q_EMIT buttonChanged();
}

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

void DownloadsState::openPreview(const QString& assetId) {
    const auto asset = findAsset(assetId);
    if (!asset) return;
    const QString url =
        m_services.repository->resolveAssetUrl(asset->public_url ? asset->public_url : asset->thumbnail_url);
    if (url.isEmpty()) return;
    Q_EMIT previewRequested(url, displayAssetTitle(asset->file_name));
}

QCoro::Task<std::optional<QString>> DownloadsState::chooseFolder(QString title) {
    const auto chosen = co_await m_services.fileDialogs->chooseFolder(title);
    if (!chosen || chosen->trimmed().isEmpty()) co_return std::nullopt;
    if (!QFileInfo(*chosen).isDir()) throw AppError(QStringLiteral("所选保存文件夹不存在。") + *chosen);
    co_return QDir::cleanPath(*chosen);
}

// ---- one picture ----

void DownloadsState::downloadAsset(const QString& assetId) {
    if (m_originals->isAssetBusy(assetId)) return;
    const auto asset = findAsset(assetId);
    if (!asset) return;
    m_context.runAction([this, asset = *asset] { return saveOne(asset); });
}

QCoro::Task<> DownloadsState::saveOne(StudioAsset asset) {
    QPointer self = this;
    const auto folder = co_await chooseFolder(QStringLiteral("选择图片保存位置"));
    if (!self || !folder) co_return;
    // The picture is busy from the end of the dialog until it is written.
    const BusyHold busy(m_originals, [this, id = asset.id](bool on) { m_originals->markBusy(id, on); });
    const QByteArray bytes = co_await m_services.repository->downloadMaterial(asset.id, imageLimit());
    if (!self) co_return;
    QSet<QString> used;
    const SaveResult saved = saveDownloadedFile(*folder, uniqueDownloadFileName(asset.file_name, used), bytes);
    if (!saved.ok()) throw AppError(saved.errorText);
    m_context.notifyWithFolder(QStringLiteral("图片已保存到“%1”。").arg(QDir::toNativeSeparators(*folder)), *folder);
}

// ---- several pictures ----

void DownloadsState::refreshPicker() {
    QVariantList rows;
    for (const auto& asset : visibleResultAssets(m_context.imageProject())) {
        const QString group = asset.creative_group.value_or(QString()).trimmed();
        const QString role = asset.creative_role.value_or(QString()).trimmed();
        rows.append(QVariantMap{
            {QStringLiteral("assetId"), asset.id},
            {QStringLiteral("title"), role.isEmpty() ? asset.file_name : role},
            {QStringLiteral("group"), group.isEmpty() ? QStringLiteral("算法生成图") : group},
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
        m_context.notify(kNothingToDownload);
        return;
    }
    m_pickerSelected.clear();
    for (const auto& asset : visible) m_pickerSelected.append(asset.id);
    refreshPicker();
    Q_EMIT pickerRequested();
}

void DownloadsState::togglePickerRow(const QString& assetId, bool selected) {
    if (selected == m_pickerSelected.contains(assetId)) return;
    if (selected) m_pickerSelected.append(assetId);
    else m_pickerSelected.removeAll(assetId);
    refreshPicker();
}

QStringList DownloadsState::pickerSelection() const { return m_pickerSelected; }

void DownloadsState::confirmPicker() {
    if (m_pickerSelected.isEmpty() || m_downloading) return;
    QList<StudioAsset> chosen;
    for (const auto& asset : visibleResultAssets(m_context.imageProject())) {
        if (m_pickerSelected.contains(asset.id)) chosen.append(asset);
    }
    m_context.runAction([this, chosen] { return saveSelected(chosen); });
}

QCoro::Task<> DownloadsState::saveSelected(QList<StudioAsset> assets) {
    QPointer self = this;
    if (assets.isEmpty()) {
        m_context.notify(kNothingToDownload);
        co_return;
    }
    const auto folder = co_await chooseFolder(QStringLiteral("选择批量图片保存位置"));
    if (!self || !folder) co_return;
    setDownloading(true);
    int saved = 0;
    int failed = 0;
    QSet<QString> used;
    // A picture that cannot be fetched or written is counted; the others are still saved.
    for (const auto& asset : assets) {
        const auto bytes = co_await attempt(m_services.repository->downloadMaterial(asset.id, imageLimit()));
        if (!self) co_return;
        if (bytes && saveDownloadedFile(*folder, uniqueDownloadFileName(asset.file_name, used), *bytes).ok()) ++saved;
        else ++failed;
    }
    setDownloading(false);
    if (failed > 0) {
        m_context.notifyWithFolder(QStringLiteral("已保存 %1 张，%2 张下载失败，请重试。").arg(saved).arg(failed),
                                   *folder);
    } else {
        m_context.notifyWithFolder(QStringLiteral("已保存 %1 张算法生成商品图到“%2”。")
                                       .arg(saved)
                                       .arg(QDir::toNativeSeparators(*folder)),
                                   *folder);
    }
}

}  // namespace kestrova
