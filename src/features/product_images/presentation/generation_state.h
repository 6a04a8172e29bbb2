#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/product_images/domain/product_image_settings.h"
#include "data/domain/studio_models.h"
#include "features/product_images/presentation/workbench_context.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

class DownloadsState;
class OriginalsState;

// One submitted generation, kept from the press until the service answers.
struct PendingGeneration {
    QString id;  // "image-" + ms; also the request's idempotency key
    QString productId;
    QString productName;  // as it was when pressed: the answer may come after a switch
    QString aspectRatio;
    QString platform;
    QString creativePackage;
    QString textMode;
    QStringList textContents;
    QList<TextMaterial> textMaterials;
    std::optional<QString> brandLogoAssetId;
    QStringList productContextFields;
    bool whiteBackgroundMode = false;
    std::optional<QString> sceneTemplateId;
    // What the card is titled by: the scene's name as the service gave it, else a source text
    // (white background, detail image, the default scene) shown in the language spoken.
    std::optional<QString> templateName;
    const char* templateLabel = nullptr;  // none: the default scene
    QString generationMode;
    OutputCounts outputCounts;
    QString sellingPointMode;
    QStringList sellingPoints;
    bool autoCompleteDetails = true;
    QStringList compositionAssetIds;
    QDateTime createdAt;

    [[nodiscard]] std::int64_t outputCount() const;
};

// Generations on the workbench: the generate button, the pending and running cards, the answer
// messages and the result groups.
class GenerationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the workbench")
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY buttonChanged)
    Q_PROPERTY(bool buttonBusy READ buttonBusy NOTIFY buttonChanged)
    Q_PROPERTY(kestrova::KeyedListModel* pendingCards READ pendingCards CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* resultGroups READ resultGroups CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultsChanged)
    Q_PROPERTY(bool showEmptyHint READ showEmptyHint NOTIFY resultsChanged)

public:
    // Result cards show the assets `originals` and `downloads` are busy with.
    GenerationState(WorkbenchContext& context, WorkbenchServices services, const OriginalsState* originals,
                    const DownloadsState* downloads, QObject* parent);

    [[nodiscard]] QString buttonLabel() const;
    [[nodiscard]] bool buttonBusy() const;
    [[nodiscard]] KeyedListModel* pendingCards() { return &m_pendingCards; }
    [[nodiscard]] KeyedListModel* resultGroups() { return &m_groups; }
    [[nodiscard]] int resultCount() const { return m_resultCount; }
    [[nodiscard]] bool showEmptyHint() const;
    [[nodiscard]] const QList<PendingGeneration>& pendingGenerations() const { return m_pending; }
    [[nodiscard]] QList<PendingGeneration> visiblePendingGenerations() const;
    [[nodiscard]] bool hasActiveGeneration() const;
    [[nodiscard]] QString estimatedTimeLabel() const;
    // The working count map's rows for a view: type, label, description, count.
    [[nodiscard]] std::int64_t total() const;

    Q_INVOKABLE void generate();
    Q_INVOKABLE void adjustOutputCount(const QString& type, int delta);

Q_SIGNALS:
    void buttonChanged();
    void resultsChanged();

private:
    // Sends one generation, reports how it ended and drops its card.
    QCoro::Task<> submit(PendingGeneration pending);
    // Sends it and waits for the job's end; gives the message that reports it.
    QCoro::Task<QString> send(PendingGeneration pending);
    void refreshCards();
    void refreshResults();
    void removePending(const QString& id);

    WorkbenchContext& m_context;
    WorkbenchServices m_services;
    const OriginalsState* m_originals;
    const DownloadsState* m_downloads;
    QList<PendingGeneration> m_pending;
    KeyedListModel m_pendingCards{{"key", "title", "countText", "stageText", "hasProgress", "progress", "waitedText"},
                                  "key"};
    KeyedListModel m_groups{{"name", "label", "description", "cards"}, "name"};
    QHash<QString, KeyedListModel*> m_groupCards;
    int m_resultCount = 0;
    QTimer m_waitTicker;  // "已等待 Ns" moves on while a card is shown
};

}  // namespace kestrova
