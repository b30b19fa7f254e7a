// One thing at a time on the user-interface thread. While the controller
// waits for the user's answer (a question, a message, a file dialog, a
// prompt), the window's nested event loop keeps delivering events; anything
// among them that would change the game (a search's end, a timer's deferred
// end, a network message) is held here and handled once the answer is in and
// the handler that asked has returned, against the state the answer left.
#pragma once

#include <QObject>
#include <deque>
#include <functional>

namespace tamsel {

class ModalGate : public QObject {
    Q_OBJECT
public:
    // Marks the user as being asked for as long as it lives.
    class Scope {
    public:
        explicit Scope(ModalGate& gate) : gate_(gate) { gate_.enter(); }
        ~Scope() { gate_.leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModalGate& gate_;
    };

    // Whether a question (or another modal wait of the controller) is open.
    bool busy() const { return depth_ > 0; }
    // Runs event now when nothing is open and nothing held is waiting;
    // otherwise holds it, in arrival order, until the questions are answered.
    void whenFree(std::function<void()> event);
    // Events held at the moment (tests).
    std::size_t heldCount() const { return held_.size(); }

signals:
    // The first question opened (true), the last one answered (false): the
    // network stops reading meanwhile, so nothing piles up behind the gate.
    void busyChanged(bool busy);

private:
    void enter();
    void leave();
    void scheduleRelease();
    void release();

    int depth_ = 0;
    bool releaseScheduled_ = false;
    std::deque<std::function<void()>> held_;
};

}  // namespace tamsel
