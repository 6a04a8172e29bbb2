#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kestrova {

// One program per user. The first start listens on a local socket named for the user; a later
// start hands its arguments over that socket and leaves, and the first brings its window
// forward. A socket left by a program that crashed is removed and the start goes on.
class InstanceGuard : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        primary,     // this process is the one; `activated` reports later starts
        handedOver,  // another program of this user took the arguments: leave with 0
        unanswered,  // another program holds the socket but did not take them
        alone,       // no socket could be made: run without the guard
    };

    // What one hand-over may carry; anything larger or of another shape is dropped.
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static constexpr qsizetype kMaxArguments = 64;
    static constexpr int kTimeoutMs = 3000;

    // `serverName` is a full socket path or pipe name; see `serverNameForUser`.
    explicit InstanceGuard(QString serverName, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // The socket of this user's program: in the user's own runtime folder where the system has
    // one, with the user's id in its name. `suffix` keeps tests apart from a running program.
    [[nodiscard]] static QString serverNameForUser(const QString& suffix = {});

    // Hands `arguments` to a running program, or becomes the program later starts hand theirs to.
    Claim claim(const QStringList& arguments);
    [[nodiscard]] const QString& serverName() const { return m_name; }

Q_SIGNALS:
    // A later start handed these over; they are data, never commands.
    void activated(const QStringList& arguments);

private:
    Claim handOver(const QStringList& arguments);
    void onNewConnection();

    QString m_name;
    std::unique_ptr<QLocalServer> m_server;
};

// The hand-over's wire form: a JSON array of texts. Reading gives nothing for anything else.
[[nodiscard]] QByteArray encodeHandOver(const QStringList& arguments);
[[nodiscard]] std::optional<QStringList> decodeHandOver(const QByteArray& message);

}  // namespace kestrova
