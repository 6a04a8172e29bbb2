#include "features/materials/presentation/materials_page_state.h"

#include <QPointer>
#include <QVariantMap>

#include "core/errors/app_error.h"
#include "core/i18n/language.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/image_files.h"
#include "data/repository/studio_repository.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

int materialColumns(double width) {
    if (width >= 1320) return 5;
    if (width >= 1040) return 4;
    if (width >= 760) return 3;
    if (width >= 520) return 2;
    return 1;
}

double materialTileWidth(double width) {
    const int columns = materialColumns(width);
    return (width - (columns - 1) * 16.0) / columns;
}

MaterialsPageState::MaterialsPageState(std::shared_ptr<StudioRepository> repository,
                                       std::shared_ptr<FileDialogs> fileDialogs, QObject* parent)
    : PageState(parent), m_repository(std::move(repository)), m_fileDialogs(std::move(fileDialogs)) {
    // Texts made here follow the language spoken.
    connect(&Language::instance(), &Language::changed, this, [this] {
        Q_EMIT materialsChanged();
        Q_EMIT uploadingChanged();
    });
    setLoading(true);
    reload();
}

void MaterialsPageState::setUploading(bool uploading) {
    if (m_uploading == uploading) return;
    m_uploading = uploading;
    Q_EMIT uploadingChanged();
}

// A failed list shows its error with "重新加载" rather than a spinner that never ends.
void MaterialsPageState::reload() {
    run([this] { return load(); }, {}, [this](const QString& failure) { setErrorText(failure); });
}

QCoro::Task<> MaterialsPageState::load() {
    QPointer self = this;
    setErrorText(QString());
    // A failure keeps the rows as they were.
    const BusyHold loading(this, [this](bool on) { setLoading(on); });
    const QList<StudioAsset> materials = co_await m_repository->listMaterials(std::nullopt);
    if (!self) co_return;
    QVariantList rows;
    for (const auto& asset : materials) {
        rows.append(QVariantMap{
            {QStringLiteral("assetId"), asset.id},
            {QStringLiteral("imageUrl"),
             m_repository->resolveAssetUrl(asset.thumbnail_url ? asset.thumbnail_url : asset.public_url)},
            {QStringLiteral("fileName"), asset.file_name},
            {QStringLiteral("assetType"), asset.asset_type}});
    }
    m_materialList.setItems(rows);
    Q_EMIT materialsChanged();
}

void MaterialsPageState::upload() {
    if (m_uploading) return;
    run([this] { return uploadFile(); });
}

QCoro::Task<> MaterialsPageState::uploadFile() {
    QPointer self = this;
    if (m_uploading) co_return;
    // Named before the co_await: GCC 12 may destroy a temporary in that expression twice.
    const QString title = tr("选择素材图片");
    const QStringList chosen = co_await m_fileDialogs->openImages(title, false);
    if (!self) co_return;
    if (chosen.isEmpty() || chosen.first().trimmed().isEmpty()) {
        notify(tr("未选择图片。"));
        co_return;
    }
    // The button stays disabled until the reload after the upload is done. A failed reload is
    // this action's failure, said as a message: the grid keeps what it showed.
    const BusyHold uploading(this, [this](bool on) { setUploading(on); });
    if (const auto problem = imageFileProblem(chosen.first())) throw AppError(*problem);
    (void)co_await m_repository->uploadMaterial(chosen.first(), QStringLiteral("original"), std::nullopt);
    if (!self) co_return;
    co_await load();
    if (!self) co_return;
    notify(tr("素材上传成功。"));
}

}  // namespace kestrova
