// The player's commands on a running game besides moving: taking moves back
// and handing a colour to the computer or taking it back.
#pragma once

namespace tamsel {

struct GameState;
class GameView;
class GameFlow;
class ComputerTurn;
class Clocks;
class RankedPlay;
class Negotiations;

class PlayerCommands {
public:
    PlayerCommands(GameState& state, GameView& view, GameFlow& flow, ComputerTurn& computer,
                   Clocks& clocks, RankedPlay& ranked, Negotiations& negotiations)
        : state_(state),
          view_(view),
          flow_(flow),
          computer_(computer),
          clocks_(clocks),
          ranked_(ranked),
          negotiations_(negotiations) {}

    void RepentBtnClick();
    // Returns whether the ply undone was the opponent's and plies remain.
    bool takeBackOnePly();
    void RedBtnClick() { sideButton(1); }
    void BlackBtnClick() { sideButton(0); }
    void Com_RedClick();
    void Com_BlackClick();

private:
    // The computer takes `colour`, or gives it back when it plays it.
    void sideButton(int colour);

    GameState& state_;
    GameView& view_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    Clocks& clocks_;
    RankedPlay& ranked_;
    Negotiations& negotiations_;
};

}  // namespace tamsel
