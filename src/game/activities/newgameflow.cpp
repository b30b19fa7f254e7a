/*
 * Runs the new-game dialog and sets the window up for what it answers. NewGameClick shows the
 * dialog with the profiles and the dialog's level, and applies the users chosen or made there even
 * when it was cancelled. On OK, clearForNewGame takes down whatever game was on, storing an
 * unfinished ranked one first. Then versusComputer prepares a computer game: a ranked one is
 * handed to RankedPlay, and an unranked one goes on to prepared. Otherwise a network role starts
 * and prepares its own board later. On Cancel, the chat pane is rewritten for study or for an idle
 * window.
 */
#include "game/activities/newgameflow.h"

#include <algorithm>

#include "game/activities/rankedplay.h"
#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/players/networkgame.h"
#include "game/shown.h"
#include "game/store/userprofile.h"
#include "rules/boardtransform.h"

namespace tamsel {

void NewGameFlow::idleNotices() {
    GameView& view = view_;
    view.addChatLine(shown("欢迎使用Tamsel！"), ChatKind::Heading);
    flow_.notice("点击“游戏”菜单中的“新游戏”开始对局，或“直接开战”与电脑对弈。");
}

void NewGameFlow::NewGameClick() {
    GameState& s = state_;
    GameView& view = view_;
    // The dialog does not open while the computer is not idle or a choice is still pending.
    if (!s.computerIdle || s.choicePending) return;

    view.clearChat();
    flow_.notice("下拉选择“<新用户>”添加新用户;");
    flow_.notice("不选择“段位赛”则对局结果不保存到用户数据中;");
    const NewGameChoice choice = view.chooseNewGame({profiles_, s.dialogLevel});
    // A user chosen or made in the dialog stays, whichever way it closed.
    applyUsers(choice);
    if (!choice.accepted) {
        cancelled();
        return;
    }
    clearForNewGame();
    if (choice.versusComputer) {
        if (!versusComputer(choice)) return;
    } else {
        // The network game prepares the board once the waiting is over.
        networkGame(choice.role);
        return;
    }
    prepared();
}

void NewGameFlow::applyUsers(const NewGameChoice& choice) {
    PlayerProfiles& profiles = profiles_;
    // New users are put in before the selection, so choice.user may name a profile that was only
    // made in this dialog.
    for (const NewUser& made : choice.newUsers) profiles.replaceUser(made.index, made.name);
    profiles.selectUser(choice.user);
}

void NewGameFlow::clearForNewGame() {
    GameState& s = state_;
    GameView& view = view_;
    // A ranked game still on the board would otherwise be lost.
    ranked_.storeUnfinished();
    // An unfinished search is abandoned before the mode and board are reset under it.
    if (!s.computerIdle) computer_.abandonSearch();
    network_.leave();
    s.mode.setOpponent(Opponent::Nobody);
    // Study is not left here; prepared leaves it later, together with guess.
    s.mode.leave({Activity::Ranked, Activity::Guess, Activity::Setup, Activity::Demonstration});
    s.networkStarted = s.setupDone = false;
    s.swapRestart = false;
    s.takeBackTag = 0;
    s.predictedOrigin = kNoPrediction;
    clocks_.setTimerEnabled(false);
    flow_.gameReset(false);
    s.history.count = 0;
    view.setControlChecked(Control::ZiDong, false);
    for (Control control :
         {Control::ZiDong, Control::YanShi_Change, Control::Save, Control::SaveAs}) {
        view.setControlEnabled(control, false);
    }
    view.setLabel(Label::MyTimeLabel, clockText(0));
    view.setLabel(Label::EnemyTimeLabel, clockText(0));
    s.board.clear();
}

bool NewGameFlow::versusComputer(const NewGameChoice& choice) {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    view.setLabel(Label::EnemyLabel, shown("电脑"));
    // The computer always takes black here. The player's red side is set only for an unranked
    // game, because ranked play picks its own colours.
    flow.setComputerSide(kBlack);
    const QString name = profiles_.current().name;
    // A profile with an empty name is shown as "自己".
    s.myName = name.isEmpty() ? QStringLiteral("自己") : name;
    if (choice.ranked) s.mode.enter(Activity::Ranked);
    view.setLabel(Label::MyLabel, shown(s.myName));
    view.setPicture(Panel::Enemy, Picture::Computer);
    view.setPicture(Panel::Mine, Picture::Person);
    view.showPlayerPanels(true);
    s.shownTransform = kIdentity;
    s.maxDepth = 50;

    // An unranked level is clamped into 0..4, so a choice of 7 becomes 4. A ranked level comes
    // from levelFor, which may lower it to one the user has opened.
    const int level =
        choice.ranked ? ranked_.levelFor(choice.level) : std::clamp(choice.level, 0, 4);
    if (choice.ranked) {
        flow.setLevel(level, false);
        ranked_.start(level);
        // ranked_.start has already filled the board and may have started the computer, so
        // prepared must not run after it.
        return false;
    }
    s.mySide = kRed;
    // Only the computer's black half is filled now; prepared fills the player's half.
    fillHalf(s.board, false, kBlack);
    s.mode.setOpponent(Opponent::Computer);
    s.sideToMove = kRed;
    s.startEnabled = true;
    view.setControlEnabled(Control::KaiZhanBtn, true);
    view.setControlEnabled(Control::NewGame, false);
    flow.setLevel(level, true);
    flow.notice("点击“开战”前可以进行让子、续盘和摆局等操作；");
    flow.notice("对战中点击左栏图标可交换红黑方或到同机对战！");
    flow.notice("点击“开战”开始对战!");
    return true;
}

void NewGameFlow::networkGame(NetworkRole role) {
    network_.startRole(role, profiles_.current().name, std::nullopt);
}

void NewGameFlow::prepared() {
    GameState& s = state_;
    GameView& view = view_;
    // When no network, same-machine or computer game was set up, no board is prepared. The
    // new-game button comes back, and the end sound plays if sound is on.
    if (!(s.mode.network() || s.mode.sameMachine() || s.mode.versusComputer())) {
        view.setControlEnabled(Control::NewGame, true);
        if (s.settings.soundOn) view.playSound(Sound::End);
        return;
    }
    s.history.count = 0;
    fillHalf(s.board, true, s.mySide);
    flow_.redraw(false);
    view.clearMoveList();
    s.mode.leave({Activity::Guess, Activity::Study});
    s.choicePending = false;
    view.setControlEnabled(Control::BookMenus, false);
    // Restoring a game and setting up a position stay offered, except in a ranked game.
    view.setControlEnabled(Control::RestoreQiJu, !s.mode.ranked());
    view.setControlEnabled(Control::BaiJu, !s.mode.ranked());
    for (Control control : {Control::NextLabel, Control::BackLabel, Control::ZiDong}) {
        view.setControlEnabled(control, false);
    }
    view.setControlEnabled(Control::EndBtn, true);
}

void NewGameFlow::cancelled() {
    GameState& s = state_;
    GameView& view = view_;
    view.clearChat();
    // Cancelling during study brings study's own notices back instead of the welcome.
    if (s.mode.study()) {
        view.addChatLine(shown("棋谱研究"), ChatKind::Heading);
        flow_.notice("可自己走试试！");
        flow_.notice("可随时转到人机对战测试自己的想法!");
        return;
    }
    idleNotices();
}

}  // namespace tamsel
