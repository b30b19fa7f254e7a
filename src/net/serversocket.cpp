#include "net/serversocket.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace tamsel {

ServerSocket::ServerSocket(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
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
        if (connections_.size() >= kMaxConnections) {
            socket->abort();
            connection->deleteLater();
            continue;
        }
        connection->setHoldMs(holdMs_);
        connections_.push_back(connection);
        connect(connection, &PeerConnection::message, this,
                [this, connection](const QByteArray& text) { emit clientRead(connection, text); });
        connect(connection, &PeerConnection::closed, this, [this, connection] {
            connections_.removeOne(connection);
            connection->deleteLater();
            emit clientDisconnect(connection);
        });
        emit clientConnect(connection);
    }
}

void ServerSocket::drop(PeerConnection* connection) {
    if (!connections_.removeOne(connection)) return;
    connection->close();
}

void ServerSocket::close() {
    server_->close();
    const QList<PeerConnection*> open = std::exchange(connections_, {});
    for (PeerConnection* connection : open) connection->close();
}

}  // namespace tamsel
