#include "game/activities/positionsetup.h"

#include "game/activities/studyflow.h"
#include "game/files/gamefiles.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/negotiations.h"
#include "game/shown.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"

namespace tamsel {

namespace {

constexpr const char* kRefused = "摆局不对,老将不能照面或被捉！";
constexpr const char* kNotFen = "剪贴板里没有可用的局面(FEN)。";
constexpr const char* kCannotArise =
    "这个局面在对局中不会出现:棋子的数目或位置不对,或者不走棋一方的将帅正被将军。";

// The generals' squares when setup begins: black's on its back rank, red's
// on its own, both on the middle file.
constexpr Square kBlackGeneralHome = 4;
constexpr Square kRedGeneralHome = 85;

int maxCount(PieceKind kind) {
    return kind == kSoldier ? 5 : 2;
}

EngineBoard canonicalOf(const GameState& s) {
    EngineBoard b = s.board;
    transformBoard(b, s.shownTransform);
    return b;
}

}  // namespace

void PositionSetup::BaiJuClick() {
    const GameState& s = state_;
    if (s.choicePending || s.mode.setup() || s.inGame || s.mode.demonstration()) return;
    // Setting up in a network game is asked of the peer first.
    if (s.mode.network()) {
        negotiations_.askSetupFromBoard();
        return;
    }
    flow_.putBack();
    ends_.settleDeferredEnd();
    if (!s.startEnabled) prepareComputerGame();
    begin();
}

void PositionSetup::prepareComputerGame() {
    GameState& s = state_;
    GameView& v = view_;
    GameFlow& flow = flow_;
    s.mode.leave({Activity::Study, Activity::Guess});
    study_.leave();
    for (Control control :
         {Control::ReadLabel, Control::NextLabel, Control::BackLabel, Control::ZiDong}) {
        v.setControlEnabled(control, false);
    }
    s.mode.setOpponent(Opponent::Computer);
    s.mode.leave(Activity::Ranked);
    // Setup gives red to the player; the computer takes the other colour.
    s.mySide = kRed;
    v.setPicture(Panel::Mine, Picture::Person);
    v.setPicture(Panel::Enemy, Picture::Computer);
    v.showPlayerPanels(true);
    v.setLabel(Label::MyLabel, shown(s.myName));
    v.setLabel(Label::EnemyLabel, shown("电脑"));
    flow.setComputerSide(opponent(s.mySide));
    flow.setLevel(kChuJi, false);
    s.startEnabled = true;
    v.setControlEnabled(Control::KaiZhanBtn, true);
    v.setControlEnabled(Control::EndBtn, true);
    v.setControlEnabled(Control::NewGame, false);
}

void PositionSetup::begin() {
    GameState& s = state_;
    GameView& v = view_;
    s.mode.enter(Activity::Setup);
    s.setupDone = true;
    s.mySide = kRed;
    s.board.clear();
    s.shownTransform = kIdentity;
    s.board.put(kBlackGeneralHome, kGeneral, kBlack);
    s.board.put(kRedGeneralHome, kGeneral, kRed);
    s.counts = countPieces(s.board);
    // The position replaces whatever was prepared, pieces given as
    // handicap included.
    s.history.count = 0;
    s.handicapCode.clear();
    v.clearMoveList();
    flow_.redraw(false);
    v.clearChat();
    v.addChatLine(shown("处于摆局状态!"), ChatKind::Heading);
    flow_.notice("在相应的位置点击右键摆放棋子；棋子可以被去掉;联机对战时要对方同意才能开始摆局.");
    flow_.notice("将红将走动到对方半边棋盘就是让计算机为红方(同时表示开战).");
    for (Control control : {Control::SetupRemove, Control::SetupPieces, Control::SetupFull,
                            Control::SetupRead, Control::SetupSave}) {
        v.setControlEnabled(control, true);
    }
}

void PositionSetup::place(PieceKind kind, Colour colour) {
    GameState& s = state_;
    const Square square = s.selectedSquare;
    if (!s.mode.setup() || !isSquare(square) || !s.board.isEmpty(square)) return;
    // There is always exactly one general of each colour.
    if (kind >= kGeneral || (colour != kRed && colour != kBlack)) return;
    if (s.counts.of(colour, kind) >= maxCount(kind)) return;
    if (kind == kElephant || kind == kAdvisor || kind == kSoldier) {
        const int palettePiece = colour == kRed ? -(kind + 101) : -(kind + 1);
        if (!placementAllowed(canonicalOf(s), palettePiece,
                              transformSquare(square, s.shownTransform))) {
            return;
        }
    }
    s.board.put(square, kind, colour);
    s.counts = countPieces(s.board);
    flow_.redraw(false);
}

void PositionSetup::CopyFenClick() {
    const GameState& s = state_;
    const Colour side = s.sideToMove == kBlack ? Colour{kBlack} : Colour{kRed};
    const std::string fen = toFen(canonicalOf(s), side);
    view_.setClipboardText(QString::fromStdString(fen));
    flow_.notice("局面已复制(FEN):");
    flow_.notice(fen);
}

void PositionSetup::PasteFenClick() {
    GameState& s = state_;
    GameView& v = view_;
    const std::string text = v.clipboardText().trimmed().toStdString();
    EngineBoard board;
    Colour side = kRed;
    const auto refuse = [&](const char* reason) {
        v.showMessage(shown("粘贴的局面不能摆:") + QStringLiteral("\n") + shown(reason));
    };
    // The peer of a network game would not see a position set from outside.
    if (s.mode.network()) return refuse("联机对战时不能粘贴局面");
    if (!parseFen(text, board, side)) return refuse(kNotFen);
    // The rules of setup: counts, the points each kind may stand on, and the
    // test the start makes (black's general not attacked).
    if (!positionCanArise(board, side)) return refuse(kCannotArise);
    if (colourInCheck(board, kBlack)) return refuse(kRefused);
    if (!s.mode.setup()) {
        BaiJuClick();
        // Refused (a choice pending, a game on) or asked of the peer first.
        if (!s.mode.setup()) return;
    }
    flow_.putBack();
    s.board = board;
    s.shownTransform = kIdentity;
    s.counts = countPieces(s.board);
    pasted_ = {board, side};
    flow_.redraw(false);
    flow_.notice("已粘贴局面,点开战后选择谁先走。");
}

void PositionSetup::N9Click() {
    GameState& s = state_;
    if (!s.mode.setup()) return;
    flow_.putBack();
    const Square square = s.selectedSquare;
    if (isSquare(square) && !s.board.isEmpty(square) && s.board.kinds[square] != kGeneral) {
        s.board.remove(square);
    }
    s.counts = countPieces(s.board);
    flow_.redraw(false);
}

void PositionSetup::N11Click() {
    GameState& s = state_;
    if (!s.mode.setup()) return;
    flow_.putBack();
    fillHalf(s.board, true, kRed);
    fillHalf(s.board, false, kBlack);
    flow_.redraw(false);
    s.counts = countPieces(s.board);
}

void PositionSetup::BaiJuReadClick() {
    GameState& s = state_;
    if (!s.mode.setup()) return;
    flow_.putBack();
    const EngineBoard before = s.board;
    const int transform = s.shownTransform;
    files_.BaiJuReadClick();
    if (s.board == before) return;  // cancelled, or a broken file
    // Setup shows red below, as it began.
    if (lowerPalaceGeneralColour(s.board) == kBlack) transformBoard(s.board, kHalfTurn);
    s.shownTransform = kIdentity;
    // A finished game's position may lack a general; setup keeps one of
    // each, in its own palace.
    const PieceCounts counts = countPieces(s.board);
    const Square black = findGeneral(s.board, kBlack);
    if (counts.of(kRed, kGeneral) != 1 || counts.of(kBlack, kGeneral) != 1 ||
        lowerPalaceGeneralColour(s.board) != kRed || black < 0 ||
        s.board.colours[black] != kBlack) {
        s.board = before;
        s.shownTransform = transform;
        flow_.redraw(false);
        refused();
        return;
    }
    s.counts = counts;
    flow_.redraw(false);
}

void PositionSetup::N10Click() {
    GameState& s = state_;
    if (!s.mode.setup()) return;
    flow_.putBack();
    s.startPosition = boardString(s.board);
    files_.SaveClick();
}

void PositionSetup::drop(Square from, Square to) {
    GameState& s = state_;
    if (!isSquare(from) || !isSquare(to) || s.board.isEmpty(from)) return;
    // No computer to give red to in a network game.
    if (s.board.kinds[from] == kGeneral && s.board.colours[from] == kRed && from > 45 && to < 45 &&
        !s.mode.network()) {
        generalDrag();
        return;
    }
    const int t = s.shownTransform;
    if (s.board.isEmpty(to) &&
        placementAllowed(canonicalOf(s), transformSquare(from, t), transformSquare(to, t))) {
        s.board.put(to, s.board.kinds[from], s.board.colours[from]);
        s.board.remove(from);
    }
    flow_.redraw(false);
}

void PositionSetup::generalDrag() {
    GameState& s = state_;
    GameFlow& flow = flow_;
    flow.redraw(false);
    // The start that follows would be refused while an abandoned search
    // still winds down; so nothing happens yet.
    if (!s.computerIdle || s.choicePending) return;
    if (!valid()) {
        refused();
        return;
    }
    // The drag means that the computer plays red, whatever mode setup
    // began in.
    s.mode.setOpponent(Opponent::Computer);
    finish();
    transformBoard(s.board, kHalfTurn);
    s.shownTransform = kHalfTurn;
    flow.redraw(false);
    s.mySide = opponent(s.mySide);
    flow.KaiZhanBtnClick();
}

std::optional<Colour> PositionSetup::chooseFirstMover() {
    const GameState& s = state_;
    if (!valid()) {
        refused();
        return std::nullopt;
    }
    // A pasted position, unchanged since, offers the side its FEN gave first.
    const bool blackOffered =
        pasted_ && pasted_->second == kBlack && pasted_->first == canonicalOf(s);
    const char* offered = blackOffered ? "黑先" : "红先";
    const char* other = blackOffered ? "红先" : "黑先";
    const Question question{shown("请决定哪方先走："), shown("请选择"), shown(offered),
                            shown(other), true};
    const bool yes = view_.ask(question);
    const Colour first = yes == blackOffered ? kBlack : kRed;
    // Black to move while red's general is attacked would let black take it.
    if (first == kBlack && colourInCheck(canonicalOf(s), kRed)) {
        refused();
        return std::nullopt;
    }
    finish();
    return first;
}

bool PositionSetup::valid() const {
    const EngineBoard canonical = canonicalOf(state_);
    // Generals cannot be removed in setup, but a position read from a file
    // or sent by a peer is checked the same way.
    const PieceCounts counts = countPieces(canonical);
    return counts.of(kRed, kGeneral) == 1 && counts.of(kBlack, kGeneral) == 1 &&
           !colourInCheck(canonical, kBlack);
}

void PositionSetup::refused() {
    view_.showMessage(shown(kRefused));
}

void PositionSetup::finish() {
    GameState& s = state_;
    GameView& v = view_;
    GameFlow& flow = flow_;
    s.mode.leave(Activity::Setup);
    v.clearChat();
    flow.notice("摆局结束,红先!");
    s.counts = countPieces(s.board);
    for (Control control : {Control::SetupRemove, Control::SetupPieces, Control::SetupFull,
                            Control::SetupRead, Control::SetupSave}) {
        v.setControlEnabled(control, false);
    }
    if (s.mode.sameMachine()) {
        flow.notice("同机对战状态!");
        flow.notice("可随时点击图标转换到人机对战！");
    } else if (s.mode.versusComputer()) {
        v.addChatLine(flow.levelNotice(), ChatKind::Notice);
    }
}

}  // namespace tamsel
