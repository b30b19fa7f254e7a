// Setting up a position before a game: the two generals alone on the board,
// pieces placed from the board's menu within their counts and on the squares
// their kind may stand on, pieces moved by dragging, and the test that lets
// the game start from the position.
#pragma once

#include <optional>
#include <utility>

#include "rules/engineboard.h"
#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
class GameFlow;
class GameEnds;
class StudyFlow;
class GameFiles;
class Negotiations;

class PositionSetup {
public:
    PositionSetup(GameState& state, GameView& view, GameFlow& flow, GameEnds& ends,
                  StudyFlow& study, GameFiles& files, Negotiations& negotiations)
        : state_(state),
          view_(view),
          flow_(flow),
          ends_(ends),
          study_(study),
          files_(files),
          negotiations_(negotiations) {}

    // Enters setup; with no game prepared, a game against the computer is
    // prepared first.
    void BaiJuClick();
    // One of the twelve piece items: puts the piece on the square of the
    // right press that opened the menu. Refusals say nothing.
    void place(PieceKind kind, Colour colour);
    // 去掉: removes the piece on the pressed square unless it is a general.
    void N9Click();
    // 满盘: the full initial position.
    void N11Click();
    // 读入: the position of a game file, refused unless each general stands
    // alone in its palace.
    void BaiJuReadClick();
    // 保存: the position becomes the game's first one and is saved as a file.
    void N10Click();
    // The position shown, as FEN, to the clipboard.
    void CopyFenClick();
    // A FEN from the clipboard becomes the position being set up, if setup
    // would allow it; the player then chooses who moves and against whom.
    void PasteFenClick();
    // A held piece dropped on `to` (shown squares). The red general dragged
    // from the lower half into the upper half is the command that gives red
    // to the computer and starts the game.
    void drop(Square from, Square to);

    // The start button in setup: the position must be valid, then the
    // player says who moves first. Nothing when the position is refused
    // (the player stays in setup).
    std::optional<Colour> chooseFirstMover();

    // Both generals stand and black's is not attacked (facing generals
    // included).
    bool valid() const;

    // Setup itself: the two generals alone on the board, the menu's items
    // enabled. Also entered when the peer of a network game agrees.
    void begin();
    // Setup valid has passed: setup ends and the notices of the game's mode
    // are written.
    void finish();

private:
    void prepareComputerGame();
    void generalDrag();
    void refused();

    // The last pasted position as red sees it, and the side its FEN gave.
    std::optional<std::pair<EngineBoard, Colour>> pasted_;
    GameState& state_;
    GameView& view_;
    GameFlow& flow_;
    GameEnds& ends_;
    StudyFlow& study_;
    GameFiles& files_;
    Negotiations& negotiations_;
};

}  // namespace tamsel
