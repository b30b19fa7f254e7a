#include "game/activities/handicap.h"

#include "game/gamecontroller.h"

namespace tamsel {

bool Handicap::offers(Square square) const {
    const GameState& s = c_.state();
    if (!isSquare(square) || s.board.isEmpty(square)) return false;
    // Against the computer or at one machine any piece may be given;
    // otherwise only the player's own, the colour of the lower palace.
    return s.mode.versusComputer() || s.mode.sameMachine() ||
           s.board.colours[square] == lowerPalaceGeneralColour(s.board);
}

bool Handicap::possible() const {
    const GameState& s = c_.state();
    if (s.inGame || s.mode.study() || s.mode.guess() || s.mode.setup() || s.mode.demonstration() || s.mode.ranked()) {
        return false;
    }
    if (s.mode.sameMachine()) return s.startEnabled;
    return s.mode.versusComputer() || s.mode.network();
}

void Handicap::RangZiClick() {
    GameState& s = c_.mutableState();
    const Square square = s.selectedSquare;
    if (!possible() || !offers(square) || s.board.kinds[square] == kGeneral) return;
    // The last game's end, still to be carried out, puts a new board up:
    // the press was made on the old one.
    if (s.deferredEnd >= 0) {
        c_.ends().settleDeferredEnd();
        return;
    }
    c_.flow().putBack();
    s.handicapCode += QString::number(fileOf(square)) + QString::number(rowOf(square)) +
                      QString::number(s.board.kinds[square]);
    s.board.remove(square);
    c_.flow().redraw(false);
    // Watchers of a hosted game see the odds as they are given.
    c_.network().sendPositionUpdate();
    c_.view().setControlEnabled(Control::RangZiRedo, true);
}

void Handicap::NewRAndBClick() {
    GameState& s = c_.mutableState();
    if (!possible()) return;
    c_.ends().settleDeferredEnd();
    c_.flow().putBack();
    s.handicapCode.clear();
    fillHalf(s.board, true, s.mySide);
    if (s.mode.sameMachine() || s.mode.versusComputer()) fillHalf(s.board, false, opponent(s.mySide));
    c_.flow().redraw(false);
    c_.network().sendPositionUpdate();
    c_.view().setControlEnabled(Control::RangZiRedo, false);
}

}  // namespace tamsel
