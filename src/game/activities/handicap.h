// Giving pieces as handicap before a game: pieces removed from the prepared
// position by the board's menu, recorded as a code of file, row and kind
// digits (which a network game sends to the peer), and their return.
#pragma once

#include "rules/types.h"

namespace tamsel {

class GameController;

class Handicap {
public:
    explicit Handicap(GameController& controller) : c_(controller) {}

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

    GameController& c_;
};

}  // namespace tamsel
