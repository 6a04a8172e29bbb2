#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>

#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"

namespace kestrova {

class FileDialogs;
class StudioRepository;

// Grid geometry of the library: 5/4/3/2/1 columns from 1320/1040/760/520 px, 16 px apart.
[[nodiscard]] int materialColumns(double width);
[[nodiscard]] double materialTileWidth(double width);

// Every material of the account as a grid, and uploads of new ones.
class MaterialsPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(kestrova::KeyedListModel* materialList READ materialList CONSTANT)
    Q_PROPERTY(int materialCount READ materialCount NOTIFY materialsChanged)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY materialsChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(QString uploadButtonText READ uploadButtonText NOTIFY uploadingChanged)

public:
    MaterialsPageState(std::shared_ptr<StudioRepository> repository, std::shared_ptr<FileDialogs> fileDialogs,
                       QObject* parent = nullptr);

    [[nodiscard]] KeyedListModel* materialList() { return &m_materialList; }
    [[nodiscard]] int materialCount() const { return m_materialList.rowCount(); }
    [[nodiscard]] QString summaryLine() const { return tr("%1 个可复用素材").arg(materialCount()); }
    [[nodiscard]] bool uploading() const { return m_uploading; }
    [[nodiscard]] QString uploadButtonText() const {
        return m_uploading ? tr("上传中...") : tr("上传素材");
    }

    Q_INVOKABLE void reload();
    [[nodiscard]] bool refreshable() const override { return true; }
    void refresh() override { reload(); }
    Q_INVOKABLE void upload();
    // Reloads the list; a failure passes on (reload() shows it as the error card, an upload as a
    // message) and the list keeps its rows.
    QCoro::Task<> load();
    QCoro::Task<> uploadFile();

Q_SIGNALS:
    void materialsChanged();
    void uploadingChanged();

private:
    void setUploading(bool uploading);

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    bool m_uploading = false;
    KeyedListModel m_materialList{{"assetId", "imageUrl", "fileName", "assetType"}, "assetId"};
};

}  // namespace kestrova
