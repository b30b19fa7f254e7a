// The endpoint of a challenger or a watcher: one connection to the host.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "net/peerconnection.h"

namespace tamsel {

class ClientSocket : public QObject {
    Q_OBJECT
public:
    explicit ClientSocket(QObject* parent = nullptr);
    ~ClientSocket() override;

    // Starts connecting; an open connection is closed first.
    void open(const QString& host, quint16 port);
    // Closes after writing what is queued; no disconnect event follows.
    void close();
    bool isConnected() const { return connection_ && connection_->isConnected(); }
    // Connecting or connected.
    bool isActive() const { return connection_ != nullptr; }
    void send(const QByteArray& bytes);
    // While paused nothing more is read from the host (a question to the
    // user is open); what it sends waits in the socket.
    void setReadingPaused(bool paused);

signals:
    void connected();
    void read(const QByteArray& text);
    // The connection ended, or could not be made.
    void disconnected();

private:
    QPointer<PeerConnection> connection_;
    bool paused_ = false;
};

}  // namespace tamsel
