#include "game/gameview.h"
#include "game/modalgate.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/players/negotiations.h"
#include "game/players/networkgame.h"
#include "game/shown.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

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
    if (s.history.last().captured == kGeneral) {
        generalCaptured("对方赢了!");
    } else if (check && s.settings.soundOn) {
        view.playSound(Sound::JiangJun);
    }
    flow_.redraw(true);
    sendPositionUpdate();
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
    return parseBoardString(std::string_view(payload.data(), 90), board);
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
