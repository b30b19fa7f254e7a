// One TCP connection of the network game, event-driven on the
// user-interface thread: its bytes cut into messages, handed on one at a
// time and in order, and its end reported once.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <deque>

#include "net/messagereader.h"

class QTcpSocket;

namespace tamsel {

// How much one peer may make us handle. Messages beyond the rate (and the
// burst a backlog may bring at once) are dropped unread; a peer that keeps
// going past it is disconnected. Zero rates set no limit.
struct PeerLimits {
    double messagesPerSecond = 0;
    double messageBurst = 0;
    double bytesPerSecond = 0;
    double byteBurst = 0;
    // Messages dropped, since the peer was last back within its rate, after
    // which it is disconnected.
    int excessBeforeClose = 0;

    bool limited() const { return messagesPerSecond > 0 || bytesPerSecond > 0; }
};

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

    void setLimits(const PeerLimits& limits);
    // Messages dropped for going past the limits.
    int droppedForRate() const { return droppedForRate_; }
    // While paused nothing more is read or handed on: the peer's bytes wait
    // in the socket, and TCP slows the peer down once that is full. The time
    // spent paused is credited to the peer's rate, so what it sent honestly
    // meanwhile is not taken for a flood when it is read at once.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    // Bytes read from the socket at a time, and the most that waits in the
    // socket for us: a flood is slowed down by TCP instead of filling memory.
    static constexpr qint64 kReadChunk = 64 * 1024;
    // A peer that leaves this much of what we send unread is dropped.
    static constexpr qint64 kMaxUnsent = 8 * 1024 * 1024;
    // Messages handed on in one turn of the event loop; the rest follow in
    // the next turns, so a backlog never holds the window up for long.
    static constexpr int kMessagesPerTurn = 8;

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
    void pumpLater();
    void ended();
    // Whether the peer's budget admits one more message of this size.
    bool admit(qsizetype bytes);
    void refill();

    struct Event {
        bool end = false;
        QByteArray text;
    };

    QTcpSocket* socket_;
    MessageReader reader_;
    std::deque<Event> queue_;
    PeerLimits limits_;
    double messageTokens_ = 0;
    double byteTokens_ = 0;
    QElapsedTimer sinceRefill_;
    QElapsedTimer sincePaused_;
    int excess_ = 0;
    int droppedForRate_ = 0;
    bool delivering_ = false;
    bool pumpPosted_ = false;
    bool paused_ = false;
    bool ended_ = false;
    bool closedByUs_ = false;
};

}  // namespace tamsel
