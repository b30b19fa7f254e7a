#include "net/peerconnection.h"

#include <QHostAddress>
#include <QTcpSocket>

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
    hold_.setSingleShot(true);
    hold_.setInterval(kDefaultHoldMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        for (QByteArray& text : reader_.flush()) queue_.push_back({false, std::move(text)});
        pump();
    });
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
    hold_.stop();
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

void PeerConnection::readChunk() {
    const QByteArray chunk = socket_->read(kReadChunk);
    for (QByteArray& text : reader_.feed(chunk)) queue_.push_back({false, std::move(text)});
    if (reader_.holding()) {
        hold_.start();
    } else {
        hold_.stop();
    }
}

void PeerConnection::readAvailable() {
    if (closedByUs_ || delivering_) return;  // read once the current message is handled
    pump();
}

void PeerConnection::ended() {
    if (ended_ || closedByUs_) return;
    ended_ = true;
    hold_.stop();
    // What arrived before the end is still handled, the held tail included.
    while (socket_->bytesAvailable() > 0) readChunk();
    for (QByteArray& text : reader_.flush()) queue_.push_back({false, std::move(text)});
    queue_.push_back({true, {}});
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->abort();
    pump();
}

void PeerConnection::pump() {
    if (delivering_) return;
    QPointer<PeerConnection> self(this);
    delivering_ = true;
    for (;;) {
        if (closedByUs_) break;
        if (queue_.empty()) {
            if (ended_ || socket_->bytesAvailable() <= 0) break;
            readChunk();
            continue;
        }
        Event event = std::move(queue_.front());
        queue_.pop_front();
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
