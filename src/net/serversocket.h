// The host's endpoint: listens and admits. A newcomer has a place of its
// own until it greets ("Enemy" or "Watcher" + name) and is closed if it has
// not greeted within the greeting deadline; when the newcomers' places are
// full, the oldest newcomer gives way. Greeted connections are kept in the
// order they greeted (the oldest open one first), at most ten: one
// challenger and nine watchers. A challenger that greets when every place
// is taken is told that there is one already ("HaveOne") and closed; a
// watcher is closed without a word. Before its greeting nothing a newcomer
// sends is handed on.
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
    static constexpr int kMaxNewcomers = 10;
    static constexpr int kGreetingDeadlineMs = 10000;
    // What one peer may make the host handle: well above a person typing
    // (40 lines a second stays whole), far below what the window could
    // take; a backlog of four seconds at that rate passes at once.
    static PeerLimits standardLimits() {
        return PeerLimits{50, 200, 32 * 1024, 128 * 1024, 200};
    }

    // Port 0 takes any free port (tests); port() tells which.
    bool listen(quint16 port);
    bool isListening() const;
    quint16 port() const;
    // Stops listening and closes every connection after writing what is
    // queued for it; no disconnect events follow.
    void close();
    // Closes one connection the same way.
    void drop(PeerConnection* connection);
    // The greeted connections, oldest first.
    const QList<PeerConnection*>& connections() const { return connections_; }
    // Connections that have not greeted yet.
    int newcomerCount() const { return static_cast<int>(newcomers_.size()); }

    // For connections accepted from now on.
    void setGreetingDeadlineMs(int ms) { greetingDeadlineMs_ = ms; }
    void setPeerLimits(const PeerLimits& limits) { limits_ = limits; }
    // The limits every endpoint made from now on starts with (the standard
    // ones unless changed): tests that flood a game on purpose, to try its
    // handling of every message, lift them.
    static void setDefaultPeerLimits(const PeerLimits& limits);
    // While paused no greeted connection is read: what its peer sends waits
    // in the socket (a question to the user is open). Newcomers are still
    // read up to their greeting.
    void setReadingPaused(bool paused);

signals:
    void clientConnect(PeerConnection* connection);
    void clientRead(PeerConnection* connection, const QByteArray& text);
    void clientDisconnect(PeerConnection* connection);

private:
    void accept();
    void newcomerRead(PeerConnection* connection, const QByteArray& text);

    QTcpServer* server_;
    QList<PeerConnection*> connections_;
    QList<PeerConnection*> newcomers_;
    int greetingDeadlineMs_ = kGreetingDeadlineMs;
    PeerLimits limits_;
    bool paused_ = false;
};

}  // namespace tamsel
