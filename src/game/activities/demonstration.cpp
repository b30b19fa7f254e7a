#include "game/activities/demonstration.h"

#include "game/activities/studyflow.h"
#include "game/gameview.h"
#include "game/modalgate.h"
#include "game/model/gamestate.h"
#include "game/play/gameends.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/shown.h"
#include "rules/boardtransform.h"

namespace tamsel {

void Demonstration::YanShi_ChangeClick() {
    GameState& s = state_;
    if (s.choicePending) return;
    if (s.mode.demonstration()) {
        stop();
        return;
    }
    // A network or ranked game is not given up for a demonstration.
    if (s.mode.network() || s.mode.ranked()) return;
    start();
}

void Demonstration::start() {
    GameState& s = state_;
    GameView& v = view_;
    GameFlow& flow = flow_;
    flow.putBack();
    study_.releaseAutoReplay();
    ends_.settleDeferredEnd();
    // A game's search may still run: its result is discarded, and the
    // demonstration's first search starts once that thread has ended.
    computer_.abandonSearch();
    s.history.count = 0;
    // The computer's game replaces whatever was on the board: a game, a
    // position being set up, a record being studied.
    s.mode.dropOpponent({Opponent::Computer, Opponent::SameMachine});
    s.mode.leave({Activity::Setup, Activity::Study, Activity::Guess});
    s.swapRestart = false;
    s.takeBackTag = 0;
    s.predictedOrigin = kNoPrediction;
    s.limits = kDemoLimits;
    s.mySide = kRed;
    s.board.setInitial();
    s.shownTransform = kIdentity;
    s.sideToMove = kRed;
    flow.gameStarted();
    s.mode.enter(Activity::Demonstration);
    ++run_;
    // The computer plays both sides; nothing of the player's game applies.
    for (Control control : {Control::RepentBtn, Control::DrawItem, Control::FailItem,
                            Control::EndBtn, Control::NewGame, Control::RedBtn, Control::BlackBtn,
                            Control::Com_Red, Control::Com_Black}) {
        v.setControlEnabled(control, false);
    }
    v.setControlText(Control::YanShi_Change, shown("结束演示"));
    v.clearChat();
    notices();
    v.clearMoveList();
    flow.redraw(false);
    computer_.startThinking(kRed);
}

void Demonstration::notices() {
    view_.addChatLine(shown("处于演示状态!"), ChatKind::Heading);
    flow_.notice("点击右键选择|结束演示|来关闭演示;");
}

void Demonstration::stop() {
    GameState& s = state_;
    GameView& v = view_;
    GameFlow& flow = flow_;
    computer_.abandonSearch();
    s.history.count = 0;
    s.mode.dropOpponent(Opponent::Computer);
    flow.gameReset(false);
    v.setControlEnabled(Control::EndBtn, false);
    s.mode.leave(Activity::Demonstration);
    ++run_;
    v.setControlText(Control::YanShi_Change, shown("演示"));
    s.board.clear();
    v.clearChat();
    flow.notice("选择“新游戏”进行对战方式选择;");
    flow.notice("“开战”前棋盘点击右键选择一些功能操作;");
    flow.notice("更多帮助看帮助文件。");
    for (Control control : {Control::RestoreQiJu, Control::BaiJu, Control::RangZi}) {
        v.setControlEnabled(control, false);
    }
    v.clearMoveList();
    flow.redraw(false);
}

void Demonstration::playOn() {
    const int run = run_;
    const int plies = state_.history.count;
    view_.afterMoveShown([this, run, plies] {
        gate_.whenFree([this, run, plies] {
            const GameState& s = state_;
            if (run != run_ || !s.mode.demonstration() || !s.computerIdle || s.history.count != plies)
                return;
            computer_.startThinking(plies % 2 == 0 ? kRed : kBlack);
        });
    });
}

}  // namespace tamsel
