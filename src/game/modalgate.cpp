#include "game/modalgate.h"

#include <QTimer>

namespace tamsel {

void ModalGate::whenFree(std::function<void()> event) {
    if (!busy() && held_.empty()) {
        event();
        return;
    }
    held_.push_back(std::move(event));
    if (!busy()) scheduleRelease();
}

void ModalGate::enter() {
    if (++depth_ == 1) emit busyChanged(true);
}

void ModalGate::leave() {
    if (--depth_ != 0) return;
    if (!held_.empty()) scheduleRelease();
    emit busyChanged(false);
}

void ModalGate::scheduleRelease() {
    // Released from the event loop, not from the Scope's destructor: the
    // handler that asked finishes its work on the answer first.
    if (releaseScheduled_) return;
    releaseScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        releaseScheduled_ = false;
        release();
    });
}

void ModalGate::release() {
    while (!busy() && !held_.empty()) {
        std::function<void()> event = std::move(held_.front());
        held_.pop_front();
        event();
    }
}

}  // namespace tamsel
