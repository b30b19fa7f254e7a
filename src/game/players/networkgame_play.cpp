#include "game/players/networkgame.h"

#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/negotiations.h"
#include "game/shown.h"
#include "rules/boardtransform.h"
#include "rules/engineboard.h"
#include "rules/movegen.h"
#include "rules/positioncheck.h"

// The game itself over the network: a move leaves in the peer's view of the
// board and arrives through the path the computer's moves take; the host
// keeps its watchers' boards in step with position updates.

namespace tamsel {

namespace {

char digit(int value) {
    return static_cast<char>('0' + value);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void NetworkGame::localMoveMade(Square from, Square to, bool gaveCheck) {
    GameState& s = state_;
    GameView& view = view_;
    if (!s.mode.network() || !s.inGame) return;
    s.sideToMove = opponent(s.mySide);
    s.iconPhase = 0;
    view.setIconImage(0);
    sendToOpponent(encodeMessage(MessageKind::Move, movePayload(from, to)));
    sendPositionUpdate();
    if (s.history.count > 0 && s.history.last().captured == kGeneral) {
        generalCaptured("你赢了!");
    } else if (gaveCheck && s.settings.soundOn) {
        view.playSound(Sound::JiangJun);
    }
    flow_.redraw(true);
}

void NetworkGame::moveReceived(QByteArrayView payload) {
    GameState& s = state_;
    GameView& view = view_;
    const std::optional<std::pair<int, int>> squares = moveSquares(payload);
    if (!squares) return;
    const auto [from, to] = *squares;
    // It must be the peer's turn in a game that runs here, and a legal move
    // of the peer's pieces: anything else would put the two boards apart.
    const Colour peer = opponent(s.mySide);
    if (!s.inGame || !s.networkStarted || s.sideToMove != peer) return;
    if (s.board.isEmpty(from) || s.board.colours[from] != peer) return;
    if (!isLegalMove(s.board, s.history, from, to, peer, s.shownTransform)) return;

    s.sideToMove = s.mySide;
    const bool check = flow_.recordMove(from, to, s.moveDelay, flow_.playedMoveExtra());
    // The watchers see the move before anything waits for this side's user,
    // and see the general taken rather than the next game's board.
    sendPositionUpdate();
    if (s.history.last().captured == kGeneral) {
        generalCaptured("对方赢了!");
    } else if (check && s.settings.soundOn) {
        view.playSound(Sound::JiangJun);
    }
    flow_.redraw(true);
}

void NetworkGame::generalCaptured(const char* message) {
    GameState& s = state_;
    view_.showMessage(shown(message));
    // The sides change for the next game.
    s.mySide = opponent(s.mySide);
    ends_.gameOver(-1);
    flow_.gameReset(true);
    s.shownTransform = shownTransformOf(s.board);
    s.history.count = 0;
    negotiations_.gameEnded();
}

QByteArray NetworkGame::positionUpdatePayload(bool setupStart) const {
    const GameState& s = state_;
    QByteArray payload = QByteArray::fromStdString(boardString(s.board));
    const char side = digit(s.mySide);
    if (setupStart) {
        payload += "END.";
        payload += side;
        payload += side;
    } else {
        payload += side;
        payload += s.sideToMove == s.mySide ? '1' : '0';
    }
    return payload;
}

void NetworkGame::sendPositionUpdate(bool setupStart) {
    if (!ServerSocket1.isListening() || peers_.size() < 2) return;
    sendToWatchers(encodeMessage(MessageKind::ToWQiMian, positionUpdatePayload(setupStart)));
}

bool NetworkGame::positionUpdateValid(QByteArrayView payload) {
    if (payload.size() < 92 || !isDigit(payload.back())) return false;
    EngineBoard board;
    if (!parseBoardString(std::string_view(payload.data(), 90), board)) return false;
    // A board no game can show (an empty one, pieces on points they never
    // reach) is refused. One general alone is the board between two games:
    // the end by a taken general, or the host's half set up for the next.
    transformBoard(board, shownTransformOf(board));
    const PieceCounts counts = countPieces(board);
    if (counts.of(kRed, kGeneral) + counts.of(kBlack, kGeneral) == 1) return true;
    return positionCanArise(board, kRed) || positionCanArise(board, kBlack);
}

void NetworkGame::noticeWatchers(const QString& text) {
    if (!isHost() || peers_.size() < 2) return;
    sendToWatchers(encodeMessage(MessageKind::TalkSer, neutralisedFreeText(kWatcherNotice + text)));
}

namespace {

// The move that turns `before` into `after` (boards as shown): one piece
// left its square for one that was empty or held a piece of the other
// colour, and nothing else changed.
std::optional<std::pair<Square, Square>> movedPiece(const EngineBoard& before,
                                                    const EngineBoard& after) {
    Square from = -1, to = -1;
    for (Square q = 0; q < kSquares; ++q) {
        if (before.kinds[q] == after.kinds[q] && before.colours[q] == after.colours[q]) continue;
        if (!before.isEmpty(q) && after.isEmpty(q) && from < 0) {
            from = q;
        } else if (!after.isEmpty(q) && to < 0 && before.colours[q] != after.colours[q]) {
            to = q;
        } else {
            return std::nullopt;
        }
    }
    if (from < 0 || to < 0 || before.kinds[from] != after.kinds[to] ||
        before.colours[from] != after.colours[to])
        return std::nullopt;
    return std::pair{from, to};
}

}  // namespace

void NetworkGame::followPositionUpdate(QByteArrayView payload) {
    GameState& s = state_;
    const EngineBoard before = s.board;
    const int orientation = s.shownTransform;
    if (!applyPositionUpdate(payload)) return;
    const EngineBoard after = s.board;
    const Colour toMove = payload.back() == '1' ? s.mySide : opponent(s.mySide);
    const auto moved = s.shownTransform == orientation ? movedPiece(before, after) : std::nullopt;
    bool followed = false;
    if (moved && !watchedGameOver_) {
        // Played as the players' boards played it: the move list's line, the
        // history with its marks, the animation.
        s.board = before;
        flow_.recordMove(moved->first, moved->second, s.moveDelay, flow_.playedMoveExtra());
        followed = s.board == after;
        s.board = after;
    } else if (!moved && s.shownTransform == orientation && s.history.count > 0) {
        // A take-back: the position of one or two plies ago.
        EngineBoard canonical = after;
        transformBoard(canonical, s.shownTransform);
        GameHistory history = s.history;
        EngineBoard back = before;
        transformBoard(back, s.shownTransform);
        for (int plies = 1; plies <= 2 && takeBackMove(back, history); ++plies) {
            if (back != canonical) continue;
            for (int i = 0; i < plies; ++i) view_.removeLastMoveLine();
            view_.selectLastMoveLine();
            s.history = history;
            watchedGameOver_ = false;
            followed = true;
            break;
        }
    }
    if (!followed) {
        // Another position: a new game, pieces given, a position set up. A
        // board with a general missing is the next game being prepared; the
        // list of the game that ended stays until that one starts.
        const PieceCounts counts = countPieces(after);
        if (counts.of(kRed, kGeneral) == 1 && counts.of(kBlack, kGeneral) == 1) {
            view_.clearMoveList();
            watchedGameOver_ = false;
        }
        s.history.count = 0;
        s.networkStarted = false;
        clocks_.setTimerEnabled(false);
        s.myClock = s.enemyClock = 0;
        view_.setLabel(Label::MyTimeLabel, clockText(0));
        view_.setLabel(Label::EnemyTimeLabel, clockText(0));
    }
    if (followed && !watchedGameOver_) {
        s.sideToMove = toMove;
        if (!s.networkStarted) {
            // The clocks run from the first move seen.
            s.networkStarted = true;
            s.myPanelRed = s.mySide == kRed;
            clocks_.setTimerEnabled(true);
            view_.setMoveListColoured(true);
        }
        watchedGameEnds(toMove);
    }
    flow_.redraw(true);
}

void NetworkGame::watchedGameEnds(Colour toMove) {
    GameState& s = state_;
    EngineBoard canonical = s.board;
    transformBoard(canonical, s.shownTransform);
    MoveList moves;
    generateLegalMoves(canonical, s.history, toMove, moves);
    const bool generalTaken = s.history.count > 0 && s.history.last().captured == kGeneral;
    if (!generalTaken && moves.count > 0) return;
    const Colour winner = opponent(toMove);
    watchedOver();
    notice(quoted(winner == s.mySide ? ownName_ : opponentName_) + QStringLiteral("赢了!"));
}

void NetworkGame::watchedOver() {
    GameState& s = state_;
    watchedGameOver_ = true;
    s.networkStarted = false;
    s.sideToMove = kNobody;
    clocks_.setTimerEnabled(false);
}

void NetworkGame::watcherNoticeReceived(const QString& line) {
    // What ends a game without a move: a resignation, a draw agreed.
    if (!line.startsWith(kWatcherNotice)) return;
    if (line.contains(QStringLiteral("认输")) || line.contains(QStringLiteral("握手言和"))) {
        watchedOver();
    }
}

bool NetworkGame::applyPositionUpdate(QByteArrayView payload) {
    GameState& s = state_;
    GameView& view = view_;
    if (!positionUpdateValid(payload)) return false;
    parseBoardString(std::string_view(payload.data(), 90), s.board);
    // The host's view: the side whose general stands below is the host's.
    s.shownTransform = shownTransformOf(s.board);
    const int lower = lowerPalaceGeneralColour(s.board);
    s.mySide = lower == kBlack ? Colour{kBlack} : Colour{kRed};
    s.sideToMove = kNobody;
    const bool hostToMove = payload.back() == '1';
    view.setLabelColour(Label::MyLabel, hostToMove ? LabelColour::Red : LabelColour::Black);
    view.setLabelColour(Label::EnemyLabel, hostToMove ? LabelColour::Black : LabelColour::Red);
    return true;
}

}  // namespace tamsel
