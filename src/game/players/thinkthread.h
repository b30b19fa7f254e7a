// One think or one ponder on a thread of its own. The window starts a fresh
// ThinkThread for every search; when the search returns the thread ends, its
// `finished` reaches the controller on the user-interface thread, and the
// object deletes itself there.
#pragma once

#include <QThread>
#include <atomic>

#include "rules/types.h"

namespace tamsel {

class SearchEngine;

class ThinkThread : public QThread {
    Q_OBJECT
public:
    // priority: 3 normal, 2 lower, 1 lowest, 0 idle.
    ThinkThread(SearchEngine& engine, Colour colour, int priority, QObject* parent = nullptr);

    Colour colour() const { return colour_; }
    int priority() const { return priority_; }
    // Takes effect at once when the thread runs, else when it starts.
    void changePriority(int priority);

protected:
    void run() override;

private:
    void applyPriority();

    SearchEngine& engine_;
    Colour colour_;
    std::atomic<int> priority_;
    std::atomic<long> threadId_{0};
};

// The nice value a thinking priority stands for on Linux, where thread
// priorities other than idle are otherwise ignored.
int niceForPriority(int priority);

}  // namespace tamsel
