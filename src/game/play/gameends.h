// How a game ends: the automatic ends tested after every computer move, the
// common closing procedure, the offer of a new game with the colours
// changed, the computer's draw decision, resignation and the end button.
#pragma once

#include <string>

namespace tamsel {

struct GameState;
class GameView;
class ModalGate;
class SearchEngine;
class GameFlow;
class ComputerTurn;
class Clocks;
class RankedPlay;
class StudyFlow;
class GameFiles;
class NetworkGame;
class Negotiations;
class Demonstration;

class GameEnds {
public:
    GameEnds(GameState& state, GameView& view, ModalGate& gate, SearchEngine& engine,
             GameFlow& flow, ComputerTurn& computer, Clocks& clocks, RankedPlay& ranked,
             StudyFlow& study, GameFiles& files, NetworkGame& network, Negotiations& negotiations,
             Demonstration& demo)
        : state_(state),
          view_(view),
          gate_(gate),
          engine_(engine),
          flow_(flow),
          computer_(computer),
          clocks_(clocks),
          ranked_(ranked),
          study_(study),
          files_(files),
          network_(network),
          negotiations_(negotiations),
          demo_(demo) {}

    // After the computer's move has been applied: true when the game ended.
    bool checkAutomaticEnd();
    // Result codes: 0 the local player lost, 1 the opponent lost, 2 draw
    // agreed; any other value shows no notice.
    void gameOver(int code);
    // A deferred end, carried out by the clock: game over, then what comes next.
    void carryOutDeferredEnd(int code);
    // Carries out a stored end now, unless a question is open. The timer
    // does it on its next tick; a command that sets up the next game does it
    // first, so that the end cannot clear the new game's board afterwards.
    void settleDeferredEnd();
    // The "再来一局" question; afterWin keeps the side to move.
    void offerNewGame(const std::string& question, bool afterWin);
    void DrawItemClick();
    void FailItemClick();
    void EndBtnClick();

private:
    void prepareNextGame(bool afterWin);

    GameState& state_;
    GameView& view_;
    ModalGate& gate_;
    SearchEngine& engine_;
    GameFlow& flow_;
    ComputerTurn& computer_;
    Clocks& clocks_;
    RankedPlay& ranked_;
    StudyFlow& study_;
    GameFiles& files_;
    NetworkGame& network_;
    Negotiations& negotiations_;
    Demonstration& demo_;
};

}  // namespace tamsel
