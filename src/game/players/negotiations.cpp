/*
 * Carries a network game's two-sided requests. A local command sends a request and marks it as
 * waiting in a counter or flag. received dispatches each incoming message to a handler whose
 * returned bytes are the reply. A handler for a request asks the local user through askUser, then
 * changes the board and sends a position update. A handler for an answer acts only while the
 * matching counter or flag shows its request outstanding, and clears it. A draw or resign stores
 * its end in deferredEnd and swaps mySide; settlePendingEnd carries that end out before a new
 * start, swap or set-up touches the board.
 */
#include "game/players/negotiations.h"

#include "game/activities/positionsetup.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/model/positiontext.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/play/playercommands.h"
#include "game/players/networkgame.h"
#include "game/shown.h"
#include "records/movetext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Encodes a message with no payload; every request and reply here that carries no data goes
// through it.
QByteArray answer(MessageKind kind) {
    return encodeMessage(kind);
}

}  // namespace

// The shown transform turns a copy, so s.board keeps the orientation it is displayed in.
std::string Negotiations::canonicalString(const GameState& s) {
    EngineBoard canonical = s.board;
    transformBoard(canonical, s.shownTransform);
    return boardString(canonical);
}

void Negotiations::notice(const QString& text) {
    view_.addChatLine(shown(text), ChatKind::Notice);
}

void Negotiations::settlePendingEnd() {
    GameState& s = state_;
    // A negative deferredEnd means no end waits. It is set to -2 before gameOver runs, so a second
    // call finds nothing to carry out.
    if (s.deferredEnd < 0) return;
    const int code = s.deferredEnd;
    s.deferredEnd = -2;
    ends_.gameOver(code);
}

void Negotiations::endSound() {
    if (state_.settings.soundOn) view_.playSound(Sound::End);
}

// The peer's departure is checked only after the user has answered. The board is then cleared, the
// game reset and the end button disabled, and callers return an empty reply.
std::optional<bool> Negotiations::askUser(const char* request) {
    NetworkGame& net = network_;
    const bool yes = view_.ask(Question{
        shown(quoted(net.opponentName()) + QString::fromUtf8(request)), {}, {}, {}, false});
    if (net.peerGone()) {
        state_.board.clear();
        flow_.gameReset(true);
        view_.setControlEnabled(Control::EndBtn, false);
        return std::nullopt;
    }
    return yes;
}

// startEnabled and the eight pre-start controls always change together.
void Negotiations::setPreStart(bool enabled) {
    GameState& s = state_;
    GameView& view = view_;
    s.startEnabled = enabled;
    for (Control control :
         {Control::KaiZhanBtn, Control::RedBtn, Control::BlackBtn, Control::Com_Red,
          Control::Com_Black, Control::BaiJu, Control::RangZi, Control::RestoreQiJu}) {
        view.setControlEnabled(control, enabled);
    }
}

// The button and the Com_ entry of each colour are both checked from mySide, overriding whatever
// the click toggled.
void Negotiations::showOwnColour() {
    GameState& s = state_;
    GameView& view = view_;
    s.redBtnDown = s.mySide == kRed;
    s.blackBtnDown = s.mySide == kBlack;
    view.setControlChecked(Control::RedBtn, s.redBtnDown);
    view.setControlChecked(Control::Com_Red, s.redBtnDown);
    view.setControlChecked(Control::BlackBtn, s.blackBtnDown);
    view.setControlChecked(Control::Com_Black, s.blackBtnDown);
}

// Only the take-back and draw counters and the start flags are cleared; pending swap, set-up and
// continuation flags stay, and forget clears those too.
void Negotiations::gameOverHere() {
    // Answers to this game's requests, and its start, are of no use now.
    takeBacksAsked_ = drawsAsked_ = 0;
    startSent_ = begun_ = false;
}

void Negotiations::gameEnded() {
    gameOverHere();
    // Both players stay: the next game (in swapped colours) can be prepared
    // and started at once.
    setPreStart(true);
    showOwnColour();
}

void Negotiations::forget() {
    takeBacksAsked_ = drawsAsked_ = 0;
    swapAsked_ = setupAsked_ = continuationAsked_ = startSent_ = begun_ = false;
}

// An empty array is the result wherever a message needs no reply.
QByteArray Negotiations::received(const Message& message) {
    // While the peer is to answer a request of ours that will reset the
    // board (swap, set-up, continuation), its own such requests are
    // refused: both boards must not be reset under each other's feet. Two
    // requests that cross are both refused.
    if (swapAsked_ || setupAsked_ || continuationAsked_) {
        switch (message.kind) {
            case MessageKind::SwapAsk:
                return answer(MessageKind::SwapNo);
            case MessageKind::SetupAsk:
                return answer(MessageKind::SetupNo);
            case MessageKind::Start:
                return answer(MessageKind::HandicapRefused);
            case MessageKind::Position:
                // A Position while setupDone gets no reply and is not passed on to
                // positionReceived; otherwise it is refused as a continuation.
                return state_.setupDone ? QByteArray() : answer(MessageKind::ContinueNo);
            default:
                break;
        }
    }
    // Kinds not listed fall through to default and get an empty reply.
    switch (message.kind) {
        case MessageKind::TakeBackAsk:
            return takeBackAsked();
        case MessageKind::TakeBackYes:
            takeBackAnswered(true);
            return {};
        case MessageKind::TakeBackNo:
            takeBackAnswered(false);
            return {};
        case MessageKind::DrawAsk:
            return drawOffered();
        case MessageKind::DrawYes:
            drawAnswered(true);
            return {};
        case MessageKind::DrawNo:
            drawAnswered(false);
            return {};
        case MessageKind::Resign:
            resignReceived();
            return {};
        case MessageKind::SwapAsk:
            return swapAsked();
        case MessageKind::SwapYes:
            swapAnswered(true);
            return {};
        case MessageKind::SwapNo:
            swapAnswered(false);
            return {};
        case MessageKind::Start:
            return startReceived(message.payload);
        case MessageKind::HandicapRefused:
            handicapRefused();
            return {};
        case MessageKind::Started:
            startAcknowledged();
            return {};
        case MessageKind::Position:
            return positionReceived(message.payload);
        case MessageKind::ContinueYes:
            continuationAnswered(true);
            return {};
        case MessageKind::ContinueNo:
            continuationAnswered(false);
            return {};
        case MessageKind::SetupAsk:
            return setupAsked();
        case MessageKind::SetupYes:
            setupAnswered(true);
            return {};
        case MessageKind::SetupNo:
            setupAnswered(false);
            return {};
        default:
            return {};
    }
}

// ---------------------------------------------------------------- take back

void Negotiations::takeBack(int plies) {
    GameState& s = state_;
    // The loop stops when history runs out: asking for 2 plies with 1 recorded takes back just 1.
    for (int i = 0; i < plies && s.history.count > 0; ++i) commands_.takeBackOnePly();
}

void Negotiations::askTakeBack() {
    GameState& s = state_;
    // The cooldown and the disabled button hold back another request; the counter lets
    // takeBackAnswered ignore an answer nobody waits for.
    s.repentCooldown = 1;
    view_.setControlEnabled(Control::RepentBtn, false);
    ++takeBacksAsked_;
    network_.sendToOpponent(answer(MessageKind::TakeBackAsk));
}

QByteArray Negotiations::takeBackAsked() {
    GameState& s = state_;
    // The request is ignored, with no reply, outside a started game or when nothing has been
    // played.
    if (!s.inGame || !s.networkStarted || s.history.count == 0) return {};
    const std::optional<bool> yes = askUser("想悔棋,行不行?");
    if (!yes) return {};
    if (!*yes) {
        network_.noticeWatchers(quoted(network_.ownName()) + QStringLiteral("不同意") +
                                quoted(network_.opponentName()) + QStringLiteral("悔棋。"));
        return answer(MessageKind::TakeBackNo);
    }
    // One ply when the asker moved last, two when this side has answered.
    takeBack(s.sideToMove == s.mySide ? 1 : 2);
    // After the take-back the asker is to move; with an empty history red starts.
    s.sideToMove = s.history.count > 0 ? opponent(s.mySide) : Colour{kRed};
    s.iconPhase = 0;
    view_.setIconImage(0);
    flow_.redraw(true);
    network_.sendPositionUpdate();
    endSound();
    return answer(MessageKind::TakeBackYes);
}

void Negotiations::takeBackAnswered(bool yes) {
    GameState& s = state_;
    if (takeBacksAsked_ == 0) return;
    --takeBacksAsked_;
    if (!yes) {
        notice(quoted(network_.opponentName()) + QStringLiteral("不同意悔棋。"));
        network_.noticeWatchers(quoted(network_.opponentName()) + QStringLiteral("不同意") +
                                quoted(network_.ownName()) + QStringLiteral("悔棋。"));
        endSound();
        return;
    }
    s.repentCooldown = 0;
    if (s.networkStarted) view_.setControlEnabled(Control::RepentBtn, true);
    // Mirror of takeBackAsked, seen from the asker: if this side is to move the peer has replied,
    // so 2 plies; if the peer is to move, this side's own last move, 1 ply.
    if (s.history.count > 0) takeBack(s.sideToMove == s.mySide ? 2 : 1);
    s.sideToMove = s.history.count > 0 ? s.mySide : Colour{kRed};
    flow_.redraw(true);
    endSound();
    network_.sendPositionUpdate();
}

// --------------------------------------------------------- draw and resign

void Negotiations::offerDraw() {
    GameState& s = state_;
    // As with take-backs, the cooldown and counter keep one offer outstanding and reject stray
    // answers.
    s.drawCooldown = 1;
    view_.setControlEnabled(Control::DrawItem, false);
    ++drawsAsked_;
    network_.sendToOpponent(answer(MessageKind::DrawAsk));
}

QByteArray Negotiations::drawOffered() {
    GameState& s = state_;
    if (!s.inGame || !s.networkStarted) return {};
    const std::optional<bool> yes = askUser("想和棋,行不行？");
    if (!yes) return {};
    if (!*yes) {
        network_.noticeWatchers(quoted(network_.ownName()) + QStringLiteral("不同意和棋。"));
        return answer(MessageKind::DrawNo);
    }
    // Play stops, mySide flips so the next game is played in swapped colours, and the end is
    // stored in deferredEnd rather than passed to gameOver at once.
    s.networkStarted = false;
    view_.addChatLine(shown("双方握手言和！"), ChatKind::Own);
    network_.noticeWatchers(QStringLiteral("双方握手言和！"));
    s.mySide = opponent(s.mySide);
    s.deferredEnd = 2;
    flow_.gameReset(false);
    gameOverHere();
    endSound();
    return answer(MessageKind::DrawYes);
}

void Negotiations::drawAnswered(bool yes) {
    GameState& s = state_;
    if (drawsAsked_ == 0) return;
    --drawsAsked_;
    if (!yes) {
        notice(QStringLiteral("对方不同意和棋."));
        network_.noticeWatchers(quoted(network_.opponentName()) + QStringLiteral("不同意和棋。"));
        endSound();
        return;
    }
    // Same result as on the accepting side in drawOffered, with this side's draw cooldown also
    // cleared.
    s.networkStarted = false;
    s.drawCooldown = 0;
    view_.addChatLine(shown("双方握手言和！"), ChatKind::Own);
    network_.noticeWatchers(QStringLiteral("双方握手言和！"));
    s.deferredEnd = 2;
    s.mySide = opponent(s.mySide);
    flow_.gameReset(false);
    gameOverHere();
    endSound();
}

// Only the message, the watchers' notice and the request state are handled here; the local board
// is left as it is.
void Negotiations::resigned() {
    network_.sendToOpponent(answer(MessageKind::Resign));
    network_.noticeWatchers(quoted(network_.ownName()) + QStringLiteral("认输。"));
    gameOverHere();
}

// Ignored outside a started game; otherwise handled like an accepted draw, with a different end
// code stored.
void Negotiations::resignReceived() {
    GameState& s = state_;
    if (!s.inGame || !s.networkStarted) return;
    s.networkStarted = false;
    notice(quoted(network_.opponentName()) + QStringLiteral("认输,自己获胜!"));
    network_.noticeWatchers(quoted(network_.opponentName()) + QStringLiteral("认输。"));
    s.deferredEnd = 1;
    s.mySide = opponent(s.mySide);
    flow_.gameReset(false);
    gameOverHere();
    endSound();
}

// ---------------------------------------------------------------- swap sides

void Negotiations::sidePressed(Colour colour) {
    GameState& s = state_;
    // The buttons show the player's colour, whatever the click made of them.
    settlePendingEnd();
    showOwnColour();
    // A swap is asked only for the other colour, before any move, outside a game and never by a
    // watcher.
    if (colour == s.mySide || s.history.count > 0 || s.inGame || network_.watcherMode()) {
        return;
    }
    swapAsked_ = true;
    network_.sendToOpponent(answer(MessageKind::SwapAsk));
    // Pre-start commands stay off until swapAnswered; a refusal turns them back on.
    setPreStart(false);
}

void Negotiations::ownHalfInColour() {
    GameState& s = state_;
    // The game is reset before the board is cleared and refilled, then the transform is recomputed
    // from the new board and the peer is sent the position.
    flow_.gameReset(true);
    setPreStart(true);
    showOwnColour();
    s.board.clear();
    fillHalf(s.board, true, s.mySide);
    s.shownTransform = shownTransformOf(s.board);
    flow_.redraw(false);
    network_.sendPositionUpdate();
}

QByteArray Negotiations::swapAsked() {
    GameState& s = state_;
    settlePendingEnd();
    // Too late once play has begun here: the asker hears no, not nothing.
    if (s.networkStarted || s.history.count > 0) return answer(MessageKind::SwapNo);
    const std::optional<bool> yes = askUser("想交换棋子,行不行？");
    if (!yes) return {};
    if (!*yes) return answer(MessageKind::SwapNo);
    // Both sides flip mySide, here on agreeing and at the asker in swapAnswered, so the two
    // colours stay opposite.
    s.mySide = opponent(s.mySide);
    ownHalfInColour();
    return answer(MessageKind::SwapYes);
}

void Negotiations::swapAnswered(bool yes) {
    GameState& s = state_;
    if (!swapAsked_) return;
    swapAsked_ = false;
    if (!yes) {
        notice(QStringLiteral("不同意交换棋子！"));
        showOwnColour();
        setPreStart(true);
        endSound();
        return;
    }
    // Reset as the peer was, so that neither side keeps a start the other
    // has forgotten.
    s.mySide = opponent(s.mySide);
    ownHalfInColour();
}

// ------------------------------------------------------- start and handicap

void Negotiations::startPressed() {
    GameState& s = state_;
    GameView& view = view_;
    if (network_.watcherMode()) return;
    settlePendingEnd();
    if (s.setupDone) {
        setupStart();
        return;
    }
    // Transform, start string and piece counts are fixed at the moment of pressing; handicapCode,
    // the list of removed pieces, travels as the Start payload.
    s.shownTransform = shownTransformOf(s.board);
    s.startPosition = canonicalString(s);
    s.counts = countPieces(s.board);
    begun_ = false;
    network_.sendToOpponent(encodeMessage(MessageKind::Start, s.handicapCode));
    startSent_ = true;
    // Red always moves first.
    s.sideToMove = kRed;
    flow_.gameStarted();
    setPreStart(false);
    view.clearChat();
    notice(QStringLiteral("对战当中可进行悔棋、保存对局、和棋、认输和聊天等操作。"));
    flow_.redraw(false);
}

void Negotiations::playBegins() {
    GameState& s = state_;
    // begun_ makes the beginning happen once, whether reached by startReceived or
    // startAcknowledged.
    if (begun_) return;
    begun_ = true;
    // A player whose peer had pressed start first may move at once, before
    // the acknowledgement of its own start comes: the start stays the one
    // before that move.
    if (s.history.count == 0) s.startPosition = canonicalString(s);
    s.counts = countPieces(s.board);
    notice(QStringLiteral("楚汉大战开始，红先!"));
}

QByteArray Negotiations::startReceived(QByteArrayView handicap) {
    GameState& s = state_;
    settlePendingEnd();
    if (s.networkStarted || s.history.count > 0 || s.setupDone) return {};
    // The list of removals: file, row (the sender's view) and kind, each a
    // digit, three per piece; nothing is changed unless all of it is sound.
    if (handicap.size() % 3 != 0 || handicap.size() > 15 * 3) return {};
    EngineBoard board = s.board;
    // The upper half is cleared and refilled with the peer's full set first, so removals of an
    // earlier offer do not add up.
    board.clearUpperHalf();
    fillHalf(board, false, opponent(s.mySide));
    int removed = 0;
    // Triples are read from last to first; any bad one returns before s.board is touched.
    for (qsizetype at = handicap.size() - 3; at >= 0; at -= 3) {
        const char x = handicap[at], y = handicap[at + 1], kind = handicap[at + 2];
        if (!isDigit(x) || !isDigit(y) || !isDigit(kind) || x > '8') return {};
        // Example: x '4', y '9' gives 89 - (81 + 4) = 4; any y of '4' or less gives 45 or more and
        // is refused below.
        const Square square = 89 - ((y - '0') * 9 + (x - '0'));
        // Only the sender's own pieces, never its general, can be given.
        if (square >= 45) return {};
        if (!board.isEmpty(square) && board.kinds[square] == kGeneral) return {};
        board.remove(square);
        ++removed;
    }
    // The proposed odds are shown and sent before the user is asked, so both boards show the same
    // offer.
    s.board = board;
    flow_.redraw(true);
    network_.sendPositionUpdate();
    if (removed > 0) {
        const std::optional<bool> yes = askUser("让子如棋所示,OK？");
        if (!yes) return {};
        if (!*yes) {
            // On refusal the peer's half is left empty and the position resent; the asker's
            // handicapRefused refills its own half.
            s.board.clearUpperHalf();
            flow_.redraw(true);
            network_.sendPositionUpdate();
            return answer(MessageKind::HandicapRefused);
        }
    }
    notice(quoted(network_.opponentName()) + QStringLiteral("已经开始..."));
    // networkStarted here records that the peer has started.
    s.networkStarted = true;
    // A side that has pressed start already begins now; the other begins
    // when it presses start and the peer acknowledges.
    if (s.inGame) playBegins();
    return answer(MessageKind::Started);
}

void Negotiations::handicapRefused() {
    GameState& s = state_;
    // Only an answer to our start, before play has begun.
    if (!startSent_ || begun_ || s.history.count > 0) return;
    settlePendingEnd();
    startSent_ = false;
    // The odds are dropped so the next start offers none, and the own half is refilled after the
    // reset.
    s.handicapCode.clear();
    flow_.gameReset(false);
    fillHalf(s.board, true, s.mySide);
    flow_.redraw(true);
    setPreStart(true);
    s.history.count = 0;
    notice(quoted(network_.opponentName()) + QStringLiteral("不同意你让子！"));
    endSound();
}

void Negotiations::startAcknowledged() {
    GameState& s = state_;
    if (!startSent_) return;
    startSent_ = false;
    // If the peer's Start has already come, play begins; otherwise startReceived begins it later,
    // since inGame is then set.
    if (s.networkStarted) {
        playBegins();
    } else {
        notice(QStringLiteral("等待对方开始..."));
    }
}

}  // namespace tamsel
