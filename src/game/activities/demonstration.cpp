#include "game/activities/demonstration.h"

#include "game/gamecontroller.h"
#include "game/shown.h"
#include "rules/boardtransform.h"

namespace tamsel {

void Demonstration::YanShi_ChangeClick() {
    GameState& s = c_.mutableState();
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
    GameState& s = c_.mutableState();
    GameView& v = c_.view();
    GameFlow& flow = c_.flow();
    flow.putBack();
    c_.study().releaseAutoReplay();
    c_.ends().settleDeferredEnd();
    // A game's search may still run: its result is discarded, and the
    // demonstration's first search starts once that thread has ended.
    c_.computer().abandonSearch();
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
    c_.computer().startThinking(kRed);
}

void Demonstration::notices() {
    c_.view().addChatLine(shown("处于演示状态!"), ChatKind::Heading);
    c_.flow().notice("点击右键选择|结束演示|来关闭演示;");
}

void Demonstration::stop() {
    GameState& s = c_.mutableState();
    GameView& v = c_.view();
    GameFlow& flow = c_.flow();
    c_.computer().abandonSearch();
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
    const int plies = c_.state().history.count;
    c_.view().afterMoveShown([this, run, plies] {
        c_.gate().whenFree([this, run, plies] {
            const GameState& s = c_.state();
            if (run != run_ || !s.mode.demonstration() || !s.computerIdle || s.history.count != plies) return;
            c_.computer().startThinking(plies % 2 == 0 ? kRed : kBlack);
        });
    });
}

}  // namespace tamsel
