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
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/product_images/presentation/workbench_context.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

class OriginalsState;

// What a batch save reports at its end: the usual texts when every picture met its preset; else the
// pictures that could not be made to meet it, by name.
struct BatchSaveTally {
    int saved = 0;
    int downloadFailed = 0;
    QStringList unfit;  // file names of the pictures the preset could not be met for
    bool cancelled = false;
};
[[nodiscard]] QString batchSaveSummary(const BatchSaveTally& tally, const QString& presetName, const QString& folder);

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
    Q_PROPERTY(kestrova::ExportChoice* exportChoice READ exportChoice CONSTANT)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY progressChanged)
    Q_PROPERTY(bool previewHasPrevious READ previewHasPrevious NOTIFY previewStepChanged)
    Q_PROPERTY(bool previewHasNext READ previewHasNext NOTIFY previewStepChanged)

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
    // The export preset every save of the workbench uses, remembered per marketplace.
    [[nodiscard]] ExportChoice* exportChoice() const { return m_exportChoice; }
    // "正在保存 2/4：主图.jpg" while a batch runs; empty otherwise.
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] bool cancelling() const { return m_cancelling; }

    [[nodiscard]] bool previewHasPrevious() const { return m_previewAt > 0; }
    [[nodiscard]] bool previewHasNext() const { return m_previewAt >= 0 && m_previewAt + 1 < m_previewIds.size(); }

    // Any picture of the page (result, original, cutout, material, logo) in the large viewer.
    Q_INVOKABLE void openPreview(const QString& assetId);
    // The picture before (-1) or after (+1) the one shown, among those it was opened with: the
    // results in the order shown, the originals with the cutout, the materials or the logos.
    Q_INVOKABLE void stepPreview(int step);
    Q_INVOKABLE void downloadAsset(const QString& assetId);
    Q_INVOKABLE void showBatchPicker();
    Q_INVOKABLE void togglePickerRow(const QString& assetId, bool selected);
    // The picker's "选择保存位置": the chosen results, in the project's order.
    Q_INVOKABLE void confirmPicker();
    // Stops a batch after the picture being saved; what is written stays.
    Q_INVOKABLE void cancelSaving();

Q_SIGNALS:
    void downloadingChanged();
    void buttonChanged();
    void pickerChanged();
    void pickerRequested();
    void progressChanged();
    void previewRequested(const QString& url, const QString& title);
    void previewStepChanged();

private:
    QCoro::Task<> saveOne(StudioAsset asset);
    QCoro::Task<> saveSelected(QList<StudioAsset> assets);
    [[nodiscard]] std::optional<StudioAsset> findAsset(const QString& assetId) const;
    // The pictures shown together with `assetId` that have something to show, in their order.
    [[nodiscard]] QList<StudioAsset> previewSetOf(const QString& assetId) const;
    [[nodiscard]] QString previewUrl(const StudioAsset& asset) const;
    // The chosen folder; nothing when the dialog was cancelled. A folder that is gone fails.
    QCoro::Task<std::optional<QString>> chooseFolder(QString title);
    void setDownloading(bool downloading);
    void setProgress(int done, int total, const QString& current);
    // The product, marketplace and scene a save starts from, kept while it runs.
    [[nodiscard]] SavedFileRecord originNow() const;
    // The record of `asset` saved at `path`.
    [[nodiscard]] static SavedFileRecord recordOf(const SavedFileRecord& origin, const StudioAsset& asset,
                                                  const QString& path, const ExportedImage& ready,
                                                  const ExportPreset& preset);
    void refreshPicker();

    WorkbenchContext& m_context;
    WorkbenchServices m_services;
    OriginalsState* m_originals;
    bool m_downloading = false;
    std::pair<QString, bool> m_shownButton;
    bool m_cancelling = false;
    // The picture being saved: its place in the batch (1-based) of how many, and its file name.
    int m_progressAt = 0;
    int m_progressTotal = 0;
    QString m_progressName;
    double m_progress = 0;
    ExportChoice* m_exportChoice;
    QStringList m_pickerSelected;
    QStringList m_previewIds;
    qsizetype m_previewAt = -1;
    KeyedListModel m_pickerRows{{"assetId", "title", "group", "imageUrl", "selected"}, "assetId"};
};

}  // namespace kestrova
