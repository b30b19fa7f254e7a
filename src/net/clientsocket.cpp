/*
 * Keeps at most one PeerConnection over a fresh QTcpSocket and forwards its events as connected,
 * read and disconnected. The pause flag lives here too, so a connection opened later starts paused
 * if asked.
 */
#include "net/clientsocket.h"

#include <QTcpSocket>

namespace tamsel {

ClientSocket::ClientSocket(QObject* parent) : QObject(parent) {}

ClientSocket::~ClientSocket() {
    close();
}

void ClientSocket::open(const QString& host, quint16 port) {
    close();
    auto* socket = new QTcpSocket;
    auto* connection = new PeerConnection(socket, this);
    connection_ = connection;
    connection->setPaused(paused_);
    connect(socket, &QTcpSocket::connected, this, [this] { emit connected(); });
    connect(connection, &PeerConnection::message, this,
            [this](const QByteArray& text) { emit read(text); });
    // The check keeps a stale connection's end from clearing a newer one; deletion is deferred
    // because this runs inside the connection's own signal.
    connect(connection, &PeerConnection::closed, this, [this, connection] {
        if (connection_ == connection) connection_ = nullptr;
        connection->deleteLater();
        emit disconnected();
    });
    socket->connectToHost(host, port);
}

void ClientSocket::close() {
    if (!connection_) return;
    PeerConnection* connection = connection_;
    connection_ = nullptr;
    connection->close();
}

void ClientSocket::setReadingPaused(bool paused) {
    paused_ = paused;
    if (connection_) connection_->setPaused(paused);
}

void ClientSocket::send(const QByteArray& bytes) {
    if (connection_) connection_->send(bytes);
}

}  // namespace tamsel
