/*
 * Writes what the window shows between games. For a prepared game, the panel colours and, against
 * the computer, the side buttons follow mySide, so mySide must already hold the next game's
 * colour. A frozen game only gets two notices.
 */
#include "game/play/aftergame.h"

#include "game/play/gameflow.h"
#include "game/shown.h"

namespace tamsel {

void showPreparedGame(GameState& s, GameView& view, GameFlow& flow, bool clearChat) {
    const bool red = s.mySide == kRed;
    s.myPanelRed = red;
    view.setLabelColour(Label::MyLabel, red ? LabelColour::Red : LabelColour::Black);
    view.setLabelColour(Label::EnemyLabel, red ? LabelColour::Black : LabelColour::Red);
    if (clearChat) view.clearChat();
    if (s.mode.versusComputer()) {
        // The computer takes the colour the player does not have.
        flow.setComputerSide(opponent(s.mySide));
        flow.notice(red ? "下一局你执红先走，电脑执黑。" : "下一局你执黑，电脑执红先走。");
    } else if (s.mode.sameMachine()) {
        view.setLabel(Label::MyLabel, shown(red ? "红方" : "黑方"), LabelColour::Unchanged);
        view.setLabel(Label::EnemyLabel, shown(red ? "黑方" : "红方"), LabelColour::Unchanged);
        flow.notice("下一局红方先走。");
    }
    flow.notice("点击“开战”开始对战!");
    flow.notice("点击“结束”退出该局。");
}

void showFrozenGame(GameFlow& flow) {
    flow.notice("对局已结束，棋盘保留终局。");
    flow.notice("可悔棋后接着下，或点击“结束”退出该局。");
}

}  // namespace tamsel
