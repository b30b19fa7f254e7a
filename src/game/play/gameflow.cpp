/*
 * Turns the user's presses on the board into moves and drives the start and reset of games. A
 * press goes through press, which picks up a piece, puts it back, offers a handicap or calls
 * applyUserMove. applyUserMove hands the move to the study or the setup, or checks it, records it
 * through recordMove and passes the turn to the computer, the other local side or the network
 * peer. gameStarted and gameReset switch the commands and flags in opposite directions;
 * KaiZhanBtnClick and DirectFightClick start local games on top of them. The level commands set
 * the search limits, and the orientation buttons turn the board and keep shownTransform in step.
 */
#include "game/play/gameflow.h"

#include <algorithm>
#include <optional>

#include "game/activities/demonstration.h"
#include "game/activities/handicap.h"
#include "game/activities/positionsetup.h"
#include "game/activities/studyflow.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameends.h"
#include "game/players/computerturn.h"
#include "game/players/negotiations.h"
#include "game/players/networkgame.h"
#include "game/players/searchengine.h"
#include "game/shown.h"
#include "records/movetext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

// The notices and the menu items are indexed by the same level numbers 0 to 4, and every use
// clamps the level into that range.
constexpr std::array<const char*, 5> kLevelNotices{"入门级人机对战!", "初级人机对战!",
                                                   "中级人机对战!", "高级人机对战!",
                                                   "自由级人机对战!"};
constexpr std::array<Control, 5> kLevelItems{Control::RuMen, Control::ChuJi, Control::ZhongJi,
                                             Control::GaoJi, Control::ZiYouJi};

}  // namespace

// The piece kinds come from the initial position and every piece gets colour `c`: rows 5 to 9 for
// the lower half, 0 to 4 for the upper. Squares empty in the initial position are emptied, and the
// other half of the board is left untouched.
void fillHalf(EngineBoard& board, bool lower, Colour c) {
    EngineBoard initial;
    initial.setInitial();
    const int firstRow = lower ? 5 : 0;
    for (int row = firstRow; row < firstRow + 5; ++row) {
        for (int file = 0; file < kFiles; ++file) {
            const Square s = makeSquare(row, file);
            if (initial.isEmpty(s)) {
                board.remove(s);
            } else {
                board.put(s, initial.kinds[s], c);
            }
        }
    }
}

void GameFlow::notice(std::string_view utf8) {
    view_.addChatLine(shown(utf8), ChatKind::Notice);
}

QString GameFlow::levelNotice() const {
    // The clamp keeps an out-of-range dialog level inside the notice table.
    const int level = std::clamp(state_.dialogLevel, 0, 4);
    return shown(kLevelNotices[level]);
}

Colour GameFlow::computerColour() const {
    return opponent(state_.mySide);
}

void GameFlow::setComputerSide(Colour colour) {
    GameState& s = state_;
    s.redBtnDown = colour == kRed;
    s.blackBtnDown = colour == kBlack;
    view_.setControlChecked(Control::RedBtn, s.redBtnDown);
    view_.setControlChecked(Control::Com_Red, s.redBtnDown);
    view_.setControlChecked(Control::BlackBtn, s.blackBtnDown);
    view_.setControlChecked(Control::Com_Black, s.blackBtnDown);
}

std::string GameFlow::moveText(const EngineBoard& shownBoard, Square from, Square to) const {
    // The notation counts files from each side's right hand. A mirrored view
    // shows the files the other way round, so read the move on the unmirrored
    // board; a plain half turn is read correctly as it stands.
    const int t = state_.shownTransform;
    if (t == kMirrorLeftRight || t == kMirrorTopBottom) {
        EngineBoard b = shownBoard;
        transformBoard(b, kMirrorLeftRight);
        return MoveText(b, transformSquare(from, kMirrorLeftRight),
                        transformSquare(to, kMirrorLeftRight));
    }
    return MoveText(shownBoard, from, to);
}

void GameFlow::redraw(bool marks) {
    const GameState& s = state_;
    // -1 means no marks: nothing is marked when marks are off or the history is empty. The last
    // move is stored in the history's frame and converted to shown squares.
    Square from = -1, to = -1;
    if (marks && s.history.count > 0) {
        from = transformSquare(s.history.last().origin, s.shownTransform);
        to = transformSquare(s.history.last().destination, s.shownTransform);
    }
    view_.showBoard(s.board, s.shownTransform, from, to);
}

void GameFlow::putBack() {
    GameState& s = state_;
    if (!s.pickedUp) return;
    s.pickedUp = false;
    view_.putBack();
}

void GameFlow::pick(Square square) {
    GameState& s = state_;
    // A piece already held is put back in the view first; pickedUp stays set because a new piece
    // is picked at once.
    if (s.pickedUp) view_.putBack();
    s.selectedSquare = square;
    s.pickedUp = true;
    view_.pickUp(square);
}

void GameFlow::ChessImageMouseDown(MouseButton button, Square square) {
    const GameState& s = state_;
    // Read before press, which may put the held piece back.
    const bool held = s.pickedUp;
    press(button, square);
    // A right press that put no piece back opens the board's menu: the
    // setup menu while setting up, the game's menu in a game or before one.
    if (button != MouseButton::Right || held) return;
    // Example: a right press while holding a piece puts it back in press and opens no menu; a
    // right press with nothing held opens one.
    if (s.mode.setup()) {
        view_.popupBoardMenu(BoardMenu::Setup);
    } else if (s.mode.demonstration()) {
        view_.popupBoardMenu(BoardMenu::Demo);
    } else if (s.inGame || s.startEnabled) {
        view_.popupBoardMenu(BoardMenu::Handicap);
    }
}

void GameFlow::ChessImageMouseUp(MouseButton button, Square square) {
    const GameState& s = state_;
    // Only a left drag of a held piece can make a move on release.
    if (button != MouseButton::Left || !s.pickedUp) return;
    // Releasing on the square it was pressed on keeps the piece held, so a plain click picks up a
    // piece.
    if (square == s.selectedSquare) return;
    // Dragged onto a piece of its own colour: not a move, the piece goes
    // back (a press there would pick that piece instead).
    if (!s.board.isEmpty(square) &&
        s.board.colours[square] == s.board.colours[s.selectedSquare]) {
        putBack();
        redraw(true);
        return;
    }
    // Any other release acts as a second left press on the target square: a move or a capture.
    press(MouseButton::Left, square);
}

void GameFlow::press(MouseButton button, Square square) {
    GameState& s = state_;
    // A watcher's board follows the players' and takes no move.
    if (s.mode.network() && network_.watcherMode()) return;
    if (!s.pickedUp) {
        s.selectedSquare = square;
        // Before a game starts a right press only decides whether a piece
        // may be given as handicap.
        if (s.startEnabled && button == MouseButton::Right && !s.inGame && !s.mode.study()) {
            if (s.mode.ranked()) return;
            // The handicap command is enabled only when the handicap offers the pressed square;
            // the return keeps the piece from being picked up.
            view_.setControlEnabled(Control::RangZi, handicap_.offers(square));
            return;
        }
    } else if (square == s.selectedSquare) {
        // A second press on the held piece's own square cancels the selection.
        putBack();
        redraw(true);
        return;
    }
    const Square pieceSquare = s.pickedUp ? s.selectedSquare : square;
    // The held piece's square if there is one, otherwise the pressed square; an empty square or a
    // pending choice stops here.
    if (s.board.isEmpty(pieceSquare) || s.choicePending) return;
    if (button == MouseButton::Right) {
        // A right press never moves a piece; with nothing held it does nothing more, and the
        // caller opens the menu.
        putBack();
        return;
    }
    if (!s.mode.setup()) {
        const bool playing = s.mode.sameMachine() || s.mode.versusComputer() || s.mode.network() || s.mode.study() ||
                             s.mode.guess();
        // Outside setup, in each of these modes presses are taken only on the local side's turn.
        if (playing && s.sideToMove != s.mySide) return;
    }
    const bool mayPick =
        s.mode.study() || s.mode.setup() || s.mode.guess() ||
        (s.inGame && ((s.mode.network() && s.networkStarted) || s.mode.sameMachine() || s.mode.versusComputer()));
    if (!mayPick) return;

    // Nothing held: pick up one of the player's pieces. Held, and the press is on a piece of the
    // same colour: take that piece instead. Otherwise the press is on an empty square or an enemy
    // piece: try the move. In setup a piece of either colour may be picked up.
    if (!s.pickedUp) {
        if (!s.mode.setup() && s.board.colours[square] != s.mySide) return;
        pick(square);
    } else if (!s.board.isEmpty(square) &&
               s.board.colours[square] == s.board.colours[s.selectedSquare]) {
        if (!s.mode.setup() && s.board.colours[square] != s.mySide) return;
        pick(square);
    } else {
        s.pickedUp = false;
        view_.putBack();
        applyUserMove(square);
    }
}

std::uint32_t GameFlow::playedMoveExtra() const {
    // Against the computer 0 is passed to playMove, otherwise all bits set.
    return state_.mode.versusComputer() ? 0u : 0xFFFFFFFFu;
}

bool GameFlow::recordMove(Square from, Square to, int delayMs, std::uint32_t extra) {
    GameState& s = state_;
    const int n = s.history.count;
    // The text is computed on the board as it is before the move, while the piece still stands on
    // `from`.
    lastMoveText_ = moveText(s.board, from, to);
    // A studied record keeps its title list, and its title selected.
    const bool listed = !s.mode.study() && !s.mode.guess();
    // The list line is numbered by the move count before the move is played.
    if (listed) view_.addMoveLine(shown(moveListLine(n, lastMoveText_)));
    const int t = s.shownTransform;
    transformBoard(s.board, t);
    const bool played =
        playMove(s.board, s.history, transformSquare(from, t), transformSquare(to, t), extra);
    transformBoard(s.board, t);
    // When the history refuses the move, no animation follows and false is returned.
    if (!played) return false;
    const HistoryRecord& rec = s.history.last();
    const Sound sound = rec.captured != kEmpty ? Sound::Eat : Sound::Move;
    view_.animateMove(s.board, t, from, to, delayMs, s.settings.soundOn ? sound : Sound::None);
    if (listed) view_.selectLastMoveLine();
    // The result tells whether the move gave check, for the caller's check sound.
    return rec.gaveCheck != 0;
}

void GameFlow::applyUserMove(Square to) {
    GameState& s = state_;
    const Square from = s.selectedSquare;
    // A studied record or file judges the move itself, unless the computer
    // has taken a side.
    if ((s.mode.study() && !s.mode.versusComputer()) || s.mode.guess()) {
        study_.userMove(from, to);
        return;
    }
    if (s.mode.setup()) {
        setup_.drop(from, to);
        return;
    }
    if (!isLegalMove(s.board, s.history, from, to, s.mySide, s.shownTransform)) {
        // An illegal move records nothing; the redraw puts the piece back on its square.
        redraw(true);
        return;
    }
    // A delay of 0 shows the user's own move at once.
    const bool check = recordMove(from, to, 0, playedMoveExtra());
    const int t = s.shownTransform;
    // Squares in the history's frame, as the computer's turn uses them.
    const Square origin = transformSquare(from, t);
    const Square destination = transformSquare(to, t);

    if (s.mode.versusComputer()) {
        if (check && s.settings.soundOn) view_.playSound(Sound::JiangJun);
        redraw(true);
        s.sideToMove = opponent(s.mySide);
        const int thinkState = engine_.thinkState();
        // Pondering: the search's prediction is compared with this move. Idle, or one of the first
        // moves: a new search starts for the computer's colour.
        if (thinkState == kPondering) {
            computer_.userMovedWhilePondering(origin, destination);
        } else if (s.history.count < 2 || thinkState == kIdle) {
            computer_.startThinking(computerColour());
        }
        // Otherwise a search is already running (after a side change) and
        // its result answers this move.
    } else if (s.mode.sameMachine()) {
        // On one machine the turn passes by changing mySide itself, so the same user plays the
        // other colour next.
        s.mySide = opponent(s.mySide);
        s.sideToMove = s.mySide;
        if (check && s.settings.soundOn) view_.playSound(Sound::JiangJun);
        redraw(true);
    } else if (s.mode.network()) {
        // The peer plays the part of the computer: the move goes to it.
        network_.localMoveMade(from, to, check);
    } else {
        // With nobody answering, the other colour is to move and nothing replies.
        s.sideToMove = opponent(s.mySide);
        redraw(true);
    }
}

void GameFlow::gameStarted() {
    GameState& s = state_;
    GameView& v = view_;
    s.inGame = true;
    s.choicePending = false;
    // A study keeps its own state and orientation; any other game leaves the study and takes its
    // orientation from the board.
    if (!s.mode.study()) study_.leave();
    if (!s.mode.study()) s.shownTransform = shownTransformOf(s.board);
    for (Control control : {Control::KaiZhanBtn, Control::NewGame, Control::BaiJu, Control::RangZi,
                            Control::RangZiRedo, Control::RestoreQiJu, Control::ReadLabel,
                            Control::NextLabel, Control::BackLabel, Control::ZiDong,
                            Control::BookMenus}) {
        v.setControlEnabled(control, false);
    }
    s.startEnabled = false;
    // Forcing the computer's move is not offered in a ranked game.
    v.setControlEnabled(Control::ForceMoveBtn, !s.mode.ranked());
    for (Control control : {Control::Save, Control::SaveAs, Control::DrawItem, Control::FailItem,
                            Control::RepentBtn, Control::EndBtn}) {
        v.setControlEnabled(control, true);
    }
    clocks_.setTimerEnabled(true);
    s.myPanelRed = s.mySide == kRed;
    v.setLabelColour(Label::MyLabel, s.mySide == kRed ? LabelColour::Red : LabelColour::Black);
    v.setLabelColour(Label::EnemyLabel, s.mySide == kRed ? LabelColour::Black : LabelColour::Red);
    // Only local games may change sides or turn the board during play.
    if (s.mode.versusComputer() || s.mode.sameMachine()) {
        for (Control control : {Control::RedBtn, Control::BlackBtn, Control::Com_Red,
                                Control::Com_Black, Control::LeftRightBtn, Control::UpDownBtn}) {
            v.setControlEnabled(control, true);
        }
    }
    // The move list is coloured in games, not while studying a record.
    v.setMoveListColoured(!s.mode.study());
}

void GameFlow::gameReset(bool clearBoard) {
    GameState& s = state_;
    GameView& v = view_;
    const bool active = s.mode.network() || s.mode.sameMachine() || s.mode.versusComputer();
    if (clearBoard) {
        s.board.clear();
        s.networkStarted = false;
        // A game with an opponent gets the player's half laid out again at the bottom; with nobody
        // the board stays empty.
        if (active) fillHalf(s.board, true, s.mySide);
        // A network player's colour may have changed with the game's end.
        if (s.mode.network()) s.shownTransform = shownTransformOf(s.board);
        redraw(false);
    }
    // The book menus and the read command are available only when no opponent is set.
    v.setControlEnabled(Control::BookMenus, !active);
    v.setControlEnabled(Control::ReadLabel, !active);
    if (s.myPanelUpper) {
        s.myPanelUpper = false;
        v.setMyPanelUpper(false);
    }
    s.drawCooldown = s.repentCooldown = 0;
    s.myClock = s.enemyClock = 0;
    // Nobody is to move after a reset; the caller sets the side for the next game.
    s.sideToMove = kNobody;
    s.choicePending = s.inGame = s.setupDone = false;
    for (Control control :
         {Control::Save, Control::SaveAs, Control::ForceMoveBtn, Control::DrawItem,
          Control::FailItem, Control::RepentBtn, Control::KaiZhanBtn, Control::LeftRightBtn,
          Control::UpDownBtn, Control::RedBtn, Control::BlackBtn, Control::Com_Red,
          Control::Com_Black}) {
        v.setControlEnabled(control, false);
    }
    s.startEnabled = false;
    for (Control control : {Control::BaiJu, Control::RangZi, Control::RestoreQiJu,
                            Control::NewGame, Control::EndBtn}) {
        v.setControlEnabled(control, true);
    }
    s.handicapCode.clear();
    s.startPosition.clear();
    s.iconPhase = 0;
    v.setIconImage(0);
    v.setMoveListColoured(false);
}

void GameFlow::KaiZhanBtnClick() {
    GameState& s = state_;
    // Ignored while the computer is still busy, while a choice is pending, or before a game has
    // been prepared.
    if (!s.computerIdle || s.choicePending || !s.startEnabled) return;
    study_.releaseAutoReplay();
    putBack();
    // Network games start through their own steps.
    if (s.mode.network()) {
        negotiations_.startPressed();
        return;
    }
    ends_.settleDeferredEnd();
    // Network games have already returned above, so only local games pass this check.
    if (!s.mode.sameMachine() && !s.mode.versusComputer()) return;
    // The game's moves begin here. A game that ended while its search ran
    // keeps the moves it recorded until now, so they are dropped here.
    s.history.count = 0;

    // A set-up position starts with the side the player chose; otherwise the
    // player has the side at the bottom.
    std::optional<Colour> firstMover;
    if (s.mode.setup()) {
        // A cancelled choice leaves the game unstarted.
        firstMover = setup_.chooseFirstMover();
        if (!firstMover) return;
        s.mySide = *firstMover;
    } else {
        const int lower = lowerPalaceGeneralColour(s.board);
        // The colour whose general stands in the lower palace is the player's; when none is found
        // the player is red.
        s.mySide = lower < 0 ? Colour{kRed} : static_cast<Colour>(lower);
    }
    gameStarted();
    // The draw rule starts each game with a low score.
    s.lastScoreLow = true;
    s.counts = countPieces(s.board);
    view_.setControlEnabled(Control::YanShi_Change, false);
    s.mode.leave(Activity::Demonstration);
    if (s.mode.versusComputer()) {
        view_.setLabel(Label::MyLabel, shown(s.myName));
        view_.setLabel(Label::EnemyLabel, shown("电脑"));
    } else {
        view_.setLabel(Label::MyLabel, shown(s.mySide == kRed ? "红方" : "黑方"));
        view_.setLabel(Label::EnemyLabel, shown(s.mySide == kRed ? "黑方" : "红方"));
    }
    // Game files keep the first position as it is shown.
    s.startPosition = boardString(s.board);
    // From a set-up position the chosen side both moves first and belongs to the player.
    if (firstMover) {
        s.sideToMove = *firstMover;
        if (s.mode.versusComputer()) setComputerSide(computerColour());
        else
            view_.setControlEnabled(Control::DrawItem, false);
        // Black plays from the top: the player's panel goes up with it.
        if (s.mySide == kBlack && !s.myPanelUpper) {
            s.myPanelUpper = true;
            view_.setMyPanelUpper(true);
        }
        redraw(false);
    } else if (s.mode.versusComputer()) {
        setComputerSide(computerColour());
        s.sideToMove = kRed;
        redraw(false);
        if (s.mySide == kBlack) computer_.startThinking(kRed);
    } else {
        view_.setControlEnabled(Control::DrawItem, false);
        // On one machine red's user moves first, and mySide follows the side to move from here on.
        s.mySide = s.sideToMove = kRed;
        redraw(false);
    }
}

void GameFlow::DirectFightClick() {
    GameState& s = state_;
    GameView& v = view_;
    // A search abandoned by the end of the last game may still be winding
    // down; its result must not land in the new game.
    if (!s.computerIdle) computer_.abandonSearch();
    // Any network game is left and a demonstration stopped first, so the computer can become the
    // opponent of a plain game.
    network_.leave();
    if (s.mode.demonstration()) demo_.stop();
    s.mySide = kRed;
    s.mode.setOpponent(Opponent::Computer);
    s.networkStarted = false;
    // Entering a plain game leaves any other activity (study, guess, setup, ranked play).
    s.mode.enter(Activity::Play);
    s.board.setInitial();
    s.shownTransform = kIdentity;
    s.startPosition = boardString(s.board);
    gameStarted();
    s.lastScoreLow = true;
    s.counts = countPieces(s.board);
    v.showPlayerPanels(true);
    v.setLabel(Label::MyLabel, shown(s.myName));
    v.setLabel(Label::EnemyLabel, shown("电脑"));
    v.setPicture(Panel::Mine, Picture::Person);
    v.setPicture(Panel::Enemy, Picture::Computer);
    if (s.myPanelUpper) {
        s.myPanelUpper = false;
        v.setMyPanelUpper(false);
    }
    v.clearMoveList();
    s.history.count = 0;
    s.myClock = s.enemyClock = 0;
    v.setLabel(Label::MyTimeLabel, clockText(0));
    v.setLabel(Label::EnemyTimeLabel, clockText(0));
    s.sideToMove = kRed;
    v.clearChat();
    // No level notice here; the fixed notice below names the level.
    setLevel(kChuJi, false);
    notice("直接开战等级为初级！");
    setComputerSide(kBlack);
    v.setControlEnabled(Control::DirectFight, false);
    v.setControlEnabled(Control::Save, true);
    redraw(false);
}

void GameFlow::setLevel(int level, bool writeNotice) {
    GameState& s = state_;
    level = std::clamp(level, 0, 4);
    // The free level reads its limits from the settings each time it is chosen, so changed
    // settings apply when it is chosen again.
    s.limits = level == kZiYouJi ? freeLevelTable(s.settings) : kLevelTable[level];
    s.dialogLevel = level;
    for (int i = 0; i < 5; ++i) view_.setControlChecked(kLevelItems[i], i == level);
    if (writeNotice) view_.addChatLine(levelNotice(), ChatKind::Notice);
}

bool GameFlow::levelMenuActs(int level) const {
    const GameState& s = state_;
    // The demonstration keeps its own limits.
    if (s.mode.ranked() || s.startEnabled || s.mode.demonstration()) return false;
    // From kZhongJi up a level applies only against the computer; lower levels apply in any other
    // mode that passed the check above.
    if (level >= kZhongJi) return s.mode.versusComputer();
    return true;
}

void GameFlow::levelClick(int level) {
    if (levelMenuActs(level)) {
        setLevel(level);
        return;
    }
    // The menu has already checked the clicked item; the game's level stays.
    const int current = state_.dialogLevel;
    // The menu is checked again to match dialogLevel.
    for (int i = 0; i < 5; ++i) view_.setControlChecked(kLevelItems[i], i == current);
}

void GameFlow::levelStep(int step) {
    const GameState& s = state_;
    // Only against the computer in an unranked game that has started, and never from the free
    // level.
    if (!s.mode.versusComputer() || s.mode.ranked() || s.startEnabled || s.dialogLevel == kZiYouJi) return;
    // The clamp stops at the ends: one step up from kGaoJi stays at kGaoJi.
    setLevel(std::clamp(s.dialogLevel + step, kRuMen, kGaoJi));
}

void GameFlow::LeftRightBtnClick() {
    GameState& s = state_;
    if (s.mode.network()) {
        notice("网络对战时禁止交换！");
        return;
    }
    putBack();
    transformBoard(s.board, kMirrorLeftRight);
    // Orientation code after a left-right mirror: 1 and 2 swap, 3 and 4 swap; the clamp keeps the
    // index within 1 to 4, so entry 0 is never used.
    static constexpr int kNext[5] = {0, 2, 1, 4, 3};
    s.shownTransform = kNext[std::clamp(s.shownTransform, 1, 4)];
    redraw(true);
}

void GameFlow::UpDownBtnClick() {
    GameState& s = state_;
    if (s.mode.network()) {
        notice("网络对战时禁止交换！");
        return;
    }
    putBack();
    transformBoard(s.board, kHalfTurn);
    // Orientation code after a half turn: 1 and 4 swap, 2 and 3 swap. The player's panel moves
    // with the player's side, which goes to the other edge.
    static constexpr int kNext[5] = {0, 4, 3, 2, 1};
    s.shownTransform = kNext[std::clamp(s.shownTransform, 1, 4)];
    s.myPanelUpper = !s.myPanelUpper;
    view_.setMyPanelUpper(s.myPanelUpper);
    redraw(true);
}

}  // namespace tamsel
