// One TCP connection of the network game, event-driven on the
// user-interface thread: its bytes cut into messages, handed on one at a
// time and in order, and its end reported once.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>

#include "net/messagereader.h"

class QTcpSocket;

namespace tamsel {

class PeerConnection : public QObject {
    Q_OBJECT
public:
    // Takes the socket over (connected or still connecting).
    explicit PeerConnection(QTcpSocket* socket, QObject* parent = nullptr);
    ~PeerConnection() override;

    // Fire and forget; nothing is written once the connection is closing.
    void send(const QByteArray& bytes);
    // Writes what is queued, closes, and deletes itself once the socket
    // has closed; no closed() follows.
    void close();
    bool isConnected() const;
    QString peerAddress() const;
    QTcpSocket* socket() const { return socket_; }

    // How long a tail whose end cannot be told waits for more bytes.
    void setHoldMs(int ms) { hold_.setInterval(ms); }
    static constexpr int kDefaultHoldMs = 100;
    // Bytes read from the socket at a time, and the most that waits in the
    // socket for us: a flood is slowed down by TCP instead of filling memory.
    static constexpr qint64 kReadChunk = 64 * 1024;
    // A peer that leaves this much of what we send unread is dropped.
    static constexpr qint64 kMaxUnsent = 8 * 1024 * 1024;

signals:
    // One message. While a handler of it waits (a question to the user),
    // the next ones wait here, unread.
    void message(const QByteArray& text);
    // The peer went away, the connection broke or could not be made.
    void closed();

private:
    void readAvailable();
    void readChunk();
    void pump();
    void ended();

    struct Event {
        bool end = false;
        QByteArray text;
    };

    QTcpSocket* socket_;
    MessageReader reader_;
    std::deque<Event> queue_;
    QTimer hold_;
    bool delivering_ = false;
    bool ended_ = false;
    bool closedByUs_ = false;
};

}  // namespace tamsel
