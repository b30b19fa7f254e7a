// The game on the board and the human side of the turn cycle: picking and
// dropping pieces, the checks and the record of every move, starting a game,
// levels, and turning the board.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/model/gamestate.h"
#include "game/gameview.h"

namespace tamsel {

struct GameState;
class GameView;
class SearchEngine;
class ComputerTurn;
class GameEnds;
class Clocks;
class StudyFlow;
class NetworkGame;
class Negotiations;
class PositionSetup;
class Handicap;
class Demonstration;

class GameFlow {
public:
    GameFlow(GameState& state, GameView& view, SearchEngine& engine, ComputerTurn& computer,
             GameEnds& ends, Clocks& clocks, StudyFlow& study, NetworkGame& network,
             Negotiations& negotiations, PositionSetup& setup, Handicap& handicap,
             Demonstration& demo)
        : state_(state),
          view_(view),
          engine_(engine),
          computer_(computer),
          ends_(ends),
          clocks_(clocks),
          study_(study),
          network_(network),
          negotiations_(negotiations),
          setup_(setup),
          handicap_(handicap),
          demo_(demo) {}

    void ChessImageMouseDown(MouseButton button, Square square);
    // A release away from the held piece's square drops it there, so a
    // piece can be dragged as well as carried.
    void ChessImageMouseUp(MouseButton button, Square square);
    void KaiZhanBtnClick();
    void DirectFightClick();
    void LeftRightBtnClick();
    void UpDownBtnClick();
    // A level's menu item; the menu's rules decide whether it acts.
    void levelClick(int level);
    // Ctrl+A (+1) and Ctrl+Z (-1).
    void levelStep(int step);

    // Sets the level's values, checks its menu item, selects it for the
    // dialog and writes the level notice.
    void setLevel(int level, bool notice = true);
    QString levelNotice() const;

    void gameStarted();
    void gameReset(bool clearBoard);

    // Records a move given in shown squares: the list line (outside study),
    // the history record with its extra value, the board, and the animation
    // with its sound. Returns whether the move gave check.
    bool recordMove(Square from, Square to, int delayMs, std::uint32_t extra);
    // The extra value of a move played in a game: 0 against the computer,
    // all ones otherwise.
    std::uint32_t playedMoveExtra() const;
    // The text of a move on the shown board, read with the bottom side's
    // files, whatever mirror the view uses.
    std::string moveText(const EngineBoard& shownBoard, Square from, Square to) const;

    void redraw(bool marks);
    void putBack();
    // A human-versus-computer game in which the computer's colour is known.
    Colour computerColour() const;
    void notice(std::string_view utf8);
    void setComputerSide(Colour colour);  // the side buttons and menu items
    // The text of the last move recorded, as the move list shows it after ':'.
    const std::string& lastMoveText() const { return lastMoveText_; }

private:
    void press(MouseButton button, Square square);
    void applyUserMove(Square to);
    void pick(Square square);
    bool levelMenuActs(int level) const;

    GameState& state_;
    GameView& view_;
    SearchEngine& engine_;
    ComputerTurn& computer_;
    GameEnds& ends_;
    Clocks& clocks_;
    StudyFlow& study_;
    NetworkGame& network_;
    Negotiations& negotiations_;
    PositionSetup& setup_;
    Handicap& handicap_;
    Demonstration& demo_;
    std::string lastMoveText_;
};

// Fills the lower or upper half with the pieces of colour c in their initial
// places, as they stand on the side of the board they are put on.
void fillHalf(EngineBoard& board, bool lower, Colour c);

}  // namespace tamsel
