#include "core/desktop/instance_guard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <optional>

#include "core/logging/app_logger.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace kestrova {

namespace {

constexpr char kAck = '1';

QString userId() {
#ifdef Q_OS_UNIX
    return QString::number(::geteuid());
#else
    QString name = qEnvironmentVariable("USERNAME");
    // Only letters and digits reach the pipe's name.
    name.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return name.isEmpty() ? QStringLiteral("user") : name;
#endif
}

// Only the same user may hand arguments over: the socket is the user's alone, and where the
// system says who is at the other end, that is checked as well.
bool peerIsThisUser(const QLocalSocket& socket) {
#if defined(Q_OS_LINUX)
    struct ucred peer {};
    socklen_t length = sizeof(peer);
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return peer.uid == ::geteuid();
#else
    Q_UNUSED(socket)
    return true;
#endif
}

QByteArray framed(const QByteArray& payload) {
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), out.data());
    return out + payload;
}

}  // namespace

QByteArray encodeHandOver(const QStringList& arguments) {
    return QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> decodeHandOver(const QByteArray& message) {
    if (message.size() > InstanceGuard::kMaxMessageBytes) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() > InstanceGuard::kMaxArguments) return std::nullopt;
    QStringList arguments;
    for (const auto& value : array) {
        if (!value.isString()) return std::nullopt;
        arguments.append(value.toString());
    }
    return arguments;
}

InstanceGuard::InstanceGuard(QString serverName, QObject* parent) : QObject(parent), m_name(std::move(serverName)) {}

InstanceGuard::~InstanceGuard() = default;

QString InstanceGuard::serverNameForUser(const QString& suffix) {
    const QString name = QStringLiteral("kestrova-studio-") + userId() + suffix;
#ifdef Q_OS_UNIX
    // The runtime folder is the user's own (mode 0700), so nobody else can reach or replace the socket.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty()) return QDir(folder).filePath(name);
#endif
    return name;
}

InstanceGuard::Claim InstanceGuard::claim(const QStringList& arguments) {
    // Two starts at the same moment take turns, so the second never removes the first's socket.
    QLockFile lock(m_name + QStringLiteral(".lock"));
    lock.setStaleLockTime(kTimeoutMs * 2);
    if (!lock.tryLock(kTimeoutMs * 2)) AppLogger::instance().info(QStringLiteral("Instance lock not taken"));

    const Claim handed = handOver(arguments);
    if (handed != Claim::alone) return handed;

    // Nobody answered: whatever socket is there was left by a program that is gone.
    QLocalServer::removeServer(m_name);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(8);
    if (!server->listen(m_name)) {
        AppLogger::instance().info(QStringLiteral("Running without the one-instance guard: ") + server->errorString());
        return Claim::alone;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &InstanceGuard::onNewConnection);
    m_server = std::move(server);
    return Claim::primary;
}

InstanceGuard::Claim InstanceGuard::handOver(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kTimeoutMs)) return Claim::alone;
    QByteArray payload = encodeHandOver(arguments);
    // Too much to hand over: the window is still brought forward.
    if (payload.size() > kMaxMessageBytes) payload = encodeHandOver({});
    socket.write(framed(payload));
    if (!socket.waitForBytesWritten(kTimeoutMs)) return Claim::unanswered;
    QElapsedTimer clock;
    clock.start();
    while (socket.bytesAvailable() < 1) {
        const qint64 left = kTimeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(int(left))) return Claim::unanswered;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == kAck ? Claim::handedOver : Claim::unanswered;
}

void InstanceGuard::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that says nothing useful in time is dropped.
        QTimer::singleShot(kTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < 4) return;
            QByteArray head = socket->peek(4);
            const quint32 length = qFromBigEndian<quint32>(head.constData());
            if (length > quint32(kMaxMessageBytes)) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(4 + length)) return;
            socket->read(4);
            const auto arguments = decodeHandOver(socket->read(length));
            if (!arguments) {
                socket->abort();
                return;
            }
            socket->putChar(kAck);
            socket->flush();
            socket->disconnectFromServer();
            Q_EMIT activated(*arguments);
        });
    }
}

}  // namespace kestrova
