// One program per user: a second start finds the first through a local
// socket named after the window's caption, asks it to come to the front,
// hands it the game files it was given, and ends. The socket is the user's
// own (no one else may connect), one request a line: "raise", then
// "open PATH" for each file, PATH absolute and UTF-8.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace tamsel {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);

    // True when another instance answered (and was asked to show itself and
    // to open `files`, given as paths of this process's folder).
    bool askRunningInstance(const QStringList& files = {});
    // Starts answering later starts.
    bool listen();
    // Stops answering and removes the socket file. The program calls it
    // before ending without destructors, which would leave the file behind.
    void close();

signals:
    void raiseRequested();
    // A later start handed over a game file to open (an absolute path).
    void fileOpenRequested(const QString& path);

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace tamsel
