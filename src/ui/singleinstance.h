// One program per user: a second start finds the first through a local
// socket named after the window's caption, asks it to come to the front,
// and ends.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tamsel {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // True when another instance answered (and was asked to show itself).
    bool askRunningInstance();
    // Starts answering later starts.
    bool listen();
    // Stops answering and removes the socket file. The program calls it
    // before ending without destructors, which would leave the file behind.
    void close();

signals:
    void raiseRequested();

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tamsel
