/*
 * Admits TCP peers for the host. Each accepted socket is wrapped in a PeerConnection with this
 * endpoint's limits and kept as a newcomer until its first Enemy or Watcher greeting moves it to
 * the greeted list. The greeting and every later message go out through clientRead. A connection's
 * closed() takes it off both lists, deletes it later and reports clientDisconnect; drop() and
 * close() take connections off the lists first, so nothing is reported for them.
 */
#include "net/serversocket.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "net/message.h"

namespace tamsel {

namespace {

// Made from standardLimits on first use. Each ServerSocket copies it when constructed, so a change
// reaches only endpoints made afterwards.
PeerLimits& defaultLimits() {
    static PeerLimits limits = ServerSocket::standardLimits();
    return limits;
}

}  // namespace

void ServerSocket::setDefaultPeerLimits(const PeerLimits& limits) {
    defaultLimits() = limits;
}

ServerSocket::ServerSocket(QObject* parent)
    : QObject(parent), server_(new QTcpServer(this)), limits_(defaultLimits()) {
    connect(server_, &QTcpServer::newConnection, this, &ServerSocket::accept);
}

ServerSocket::~ServerSocket() {
    close();
}

bool ServerSocket::listen(quint16 port) {
    if (server_->isListening()) return true;
    return server_->listen(QHostAddress::Any, port);
}

bool ServerSocket::isListening() const {
    return server_->isListening();
}

quint16 ServerSocket::port() const {
    return server_->serverPort();
}

void ServerSocket::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto* connection = new PeerConnection(socket, this);
        connection->setLimits(limits_);
        // When the newcomers' places are full, the oldest newcomer is closed to make room.
        if (newcomers_.size() >= kMaxNewcomers) drop(newcomers_.front());
        newcomers_.push_back(connection);
        // The connection is the timer's context, so a connection already deleted gets no call. One
        // that has greeted is no longer a newcomer and is left alone.
        QTimer::singleShot(greetingDeadlineMs_, connection, [this, connection] {
            if (newcomers_.contains(connection)) drop(connection);
        });
        connect(connection, &PeerConnection::message, this,
                [this, connection](const QByteArray& text) {
                    if (connections_.contains(connection)) {
                        emit clientRead(connection, text);
                    } else {
                        newcomerRead(connection, text);
                    }
                });
        connect(connection, &PeerConnection::closed, this, [this, connection] {
            connections_.removeOne(connection);
            newcomers_.removeOne(connection);
            connection->deleteLater();
            emit clientDisconnect(connection);
        });
        emit clientConnect(connection);
    }
}

void ServerSocket::newcomerRead(PeerConnection* connection, const QByteArray& text) {
    const std::optional<Message> message = parseMessage(text, hostOrder());
    // Anything a newcomer sends before a valid greeting is ignored, and it stays a newcomer.
    if (!message || (message->kind != MessageKind::Enemy && message->kind != MessageKind::Watcher))
        return;
    newcomers_.removeOne(connection);
    if (connections_.size() >= kMaxConnections) {
        // Every place is taken, so there is a challenger already.
        if (message->kind == MessageKind::Enemy) connection->send(encodeMessage(MessageKind::HaveOne));
        connection->close();
        return;
    }
    connections_.push_back(connection);
    // A connection that greets while reading is paused starts paused too.
    connection->setPaused(paused_);
    emit clientRead(connection, text);
}

void ServerSocket::setReadingPaused(bool paused) {
    paused_ = paused;
    for (PeerConnection* connection : connections_) connection->setPaused(paused);
}

void ServerSocket::drop(PeerConnection* connection) {
    // Only a connection still listed is closed, so dropping one twice, or one already gone, does
    // nothing.
    if (!connections_.removeOne(connection) && !newcomers_.removeOne(connection)) return;
    connection->close();
}

void ServerSocket::close() {
    server_->close();
    const QList<PeerConnection*> open = std::exchange(connections_, {}) + std::exchange(newcomers_, {});
    for (PeerConnection* connection : open) connection->close();
}

}  // namespace tamsel
