#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

#include "data/domain/studio_models.h"
#include "features/product_images/presentation/workbench_context.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

// The product's originals and materials: uploads through the open-file dialog, the reference
// strip, the front reference, deletes and background removal.
class OriginalsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the workbench")
    Q_PROPERTY(kestrova::KeyedListModel* referenceTiles READ referenceTiles CONSTANT)
    Q_PROPERTY(int originalCount READ originalCount NOTIFY originalsChanged)
    Q_PROPERTY(QString uploadButtonText READ uploadButtonText NOTIFY originalsChanged)
    Q_PROPERTY(bool uploadingCreativeMaterial READ uploadingCreativeMaterial NOTIFY uploadingChanged)
    Q_PROPERTY(bool uploadingBrandLogo READ uploadingBrandLogo NOTIFY uploadingChanged)
    Q_PROPERTY(QStringList busyAssetIds READ busyAssetIds NOTIFY busyAssetIdsChanged)

public:
    OriginalsState(WorkbenchContext& context, WorkbenchServices services, QObject* parent);

    [[nodiscard]] KeyedListModel* referenceTiles() { return &m_tiles; }
    [[nodiscard]] int originalCount() const;
    [[nodiscard]] QString uploadButtonText() const;
    [[nodiscard]] bool uploadingCreativeMaterial() const { return m_uploadingCreativeMaterial; }
    [[nodiscard]] bool uploadingBrandLogo() const { return m_uploadingBrandLogo; }
    [[nodiscard]] QStringList busyAssetIds() const { return m_busyAssetIds.values(); }
    [[nodiscard]] bool isAssetBusy(const QString& id) const { return m_busyAssetIds.contains(id); }

    Q_INVOKABLE void uploadOriginals();
    // Files dropped from the file manager: the same rules as the dialog's choice.
    Q_INVOKABLE void uploadDroppedFiles(const QList<QUrl>& urls);
    Q_INVOKABLE void selectFrontReference(const QString& assetId);
    Q_INVOKABLE void deleteOriginal(const QString& assetId);
    // Asks the view to confirm; the answer "删除" comes back as deleteGeneratedAsset().
    Q_INVOKABLE void requestDeleteGenerated(const QString& assetId, const QString& fileName);
    Q_INVOKABLE void deleteGeneratedAsset(const QString& assetId);
    Q_INVOKABLE void removeBackground();
    Q_INVOKABLE void uploadCreativeMaterial();
    Q_INVOKABLE void uploadBrandLogo();

    // An action on this asset is running (delete, front reference, single download).
    void markBusy(const QString& id, bool busy);

Q_SIGNALS:
    void originalsChanged();
    void uploadingChanged();
    void busyAssetIdsChanged();
    void confirmDeleteRequested(const QString& assetId, const QString& title, const QString& text);

private:
    // `dropped`: files dropped on the page instead of chosen in the dialog.
    QCoro::Task<> uploadOriginalFiles(QString productId, std::optional<QStringList> dropped);
    QCoro::Task<> makeFrontReference(QString productId, QString assetId);
    QCoro::Task<> removeOriginal(QString productId, QString assetId);
    QCoro::Task<> removeGenerated(QString assetId);
    QCoro::Task<> cutOutBackground(QString productId);
    void uploadMaterial(const QString& assetType);
    QCoro::Task<> chooseAndUploadMaterial(QString productId, QString assetType);
    void setUploading(bool logo, bool uploading);
    // The product originals go to; without one, says so and gives nothing.
    [[nodiscard]] std::optional<QString> productForUpload() const;
    // The busy setter of an action on one asset.
    [[nodiscard]] WorkbenchContext::BusySetter assetBusy(const QString& assetId);
    void refreshTiles();

    WorkbenchContext& m_context;
    WorkbenchServices m_services;
    KeyedListModel m_tiles{{"assetId", "label", "thumbnailUrl", "original", "canSetPrimary", "canDelete", "busy"},
                           "assetId"};
    QVariantList m_shownTiles;
    int m_shownOriginalCount = 0;
    QSet<QString> m_busyAssetIds;
    bool m_uploadingCreativeMaterial = false;
    bool m_uploadingBrandLogo = false;
};

}  // namespace kestrova
