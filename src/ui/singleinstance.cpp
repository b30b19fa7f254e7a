/*
 * Keeps one running program per user over a named local socket. A later start connects as a client
 * and writes its request lines. The first start listens and turns each connection and each "open"
 * line into a signal. Construction only stores the name. askRunningInstance comes before listen,
 * because listen deletes a socket file it cannot bind and would otherwise take over from a live
 * instance.
 */
#include "ui/singleinstance.h"

#include <QLocalServer>
#include <QFileInfo>
#include <QLocalSocket>

namespace tamsel {

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {}

bool SingleInstance::askRunningInstance(const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    // Half a second without an answer counts as no running instance.
    if (!socket.waitForConnected(500)) return false;
    socket.write("raise\n");
    for (const QString& file : files) {
        socket.write("open " + QFileInfo(file).absoluteFilePath().toUtf8() + '\n');
    }
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A socket file left by a program that crashed: nobody answered it.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            const auto readRequests = [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    if (line.startsWith("open ")) {
                        emit fileOpenRequested(QString::fromUtf8(line.mid(5)));
                    }
                }
            };
            connect(socket, &QLocalSocket::readyRead, this, readRequests);
            // Lines that arrive together with the disconnect are read before the socket is freed,
            // so a short-lived client's open requests are not lost.
            connect(socket, &QLocalSocket::disconnected, this, [socket, readRequests] {
                readRequests();
                socket->deleteLater();
            });
            // Each accepted connection raises the window once, whatever its lines say. Only lines
            // starting with "open " are parsed, and the path runs from character 5 to the end.
            emit raiseRequested();
        }
    });
    return true;
}

void SingleInstance::close() {
    if (server_) server_->close();
}

}  // namespace tamsel
