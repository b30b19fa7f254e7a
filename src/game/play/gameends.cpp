#include "game/play/gameends.h"

#include "game/play/aftergame.h"
#include "game/play/clocks.h"
#include "game/gamecontroller.h"
#include "game/shown.h"
#include "rules/boardtransform.h"

namespace tamsel {

bool GameEnds::checkAutomaticEnd() {
    GameState& s = c_.mutableState();
    const int n = s.history.count;
    const int verdict = c_.engine().searchVerdict();

    // Rule 1: fifty moves each without a capture, or the 200-round limit.
    const bool longGame = n >= 399 && !s.mode.study();
    const bool quiet = n > 0 && s.history.records[n - 1].quietRun >= 100;
    if (longGame || quiet) {
        c_.setChessTimerEnabled(false);
        const std::string text = longGame ? "达到200回合还没胜，和棋!" : "50回合没有吃子，和棋!";
        if (s.mode.demonstration()) {
            c_.demo().stop();
        } else if (s.mode.ranked()) {
            c_.ranked().finish(RankedResult::Drawn, text.c_str());
        } else {
            offerNewGame(text + "再来一局？", false);
        }
        return true;
    }
    if (verdict < 1 || verdict > 3) return false;
    if (s.mode.study()) {
        c_.view().showMessage(shown("对战到此结束！"));
        s.sideToMove = kNobody;
        return true;
    }
    c_.setChessTimerEnabled(false);
    if (s.mode.demonstration()) {
        c_.demo().stop();
        return true;
    }
    switch (verdict) {
        case 1:
            if (!s.mode.ranked()) {
                offerNewGame("计算机赢了!再来一局？", false);
                break;
            }
            c_.ranked().finish(RankedResult::Lost, "计算机赢了!");
            break;
        case 3:
            if (!s.mode.ranked()) {
                offerNewGame("符合重复走棋和棋规则，和棋了!再来一局？", false);
                break;
            }
            c_.ranked().finish(RankedResult::Drawn, "符合重复走棋和棋规则，和棋!");
            break;
        default:
            if (!s.mode.ranked()) {
                offerNewGame("你赢了!再来一局？", true);
                break;
            }
            c_.ranked().finish(RankedResult::Won, "你取得了胜利!");
            break;
    }
    return true;
}

void GameEnds::gameOver(int code) {
    GameState& s = c_.mutableState();
    GameView& view = c_.view();
    switch (code) {
        case 0: view.showMessage(shown("自己失败了，继续努力！")); break;
        case 1: view.showMessage(shown("对方输了，呵呵！")); break;
        case 2: view.showMessage(shown("双方握手言和！")); break;
        default: break;
    }
    c_.files().offerToSave();
    if (s.computerIdle) s.history.count = 0;
    view.clearMoveList();
    s.startPosition.clear();
    if (!s.networkStarted) s.board.clear();
    if (s.mode.network()) {
        fillHalf(s.board, true, s.mySide);
        s.shownTransform = shownTransformOf(s.board);
    }
    if (s.mode.sameMachine() || s.mode.versusComputer()) {
        s.mySide = kRed;
        s.board.setInitial();
        s.shownTransform = kIdentity;
    }
    c_.flow().redraw(false);
    view.setLabel(Label::MyTimeLabel, clockText(0));
    view.setLabel(Label::EnemyTimeLabel, clockText(0));
    // Both network players are still there: the next game can be prepared.
    if (s.mode.network() && !c_.network().watcherMode()) c_.negotiations().gameEnded();
}

void GameEnds::carryOutDeferredEnd(int code) {
    gameOver(code);
    GameState& s = c_.mutableState();
    // After a resignation the next game is already prepared.
    if (s.startEnabled && (s.mode.versusComputer() || s.mode.sameMachine()))
        showPreparedGame(s, c_.view(), c_.flow(), false);
}

void GameEnds::settleDeferredEnd() {
    GameState& s = c_.mutableState();
    if (s.deferredEnd < 0 || c_.gate().busy()) return;
    const int code = s.deferredEnd;
    s.deferredEnd = -2;
    carryOutDeferredEnd(code);
}

void GameEnds::prepareNextGame(bool afterWin) {
    GameState& s = c_.mutableState();
    GameView& view = c_.view();
    // Game over puts red back with the player; the next game is meant to
    // give the player the other colour, so the change is made after it.
    const Colour next = opponent(s.mySide);
    gameOver(-1);
    s.mySide = next;
    c_.flow().gameReset(true);
    fillHalf(s.board, false, opponent(s.mySide));
    s.shownTransform = shownTransformOf(s.board);
    s.startEnabled = true;
    view.setControlEnabled(Control::KaiZhanBtn, true);
    view.setControlEnabled(Control::NewGame, false);
    s.history.count = 0;
    if (!afterWin) s.sideToMove = opponent(s.mySide);
    c_.flow().redraw(false);
    showPreparedGame(s, view, c_.flow(), true);
}

void GameEnds::offerNewGame(const std::string& question, bool afterWin) {
    GameState& s = c_.mutableState();
    if (c_.view().ask(Question{shown(question), {}, {}, {}, false})) {
        prepareNextGame(afterWin);
    } else {
        s.sideToMove = kNobody;
        showFrozenGame(c_.flow());
    }
}

void GameEnds::DrawItemClick() {
    GameState& s = c_.mutableState();
    GameView& view = c_.view();
    if (s.mode.network()) {
        // A draw with a network opponent is negotiated.
        if (!s.inGame || !s.networkStarted) return;
        if (!view.ask(Question{shown("真的要求和棋吗？"), {}, {}, {}, false})) return;
        c_.negotiations().offerDraw();
        return;
    }
    if (!(s.mode.versusComputer() || s.mode.sameMachine())) return;
    const PieceCounts counts = countPieces(s.board);
    const Colour computer = opponent(s.mySide);
    const int attackers = counts.of(computer, kChariot) + counts.of(computer, kHorse) +
                          counts.of(computer, kCannon) + counts.of(computer, kSoldier);
    const bool agrees = attackers == 0 || (s.lastScoreLow && s.history.count >= 20);
    if (!agrees) {
        view.showMessage(shown("计算机不同意和棋！"));
        return;
    }
    if (s.mode.ranked()) {
        c_.setChessTimerEnabled(false);
        c_.computer().abandonSearch();
        c_.ranked().finish(RankedResult::Drawn, "计算机同意言和！");
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    if (!view.ask(Question{shown("计算机同意言和！再来一局？"), {}, {}, {}, false})) return;
    if (s.settings.soundOn) view.playSound(Sound::End);
    c_.setChessTimerEnabled(false);
    c_.computer().abandonSearch();
    prepareNextGame(false);
    s.shownTransform = s.mySide == kRed ? kIdentity : kHalfTurn;
    for (Control control : {Control::RedBtn, Control::BlackBtn, Control::Com_Red,
                            Control::Com_Black}) {
        view.setControlEnabled(control, true);
    }
}

void GameEnds::FailItemClick() {
    GameState& s = c_.mutableState();
    GameView& view = c_.view();
    const bool network = s.mode.network() && s.networkStarted && s.inGame;
    if (!(network || s.mode.sameMachine() || s.mode.versusComputer())) return;
    if (!view.ask(Question{shown("真的要认输?"), {}, {}, {}, false})) return;
    view.clearChat();  // the finished game's lines of play
    if (network) c_.negotiations().resigned();
    view.addChatLine(shown("革命尚未成功,同志仍需努力"), ChatKind::Notice);
    if (s.mode.ranked()) {
        // The loss goes to the user's points and the game is over.
        c_.computer().abandonSearch();
        c_.ranked().finish(RankedResult::Lost);
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    s.networkStarted = false;
    s.mySide = opponent(s.mySide);
    s.deferredEnd = s.mode.sameMachine() ? 10 : 0;
    c_.flow().gameReset(false);
    s.startEnabled = true;
    view.setControlEnabled(Control::KaiZhanBtn, true);
    view.setControlEnabled(Control::NewGame, false);
    if (s.settings.soundOn) view.playSound(Sound::End);
    c_.computer().abandonSearch();
}

void GameEnds::EndBtnClick() {
    GameState& s = c_.mutableState();
    GameView& view = c_.view();
    // The demonstration ends by its own menu item.
    if (s.mode.demonstration()) return;
    Question question{shown("真的要退出该局?"), shown("请确定"), shown("真的!"), shown("按错了"),
                      true};
    if (!view.ask(question)) return;
    c_.ranked().storeUnfinished();
    c_.computer().abandonSearch();
    s.mode.dropOpponent(Opponent::Computer);
    s.swapRestart = false;
    s.takeBackTag = 0;
    s.redBtnDown = s.blackBtnDown = false;
    for (Control control : {Control::RedBtn, Control::BlackBtn, Control::Com_Red,
                            Control::Com_Black}) {
        view.setControlChecked(control, false);
    }
    if (s.mode.study()) {
        c_.study().endTrial();
        return;
    }
    s.mode.setOpponent(Opponent::Nobody);
    s.mode.leave(Activity::Ranked);
    s.predictedOrigin = kNoPrediction;
    gameOver(-1);
    view.showPlayerPanels(false);
    c_.flow().gameReset(true);
    view.setControlEnabled(Control::EndBtn, false);
    for (Control control : {Control::NewGame, Control::RestoreQiJu, Control::BaiJu,
                            Control::YanShi_Change, Control::DirectFight}) {
        view.setControlEnabled(control, true);
    }
    view.setControlEnabled(Control::Save, false);
    view.setControlEnabled(Control::SaveAs, false);
    view.setControlEnabled(Control::RangZi, false);
    s.sideToMove = kRed;
    s.mode.leave(Activity::Setup);
    // The peers see an ordinary departure; a host tells its watchers first.
    c_.network().leave();
}

}  // namespace tamsel
