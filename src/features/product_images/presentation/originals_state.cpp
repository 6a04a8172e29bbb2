/*
 * Shows the product's pictures as tiles and carries out the uploads, deletions, main picture
 * choice and background removal behind them. A public method checks its preconditions and starts a
 * coroutine through the context; the coroutine calls the service and stores the returned project,
 * which signals back into refreshTiles(). Work on a single picture marks its id as busy, while
 * work on the whole product uses the context's busy state. Since the user may switch products
 * during a wait, a returned project is stored only if its product is still selected.
 */
#include "features/product_images/presentation/originals_state.h"

#include <QPointer>
#include <QVariantMap>

#include "core/errors/app_error.h"
#include "core/i18n/language.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/image_files.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/product_images/presentation/workbench_choices.h"
#include "data/repository/studio_repository.h"
#include "features/product_images/domain/asset_types.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

// No tiles are built here; they appear with the first imageProjectChanged.
OriginalsState::OriginalsState(WorkbenchContext& context, WorkbenchServices services, QObject* parent)
    : QObject(parent), m_context(context), m_services(std::move(services)) {
    connect(context.events(), &WorkbenchEvents::imageProjectChanged, this, &OriginalsState::refreshTiles);
    // The tiles' labels and the upload button follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, [this] {
        refreshTiles();
        // refreshTiles() stays silent when the rows are unchanged, as with no pictures at all, yet
        // the upload button's text still has to be translated again.
        Q_EMIT originalsChanged();
    });
}

int OriginalsState::originalCount() const {
    const auto& project = m_context.imageProject();
    // Without a project the count is 0, so the button text can be built before one exists.
    return project ? int(project->original_assets.size()) : 0;
}

QString OriginalsState::uploadButtonText() const {
    return tr("上传商品图（%1/%2）").arg(originalCount()).arg(image_limits::kMaxOriginals);
}

void OriginalsState::refreshTiles() {
    QVariantList rows;
    // With no project the rows stay empty, which clears the tiles of the product shown before.
    if (const auto& project = m_context.imageProject()) {
        for (const auto& tile : kestrova::referenceTiles(*project)) {
            const auto& asset = tile.asset;
            rows.append(QVariantMap{
                {QStringLiteral("assetId"), asset.id},
                {QStringLiteral("label"), tile.label},
                {QStringLiteral("thumbnailUrl"),
                 m_services.repository->resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url)},
                {QStringLiteral("original"), tile.original},
                {QStringLiteral("canSetPrimary"), tile.canSetPrimary},
                {QStringLiteral("canDelete"), tile.canDelete},
                {QStringLiteral("busy"), m_busyAssetIds.contains(asset.id)}});
        }
    }
    // A poll tick of a running job changes the workspace but rarely its pictures.
    if (rows == m_shownTiles && originalCount() == m_shownOriginalCount) return;
    // Both values are kept for the next comparison. The count is held separately because the
    // upload button depends on it and not on the rows.
    m_shownTiles = rows;
    m_shownOriginalCount = originalCount();
    m_tiles.setItems(rows);
    Q_EMIT originalsChanged();
}

void OriginalsState::markBusy(const QString& id, bool busy) {
    if (busy) m_busyAssetIds.insert(id);
    else m_busyAssetIds.remove(id);
    // The busy flag is part of a tile's row, so the rows have to be rebuilt. The signal below is
    // sent in either case, since a busy id may belong to a generated picture that has no changed
    // tile here.
    refreshTiles();
    Q_EMIT busyAssetIdsChanged();
}

WorkbenchContext::BusySetter OriginalsState::assetBusy(const QString& assetId) {
    // The id is copied into the function, because it is called after the caller's string may be
    // gone.
    return [this, assetId](bool busy) { markBusy(assetId, busy); };
}

// Gives the notice itself, so callers simply return on an empty result. The id is returned as a
// copy and stays valid if the selection changes.
std::optional<QString> OriginalsState::productForUpload() const {
    const auto& productId = m_context.selectedProductId();
    if (!productId) m_context.notify(tr("请先创建并选择一个商品。"));
    return productId;
}

// ---- originals ----

void OriginalsState::uploadOriginals() {
    // Checked before the product, so a press during other work is ignored without a notice.
    if (m_context.busy()) return;
    const auto productId = productForUpload();
    if (!productId) return;
    // nullopt means no files were dropped, and the coroutine then opens the file dialog.
    m_context.runBusyAction([this, id = *productId] { return uploadOriginalFiles(id, std::nullopt); });
}

void OriginalsState::uploadDroppedFiles(const QList<QUrl>& urls) {
    if (m_context.busy() || urls.isEmpty()) return;
    QStringList files;
    // One address that is not a local file rejects the whole drop, so a mixed drop is not uploaded
    // in part.
    for (const auto& url : urls) {
        if (!url.isLocalFile()) {
            m_context.notify(tr("只能拖入本机的图片文件（PNG、JPEG 或 WebP）。"));
            return;
        }
        files << url.toLocalFile();
    }
    const auto productId = productForUpload();
    if (!productId) return;
    m_context.runBusyAction([this, id = *productId, files] { return uploadOriginalFiles(id, files); });
}

// Serves both the dialog and the drop, so the limit and the file checks are the same for each. The
// order matters: the project has to exist before its originals are counted, and the count sets how
// many files may be chosen.
QCoro::Task<> OriginalsState::uploadOriginalFiles(QString productId, std::optional<QStringList> dropped) {
    QPointer self = this;
    co_await m_context.ensureImageProject();
    if (!self) co_return;
    // With a limit of 4 and three originals kept, one more is allowed; at zero the dialog is not
    // even opened.
    const int remaining = image_limits::kMaxOriginals - originalCount();
    if (remaining <= 0) {
        m_context.notify(tr("最多上传 4 张商品原图，请先删除不需要的图片。"));
        co_return;
    }
    QStringList chosen;
    if (dropped) {
        chosen = *dropped;
    } else {
        // The title is made before the co_await, not as a temporary inside it (see below).
        const QString title = tr("选择商品原图（最多 %n 张）", nullptr, remaining);
        chosen = co_await m_services.fileDialogs->openImages(title, true);
        if (!self) co_return;
    }
    // Blank paths are dropped here, while chosen is kept as it came so the next two checks can
    // tell an empty choice from one that held only blank paths.
    QStringList files;
    for (const auto& file : chosen) {
        if (!file.trimmed().isEmpty()) files << file;
    }
    if (chosen.isEmpty()) {
        m_context.notify(tr("未选择图片。"));
        co_return;
    }
    if (files.isEmpty()) {
        m_context.notify(tr("未读取到图片路径，请重试。"));
        co_return;
    }
    // Too many files are refused as a whole; the code does not pick which ones to keep.
    if (files.size() > remaining) {
        m_context.notify(tr("当前还可上传 %n 张，请重新选择。", nullptr, remaining));
        co_return;
    }
    // Every file is checked before the first goes out, so a wrong pick uploads nothing.
    for (const auto& file : files) {
        // The exception ends the coroutine before the upload loop starts.
        if (const auto problem = imageFileProblem(file)) throw AppError(*problem);
    }
    for (const auto& file : files) {
        // Files go out one after another and each answer is stored at once, so tiles appear as the
        // batch proceeds. If the third of four fails, the first two stay uploaded and the closing
        // notice is not given.
        StudioImageProject project = co_await m_services.repository->uploadOriginal(file, productId);
        // After a switch the remaining files are still sent to the first product; just the storing
        // is skipped.
        if (!self) co_return;
        // The batch belongs to the product it started on.
        if (m_context.selectedProductId() == productId) m_context.storeImageProject(std::move(project));
    }
    m_context.notify(tr("已上传 %n 张商品原图。", nullptr, int(files.size())));
}

void OriginalsState::selectFrontReference(const QString& assetId) {
    const auto& productId = m_context.selectedProductId();
    const auto& project = m_context.imageProject();
    if (!productId || !project) return;
    // The front picture is the one set explicitly, or the first original when none is set. With
    // originals A and B and nothing set, choosing A does nothing and choosing B goes to the
    // service.
    const bool alreadyFront = (project->original_asset && project->original_asset->id == assetId) ||
                              (!project->original_asset && !project->original_assets.isEmpty() &&
                               project->original_assets.first().id == assetId);
    if (alreadyFront) return;
    // The id is copied because productId refers to the context's live selection.
    m_context.runAction([this, id = *productId, assetId] { return makeFrontReference(id, assetId); },
                        assetBusy(assetId));
}

QCoro::Task<> OriginalsState::makeFrontReference(QString productId, QString assetId) {
    QPointer self = this;
    StudioImageProject updated = co_await m_services.repository->selectFrontReference(productId, assetId);
    if (!self) co_return;
    // An answer for a product left in the meantime is dropped; storing it would show that
    // product's pictures under the new one.
    if (m_context.selectedProductId() == productId) m_context.storeImageProject(std::move(updated));
    m_context.notify(tr("已设为商品主参考图。"));
}

void OriginalsState::deleteOriginal(const QString& assetId) {
    const auto& productId = m_context.selectedProductId();
    if (!productId) return;
    // assetBusy() marks just this tile, so the rest of the workbench stays usable.
    m_context.runAction([this, id = *productId, assetId] { return removeOriginal(id, assetId); }, assetBusy(assetId));
}

QCoro::Task<> OriginalsState::removeOriginal(QString productId, QString assetId) {
    QPointer self = this;
    StudioImageProject updated = co_await m_services.repository->deleteOriginal(productId, assetId);
    if (!self) co_return;
    if (m_context.selectedProductId() == productId) m_context.storeImageProject(std::move(updated));
    m_context.notify(tr("商品原图已删除。"));
}

// ---- generated pictures and the cutout ----

void OriginalsState::requestDeleteGenerated(const QString& assetId, const QString& fileName) {
    if (assetId.isEmpty() || m_busyAssetIds.contains(assetId)) return;
    // Nothing is deleted yet: the page asks the user and then calls deleteGeneratedAsset() with
    // the same id.
    Q_EMIT confirmDeleteRequested(assetId, tr("删除已生成商品图"), tr("确认删除 %1 吗？").arg(displayAssetTitle(fileName)));
}

void OriginalsState::deleteGeneratedAsset(const QString& assetId) {
    // Checked again because time passes while the question is open, and the asset may have become
    // busy since.
    if (assetId.isEmpty() || m_busyAssetIds.contains(assetId)) return;
    m_context.runAction([this, assetId] { return removeGenerated(assetId); }, assetBusy(assetId));
}

QCoro::Task<> OriginalsState::removeGenerated(QString assetId) {
    QPointer self = this;
    co_await m_services.repository->deleteMaterial(assetId);
    if (!self) co_return;
    // Unlike the calls for originals, deleteMaterial() gives no project to store, so the current
    // one is fetched again.
    co_await m_context.refreshCurrentProject(false);
    if (!self) co_return;
    m_context.notify(tr("已删除生成图片。"));
}

void OriginalsState::removeBackground() {
    const auto& productId = m_context.selectedProductId();
    if (m_context.busy() || !productId) return;
    m_context.runBusyAction([this, id = *productId] { return cutOutBackground(id); });
}

QCoro::Task<> OriginalsState::cutOutBackground(QString productId) {
    QPointer self = this;
    StudioImageProject updated = co_await m_services.repository->removeBackground(productId);
    if (!self) co_return;
    // The balance is read again before the product check, so it is up to date even when the
    // picture's product is no longer selected. That adds a second wait, hence the second check of
    // self.
    co_await m_services.account->refreshQuotaState();
    if (!self) co_return;
    if (m_context.selectedProductId() == productId) m_context.storeImageProject(std::move(updated));
    m_context.notify(tr("去底完成。"));
}

// ---- image materials and logos ----

void OriginalsState::uploadCreativeMaterial() { uploadMaterial(asset_types::creativeMaterial()); }

void OriginalsState::uploadBrandLogo() { uploadMaterial(asset_types::brandLogo()); }

// The conditional picks the member itself, not a copy, so the assignment reaches the right flag.
// One signal covers both flags.
void OriginalsState::setUploading(bool logo, bool uploading) {
    (logo ? m_uploadingBrandLogo : m_uploadingCreativeMaterial) = uploading;
    Q_EMIT uploadingChanged();
}

void OriginalsState::uploadMaterial(const QString& assetType) {
    const bool logo = assetType == asset_types::brandLogo();
    const auto& productId = m_context.selectedProductId();
    // Each kind has its own flag, so a logo upload does not hold back an image material.
    if (!productId || (logo ? m_uploadingBrandLogo : m_uploadingCreativeMaterial)) return;
    m_context.runAction([this, id = *productId, assetType] { return chooseAndUploadMaterial(id, assetType); });
}

QCoro::Task<> OriginalsState::chooseAndUploadMaterial(QString productId, QString assetType) {
    QPointer self = this;
    const bool logo = assetType == asset_types::brandLogo();
    // Made before the co_await: GCC destroys a conditional's temporary inside a co_await expression
    // twice, which corrupts the heap once the texts are no longer static.
    const QString title = logo ? tr("选择商品 Logo") : tr("选择创作图片素材");
    const QStringList chosen = co_await m_services.fileDialogs->openImages(title, false);
    // A cancelled dialog ends quietly, without the notice uploadOriginalFiles() gives.
    if (!self || chosen.isEmpty() || chosen.first().trimmed().isEmpty()) co_return;
    const QString file = chosen.first();
    // A bad file is refused before the uploading state begins, so the button does not change for
    // it.
    if (const auto problem = imageFileProblem(file)) throw AppError(*problem);

    // The button reads "上传中" from the end of the dialog until the library is listed again.
    const BusyHold uploading(this, [this, logo](bool on) { setUploading(logo, on); });
    const StudioAsset added = co_await m_services.repository->uploadMaterial(file, assetType, productId);
    if (!self) co_return;
    // The whole library is listed again, so the new asset is shown together with whatever else the
    // service holds for the product.
    const QList<StudioAsset> listed = co_await m_services.repository->listMaterials(productId);
    if (!self) co_return;
    // The list belongs to the product the upload began with and must not replace another product's
    // materials.
    if (m_context.selectedProductId() != productId) co_return;
    m_context.setMaterials(listed);
    if (logo) {
        // The materials are set first, so that when the choice triggers a rebuild of the logo
        // tiles, the new logo can already be among them.
        m_context.choices()->chooseBrandLogo(added.id);
        m_context.notify(tr("商品 Logo 已加入当前商品素材库。"));
    } else {
        m_context.notify(tr("图片素材已加入当前商品素材库。"));
    }
}

}  // namespace kestrova
