#include "net/peerconnection.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace tamsel {

PeerConnection::PeerConnection(QTcpSocket* socket, QObject* parent)
    : QObject(parent), socket_(socket) {
    socket_->setParent(this);
    socket_->setReadBufferSize(kReadChunk);
    // Each message goes out when it is written: small writes must not wait
    // for the peer's delayed acknowledgement (tens of milliseconds), and a
    // peer that reads one message per read gets fewer of them glued.
    const auto noDelay = [this] { socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1); };
    if (socket_->state() == QAbstractSocket::ConnectedState) noDelay();
    connect(socket_, &QTcpSocket::connected, this, noDelay);
    connect(socket_, &QTcpSocket::readyRead, this, &PeerConnection::readAvailable);
    connect(socket_, &QTcpSocket::disconnected, this, &PeerConnection::ended);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The error is not shown; the connection simply ends. A peer that
        // closed is reported by disconnected() right after.
        if (error == QAbstractSocket::RemoteHostClosedError) return;
        ended();
    });
}

PeerConnection::~PeerConnection() {
    if (socket_) socket_->disconnect(this);
}

void PeerConnection::send(const QByteArray& bytes) {
    if (closedByUs_ || ended_ || socket_->state() != QAbstractSocket::ConnectedState) return;
    if (socket_->bytesToWrite() > kMaxUnsent) {
        // The peer does not read what it is sent: memory would only grow.
        socket_->abort();
        return;
    }
    socket_->write(bytes);
}

void PeerConnection::close() {
    if (closedByUs_) return;
    closedByUs_ = true;
    queue_.clear();
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        // Gone once the last bytes are out, or after a while at the latest.
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        QTimer::singleShot(2000, this, &QObject::deleteLater);
        socket_->flush();
        socket_->disconnectFromHost();
    } else {
        socket_->abort();
        deleteLater();
    }
}

bool PeerConnection::isConnected() const {
    return !closedByUs_ && !ended_ && socket_->state() == QAbstractSocket::ConnectedState;
}

QString PeerConnection::peerAddress() const {
    return socket_->peerAddress().toString();
}

void PeerConnection::setLimits(const PeerLimits& limits) {
    limits_ = limits;
    messageTokens_ = limits.messageBurst;
    byteTokens_ = limits.byteBurst;
    excess_ = 0;
    sinceRefill_.start();
}

void PeerConnection::refill() {
    const double seconds = sinceRefill_.restart() / 1000.0;
    // Tokens above the burst are the credit of a pause; they are not lost.
    const auto add = [seconds](double& tokens, double rate, double burst) {
        if (tokens < burst) tokens = std::min(burst, tokens + rate * seconds);
    };
    add(messageTokens_, limits_.messagesPerSecond, limits_.messageBurst);
    add(byteTokens_, limits_.bytesPerSecond, limits_.byteBurst);
    if (messageTokens_ >= limits_.messageBurst && byteTokens_ >= limits_.byteBurst) excess_ = 0;
}

bool PeerConnection::admit(qsizetype bytes) {
    if (!limits_.limited()) return true;
    refill();
    const bool messageOk = limits_.messagesPerSecond <= 0 || messageTokens_ >= 1;
    const bool bytesOk = limits_.bytesPerSecond <= 0 || byteTokens_ >= static_cast<double>(bytes);
    if (messageOk && bytesOk) {
        if (limits_.messagesPerSecond > 0) messageTokens_ -= 1;
        if (limits_.bytesPerSecond > 0) byteTokens_ -= static_cast<double>(bytes);
        return true;
    }
    ++excess_;
    ++droppedForRate_;
    return false;
}

void PeerConnection::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        sincePaused_.start();
        return;
    }
    // What the peer wrote at its rate while we did not read arrives at once.
    constexpr double kMostCreditedSeconds = 60;
    const double seconds = std::min(sincePaused_.elapsed() / 1000.0, kMostCreditedSeconds);
    refill();
    messageTokens_ += limits_.messagesPerSecond * seconds;
    byteTokens_ += limits_.bytesPerSecond * seconds;
    pumpLater();
}

void PeerConnection::readChunk() {
    const QByteArray chunk = socket_->read(kReadChunk);
    for (QByteArray& text : reader_.feed(chunk)) {
        if (admit(text.size())) queue_.push_back({false, std::move(text)});
    }
    if (limits_.excessBeforeClose > 0 && excess_ > limits_.excessBeforeClose && !ended_) {
        // Past its rate again and again: the peer is cut off. What it sent
        // within its rate is still handed on before the end.
        ended_ = true;
        queue_.push_back({true, {}});
        socket_->abort();
    }
}

void PeerConnection::readAvailable() {
    if (closedByUs_ || delivering_) return;  // read once the current message is handled
    pump();
}

void PeerConnection::ended() {
    if (ended_ || closedByUs_) return;
    ended_ = true;
    // What arrived before the end is still handled, the held tail included.
    while (socket_->bytesAvailable() > 0) readChunk();
    for (QByteArray& text : reader_.flush()) {
        if (admit(text.size())) queue_.push_back({false, std::move(text)});
    }
    queue_.push_back({true, {}});
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
    pump();
}

void PeerConnection::pumpLater() {
    if (pumpPosted_) return;
    pumpPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        pumpPosted_ = false;
        pump();
    });
}

void PeerConnection::pump() {
    if (delivering_ || paused_) return;
    QPointer<PeerConnection> self(this);
    delivering_ = true;
    int handed = 0;
    for (;;) {
        if (closedByUs_ || paused_) break;
        if (queue_.empty()) {
            if (ended_ || socket_->bytesAvailable() <= 0) break;
            readChunk();
            continue;
        }
        if (handed == kMessagesPerTurn) {
            pumpLater();
            break;
        }
        Event event = std::move(queue_.front());
        queue_.pop_front();
        ++handed;
        if (event.end) {
            emit closed();
        } else {
            emit message(event.text);
        }
        if (!self) return;
    }
    delivering_ = false;
}

}  // namespace tamsel
