// Giving pieces as handicap before a game: pieces removed from the prepared
// position by the board's menu, recorded as a code of file, row and kind
// digits (which a network game sends to the peer), and their return.
#pragma once

#include "rules/types.h"

namespace tamsel {

struct GameState;
class GameView;
class GameFlow;
class GameEnds;
class NetworkGame;

class Handicap {
public:
    Handicap(GameState& state, GameView& view, GameFlow& flow, GameEnds& ends, NetworkGame& network)
        : state_(state), view_(view), flow_(flow), ends_(ends), network_(network) {}

    // 让掉: removes the piece on the square of the right press that opened
    // the menu, unless it is a general.
    void RangZiClick();
    // 重来让子: the removed pieces come back.
    void NewRAndBClick();

    // Whether a right press on `square` offers its piece for removal.
    bool offers(Square square) const;

private:
    // No game runs yet, and none of the modes that keep their own board.
    bool possible() const;

    GameState& state_;
    GameView& view_;
    GameFlow& flow_;
    GameEnds& ends_;
    NetworkGame& network_;
};

}  // namespace tamsel
