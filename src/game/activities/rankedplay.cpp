/*
 * Runs ranked games against the computer for the current profile. It checks saved unfinished games
 * when profiles are admitted, and picks a level the user may play. It starts a game, replaying a
 * saved one, counts take-backs, scores the result and stores a game that is left unfinished. start
 * fixes user_, level_ and colour_, and notices, tookBack, finish and storeUnfinished read them
 * afterwards. The colour alternates between games because finish stores the opposite one for next
 * time.
 */
#include "game/activities/rankedplay.h"

#include <algorithm>
#include <string>

#include "game/gameview.h"
#include "game/model/gamestate.h"
#include "game/play/clocks.h"
#include "game/play/gameflow.h"
#include "game/players/computerturn.h"
#include "game/shown.h"
#include "game/store/userprofile.h"
#include "records/movetext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

void RankedPlay::admitProfiles(const PlayerProfiles& profiles,
                               const std::vector<int>& droppedGames) {
    PlayerProfiles& p = profiles_;
    // The whole set of profiles is taken over first, and then each user's saved game is checked in
    // this copy.
    p = profiles;
    std::vector<int> dropped = droppedGames;
    for (int i = 0; i < kUserCount; ++i) {
        UserProfile& user = p.users[i];
        // A user with no saved moves and no saved level has nothing to check.
        if (user.savedMoves.empty() && user.savedLevel == kNoSavedLevel) continue;
        if (user.hasSavedGame() && savedGameReplays(user.savedMoves)) continue;
        user.savedMoves.clear();
        user.savedLevel = kNoSavedLevel;
        dropped.push_back(i);
    }
    // Sorting and removing duplicates gives each user at most one notice, even when the caller
    // listed a user that this check also dropped; for example {3, 1, 3} becomes {1, 3}.
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (int i : dropped) {
        // Indexes from the caller that are out of range get no notice.
        if (i >= 0 && i < kUserCount) droppedNotice(i);
    }
}

void RankedPlay::droppedNotice(int user) {
    const QString text =
        QStringLiteral("用户“%1”未下完的段位赛记录有误，已删除;").arg(profiles_.users[user].name);
    view_.addChatLine(shown(text), ChatKind::Notice);
}

int RankedPlay::levelFor(int chosen) const {
    const UserProfile& user = profiles_.current();
    const RankedLevels open = rankedLevels(user);
    // A saved game always goes on at the focus level that rankedLevels gives, whatever level the
    // dialog chose.
    if (user.hasSavedGame()) return open.focus;
    int level = std::clamp(chosen, 0, 4);
    while (level > kRuMen && !open.allows(level)) --level;
    return level;
}

void RankedPlay::start(int level) {
    GameState& s = state_;
    GameView& view = view_;
    GameFlow& flow = flow_;
    PlayerProfiles& profiles = profiles_;
    user_ = profiles.currentUser;
    UserProfile& user = profiles.users[user_];
    level_ = std::clamp(level, 0, 4);
    colour_ = user.nextRankedColour;
    // Only kZiYouJi changes the search limits here.
    if (level_ == kZiYouJi) s.limits = kRankedFreeLevel;

    // Loading has checked the game already; this keeps a wrong one off the
    // board whatever put it into the profile.
    const bool damaged = user.hasSavedGame() && !savedGameReplays(user.savedMoves);
    if (damaged) {
        user.savedMoves.clear();
        user.savedLevel = kNoSavedLevel;
    }

    s.mySide = colour_;
    s.mode.enter(Activity::Ranked);
    s.mode.setOpponent(Opponent::Computer);
    s.networkStarted = s.setupDone = false;
    s.board.clear();
    fillHalf(s.board, true, colour_);
    fillHalf(s.board, false, opponent(colour_));
    flow.gameStarted();
    flow.setComputerSide(opponent(colour_));
    view.setControlEnabled(Control::YanShi_Change, false);
    s.lastScoreLow = true;
    view.clearMoveList();
    s.history.count = 0;
    // Game files keep the first position as it is shown.
    s.startPosition = boardString(s.board);

    // The saved moves are replayed after startPosition has been recorded, so the game file keeps
    // the initial position.
    if (user.hasSavedGame()) replay(user.savedMoves);
    // Red moves first from the initial position, so after 3 replayed moves it is black's turn, and
    // after 4 it is red's.
    s.sideToMove = s.history.count % 2 == 0 ? kRed : kBlack;
    s.counts = countPieces(s.board);

    notices();
    if (damaged) droppedNotice(user_);
    if (!takeBackAllowed()) view.setControlEnabled(Control::RepentBtn, false);
    flow.redraw(true);
    // The computer begins at once when the turn is not the player's, for example when the player
    // has black in a new game.
    if (s.sideToMove != s.mySide) computer_.startThinking(s.sideToMove);
}

void RankedPlay::replay(const std::vector<SavedMove>& moves) {
    GameState& s = state_;
    GameFlow& flow = flow_;
    const int t = s.shownTransform;
    for (const SavedMove& m : moves) {
        // The move text is taken from the shown squares before the move, while the piece still
        // stands on its from-square.
        const std::string text =
            flow.moveText(s.board, transformSquare(m.from, t), transformSquare(m.to, t));
        // The board is transformed by t before the move and again after it, so the saved squares
        // are played on the board they name.
        transformBoard(s.board, t);
        const bool played = playMove(s.board, s.history, m.from, m.to, flow.playedMoveExtra());
        transformBoard(s.board, t);
        // The first move that cannot be played ends the replay, and the moves after it are not
        // shown.
        if (!played) break;
        // history.count - 1 is the index of the move just played.
        view_.addMoveLine(shown(moveListLine(s.history.count - 1, text)));
    }
    view_.selectLastMoveLine();
}

void RankedPlay::notices() {
    GameView& view = view_;
    view.clearChat();
    view.addChatLine(shown("段位赛!"), ChatKind::Heading);
    flow_.notice(
        "人机段位赛为积分制，120分到初级,180分到中级，280分到高级，480分可最后和专家对战;");
    const int count = profiles_.users[user_].takeBackCount;
    flow_.notice("已经悔棋" + std::to_string(count) + "步,最多能悔50步;");
    standingNotice();
}

void RankedPlay::standingNotice() {
    const UserProfile& user = profiles_.users[user_];
    const QString text = QStringLiteral("“%1”%2").arg(user.name, standingText(user.points));
    view_.addChatLine(shown(text), ChatKind::Notice);
}

bool RankedPlay::takeBackAllowed() const {
    return !state_.mode.ranked() || profiles_.users[user_].takeBackCount < kRankedTakeBacks;
}

void RankedPlay::tookBack() {
    if (!state_.mode.ranked()) return;
    UserProfile& user = profiles_.users[user_];
    // The count stops at 255.
    if (user.takeBackCount < 255) ++user.takeBackCount;
    GameView& view = view_;
    view.clearChat();
    view.addChatLine(shown("段位赛！"), ChatKind::Heading);
    flow_.notice("人机对战为积分制，120分到初级,180分到中级，280分到高级，480分可最后和专家对战；");
    flow_.notice("已经悔棋" + std::to_string(user.takeBackCount) + "步,最多能悔50步;");
    // Once the count reaches kRankedTakeBacks, the take-back button is turned off.
    if (!takeBackAllowed()) view.setControlEnabled(Control::RepentBtn, false);
}

void RankedPlay::finish(RankedResult result, const char* message) {
    GameState& s = state_;
    if (!s.mode.ranked()) return;
    s.mode.leave(Activity::Ranked);
    UserProfile& user = profiles_.users[user_];
    const char* promotion = nullptr;
    // A game without moves changes neither the points nor the next colour, and keeps the saved
    // game.
    if (s.history.count > 0) {
        const std::int32_t before = user.points;
        user.points = pointsAfter(before, level_, result);
        user.nextRankedColour = opponent(colour_);
        user.savedMoves.clear();
        user.savedLevel = kNoSavedLevel;
        // A promotion message is looked for only after a win, by comparing the points before and
        // after.
        if (result == RankedResult::Won) promotion = promotionMessage(before, user.points);
    }
    // The game is over: its position stays on the board, and a new one can
    // be chosen at once.
    clocks_.setTimerEnabled(false);
    // kNobody as the side to move leaves the finished position on the board with no one to play.
    s.sideToMove = kNobody;
    view_.setControlEnabled(Control::NewGame, true);
    standingNotice();
    if (message) view_.showMessage(shown(message));
    if (promotion) view_.showMessage(shown(promotion));
}

void RankedPlay::storeUnfinished() {
    const GameState& s = state_;
    if (!s.mode.ranked()) return;
    UserProfile& user = profiles_.users[user_];
    const int moves = s.history.count;
    // A game is stored only if it has between 1 and kMaxSavedMoves moves. An empty or a longer
    // game clears the saved one instead.
    if (moves > 0 && moves <= kMaxSavedMoves) {
        user.savedMoves = savedMovesOf(s.history, moves);
        user.savedLevel = static_cast<std::uint8_t>(level_);
    } else {
        user.savedMoves.clear();
        user.savedLevel = kNoSavedLevel;
    }
}

bool RankedPlay::storeInsteadOfFile() {
    // True tells the caller that the game went into the profile and that no file is to be written.
    if (!state_.mode.ranked()) return false;
    storeUnfinished();
    view_.showMessage(shown("保存到纪录文件完毕!对战结束时根据提示才可单独存成文件。"));
    return true;
}

}  // namespace tamsel
