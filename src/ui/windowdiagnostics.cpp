/*
 * StallWatch measures how long the event loop took between ticks of a 10 ms timer, and keeps the
 * longest gap seen while thinking_ reports true. PositionTrace polls text_ every 50 ms and
 * rewrites its file only when the text has changed.
 */
#include "ui/windowdiagnostics.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

namespace tamsel {

StallWatch::StallWatch(std::function<bool()> thinking, std::function<int()> thinkState,
                       QObject* parent)
    : QObject(parent), thinking_(std::move(thinking)), thinkState_(std::move(thinkState)) {
    report_ = qEnvironmentVariableIsSet("TAMSEL_REPORT_STALLS");
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &StallWatch::tick);
    clock_.start();
    timer_.start();
}

void StallWatch::tick() {
    // The clock restarts on every tick, even when not thinking, so a gap covers only the last
    // interval. Example: a loop blocked for 80 ms gives a gap of 80, which is over 50 and so is
    // printed when reporting.
    const qint64 gap = clock_.restart();
    if (!thinking_()) return;
    longest_ = std::max(longest_, gap);
    if (report_ && gap > 50) {
        std::fprintf(stderr, "stall of %lld ms while the computer thought (think state %d)\n",
                     static_cast<long long>(gap), thinkState_());
    }
}

PositionTrace::PositionTrace(const QString& path, std::function<QByteArray()> text,
                             QObject* parent)
    : QObject(parent), path_(path), text_(std::move(text)) {
    // With an empty path the timer never starts and writeNow returns at once.
    if (path_.isEmpty()) return;
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, &PositionTrace::writeNow);
    timer_.start();
}

void PositionTrace::writeNow() {
    if (path_.isEmpty()) return;
    const QByteArray text = text_();
    if (text.isEmpty() || text == last_) return;
    last_ = text;
    QFile file(path_ + QStringLiteral(".new"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text);
    file.close();
    // QFile::rename does not replace an existing file, so the old one is removed first.
    QFile::remove(path_);
    QFile::rename(path_ + QStringLiteral(".new"), path_);
}

}  // namespace tamsel
