#include "game/activities/handicap.h"

#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/networkgame.h"

namespace tamsel {

bool Handicap::offers(Square square) const {
    const GameState& s = state_;
    if (!isSquare(square) || s.board.isEmpty(square)) return false;
    // Against the computer or at one machine any piece may be given;
    // otherwise only the player's own, the colour of the lower palace.
    return s.mode.versusComputer() || s.mode.sameMachine() ||
           s.board.colours[square] == lowerPalaceGeneralColour(s.board);
}

bool Handicap::possible() const {
    const GameState& s = state_;
    if (s.inGame || s.mode.study() || s.mode.guess() || s.mode.setup() || s.mode.demonstration() || s.mode.ranked()) {
        return false;
    }
    if (s.mode.sameMachine()) return s.startEnabled;
    return s.mode.versusComputer() || s.mode.network();
}

void Handicap::RangZiClick() {
    GameState& s = state_;
    const Square square = s.selectedSquare;
    if (!possible() || !offers(square) || s.board.kinds[square] == kGeneral) return;
    // The last game's end, still to be carried out, puts a new board up:
    // the press was made on the old one.
    if (s.deferredEnd >= 0) {
        ends_.settleDeferredEnd();
        return;
    }
    flow_.putBack();
    s.handicapCode += QString::number(fileOf(square)) + QString::number(rowOf(square)) +
                      QString::number(s.board.kinds[square]);
    s.board.remove(square);
    flow_.redraw(false);
    // Watchers of a hosted game see the odds as they are given.
    network_.sendPositionUpdate();
    view_.setControlEnabled(Control::RangZiRedo, true);
}

void Handicap::NewRAndBClick() {
    GameState& s = state_;
    if (!possible()) return;
    ends_.settleDeferredEnd();
    flow_.putBack();
    s.handicapCode.clear();
    fillHalf(s.board, true, s.mySide);
    if (s.mode.sameMachine() || s.mode.versusComputer()) fillHalf(s.board, false, opponent(s.mySide));
    flow_.redraw(false);
    network_.sendPositionUpdate();
    view_.setControlEnabled(Control::RangZiRedo, false);
}

}  // namespace tamsel
