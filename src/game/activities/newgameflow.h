// The new-game command: the dialog in which the user picks a profile (or
// makes a new one), a game against the computer at a level, ranked or not,
// or a network role; and what the window does with the answer.
#pragma once

#include "game/activities/newgamechoice.h"

namespace tamsel {

struct GameState;
class GameView;
struct PlayerProfiles;
class GameFlow;
class ComputerTurn;
class Clocks;
class RankedPlay;
class NetworkGame;

class NewGameFlow {
public:
    NewGameFlow(GameState& state, GameView& view, PlayerProfiles& profiles, GameFlow& flow,
                ComputerTurn& computer, Clocks& clocks, RankedPlay& ranked, NetworkGame& network)
        : state_(state),
          view_(view),
          profiles_(profiles),
          flow_(flow),
          computer_(computer),
          clocks_(clocks),
          ranked_(ranked),
          network_(network) {}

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

    GameState& state_;
    GameView& view_;
    PlayerProfiles& profiles_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    Clocks& clocks_;
    RankedPlay& ranked_;
    NetworkGame& network_;
};

}  // namespace tamsel
