#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

namespace kestrova {

// The base of every page's state: the page-wide loading flag and error text, short messages
// for the shell's snack bar, and one way to run the page's asynchronous actions.
class PageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool refreshable READ refreshable CONSTANT)

public:
    explicit PageState(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString errorText() const { return m_errorText; }

    // Pages that can load their content again (F5) say so and do it in refresh(); the shell
    // does not ask while the page is loading, so two loads never race.
    [[nodiscard]] virtual bool refreshable() const { return false; }
    Q_INVOKABLE virtual void refresh() {}

    // Views the page loads by address as soon as it is built (a panel of its own): start-up
    // compiles them alongside the page instead of after it.
    [[nodiscard]] virtual QStringList firstViews() const { return {}; }

    // A short message at the bottom of the window (4 s; a new one replaces the shown one).
    void notify(const QString& text) { Q_EMIT messageShown(text); }
    // The same, with a button that opens `folder` (files were just saved there).
    void notifyWithFolder(const QString& text, const QString& folder) { Q_EMIT folderMessageShown(text, folder); }

Q_SIGNALS:
    void loadingChanged();
    void errorTextChanged();
    void messageShown(const QString& text);
    void folderMessageShown(const QString& text, const QString& folder);

protected:
    void setLoading(bool loading);
    void setErrorText(const QString& text);

    using Work = std::function<QCoro::Task<>()>;
    using BusySetter = std::function<void(bool)>;
    using FailureSink = std::function<void(const QString&)>;

    // Runs one action: `busy(true)` before `work` starts and `busy(false)` after it ends, unless
    // the page has gone meanwhile; a failure becomes its user message, handed to `onFailure` or
    // else shown as a message. `work` is a coroutine of this page taking its parameters by
    // value, and checks after each wait that the page still exists.
    void run(Work work, BusySetter busy = {}, FailureSink onFailure = {});

    // For a page that words only the service's own refusals: every other failure of run() reads
    // as `text` instead of its own message.
    void setNonServiceFailureText(QString text) { m_nonServiceFailureText = std::move(text); }
    // The user message of `failure` as this page words it.
    [[nodiscard]] QString failureText(const std::exception_ptr& failure) const;

private:
    static QCoro::Task<> drive(QPointer<PageState> self, Work work, BusySetter busy, FailureSink onFailure);

    bool m_loading = false;
    QString m_errorText;
    QString m_nonServiceFailureText;
};

}  // namespace kestrova
