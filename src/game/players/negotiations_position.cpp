/*
 * Puts a whole position on both boards by agreement. For a set-up, askSetup sends SetupAsk, and
 * agreement sets setupDone on both sides. The asker then arranges pieces through setup_, and
 * setupStart sends the board as a Position message, which the peer loads without asking. For a
 * continuation, offerContinuation loads a saved game's text here and sends it. positionReceived
 * parses and loads it, asks the user, and either starts play through continuedGameStarts or puts
 * back the player's own half; continuationAnswered does the same on the offering side.
 * sideBeforeContinuation_ holds the colour restored on refusal.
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

// The negotiations that put a position on the board: setting one up
// together, and continuing a saved game.

namespace tamsel {

namespace {

// Every square is scanned; the result is false if either colour has no general left.
bool bothGeneralsStand(const EngineBoard& board) {
    bool red = false, black = false;
    for (Square q = 0; q < kSquares; ++q) {
        if (board.isEmpty(q) || board.kinds[q] != kGeneral) continue;
        (board.colours[q] == kRed ? red : black) = true;
    }
    return red && black;
}

}  // namespace

// ------------------------------------------------------- set up a position

void Negotiations::askSetupFromBoard() {
    // Only in a network mode, between games, and never for a watcher.
    if (state_.mode.network() && !state_.inGame && !network_.watcherMode()) askSetup();
}

void Negotiations::askSetup() {
    settlePendingEnd();
    // Pre-start commands stay off until setupAnswered.
    setupAsked_ = true;
    network_.sendToOpponent(encodeMessage(MessageKind::SetupAsk));
    notice(QStringLiteral("等待对方的答复..."));
    setPreStart(false);
}

QByteArray Negotiations::setupAsked() {
    GameState& s = state_;
    settlePendingEnd();
    // Too late once the game has started or a move has been played.
    if (s.networkStarted || s.history.count > 0) return encodeMessage(MessageKind::SetupNo);
    const std::optional<bool> yes = askUser("想摆个棋局下棋,ok?");
    if (!yes) return {};
    if (!*yes) return encodeMessage(MessageKind::SetupNo);
    // The answering side only resets and waits; setupDone makes its positionReceived take the
    // asker's board without a question.
    flow_.gameReset(true);
    notice(QStringLiteral("等待对方摆局完成..."));
    setPreStart(false);
    s.setupDone = true;
    return encodeMessage(MessageKind::SetupYes);
}

void Negotiations::setupAnswered(bool yes) {
    GameState& s = state_;
    if (!setupAsked_) return;
    setupAsked_ = false;
    if (!yes) {
        notice(QStringLiteral("对方不同意你摆局!"));
        setPreStart(true);
        endSound();
        return;
    }
    // With setupDone set, the asker's startPressed goes to setupStart.
    s.setupDone = true;
    setPreStart(true);
    setup_.begin();
    notice(QStringLiteral("对方同意你摆局!"));
}

void Negotiations::setupStart() {
    GameState& s = state_;
    GameView& view = view_;
    // Validity is checked only while set-up mode is active; an invalid board leaves the mode on
    // and nothing is sent.
    if (s.mode.setup()) {
        if (!setup_.valid()) {
            view.showMessage(shown("摆局不对,老将不能照面或被捉！"));
            return;
        }
        setup_.finish();
    }
    s.counts = countPieces(s.board);
    s.networkStarted = true;
    begun_ = true;
    startSent_ = false;
    s.startPosition = canonicalString(s);
    // The board string with END. appended is the Position payload that the peer's positionReceived
    // reads.
    QByteArray text = QByteArray::fromStdString(boardString(s.board));
    text += "END.";
    network_.sendToOpponent(encodeMessage(MessageKind::Position, text));
    network_.sendPositionUpdate(true);
    s.sideToMove = kRed;
    flow_.gameStarted();
    setPreStart(false);
    view.clearChat();
    notice(QStringLiteral("对战当中可进行悔棋、保存对局、和棋、认输和聊天等操作。"));
    flow_.redraw(false);
}

// ------------------------------------------------------ continue a saved game

void Negotiations::loadGame(const PositionTextGame& game, bool listMoves) {
    GameState& s = state_;
    GameView& view = view_;
    // The start board is turned by the game's transform before its string is stored, matching the
    // shown board.
    s.board = game.board;
    s.shownTransform = game.transform;
    s.history = game.history;
    EngineBoard start = game.start;
    transformBoard(start, game.transform);
    s.startPosition = boardString(start);
    const int lower = lowerPalaceGeneralColour(game.board);
    // The side whose general sits in the lower palace becomes this player's; red when it is not
    // black.
    s.mySide = lower == kBlack ? Colour{kBlack} : Colour{kRed};
    view.clearMoveList();
    // Only the offering side lists the moves; positionReceived passes false.
    if (listMoves) {
        for (std::size_t i = 0; i < game.moveTexts.size(); ++i) {
            view.addMoveLine(shown(moveListLine(static_cast<int>(i), game.moveTexts[i])));
        }
        view.selectLastMoveLine();
    }
    flow_.redraw(true);
}

bool Negotiations::offerContinuation(const std::string& positionText) {
    GameState& s = state_;
    // An already started game or watcher mode returns true with nothing done; false means only
    // that the text could not be read.
    if (s.networkStarted || network_.watcherMode()) return true;
    const std::optional<PositionTextGame> game =
        readPositionText(positionText, false, flow_.playedMoveExtra());
    if (!game) return false;
    settlePendingEnd();
    // Saved before loadGame changes mySide, so a refusal can restore it.
    sideBeforeContinuation_ = s.mySide;
    loadGame(*game, true);
    continuationAsked_ = true;
    network_.sendToOpponent(
        encodeMessage(MessageKind::Position, QByteArray::fromStdString(positionText)));
    notice(QStringLiteral("等待对方的回应..."));
    setPreStart(false);
    flow_.redraw(true);
    return true;
}

void Negotiations::restoreOwnHalf(Colour side) {
    GameState& s = state_;
    s.mySide = side;
    s.board.clear();
    fillHalf(s.board, true, s.mySide);
    // The peer's half is filled only while networkStarted; history is emptied either way.
    if (s.networkStarted) fillHalf(s.board, false, opponent(s.mySide));
    s.shownTransform = shownTransformOf(s.board);
    s.history.count = 0;
    view_.clearMoveList();
    flow_.redraw(true);
}

void Negotiations::continuedGameStarts(const char* heading) {
    GameState& s = state_;
    // Play begins here; a start pressed before is answered by this.
    begun_ = true;
    startSent_ = false;
    flow_.gameStarted();
    setPreStart(false);
    if (s.history.count == 0) {
        s.sideToMove = kRed;
    } else {
        // The mover is read from the piece on the last move's destination, turned into board
        // orientation; if it is red, black is to move.
        const Square to = transformSquare(s.history.last().destination, s.shownTransform);
        s.sideToMove = opponent(s.board.colours[to]);
    }
    notice(QString::fromUtf8(heading));
    if (!bothGeneralsStand(s.board)) {
        // With a general missing the game is over: nobody moves until a take-back.
        s.sideToMove = kNobody;
        notice(QStringLiteral("该局对战结束，悔棋后才可走。"));
    }
    s.counts = countPieces(s.board);
    s.networkStarted = true;
    network_.sendPositionUpdate();
}

QByteArray Negotiations::positionReceived(QByteArrayView text) {
    GameState& s = state_;
    settlePendingEnd();
    // setupDone marks a set-up start, which gets neither a question nor a reply; otherwise the
    // Position is a continuation offer.
    const bool setupStart = s.setupDone;
    if (s.networkStarted) return setupStart ? QByteArray() : encodeMessage(MessageKind::ContinueNo);
    const std::optional<PositionTextGame> game =
        readPositionText(std::string_view(text.data(), static_cast<std::size_t>(text.size())), true,
                         flow_.playedMoveExtra());
    if (!game) {
        // Refused before anything changed; the asker learns it at once.
        notice(QStringLiteral("中国象棋文件错误？"));
        return setupStart ? QByteArray() : encodeMessage(MessageKind::ContinueNo);
    }
    sideBeforeContinuation_ = s.mySide;
    loadGame(*game, false);
    if (!setupStart) {
        const std::optional<bool> yes = askUser("想续盘如棋所示，OK?");
        if (!yes) return {};
        if (!*yes) {
            // The peer is sent the restored position so its board matches again.
            restoreOwnHalf(sideBeforeContinuation_);
            network_.sendPositionUpdate();
            return encodeMessage(MessageKind::ContinueNo);
        }
    }
    continuedGameStarts("楚汉大战开始，红先黑后!");
    return setupStart ? QByteArray() : encodeMessage(MessageKind::ContinueYes);
}

void Negotiations::continuationAnswered(bool yes) {
    // Ignored unless this side's continuation offer is still waiting.
    if (!continuationAsked_) return;
    continuationAsked_ = false;
    if (yes) {
        continuedGameStarts("楚汉大战开始，红先!");
        return;
    }
    // Pre-start commands come back on, since offerContinuation turned them off.
    restoreOwnHalf(sideBeforeContinuation_);
    setPreStart(true);
    endSound();
    notice(quoted(network_.opponentName()) + QStringLiteral("不同意继续该局！"));
}

}  // namespace tamsel
