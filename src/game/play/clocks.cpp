/*
 * Drives the 100 ms timer. Every tick first carries out any deferred game end; every tenth tick is
 * one second of the clocks, the two cooldowns and the icon blink. The timer really runs only when
 * the game has it enabled and realTimer_ allows it, so setTimerEnabled and setRealTimer each check
 * the other's flag before starting it.
 */
#include "game/play/clocks.h"

#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/gameends.h"

namespace tamsel {

// Hours are not padded; minutes and seconds are padded to two digits: 3725 seconds gives 1:02:05.
QString clockText(int seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

Clocks::Clocks(GameState& state, GameView& view, GameEnds& ends)
    : state_(state), view_(view), ends_(ends) {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { ChessTimerTimer(); });
}

void Clocks::setTimerEnabled(bool on) {
    state_.chessTimerEnabled = on;
    if (on && realTimer_) {
        // QTimer::start on a running timer restarts its interval, so a timer that is already
        // active is left alone.
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

void Clocks::setRealTimer(bool on) {
    realTimer_ = on;
    // Switching the real timer back on resumes ticking only if a game has the timer enabled.
    if (!on)
        timer_.stop();
    else if (state_.chessTimerEnabled)
        timer_.start();
}

void Clocks::ChessTimerTimer() {
    GameState& s = state_;
    GameView& view = view_;

    // A game end stored by a handler is carried out here, after that
    // handler has returned, and never under an open question.
    ends_.settleDeferredEnd();

    // Ten ticks of 100 ms make one clock second; the deferred end above is still checked on every
    // tick.
    if (++s.tickCount < 10) return;
    s.tickCount = 0;
    // Clocks stand still while the start button is enabled (a game prepared but not begun), and a
    // network game counts only once it has started.
    const bool counting =
        !s.startEnabled && ((s.mode.network() && s.networkStarted) || s.mode.sameMachine() || s.mode.versusComputer());
    if (!counting) return;

    // A cooldown of zero is off; any other value counts up once per second, and on reaching 199
    // the control is enabled again and the cooldown is switched off.
    if (s.drawCooldown != 0) {
        if (s.drawCooldown == 199) {
            view.setControlEnabled(Control::DrawItem, true);
            s.drawCooldown = 0;
        } else {
            ++s.drawCooldown;
        }
    }
    if (s.repentCooldown != 0) {
        if (s.repentCooldown == 199) {
            view.setControlEnabled(Control::RepentBtn, true);
            s.repentCooldown = 0;
        } else {
            ++s.repentCooldown;
        }
    }

    // The clock tied to the player's panel colour runs while that colour is to move; the other
    // clock runs for any other sideToMove, kNobody included.
    const Colour panelColour = s.myPanelRed ? kRed : kBlack;
    if (s.sideToMove == panelColour) {
        ++s.myClock;
        view.setLabel(Label::MyTimeLabel, clockText(s.myClock));
    } else {
        ++s.enemyClock;
        view.setLabel(Label::EnemyTimeLabel, clockText(s.enemyClock));
    }

    if (!s.mode.sameMachine()) {
        if (s.sideToMove == s.mySide) {
            // While the local user is to move, the icon switches image each second; the modulo
            // keeps the phase in range, and its parity picks the image.
            s.iconPhase = (s.iconPhase + 1) % 100;
            view.setIconImage(s.iconPhase % 2);
        } else {
            view.setIconImage(0);
        }
    }
}

}  // namespace tamsel
