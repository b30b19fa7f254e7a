// The new-game command: the dialog in which the user picks a profile (or
// makes a new one), a game against the computer at a level, ranked or not,
// or a network role; and what the window does with the answer.
#pragma once

#include "game/activities/newgamechoice.h"

namespace tamsel {

class GameController;

class NewGameFlow {
public:
    explicit NewGameFlow(GameController& controller) : c_(controller) {}

    void NewGameClick();
    // The chat pane of a window with no game: a welcome and where to start.
    void idleNotices();

private:
    void applyUsers(const NewGameChoice& choice);
    void clearForNewGame();
    // A game against the computer; false when it was a ranked one, whose
    // start is complete.
    bool versusComputer(const NewGameChoice& choice);
    void networkGame(NetworkRole role);
    void prepared();
    void cancelled();

    GameController& c_;
};

}  // namespace tamsel
