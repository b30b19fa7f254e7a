/*
 * Carries out the player's commands on a running game other than moving: undoing plies and moving
 * a colour between the human and the computer. takeBackOnePly rewinds one history record on the
 * shown board. RepentBtnClick wraps it with the mode checks, stops any search and, against the
 * computer, undoes a second ply so the human is back to move, then restarts the computer if the
 * computer is now to move. sideButton serves both the side buttons and their menu items, keeping
 * redBtnDown/blackBtnDown and the checked states in step while it changes the opponent, labels,
 * pictures and panels. GameFlow supplies redraws and notices, and ComputerTurn stops and starts
 * searches.
 */
#include "game/play/playercommands.h"

#include "game/activities/rankedplay.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/players/negotiations.h"
#include "game/shown.h"
#include "rules/boardtransform.h"

namespace tamsel {

namespace {

// True only when the board holds a general of each colour; sideButton refuses either hand-over
// otherwise. Any colour other than kRed counts as black here.
bool bothGenerals(const EngineBoard& board) {
    bool red = false, black = false;
    for (Square s = 0; s < kSquares; ++s) {
        if (board.isEmpty(s) || board.kinds[s] != kGeneral) continue;
        (board.colours[s] == kRed ? red : black) = true;
    }
    return red && black;
}

}  // namespace

// History records hold the engine's squares; shownTransform maps them onto the shown board before
// the piece is moved back.
bool PlayerCommands::takeBackOnePly() {
    GameState& s = state_;
    const int n = s.history.count;
    if (n == 0) return false;
    const HistoryRecord rec = s.history.records[n - 1];
    // In study only a record whose extra value is 0 can be undone; any other stops here with
    // nothing changed.
    if (s.mode.study() && rec.extra != 0) return false;
    s.sideToMove = opponent(s.sideToMove);
    s.history.count = static_cast<std::int16_t>(n - 1);
    const Square from = transformSquare(rec.origin, s.shownTransform);
    const Square to = transformSquare(rec.destination, s.shownTransform);
    // The piece now on the destination is the mover: its colour decides the return value and the
    // colour of a restored capture, which is always the mover's opponent.
    const Colour mover = s.board.colours[to];
    s.board.put(from, s.board.kinds[to], mover);
    if (rec.captured != kEmpty) {
        s.board.put(to, rec.captured, opponent(mover));
    } else {
        s.board.remove(to);
    }
    // Outside study the move list has one line per ply, so it loses its last line and the new last
    // line is selected.
    if (!s.mode.study()) {
        view_.removeLastMoveLine();
        view_.selectLastMoveLine();
    }
    flow_.putBack();
    // Example: human red, computer black, history red then black. Undoing black gives mover black,
    // the human's opponent, with one record left, so this returns true and RepentBtnClick also
    // undoes red's move.
    return mover == opponent(s.mySide) && s.history.count > 0;
}

void PlayerCommands::RepentBtnClick() {
    GameState& s = state_;
    GameView& view = view_;
    // putBack runs before every early return below.
    flow_.putBack();
    // Nothing of the demonstration's is the player's to take back.
    if (s.history.count == 0 || s.mode.demonstration()) return;
    // A user's fifty ranked take-backs are used up (the button is already
    // disabled; this also holds for any other way in).
    if (s.mode.ranked() && !ranked_.takeBackAllowed()) return;
    if (!s.chessTimerEnabled) clocks_.setTimerEnabled(true);
    if (s.mode.network()) {
        // Taken back only when the opponent agrees.
        if (!s.inGame || !s.networkStarted) return;
        negotiations_.askTakeBack();
        view.clearChat();
        return;
    }

    // Read before abandonSearch. A running search is marked with kTakeBackMark so ThinkDone,
    // getting its discarded result, checks whether the computer must start again; clearing the
    // prediction stops any ponder on the old reply.
    const bool pending = !s.computerIdle;
    computer_.abandonSearch();
    if (pending) {
        s.takeBackTag = kTakeBackMark;
        s.predictedOrigin = kNoPrediction;
    }
    view.clearChat();
    if (s.mode.sameMachine()) flow_.notice("同机对战状态！");
    if (s.mode.versusComputer()) view.addChatLine(flow_.levelNotice(), ChatKind::Notice);
    // Only same-machine games and games against the computer go on to undo a ply.
    if (!s.mode.sameMachine() && !s.mode.versusComputer()) return;

    s.repentCooldown = 0;
    // With no side to move, the turn goes to the opponent of the last record's mover, so the flip
    // in takeBackOnePly hands the turn back to that mover.
    if (s.sideToMove == kNobody) {
        const Square to = transformSquare(s.history.last().destination, s.shownTransform);
        s.sideToMove = opponent(s.board.colours[to]);
    }
    const bool computersPly = takeBackOnePly();
    // On one machine the human simply takes over whichever side is now to move.
    if (s.mode.sameMachine()) {
        s.mySide = s.sideToMove;
    } else {
        if (computersPly) takeBackOnePly();
        if (s.sideToMove == kNobody) s.sideToMove = s.mySide;
        ranked_.tookBack();
    }
    flow_.redraw(true);
    // Example: the computer played red's first move and the human has not replied. Undoing it
    // leaves no records, so takeBackOnePly returns false, red is to move, and the idle computer
    // starts thinking again.
    if (s.mode.versusComputer() && s.sideToMove == opponent(s.mySide) && s.computerIdle) {
        computer_.startThinking(s.sideToMove);
    }
}

void PlayerCommands::sideButton(int colourValue) {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    const Colour colour = static_cast<Colour>(colourValue);
    const Control button = colour == kRed ? Control::RedBtn : Control::BlackBtn;
    const Control item = colour == kRed ? Control::Com_Red : Control::Com_Black;
    // A reference into the state, so the writes below change the pressed colour's flag.
    bool& down = colour == kRed ? s.redBtnDown : s.blackBtnDown;
    // Swapping sides with a network opponent is negotiated. The
    // demonstration's sides are the computer's.
    if (s.mode.demonstration()) {
        // The demonstration only puts the controls back as the flag says, undoing the press's
        // toggle.
        view.setControlChecked(button, down);
        view.setControlChecked(item, down);
        return;
    }
    if (s.mode.network()) {
        negotiations_.sidePressed(colour);
        return;
    }

    // This branch runs when the computer plays the pressed colour: the press would give it back to
    // the human.
    if (s.mySide != colour && !s.mode.sameMachine()) {
        // The computer plays this colour: the press hands it back.
        if (s.mode.study() && s.mode.versusComputer()) {
            // In a study against the computer the hand-back is refused and both controls stay
            // checked.
            view.setControlChecked(button, true);
            view.setControlChecked(item, true);
            return;
        }
        if (s.mode.ranked()) {
            view.setControlChecked(button, down);
            view.showMessage(shown("段位赛不能交换!"));
            return;
        }
        if (!bothGenerals(s.board)) {
            view.setControlChecked(button, down);
            return;
        }
        down = false;
        view.setControlChecked(button, false);
        view.setControlChecked(item, false);
        // In study the game goes on with no opponent; elsewhere it becomes a same-machine game.
        s.mode.setOpponent(s.mode.study() ? Opponent::Nobody : Opponent::SameMachine);
        view.setLabel(Label::EnemyLabel, shown("隐者"));
        view.setPicture(Panel::Enemy, Picture::Person);
        // A running search is dropped and the human takes the side that was to move.
        if (!s.computerIdle) {
            s.mySide = s.sideToMove;
            computer_.abandonSearch();
        }
        return;
    }

    // The computer takes this colour. A refused swap in a ranked game
    // leaves both buttons as they were: the computer keeps its colour.
    if (s.mode.ranked()) {
        view.setControlChecked(button, down);
        view.showMessage(shown("段位赛不能交换!"));
        return;
    }
    // The other colour's button and item are cleared before the refusals below, so a refused press
    // still leaves them cleared.
    const Control otherButton = colour == kRed ? Control::BlackBtn : Control::RedBtn;
    const Control otherItem = colour == kRed ? Control::Com_Black : Control::Com_Red;
    (colour == kRed ? s.blackBtnDown : s.redBtnDown) = false;
    view.setControlChecked(otherButton, false);
    view.setControlChecked(otherItem, false);
    if (!bothGenerals(s.board) || s.mode.setup()) {
        view.setControlChecked(button, down);
        return;
    }
    if (s.mode.study() && s.choicePending) {
        view.setControlChecked(button, down);
        view.showMessage(shown("当前不能让计算机思考!"));
        return;
    }
    down = true;
    view.setControlChecked(button, true);
    view.setControlChecked(item, true);
    s.mode.setOpponent(Opponent::Computer);
    view.setLabel(Label::EnemyLabel, shown("电脑"),
                  colour == kRed ? LabelColour::Red : LabelColour::Black);
    view.setLabelColour(Label::MyLabel, colour == kRed ? LabelColour::Black : LabelColour::Red);
    flow.putBack();
    view.setPicture(Panel::Enemy, Picture::Computer);
    s.mySide = opponent(colour);

    // Outside a game and outside study, the board turns a half turn, shownTransform toggles
    // between identity and half-turn to match, and nothing starts thinking.
    if (!s.inGame && !s.mode.study()) {
        transformBoard(s.board, kHalfTurn);
        s.shownTransform = s.shownTransform == kHalfTurn ? kIdentity : kHalfTurn;
        flow.redraw(true);
        return;
    }
    // A running search is abandoned with swapRestart set, so ThinkDone restarts the computer on
    // its discarded result when the computer is to move.
    s.swapRestart = false;
    if (!s.computerIdle) {
        computer_.abandonSearch();
        s.swapRestart = true;
    } else if (s.sideToMove == colour) {
        if (s.mode.study()) flow.setLevel(kChuJi, false);
        computer_.startThinking(colour);
    }
    // Example: myPanelRed is true and the computer takes red, so this is false and the panels
    // swap, either alone or through UpDownBtnClick, as the settings choose.
    const bool enemyShowedColour = s.myPanelRed != (colour == kRed);
    if (!enemyShowedColour) {
        if (s.settings.swapOnlyPanels) {
            s.myPanelUpper = !s.myPanelUpper;
            view.setMyPanelUpper(s.myPanelUpper);
        } else {
            flow.UpDownBtnClick();
        }
    }
    s.myPanelRed = colour != kRed;
    if (s.mode.study()) {
        flow.gameStarted();
        flow.notice("“结束”按钮可返回到棋谱!");
    }
}

// The menu item ends up matching redBtnDown whichever branch the press took.
void PlayerCommands::Com_RedClick() {
    RedBtnClick();
    view_.setControlChecked(Control::Com_Red, state_.redBtnDown);
}

void PlayerCommands::Com_BlackClick() {
    BlackBtnClick();
    view_.setControlChecked(Control::Com_Black, state_.blackBtnDown);
}

}  // namespace tamsel
