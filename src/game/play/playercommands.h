// The player's commands on a running game besides moving: taking moves back
// and handing a colour to the computer or taking it back.
#pragma once

namespace tamsel {

class GameController;

class PlayerCommands {
public:
    explicit PlayerCommands(GameController& controller) : c_(controller) {}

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

    GameController& c_;
};

}  // namespace tamsel
