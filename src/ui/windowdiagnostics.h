// Diagnostics of the main window that scripted play and performance checks
// read: the longest time the user-interface thread went without handling a
// 10 ms watch timer while the computer thought (TAMSEL_REPORT_STALLS=1 prints
// every stall over 50 ms), and the position kept current as text in a file
// (TAMSEL_TRACE_POSITION=path).
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace tamsel {

class StallWatch : public QObject {
    Q_OBJECT
public:
    // thinking() tells whether the computer thinks now; thinkState() is
    // printed with each stall reported.
    StallWatch(std::function<bool()> thinking, std::function<int()> thinkState,
               QObject* parent = nullptr);

    qint64 longestStall() const { return longest_; }
    bool reporting() const { return report_; }

private:
    void tick();

    std::function<bool()> thinking_;
    std::function<int()> thinkState_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
    bool report_ = false;
};

class PositionTrace : public QObject {
    Q_OBJECT
public:
    // text() describes the position; it is written to the file whenever it
    // changed, through a temporary file so a reader never sees half of it.
    PositionTrace(const QString& path, std::function<QByteArray()> text,
                  QObject* parent = nullptr);

    bool active() const { return !path_.isEmpty(); }
    void writeNow();

private:
    QString path_;
    std::function<QByteArray()> text_;
    QTimer timer_;
    QByteArray last_;
};

}  // namespace tamsel
