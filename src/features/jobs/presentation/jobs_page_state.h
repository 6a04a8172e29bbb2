#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "core/errors/attempt.h"
#include "core/network/validated_answers.h"
#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"

namespace kestrova {

class Poller;
class StudioRepository;

// "yyyy-MM-dd HH:mm:ss" of a local time.
[[nodiscard]] QString jobTimeText(const QDateTime& time);
// The rows a job card shows.
[[nodiscard]] QString jobStartText(const StudioUnifiedJob& job);
[[nodiscard]] QString jobEndText(const StudioUnifiedJob& job);

// Every generation job of the account, refreshed every 8 seconds; running ones can be cancelled.
class JobsPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(kestrova::KeyedListModel* jobList READ jobList CONSTANT)
    Q_PROPERTY(int jobCount READ jobCount NOTIFY jobsChanged)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY jobsChanged)

public:
    JobsPageState(std::shared_ptr<StudioRepository> repository,
                  std::chrono::milliseconds refreshPeriod = std::chrono::seconds(8), QObject* parent = nullptr);

    [[nodiscard]] KeyedListModel* jobList() { return &m_jobList; }
    [[nodiscard]] int jobCount() const { return int(m_jobs.size()); }
    [[nodiscard]] QString summaryLine() const { return tr("%n 条任务记录", nullptr, int(m_jobs.size())); }
    [[nodiscard]] const QList<StudioUnifiedJob>& jobs() const { return m_jobs; }
    [[nodiscard]] bool isCancelling(const QString& id) const { return m_cancelling.contains(id); }

    Q_INVOKABLE void reload();
    [[nodiscard]] bool refreshable() const override { return true; }
    void refresh() override { reload(); }
    // After the confirmation dialog answered "确认取消".
    Q_INVOKABLE void cancelJob(const QString& jobId);

    QCoro::Task<> load(bool silent);
    QCoro::Task<> cancel(QString jobId);

Q_SIGNALS:
    void jobsChanged();

private:
    // The jobs, or the message of a failed fetch for the error card.
    using Fetched = Attempt<QList<StudioUnifiedJob>>;
    static QCoro::Task<Fetched> fetch(std::shared_ptr<StudioRepository> repository);
    // A poll: conditional on the validator of the last list read whole.
    struct Polled {
        QByteArray sent;
        Attempt<Conditional<QList<StudioUnifiedJob>>> answer;
    };
    static QCoro::Task<Polled> poll(std::shared_ptr<StudioRepository> repository, QByteArray validator);
    void applyPoll(Polled polled);
    void apply(const Fetched& fetched, bool silent);
    void refreshRows();

    std::shared_ptr<StudioRepository> m_repository;
    Poller* m_poller = nullptr;
    QList<StudioUnifiedJob> m_jobs;
    ValidatedAnswers<QList<StudioUnifiedJob>> m_polledJobs{1};
    QSet<QString> m_cancelling;
    KeyedListModel m_jobList{{"jobId", "image", "productName", "summary", "stage", "engine", "status", "startText",
                              "endText", "running", "cancelling"},
                             "jobId"};
};

}  // namespace kestrova
