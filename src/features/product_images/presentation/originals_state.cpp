#include "features/product_images/presentation/originals_state.h"

#include <QPointer>
#include <QVariantMap>

#include "core/errors/app_error.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/image_files.h"
#include "features/auth/application/auth_controller.h"
#include "features/product_images/domain/generation_rules.h"
#include "features/product_images/domain/product_image_settings.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "data/repository/studio_repository.h"
#include "features/product_images/domain/asset_types.h"

namespace kestrova {

OriginalsState::OriginalsState(ProductImagesPageState& page) : QObject(&page), m_page(page) {
    connect(&page, &ProductImagesPageState::imageProjectChanged, this, &OriginalsState::refreshTiles);
}

int OriginalsState::originalCount() const {
    const auto& project = m_page.imageProject();
    return project ? int(project->original_assets.size()) : 0;
}

QString OriginalsState::uploadButtonText() const {
    return QStringLiteral("上传商品图（%1/%2）").arg(originalCount()).arg(image_limits::kMaxOriginals);
}

void OriginalsState::refreshTiles() {
    QVariantList rows;
    if (const auto& project = m_page.imageProject()) {
        for (const auto& tile : kestrova::referenceTiles(*project)) {
            const auto& asset = tile.asset;
            rows.append(QVariantMap{
                {QStringLiteral("assetId"), asset.id},
                {QStringLiteral("label"), tile.label},
                {QStringLiteral("thumbnailUrl"),
                 m_page.repository().resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url)},
                {QStringLiteral("original"), tile.original},
                {QStringLiteral("canSetPrimary"), tile.canSetPrimary},
                {QStringLiteral("canDelete"), tile.canDelete},
                {QStringLiteral("busy"), m_busyAssetIds.contains(asset.id)}});
        }
    }
    m_tiles.setItems(rows);
    Q_EMIT originalsChanged();
}

void OriginalsState::markBusy(const QString& id, bool busy) {
    if (busy) m_busyAssetIds.insert(id);
    else m_busyAssetIds.remove(id);
    refreshTiles();
    Q_EMIT busyAssetIdsChanged();
}

void OriginalsState::uploadOriginals() {
    if (m_page.busy()) return;
    m_page.runAction([this] { return uploadOriginalFiles(); });
}

void OriginalsState::uploadDroppedFiles(const QList<QUrl>& urls) {
    if (m_page.busy() || urls.isEmpty()) return;
    QStringList files;
    for (const auto& url : urls) {
        if (!url.isLocalFile()) {
            m_page.notify(QStringLiteral("只能拖入本机的图片文件（PNG、JPEG 或 WebP）。"));
            return;
        }
        files << url.toLocalFile();
    }
    m_page.runAction([this, files] { return uploadOriginalFiles(files); });
}

QCoro::Task<> OriginalsState::uploadOriginalFiles(std::optional<QStringList> dropped) {
    QPointer self = this;
    const auto productId = m_page.selectedProductId();
    if (!productId) {
        m_page.notify(QStringLiteral("请先创建并选择一个商品。"));
        co_return;
    }
    std::exception_ptr failure;
    m_page.setBusy(true);
    try {
        co_await m_page.ensureImageProject();
        if (!self) co_return;
        const int remaining = image_limits::kMaxOriginals - originalCount();
        if (remaining <= 0) {
            m_page.notify(QStringLiteral("最多上传 4 张商品原图，请先删除不需要的图片。"));
        } else {
            QStringList chosen;
            if (dropped) {
                chosen = *dropped;
            } else {
                chosen = co_await m_page.fileDialogs().openImages(
                    QStringLiteral("选择商品原图（最多 %1 张）").arg(remaining), true);
                if (!self) co_return;
            }
            QStringList files;
            for (const auto& file : chosen) {
                if (!file.trimmed().isEmpty()) files << file;
            }
            if (chosen.isEmpty()) {
                m_page.notify(QStringLiteral("未选择图片。"));
            } else if (files.isEmpty()) {
                m_page.notify(QStringLiteral("未读取到图片路径，请重试。"));
            } else if (files.size() > remaining) {
                m_page.notify(QStringLiteral("当前还可上传 %1 张，请重新选择。").arg(remaining));
            } else {
                // Every file is checked before the first goes out, so a wrong pick uploads nothing.
                for (const auto& file : files) {
                    if (const auto problem = imageFileProblem(file)) throw AppError(*problem);
                }
                for (const auto& file : files) {
                    StudioImageProject project = co_await m_page.repository().uploadOriginal(file, *productId);
                    if (!self) co_return;
                    // The batch belongs to the product it started on.
                    if (m_page.selectedProductId() == productId) m_page.storeImageProject(std::move(project));
                }
                m_page.notify(QStringLiteral("已上传 %1 张商品原图。").arg(files.size()));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_page.setBusy(false);
    if (failure) std::rethrow_exception(failure);
}

void OriginalsState::selectFrontReference(const QString& assetId) {
    m_page.runAction([this, assetId] { return makeFrontReference(assetId); });
}

QCoro::Task<> OriginalsState::makeFrontReference(QString assetId) {
    QPointer self = this;
    const auto productId = m_page.selectedProductId();
    const auto& project = m_page.imageProject();
    if (!productId || !project) co_return;
    const bool alreadyFront = (project->original_asset && project->original_asset->id == assetId) ||
                              (!project->original_asset && !project->original_assets.isEmpty() &&
                               project->original_assets.first().id == assetId);
    if (alreadyFront) co_return;
    markBusy(assetId, true);
    std::exception_ptr failure;
    try {
        StudioImageProject updated = co_await m_page.repository().selectFrontReference(*productId, assetId);
        if (!self) co_return;
        if (m_page.selectedProductId() == productId) m_page.storeImageProject(std::move(updated));
        m_page.notify(QStringLiteral("已设为商品主参考图。"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    markBusy(assetId, false);
    if (failure) std::rethrow_exception(failure);
}

void OriginalsState::deleteOriginal(const QString& assetId) {
    m_page.runAction([this, assetId] { return removeOriginal(assetId); });
}

QCoro::Task<> OriginalsState::removeOriginal(QString assetId) {
    QPointer self = this;
    const auto productId = m_page.selectedProductId();
    if (!productId) co_return;
    markBusy(assetId, true);
    std::exception_ptr failure;
    try {
        StudioImageProject updated = co_await m_page.repository().deleteOriginal(*productId, assetId);
        if (!self) co_return;
        if (m_page.selectedProductId() == productId) m_page.storeImageProject(std::move(updated));
        m_page.notify(QStringLiteral("商品原图已删除。"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    markBusy(assetId, false);
    if (failure) std::rethrow_exception(failure);
}

void OriginalsState::requestDeleteGenerated(const QString& assetId, const QString& fileName) {
    if (assetId.isEmpty() || m_busyAssetIds.contains(assetId)) return;
    Q_EMIT confirmDeleteRequested(assetId, QStringLiteral("删除已生成商品图"),
                                  QStringLiteral("确认删除 %1 吗？").arg(displayAssetTitle(fileName)));
}

void OriginalsState::deleteGeneratedAsset(const QString& assetId) {
    if (assetId.isEmpty() || m_busyAssetIds.contains(assetId)) return;
    m_page.runAction([this, assetId] { return removeGenerated(assetId); });
}

QCoro::Task<> OriginalsState::removeGenerated(QString assetId) {
    QPointer self = this;
    markBusy(assetId, true);
    std::exception_ptr failure;
    try {
        co_await m_page.repository().deleteMaterial(assetId);
        if (!self) co_return;
        co_await m_page.refreshCurrentProject(false);
        if (!self) co_return;
        m_page.notify(QStringLiteral("已删除生成图片。"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    markBusy(assetId, false);
    if (failure) std::rethrow_exception(failure);
}

void OriginalsState::removeBackground() {
    if (m_page.busy()) return;
    m_page.runAction([this] { return cutOutBackground(); });
}

QCoro::Task<> OriginalsState::cutOutBackground() {
    QPointer self = this;
    const auto productId = m_page.selectedProductId();
    if (!productId) co_return;
    m_page.setBusy(true);
    std::exception_ptr failure;
    try {
        StudioImageProject updated = co_await m_page.repository().removeBackground(*productId);
        if (!self) co_return;
        co_await m_page.account().refreshQuotaState();
        if (!self) co_return;
        if (m_page.selectedProductId() == productId) m_page.storeImageProject(std::move(updated));
        m_page.notify(QStringLiteral("去底完成。"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_page.setBusy(false);
    if (failure) std::rethrow_exception(failure);
}

void OriginalsState::uploadCreativeMaterial() {
    if (m_uploadingCreativeMaterial) return;
    m_page.runAction([this] { return uploadMaterial(asset_types::creativeMaterial()); });
}

void OriginalsState::uploadBrandLogo() {
    if (m_uploadingBrandLogo) return;
    m_page.runAction([this] { return uploadMaterial(asset_types::brandLogo()); });
}

QCoro::Task<> OriginalsState::uploadMaterial(QString assetType) {
    QPointer self = this;
    const bool logo = assetType == asset_types::brandLogo();
    bool& flag = logo ? m_uploadingBrandLogo : m_uploadingCreativeMaterial;
    const auto productId = m_page.selectedProductId();
    if (!productId || flag) co_return;
    const QStringList chosen = co_await m_page.fileDialogs().openImages(
        logo ? QStringLiteral("选择商品 Logo") : QStringLiteral("选择创作图片素材"), false);
    if (!self || chosen.isEmpty() || chosen.first().trimmed().isEmpty()) co_return;
    const QString file = chosen.first();
    if (const auto problem = imageFileProblem(file)) throw AppError(*problem);

    flag = true;
    Q_EMIT uploadingChanged();
    std::exception_ptr failure;
    try {
        const StudioAsset added = co_await m_page.repository().uploadMaterial(file, assetType, productId);
        if (!self) co_return;
        const QList<StudioAsset> listed = co_await m_page.repository().listMaterials(productId);
        if (!self) co_return;
        if (m_page.selectedProductId() == productId) {
            m_page.setMaterials(listed);
            if (logo) {
                m_page.choices()->chooseBrandLogo(added.id);
                m_page.notify(QStringLiteral("商品 Logo 已加入当前商品素材库。"));
            } else {
                m_page.notify(QStringLiteral("图片素材已加入当前商品素材库。"));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    flag = false;
    Q_EMIT uploadingChanged();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kestrova
