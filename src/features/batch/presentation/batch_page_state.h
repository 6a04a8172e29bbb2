#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/network/validated_answers.h"
#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"

namespace kestrova {

class AccountController;
class Clock;
class Poller;
class StudioRepository;
class WorkNotices;

// A run's or item's status in short words ("排队中", "完成" …); an unknown one as it came.
[[nodiscard]] QString batchShortStatus(const QString& status);
// 36 points per product for images (four at 9), 5 for copy.
[[nodiscard]] qint64 estimatedBatchCoins(const QString& operation, qint64 products);
// A run's progress as the bar fills: clamped to 0..100, as a fraction.
[[nodiscard]] double batchProgressFraction(std::int64_t progress);
// The per-product image counts of an image run.
[[nodiscard]] OutputCounts batchImageCounts();

// One production action for several products as a batch run on the service, and the latest runs.
class BatchGenerationPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(QString operation READ operation WRITE setOperation NOTIFY operationChanged)
    Q_PROPERTY(QString operationNote READ operationNote NOTIFY operationChanged)
    Q_PROPERTY(kestrova::KeyedListModel* platformOptions READ platformOptions CONSTANT)
    Q_PROPERTY(int platformIndex READ platformIndex NOTIFY choicesChanged)
    // The styles as sent, and their labels in the same order, in the language spoken.
    Q_PROPERTY(QStringList copyStyles READ copyStyles CONSTANT)
    Q_PROPERTY(QStringList copyStyleLabels READ copyStyleLabels NOTIFY choicesChanged)
    Q_PROPERTY(int copyStyleIndex READ copyStyleIndex NOTIFY choicesChanged)
    Q_PROPERTY(QString keywords MEMBER m_keywords NOTIFY keywordsChanged)
    Q_PROPERTY(kestrova::KeyedListModel* productRows READ productRows CONSTANT)
    Q_PROPERTY(int productCount READ productCount NOTIFY productsChanged)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString startButtonText READ startButtonText NOTIFY submittingChanged)
    Q_PROPERTY(kestrova::KeyedListModel* runRows READ runRows CONSTANT)
    Q_PROPERTY(int runCount READ runCount NOTIFY runsChanged)

public:
    static constexpr int kShownRuns = 8;

    BatchGenerationPageState(std::shared_ptr<StudioRepository> repository, std::shared_ptr<AccountController> account,
                             std::shared_ptr<Clock> clock, std::chrono::milliseconds refreshPeriod = std::chrono::seconds(3),
                             QObject* parent = nullptr);

    // Where the end of a run started here is told when the window is not looked at.
    void announceEndsTo(std::shared_ptr<WorkNotices> notices) { m_notices = std::move(notices); }

    [[nodiscard]] QString operation() const { return m_operation; }
    void setOperation(const QString& operation);
    [[nodiscard]] QString operationNote() const;
    [[nodiscard]] KeyedListModel* platformOptions() { return &m_platformOptions; }
    [[nodiscard]] int platformIndex() const;
    [[nodiscard]] QStringList copyStyles() const;
    [[nodiscard]] QStringList copyStyleLabels() const;
    [[nodiscard]] int copyStyleIndex() const { return copyStyles().indexOf(m_copyStyle); }
    [[nodiscard]] KeyedListModel* productRows() { return &m_productRows; }
    [[nodiscard]] int productCount() const { return int(m_projects.size()); }
    [[nodiscard]] qint64 estimatedCoins() const;
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] bool submitting() const { return m_submitting; }
    [[nodiscard]] QString startButtonText() const;
    [[nodiscard]] KeyedListModel* runRows() { return &m_runRows; }
    [[nodiscard]] int runCount() const { return m_runRows.rowCount(); }
    [[nodiscard]] const QStringList& selectedProductIds() const { return m_selected; }
    [[nodiscard]] const QString& platform() const { return m_platform; }
    [[nodiscard]] const QString& copyStyle() const { return m_copyStyle; }

    Q_INVOKABLE void choosePlatform(const QString& key);
    Q_INVOKABLE void chooseCopyStyle(const QString& style);
    Q_INVOKABLE void toggleProduct(const QString& productId, bool selected);
    Q_INVOKABLE void start();
    Q_INVOKABLE void cancelRun(const QString& runId);

    QCoro::Task<> load(bool silent);
    QCoro::Task<> startRun();
    QCoro::Task<> cancel(QString runId);

Q_SIGNALS:
    void operationChanged();
    void choicesChanged();
    void keywordsChanged();
    void productsChanged();
    void summaryChanged();
    void submittingChanged();
    void runsChanged();

private:
    void fillPlatformOptions();
    struct Fetched {
        QList<StudioProject> projects;
        QList<StudioBatchRun> runs;
    };
    static QCoro::Task<Fetched> fetch(std::shared_ptr<StudioRepository> repository);
    // A poll: the runs conditional on the validator of the last list read whole.
    struct Polled {
        QByteArray sent;
        QList<StudioProject> projects;
        Conditional<QList<StudioBatchRun>> runs;
    };
    static QCoro::Task<Polled> poll(std::shared_ptr<StudioRepository> repository, QByteArray validator);
    void applyPoll(Polled polled);
    void apply(Fetched fetched);
    void refreshProducts();
    void refreshRuns();
    void announceEndedRuns();
    void setSubmitting(bool submitting);

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<Clock> m_clock;
    Poller* m_poller = nullptr;
    QString m_operation = QStringLiteral("IMAGE");
    QString m_platform = QStringLiteral("xiaohongshu");
    QString m_copyStyle = QStringLiteral("种草转化");
    QString m_keywords;
    QStringList m_selected;
    QList<StudioProject> m_projects;
    QList<StudioBatchRun> m_runs;
    ValidatedAnswers<QList<StudioBatchRun>> m_polledRuns{1};
    // Runs this page started and has not yet seen end; runs started elsewhere are not announced.
    QSet<QString> m_ownRuns;
    std::shared_ptr<WorkNotices> m_notices;
    bool m_submitting = false;
    KeyedListModel m_platformOptions{{"key", "label"}, "key"};
    KeyedListModel m_productRows{{"productId", "title", "subtitle", "selected"}, "productId"};
    KeyedListModel m_runRows{{"runId", "title", "statusText", "failed", "canCancel", "line", "progress", "items"}, "runId"};
};

}  // namespace kestrova
