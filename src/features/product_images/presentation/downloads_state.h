#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "data/domain/studio_models.h"
#include "features/product_images/presentation/workbench_context.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

class OriginalsState;

// Looking at pictures large and saving them: one at a time or several into a folder.
class DownloadsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the workbench")
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY buttonChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY buttonChanged)
    Q_PROPERTY(kestrova::KeyedListModel* pickerRows READ pickerRows CONSTANT)
    Q_PROPERTY(int pickerSelectedCount READ pickerSelectedCount NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerSummary READ pickerSummary NOTIFY pickerChanged)

public:
    static constexpr std::chrono::seconds kImageTimeLimit{60};

    // A picture being saved is busy in `originals`, like one being deleted.
    DownloadsState(WorkbenchContext& context, WorkbenchServices services, OriginalsState* originals, QObject* parent);

    [[nodiscard]] bool downloading() const { return m_downloading; }
    [[nodiscard]] QString buttonText() const;
    [[nodiscard]] bool buttonEnabled() const;
    [[nodiscard]] KeyedListModel* pickerRows() { return &m_pickerRows; }
    [[nodiscard]] int pickerSelectedCount() const { return int(m_pickerSelected.size()); }
    [[nodiscard]] QString pickerSummary() const;
    [[nodiscard]] QStringList pickerSelection() const;

    // Any picture of the page (result, original, cutout, material, logo) in the large viewer.
    Q_INVOKABLE void openPreview(const QString& assetId);
    Q_INVOKABLE void downloadAsset(const QString& assetId);
    Q_INVOKABLE void showBatchPicker();
    Q_INVOKABLE void togglePickerRow(const QString& assetId, bool selected);
    // The picker's "选择保存位置": the chosen results, in the project's order.
    Q_INVOKABLE void confirmPicker();

Q_SIGNALS:
    void downloadingChanged();
    void buttonChanged();
    void pickerChanged();
    void pickerRequested();
    void previewRequested(const QString& url, const QString& title);

private:
    QCoro::Task<> saveOne(StudioAsset asset);
    QCoro::Task<> saveSelected(QList<StudioAsset> assets);
    [[nodiscard]] std::optional<StudioAsset> findAsset(const QString& assetId) const;
    // The chosen folder; nothing when the dialog was cancelled. A folder that is gone fails.
    QCoro::Task<std::optional<QString>> chooseFolder(QString title);
    void setDownloading(bool downloading);
    void refreshPicker();

    WorkbenchContext& m_context;
    WorkbenchServices m_services;
    OriginalsState* m_originals;
    bool m_downloading = false;
    QStringList m_pickerSelected;
    KeyedListModel m_pickerRows{{"assetId", "title", "group", "imageUrl", "selected"}, "assetId"};
};

}  // namespace kestrova
