// The host's endpoint: listens, keeps its connections in the order they
// came (the oldest open one first) and serves at most ten at once; the
// eleventh is closed at once without a word.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "net/peerconnection.h"

class QTcpServer;

namespace tamsel {

class ServerSocket : public QObject {
    Q_OBJECT
public:
    explicit ServerSocket(QObject* parent = nullptr);
    ~ServerSocket() override;

    static constexpr int kMaxConnections = 10;

    // Port 0 takes any free port (tests); port() tells which.
    bool listen(quint16 port);
    bool isListening() const;
    quint16 port() const;
    // Stops listening and closes every connection after writing what is
    // queued for it; no disconnect events follow.
    void close();
    // Closes one connection the same way.
    void drop(PeerConnection* connection);
    // The open connections, oldest first.
    const QList<PeerConnection*>& connections() const { return connections_; }
    void setHoldMs(int ms) { holdMs_ = ms; }

signals:
    void clientConnect(PeerConnection* connection);
    void clientRead(PeerConnection* connection, const QByteArray& text);
    void clientDisconnect(PeerConnection* connection);

private:
    void accept();

    QTcpServer* server_;
    QList<PeerConnection*> connections_;
    int holdMs_ = PeerConnection::kDefaultHoldMs;
};

}  // namespace tamsel
