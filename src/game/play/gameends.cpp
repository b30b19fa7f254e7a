/*
 * Decides how a game ends and what follows. checkAutomaticEnd reads the last history record and
 * the search's verdict after a computer move; gameOver clears the move list, the start position,
 * the clocks and, outside a started network game, the board. offerNewGame either prepares the next
 * game with the colours changed or freezes the final position with sideToMove set to kNobody. A
 * resignation only stores its result in deferredEnd; the clock tick carries it out through
 * settleDeferredEnd once no question is open. The draw, resignation and end commands each choose
 * by the mode between a ranked finish, the demonstration's stop, network negotiation and the local
 * procedure.
 */
#include "game/play/gameends.h"

#include "game/activities/demonstration.h"
#include "game/activities/rankedplay.h"
#include "game/activities/studyflow.h"
#include "game/files/gamefiles.h"
#include "game/gameview.h"
#include "game/modalgate.h"
#include "game/model/gamestate.h"
#include "game/play/aftergame.h"
#include "game/play/clocks.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/players/negotiations.h"
#include "game/players/networkgame.h"
#include "game/players/searchengine.h"
#include "game/shown.h"
#include "rules/boardtransform.h"

namespace tamsel {

bool GameEnds::checkAutomaticEnd() {
    GameState& s = state_;
    const int n = s.history.count;
    const int verdict = engine_.searchVerdict();

    // Rule 1: fifty moves each without a capture, or the 200-round limit.
    const bool longGame = n >= 399 && !s.mode.study();
    const bool quiet = n > 0 && s.history.records[n - 1].quietRun >= 100;
    if (longGame || quiet) {
        // The clock is stopped before the result is handled, in every mode.
        clocks_.setTimerEnabled(false);
        const std::string text = longGame ? "达到200回合还没胜，和棋!" : "50回合没有吃子，和棋!";
        if (s.mode.demonstration()) {
            demo_.stop();
        } else if (s.mode.ranked()) {
            ranked_.finish(RankedResult::Drawn, text.c_str());
        } else {
            offerNewGame(text + "再来一局？", false);
        }
        return true;
    }
    // Only verdicts 1 to 3 end a game; any other value lets play go on.
    if (verdict < 1 || verdict > 3) return false;
    // In study the result is only shown: kNobody freezes the board without clearing it, and the
    // timer is not stopped here.
    if (s.mode.study()) {
        view_.showMessage(shown("对战到此结束！"));
        s.sideToMove = kNobody;
        return true;
    }
    clocks_.setTimerEnabled(false);
    if (s.mode.demonstration()) {
        demo_.stop();
        return true;
    }
    // Verdict 1 is the computer's win, 3 a repetition draw and 2 the user's win; only the user's
    // win passes afterWin as true to the next game's preparation.
    switch (verdict) {
        case 1:
            if (!s.mode.ranked()) {
                offerNewGame("计算机赢了!再来一局？", false);
                break;
            }
            ranked_.finish(RankedResult::Lost, "计算机赢了!");
            break;
        case 3:
            if (!s.mode.ranked()) {
                offerNewGame("符合重复走棋和棋规则，和棋了!再来一局？", false);
                break;
            }
            ranked_.finish(RankedResult::Drawn, "符合重复走棋和棋规则，和棋!");
            break;
        default:
            if (!s.mode.ranked()) {
                offerNewGame("你赢了!再来一局？", true);
                break;
            }
            ranked_.finish(RankedResult::Won, "你取得了胜利!");
            break;
    }
    return true;
}

void GameEnds::gameOver(int code) {
    GameState& s = state_;
    GameView& view = view_;
    switch (code) {
        case 0: view.showMessage(shown("自己失败了，继续努力！")); break;
        case 1: view.showMessage(shown("对方输了，呵呵！")); break;
        case 2: view.showMessage(shown("双方握手言和！")); break;
        default: break;
    }
    // Called while the history and the start position still hold the finished game.
    files_.offerToSave();
    // While a search is still running the count is kept; KaiZhanBtnClick sets it to zero when the
    // next game starts.
    if (s.computerIdle) s.history.count = 0;
    view.clearMoveList();
    s.startPosition.clear();
    // A started network game keeps its board here; for a network game the player's half is then
    // laid out again at the bottom in the player's colour.
    if (!s.networkStarted) s.board.clear();
    if (s.mode.network()) {
        fillHalf(s.board, true, s.mySide);
        s.shownTransform = shownTransformOf(s.board);
    }
    // Local games go back to the initial position, red at the bottom and red for the player;
    // prepareNextGame changes the colour afterwards.
    if (s.mode.sameMachine() || s.mode.versusComputer()) {
        s.mySide = kRed;
        s.board.setInitial();
        s.shownTransform = kIdentity;
    }
    flow_.redraw(false);
    view.setLabel(Label::MyTimeLabel, clockText(0));
    view.setLabel(Label::EnemyTimeLabel, clockText(0));
    // Both network players are still there: the next game can be prepared.
    if (s.mode.network() && !network_.watcherMode()) negotiations_.gameEnded();
}

void GameEnds::carryOutDeferredEnd(int code) {
    gameOver(code);
    GameState& s = state_;
    // After a resignation the next game is already prepared.
    if (s.startEnabled && (s.mode.versusComputer() || s.mode.sameMachine()))
        showPreparedGame(s, view_, flow_, false);
}

void GameEnds::settleDeferredEnd() {
    GameState& s = state_;
    // Both -1 and -2 mean nothing is stored. Marking -2 before carrying the end out makes any call
    // that comes while gameOver runs return at once, so one end is never carried out twice.
    if (s.deferredEnd < 0 || gate_.busy()) return;
    const int code = s.deferredEnd;
    s.deferredEnd = -2;
    carryOutDeferredEnd(code);
}

// Example: the player had red, so next is black; gameOver sets mySide back to red, then mySide
// becomes black, gameReset lays the black half at the bottom and fillHalf puts red in the top
// half.
void GameEnds::prepareNextGame(bool afterWin) {
    GameState& s = state_;
    GameView& view = view_;
    // Game over puts red back with the player; the next game is meant to
    // give the player the other colour, so the change is made after it.
    const Colour next = opponent(s.mySide);
    gameOver(-1);
    s.mySide = next;
    flow_.gameReset(true);
    fillHalf(s.board, false, opponent(s.mySide));
    s.shownTransform = shownTransformOf(s.board);
    s.startEnabled = true;
    view.setControlEnabled(Control::KaiZhanBtn, true);
    view.setControlEnabled(Control::NewGame, false);
    s.history.count = 0;
    // Unless the user won, the computer's colour is to move; otherwise sideToMove stays as
    // gameReset left it.
    if (!afterWin) s.sideToMove = opponent(s.mySide);
    flow_.redraw(false);
    showPreparedGame(s, view, flow_, true);
}

void GameEnds::offerNewGame(const std::string& question, bool afterWin) {
    GameState& s = state_;
    // Declining keeps the final position: with sideToMove at kNobody press refuses every move,
    // since it requires the player's side to be the one to move.
    if (view_.ask(Question{shown(question), {}, {}, {}, false})) {
        prepareNextGame(afterWin);
    } else {
        s.sideToMove = kNobody;
        showFrozenGame(flow_);
    }
}

void GameEnds::DrawItemClick() {
    GameState& s = state_;
    GameView& view = view_;
    if (s.mode.network()) {
        // A draw with a network opponent is negotiated.
        if (!s.inGame || !s.networkStarted) return;
        if (!view.ask(Question{shown("真的要求和棋吗？"), {}, {}, {}, false})) return;
        negotiations_.offerDraw();
        return;
    }
    if (!(s.mode.versusComputer() || s.mode.sameMachine())) return;
    // The computer agrees when it has no chariot, horse, cannon or soldier left, or when the
    // search's last score was low and at least 20 moves are recorded. Example: one horse left
    // after 15 moves gives attackers 1 and a count below 20, so it refuses.
    const PieceCounts counts = countPieces(s.board);
    const Colour computer = opponent(s.mySide);
    const int attackers = counts.of(computer, kChariot) + counts.of(computer, kHorse) +
                          counts.of(computer, kCannon) + counts.of(computer, kSoldier);
    const bool agrees = attackers == 0 || (s.lastScoreLow && s.history.count >= 20);
    if (!agrees) {
        view.showMessage(shown("计算机不同意和棋！"));
        return;
    }
    // A ranked game takes the draw without a question and is finished at once.
    if (s.mode.ranked()) {
        clocks_.setTimerEnabled(false);
        computer_.abandonSearch();
        ranked_.finish(RankedResult::Drawn, "计算机同意言和！");
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    // Declining the new game leaves the current game and its clock running.
    if (!view.ask(Question{shown("计算机同意言和！再来一局？"), {}, {}, {}, false})) return;
    if (s.settings.soundOn) view.playSound(Sound::End);
    clocks_.setTimerEnabled(false);
    computer_.abandonSearch();
    prepareNextGame(false);
    // prepareNextGame took the orientation from the board; here it is set by colour instead:
    // identity for red, half turn for black.
    s.shownTransform = s.mySide == kRed ? kIdentity : kHalfTurn;
    for (Control control : {Control::RedBtn, Control::BlackBtn, Control::Com_Red,
                            Control::Com_Black}) {
        view.setControlEnabled(control, true);
    }
}

// A resignation is taken in a started network game or in any local game, after the user confirms
// it.
void GameEnds::FailItemClick() {
    GameState& s = state_;
    GameView& view = view_;
    const bool network = s.mode.network() && s.networkStarted && s.inGame;
    if (!(network || s.mode.sameMachine() || s.mode.versusComputer())) return;
    if (!view.ask(Question{shown("真的要认输?"), {}, {}, {}, false})) return;
    view.clearChat();  // the finished game's lines of play
    if (network) negotiations_.resigned();
    view.addChatLine(shown("革命尚未成功,同志仍需努力"), ChatKind::Notice);
    if (s.mode.ranked()) {
        // The loss goes to the user's points and the game is over.
        computer_.abandonSearch();
        ranked_.finish(RankedResult::Lost);
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    // Outside ranked play the end itself is not carried out here: it is stored in deferredEnd and
    // the clock's next tick runs gameOver with it, code 0 giving the loss notice and 10 none.
    s.networkStarted = false;
    s.mySide = opponent(s.mySide);
    s.deferredEnd = s.mode.sameMachine() ? 10 : 0;
    flow_.gameReset(false);
    s.startEnabled = true;
    view.setControlEnabled(Control::KaiZhanBtn, true);
    view.setControlEnabled(Control::NewGame, false);
    if (s.settings.soundOn) view.playSound(Sound::End);
    computer_.abandonSearch();
}

void GameEnds::EndBtnClick() {
    GameState& s = state_;
    GameView& view = view_;
    // The demonstration ends by its own menu item.
    if (s.mode.demonstration()) return;
    Question question{shown("真的要退出该局?"), shown("请确定"), shown("真的!"), shown("按错了"),
                      true};
    if (!view.ask(question)) return;
    // The unfinished ranked game is stored before the search is abandoned and the mode changes.
    ranked_.storeUnfinished();
    computer_.abandonSearch();
    // Only the computer stops answering first; a study keeps its record and its other state, and
    // just ends its trial below.
    s.mode.dropOpponent(Opponent::Computer);
    s.swapRestart = false;
    s.takeBackTag = 0;
    s.redBtnDown = s.blackBtnDown = false;
    for (Control control : {Control::RedBtn, Control::BlackBtn, Control::Com_Red,
                            Control::Com_Black}) {
        view.setControlChecked(control, false);
    }
    if (s.mode.study()) {
        study_.endTrial();
        return;
    }
    s.mode.setOpponent(Opponent::Nobody);
    s.mode.leave(Activity::Ranked);
    // No prediction carries over into whatever is played next.
    s.predictedOrigin = kNoPrediction;
    gameOver(-1);
    view.showPlayerPanels(false);
    flow_.gameReset(true);
    view.setControlEnabled(Control::EndBtn, false);
    for (Control control : {Control::NewGame, Control::RestoreQiJu, Control::BaiJu,
                            Control::YanShi_Change, Control::DirectFight}) {
        view.setControlEnabled(control, true);
    }
    view.setControlEnabled(Control::Save, false);
    view.setControlEnabled(Control::SaveAs, false);
    view.setControlEnabled(Control::RangZi, false);
    // gameReset left kNobody to move; red moves first in whatever follows, and setup mode is left
    // only after the reset.
    s.sideToMove = kRed;
    s.mode.leave(Activity::Setup);
    // The peers see an ordinary departure; a host tells its watchers first.
    network_.leave();
}

}  // namespace tamsel
