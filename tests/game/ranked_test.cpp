// Ranked play and the new-game command: the ladder's rules as tables, then
// whole ranked games driven through the controller's handlers with a
// scripted dialog and an engine that answers with its first legal move.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <limits>
#include <memory>

#include "game/gamecontroller.h"
#include "game/activities/rankedrules.h"
#include "game/store/chessdatstore.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"
#include "scriptedengine.h"
#include "scriptedview.h"
#include "../support/eventwait.h"
#include "../support/squares.h"

namespace tamsel {
namespace {

using test::ScriptedEngine;
using test::ScriptedView;

using test::sq;
// Builds a SavedMove from two square names as sq maps them, narrowing each to a byte. captured
// defaults to kEmpty, which the replay table below treats as a move that took nothing.
SavedMove saved(const char* from, const char* to, std::uint8_t captured = kEmpty) {
    return {static_cast<std::uint8_t>(sq(from)), static_cast<std::uint8_t>(sq(to)), captured};
}

using test::waitFor;

// ------------------------------------------------------------------ rules

TEST(RankedRules, PointsOpenTheLevelsAnUnfinishedGameOnlyItsOwn) {
    // One row per profile: the points and savedLevel given, then the open flags and focus index
    // that rankedLevels must return for it.
    struct Case {
        std::int32_t points;
        std::uint8_t savedLevel;
        std::array<bool, 5> open;
        int focus;
    };
    // Each threshold opens one more level: 120, 180, 280 and 480, with 119 and 479 just below.
    // Negative points still leave level 0 open. A saved level overrides the points. With 500
    // points and level 2 saved, only index 2 opens and takes the focus, and 40 points with level 3
    // saved opens only index 3.
    const Case cases[] = {
        {100, kNoSavedLevel, {1, 0, 0, 0, 0}, 0},
        {119, kNoSavedLevel, {1, 0, 0, 0, 0}, 0},
        {120, kNoSavedLevel, {1, 1, 0, 0, 0}, 0},
        {179, kNoSavedLevel, {1, 1, 0, 0, 0}, 0},
        {180, kNoSavedLevel, {1, 1, 1, 0, 0}, 0},
        {280, kNoSavedLevel, {1, 1, 1, 1, 0}, 0},
        {479, kNoSavedLevel, {1, 1, 1, 1, 0}, 0},
        {480, kNoSavedLevel, {1, 1, 1, 1, 1}, 0},
        {-500, kNoSavedLevel, {1, 0, 0, 0, 0}, 0},
        {500, 2, {0, 0, 1, 0, 0}, 2},
        {40, 3, {0, 0, 0, 1, 0}, 3},
    };
    for (const Case& c : cases) {
        UserProfile user;
        user.points = c.points;
        user.savedLevel = c.savedLevel;
        // A row with a saved level also gets one legal move, so it stands for an unfinished game.
        // Rows with kNoSavedLevel keep savedMoves empty.
        if (c.savedLevel != kNoSavedLevel) user.savedMoves = {saved("h2", "e2")};
        const RankedLevels levels = rankedLevels(user);
        // The level is cast to int so the byte prints as a number, not as a character.
        EXPECT_EQ(levels.open, c.open) << c.points << " " << int(c.savedLevel);
        EXPECT_EQ(levels.focus, c.focus) << c.points;
    }
}

TEST(RankedRules, ResultsMovePointsByTheLevelsStake) {
    // The limits let the last two rows check that a result clamps at the ends of std::int32_t
    // instead of wrapping.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t before;
        int level;
        RankedResult result;
        std::int32_t after;
    };
    // The stakes read off these rows are 10 at level 0, 30 at level 1, 50 at level 2, 100 at level
    // 3, and 0 at level 4 both ways. A draw moves nothing. There is no floor at zero: 50 lost at
    // level 3 gives -50. Only the int32 limits stop it, so kMin + 5 losing 100 stays at kMin.
    const Case cases[] = {
        {100, 0, RankedResult::Won, 110},        {100, 0, RankedResult::Lost, 90},
        {170, 1, RankedResult::Won, 200},        {150, 1, RankedResult::Lost, 120},
        {200, 2, RankedResult::Won, 250},        {300, 3, RankedResult::Won, 400},
        {50, 3, RankedResult::Lost, -50},        {600, 4, RankedResult::Won, 600},
        {600, 4, RankedResult::Lost, 600},       {170, 3, RankedResult::Drawn, 170},
        {kMin + 5, 3, RankedResult::Lost, kMin}, {kMax - 5, 3, RankedResult::Won, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointsAfter(c.before, c.level, c.result), c.after)
            << c.before << " at " << c.level;
    }
}

TEST(RankedRules, AWinEarnsAtMostOnePromotion) {
    struct Case {
        std::int32_t before, after;
        const char* message;
    };
    // A message comes only when the points cross a threshold. Reaching it exactly counts, as with
    // 110 to 120. A start already past it does not, as with 120 to 130 and 480 to 580. The strings
    // differ in full-width and ASCII punctuation, and EXPECT_STREQ compares bytes, so each must
    // match exactly.
    const Case cases[] = {
        {110, 120, "祝贺您升到初级！"},
        {170, 200, "祝贺您升到中级!"},
        {250, 300, "祝贺您升到高级!"},
        {470, 480, "祝贺您获得挑战专家的权利！"},
        {100, 500, "祝贺您升到初级！"},  // the first that applies
        {120, 130, nullptr},
        {480, 580, nullptr},
        {100, 110, nullptr},
    };
    for (const Case& c : cases) {
        const char* message = promotionMessage(c.before, c.after);
        if (!c.message) {
            EXPECT_EQ(message, nullptr) << c.before;
        } else {
            // ASSERT_NE returns from the whole test at the first missing message, so EXPECT_STREQ
            // never sees a null pointer.
            ASSERT_NE(message, nullptr) << c.before;
            EXPECT_STREQ(message, c.message);
        }
    }
}

TEST(RankedRules, TheStandingNamesThePlaceOnTheLadder) {
    // The text gives the points, the level name and the distance to the next threshold. 100 needs
    // 20 to reach 120, -30 needs 150 to reach 120, and 480, at the top, names the challenge
    // instead of a distance.
    EXPECT_EQ(standingText(100), QStringLiteral("积分100分，入门级；再得20分升到初级"));
    EXPECT_EQ(standingText(200), QStringLiteral("积分200分，中级；再得80分升到高级"));
    EXPECT_EQ(standingText(-30), QStringLiteral("积分-30分，入门级；再得150分升到初级"));
    EXPECT_EQ(standingText(480), QStringLiteral("积分480分，自由级；可挑战专家"));
}

TEST(RankedRules, AnUnfinishedGameReplaysOnlyWhenEveryMoveIsLegal) {
    struct Case {
        const char* name;
        std::vector<SavedMove> moves;
        bool replays;
    };
    // Replay starts from the initial position with red to move. Every move must be legal for the
    // side to move, and its captured byte must equal the piece actually taken. An empty list
    // replays, and h7 to e7 fails because black moves first.
    const Case cases[] = {
        {"none", {}, true},
        {"an opening", {saved("h2", "e2"), saved("h7", "e7"), saved("h0", "g2")}, true},
        {"a capture", {saved("h2", "h9", kHorse)}, true},
        {"black first", {saved("h7", "e7")}, false},
        {"from an empty square", {saved("e4", "e5")}, false},
        {"not a move of the piece", {saved("h2", "g3")}, false},
        {"a capture not recorded", {saved("h2", "h9")}, false},
        {"a capture of nothing", {saved("h2", "e2", kSoldier)}, false},
    };
    // The row name is streamed so a failing case can be identified.
    for (const Case& c : cases) EXPECT_EQ(savedGameReplays(c.moves), c.replays) << c.name;
}

// -------------------------------------------------------------- the games

class RankedTest : public ::testing::Test {
protected:
    // Every test starts with default profiles. Tests that need others call makeController again,
    // which replaces the whole set.
    void SetUp() override { makeController(PlayerProfiles{}); }
    void TearDown() override {
        // Releasing first lets a search held by gateThinks or gatePonders leave its wait loop
        // before the controller that started it is destroyed.
        engine->release();
        controller.reset();
    }

    // The controller holds the view and the engine by reference, so it is reset before they are
    // replaced. Fresh view and engine objects also restart every counter and recorded message. The
    // real timer is off, so timer ticks happen only where a test calls ChessTimerTimer. dropped
    // lists the users whose unfinished game the store discarded, and each gets a notice.
    void makeController(const PlayerProfiles& profiles, const std::vector<int>& dropped = {}) {
        if (controller) engine->release();
        controller.reset();
        view = std::make_unique<ScriptedView>();
        engine = std::make_unique<ScriptedEngine>();
        controller = std::make_unique<GameController>(*view, *engine);
        controller->setRealTimer(false);
        controller->startUp();
        controller->loadProfiles(profiles, dropped);
    }

    const GameState& state() const { return controller->state(); }
    const UserProfile& user() const { return controller->profiles().current(); }

    // The new-game dialog answered with OK.
    void newGame(int level, bool ranked, bool versusComputer = true) {
        // The choice is queued for the scripted view to return when NewGameClick opens the dialog.
        // It names the current user so the dialog does not switch users. In ranked games the
        // controller may replace the level sent.
        NewGameChoice choice;
        choice.accepted = true;
        choice.user = controller->profiles().currentUser;
        choice.level = level;
        choice.ranked = ranked;
        choice.versusComputer = versusComputer;
        view->newGameChoices.push_back(choice);
        controller->NewGameClick();
    }

    // Squares are in shown coordinates, as a mouse press on the drawn board would give.
    void click(Square shown) {
        controller->ChessImageMouseDown(MouseButton::Left, shown);
    }
    // The player's first legal move, pressed on the board as shown.
    void playerMoves() {
        // The same transform t is applied to the board before generating moves and to the chosen
        // move's squares before clicking, so the two clicks land where the piece is drawn.
        const int t = state().shownTransform;
        EngineBoard canonical = state().board;
        transformBoard(canonical, t);
        MoveList list;
        generateLegalMoves(canonical, state().history, state().mySide, list);
        // A fatal assertion in a helper returns only from the helper. The caller carries on, but
        // the test is marked failed.
        ASSERT_GT(list.count, 0);
        click(transformSquare(list.moves[0].origin, t));
        click(transformSquare(list.moves[0].destination, t));
    }
    bool waitIdle() {
        // All three must hold at the same check, because a search can still be running in the
        // engine after the controller reports idle, or the other way round.
        return waitFor([&] {
            return state().computerIdle && !controller->searchRunning() && !engine->running();
        });
    }
    // A profile set as the user of the tests.
    static PlayerProfiles with(const std::function<void(UserProfile&)>& change) {
        // Starts from default profiles, names user 0 and then applies the test's change to that
        // user.
        PlayerProfiles p;
        p.users[0].name = QStringLiteral("小明");
        change(p.users[0]);
        return p;
    }

    // The controller is declared last, so it is also destroyed before the view and the engine it
    // refers to.
    std::unique_ptr<ScriptedView> view;
    std::unique_ptr<ScriptedEngine> engine;
    std::unique_ptr<GameController> controller;
};

TEST_F(RankedTest, TheDialogIsOfferedTheProfilesAndItsNoticesShown) {
    // No choice is queued, so the dialog is answered as cancelled. The window keeps the two idle
    // notices it showed at start.
    controller->NewGameClick();
    ASSERT_EQ(view->newGameOffers.size(), 1u);
    EXPECT_EQ(view->newGameOffers[0].profiles, controller->profiles());
    EXPECT_EQ(view->newGameOffers[0].level, kChuJi);
    // Cancelled: the window's idle notices.
    EXPECT_EQ(view->chatTexts(),
              (QStringList{"欢迎使用Tamsel！",
                           "点击“游戏”菜单中的“新游戏”开始对局，或“直接开战”与电脑对弈。"}));
    EXPECT_FALSE(state().inGame);
}

TEST_F(RankedTest, NoNewGameWhileASearchResultIsPending) {
    // The gate is set after the direct fight starts, so only the computer's reply to the player's
    // move is held. While that search runs, NewGameClick does not open the dialog at all.
    controller->DirectFightClick();
    engine->gateThinks = true;
    playerMoves();
    ASSERT_TRUE(waitFor([&] { return engine->running(); }));
    controller->NewGameClick();
    EXPECT_TRUE(view->newGameOffers.empty());
}

TEST_F(RankedTest, UsersMadeOrChosenInTheDialogStayAfterCancel) {
    // The cancelled dialog still carries users made in it. User 2, sent with an empty name,
    // becomes a default profile and loses its 250 points. User 4 gets the name given, and the
    // current user switches to 2 even though the dialog was cancelled.
    NewGameChoice cancel;
    cancel.user = 2;
    cancel.newUsers = {{2, QString()}, {4, QStringLiteral("象棋迷")}};
    PlayerProfiles profiles = with([](UserProfile& u) { u.points = 300; });
    profiles.users[2].points = 250;
    makeController(profiles);
    view->newGameChoices.push_back(cancel);
    controller->NewGameClick();
    const PlayerProfiles& p = controller->profiles();
    EXPECT_EQ(p.currentUser, 2);
    EXPECT_EQ(p.users[2], UserProfile{});  // an empty name: "隐者", 100 points
    EXPECT_EQ(p.users[2].name, QStringLiteral("隐者"));
    EXPECT_EQ(p.users[4].name, QStringLiteral("象棋迷"));
    EXPECT_EQ(p.users[0].points, 300);
    EXPECT_FALSE(state().inGame);
}

TEST_F(RankedTest, AGameThatIsNotRankedIsPreparedAtTheChosenLevel) {
    // A non-ranked game against the computer takes its limits straight from kLevelTable at the
    // chosen level. mid(2) skips the two idle notices left from startup.
    newGame(kGaoJi, false);
    EXPECT_TRUE(state().mode.versusComputer());
    EXPECT_FALSE(state().mode.ranked());
    EXPECT_TRUE(state().startEnabled);
    EXPECT_TRUE(view->enabled(Control::KaiZhanBtn));
    EXPECT_FALSE(view->enabled(Control::NewGame));
    EXPECT_TRUE(view->enabled(Control::EndBtn));
    EXPECT_EQ(state().limits, kLevelTable[kGaoJi]);
    EXPECT_EQ(state().maxDepth, 50);
    EXPECT_TRUE(view->checked(Control::GaoJi));
    EXPECT_TRUE(view->checked(Control::BlackBtn));
    EXPECT_EQ(view->labels[Label::MyLabel], "隐者");
    EXPECT_EQ(view->labels[Label::EnemyLabel], "电脑");
    EXPECT_TRUE(view->panelsShown);
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(view->board, initial);
    EXPECT_EQ(view->chatTexts().mid(2),
              (QStringList{"高级人机对战!", "点击“开战”前可以进行让子、续盘和摆局等操作；",
                           "对战中点击左栏图标可交换红黑方或到同机对战！", "点击“开战”开始对战!"}));

    controller->KaiZhanBtnClick();
    EXPECT_TRUE(state().inGame);
    playerMoves();
    ASSERT_TRUE(waitIdle());
    // One player move and the computer's reply make two plies.
    EXPECT_EQ(state().history.count, 2);
    // The result of a game that is not ranked changes no profile.
    view->answers = {true};
    // The queued answer confirms the resignation, and the timer tick gives any deferred step a
    // chance to run before the profiles are compared.
    controller->FailItemClick();
    controller->ChessTimerTimer();
    EXPECT_EQ(controller->profiles(), PlayerProfiles{});
}

TEST_F(RankedTest, ANetworkRoleGivenUpInTheWaitingDialogLeavesNoGame) {
    // With versusComputer false the choice leads to the network waiting dialog. Cancelling it must
    // leave the window as it was before the dialog.
    controller->setNetworkPort(0);  // any free port: hosting is the default role
    newGame(kChuJi, false, false);
    EXPECT_TRUE(view->waitingText.has_value());
    controller->WaitingCancelled();
    EXPECT_FALSE(view->waitingText.has_value());
    EXPECT_FALSE(state().inGame);
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_FALSE(state().mode.network());
    EXPECT_TRUE(view->enabled(Control::NewGame));
}

TEST_F(RankedTest, ANewUserHasOnlyRuMenOpenWhateverTheDialogSent) {
    // A new user has 100 points, so only level 0 is open. The kGaoJi sent by the dialog is
    // replaced by kRuMen, and the limits and the level menu follow the replacement.
    newGame(kGaoJi, true);
    EXPECT_TRUE(state().mode.ranked());
    EXPECT_EQ(state().dialogLevel, kRuMen);
    EXPECT_EQ(state().limits, kLevelTable[kRuMen]);
    EXPECT_TRUE(view->checked(Control::RuMen));
}

TEST_F(RankedTest, TheRankedStartPlaysTheUsersColourWithItsNotices) {
    // The gate holds the computer's opening search, so the notices and the buttons can be checked
    // while it runs.
    engine->gateThinks = true;
    newGame(kRuMen, true);
    // A new user plays black: the computer opens as red.
    EXPECT_EQ(state().mySide, kBlack);
    // Under the half turn, the player's black general is drawn in the lower palace.
    EXPECT_EQ(state().shownTransform, kHalfTurn);
    EXPECT_EQ(lowerPalaceGeneralColour(state().board), kBlack);
    EXPECT_TRUE(view->checked(Control::RedBtn));
    EXPECT_FALSE(view->checked(Control::BlackBtn));
    EXPECT_FALSE(view->enabled(Control::NewGame));
    EXPECT_FALSE(view->enabled(Control::ForceMoveBtn));
    EXPECT_TRUE(view->enabled(Control::RepentBtn));
    EXPECT_EQ(
        view->chatTexts(),
        (QStringList{
            "段位赛!",
            "人机段位赛为积分制，120分到初级,180分到中级，280分到高级，480分可最后和专家对战;",
            "已经悔棋0步,最多能悔50步;", "“隐者”积分100分，入门级；再得20分升到初级"}));
    EXPECT_EQ(view->chat[0].second, ChatKind::Heading);
    ASSERT_TRUE(waitFor([&] { return engine->running(); }));
    // levelCode 0 shows that the limits given to the search are those of kRuMen.
    EXPECT_EQ(engine->limits_.levelCode, 0);

    // Swapping sides and the level menu are refused; the level stays.
    controller->RedBtnClick();
    controller->BlackBtnClick();
    EXPECT_EQ(view->messages, (QStringList{"段位赛不能交换!", "段位赛不能交换!"}));
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_TRUE(state().mode.versusComputer());
    EXPECT_TRUE(view->checked(Control::RedBtn));
    EXPECT_TRUE(view->checked(Control::Com_Red));
    EXPECT_FALSE(view->checked(Control::BlackBtn));
    // Neither the menu item nor levelUp changes the level of a running ranked game.
    controller->GaoJiClick();
    controller->levelUp();
    EXPECT_EQ(state().dialogLevel, kRuMen);
    engine->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view->moveLines.size(), 1);
    // Ranked games think on the player's time, whatever the setting.
    EXPECT_FALSE(controller->settings().ponder);
    // ponder is off in the settings, yet the engine is still asked to ponder after its move.
    EXPECT_TRUE(waitFor([&] { return engine->ponders > 0; }));
}

TEST_F(RankedTest, TwoWinsAtRuMenBringTheFirstPromotion) {
    // forcedVerdict makes every search report verdict 2, including the computer's opening as red,
    // so the first game ends at once.
    engine->forcedVerdict = 2;  // the computer is left without a move
    newGame(kRuMen, true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view->messages, QStringList{"你取得了胜利!"});
    // A win at level 0 adds 10 points: 100 becomes 110.
    EXPECT_EQ(user().points, 110);
    EXPECT_EQ(user().nextRankedColour, kRed);  // the colours change each game
    EXPECT_FALSE(state().mode.ranked());
    EXPECT_EQ(state().sideToMove, kNobody);
    EXPECT_TRUE(view->enabled(Control::NewGame));
    EXPECT_EQ(view->chatTexts().back(), "“隐者”积分110分，入门级；再得10分升到初级");

    newGame(kRuMen, true);
    EXPECT_EQ(state().mySide, kRed);
    // thinks counts across both games. It is still 1 because the player moves first as red, so the
    // second game has not searched yet.
    EXPECT_EQ(engine->thinks, 1);  // red moves first: the player
    playerMoves();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view->messages, (QStringList{"你取得了胜利!", "你取得了胜利!", "祝贺您升到初级！"}));
    // The second +10 reaches 120, so the promotion message follows the win message and level 1
    // opens.
    EXPECT_EQ(user().points, 120);
    EXPECT_EQ(user().nextRankedColour, kBlack);
    EXPECT_EQ(rankedLevels(user()).open, (std::array<bool, 5>{1, 1, 0, 0, 0}));
}

TEST_F(RankedTest, AWinFrom170To200ShowsOnlyTheSecondPromotion) {
    // At kChuJi a win adds 30, so 170 becomes 200. That crosses 180 but not 120, which was already
    // passed, so only the second promotion appears.
    makeController(with([](UserProfile& u) { u.points = 170; }));
    engine->forcedVerdict = 2;
    // The result is kept before any message waits for the user, so a window
    // closed meanwhile cannot store the finished game as unfinished.
    std::vector<std::int32_t> pointsWhileShown;
    std::vector<bool> rankedWhileShown;
    // Called each time the view waits on the user, recording the points and the ranked flag at
    // that moment.
    view->whileWaiting = [&] {
        pointsWhileShown.push_back(user().points);
        rankedWhileShown.push_back(state().mode.ranked());
    };
    newGame(kChuJi, true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().dialogLevel, kChuJi);
    EXPECT_EQ(user().points, 200);
    EXPECT_EQ(view->messages, (QStringList{"你取得了胜利!", "祝贺您升到中级!"}));
    // The dialog, then the two messages.
    EXPECT_EQ(pointsWhileShown, (std::vector<std::int32_t>{170, 200, 200}));
    EXPECT_EQ(rankedWhileShown, (std::vector<bool>{false, false, false}));
}

TEST_F(RankedTest, LossesAtGaoJiCostAHundredPointsAndCanGoNegative) {
    makeController(with([](UserProfile& u) { u.points = 300; }));
    // Verdict 1 means a loss. At kGaoJi that costs 100, so 300 becomes 200.
    engine->forcedVerdict = 1;  // the computer's move leaves the player without one
    newGame(kGaoJi, true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view->messages, QStringList{"计算机赢了!"});
    EXPECT_EQ(user().points, 200);

    // An unfinished game at 高级 holds the level even with 40 points.
    makeController(with([](UserProfile& u) {
        u.points = 40;
        u.nextRankedColour = kRed;
        u.savedLevel = kGaoJi;
        u.savedMoves = {saved("h2", "e2")};
    }));
    engine->forcedVerdict = 1;
    // The saved game's level replaces the requested kRuMen even though 40 points open only level
    // 0. The loss takes 40 to -60 and clears the saved game.
    newGame(kRuMen, true);
    EXPECT_EQ(state().dialogLevel, kGaoJi);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(user().points, -60);
    EXPECT_FALSE(user().hasSavedGame());
}

TEST_F(RankedTest, AGameEndedBeforeAnyMoveChangesNothing) {
    // With red as the next colour the player moves first. The computer does not open, so the game
    // ends with no move played.
    const PlayerProfiles start = with([](UserProfile& u) { u.nextRankedColour = kRed; });
    makeController(start);
    newGame(kRuMen, true);
    view->answers = {true};
    controller->FailItemClick();
    EXPECT_EQ(view->chatTexts().contains("革命尚未成功,同志仍需努力"), true);
    EXPECT_EQ(controller->profiles(), start);
    EXPECT_FALSE(state().mode.ranked());
    // The ticks give any deferred notice its chance to appear. None does.
    for (int i = 0; i < 10; ++i) controller->ChessTimerTimer();
    EXPECT_TRUE(view->messages.isEmpty());

    // Nor does the end button: there is nothing to resume.
    newGame(kRuMen, true);
    view->answers = {true};
    controller->EndBtnClick();
    EXPECT_EQ(controller->profiles(), start);
}

TEST_F(RankedTest, ResigningARankedGameCostsItsStake) {
    // The player is black, so the computer opens first. Resigning at kZhongJi costs its 50-point
    // stake, 200 to 150, and flips the next colour to red.
    makeController(with([](UserProfile& u) { u.points = 200; }));
    newGame(kZhongJi, true);
    ASSERT_TRUE(waitIdle());  // the computer opened
    view->answers = {true};
    controller->FailItemClick();
    EXPECT_EQ(user().points, 150);
    EXPECT_EQ(user().nextRankedColour, kRed);
    EXPECT_TRUE(view->messages.isEmpty());  // no promotion, no deferred notice
}

TEST_F(RankedTest, AnAgreedDrawKeepsThePointsAndEndsTheGame) {
    makeController(with([](UserProfile& u) { u.points = 200; }));
    newGame(kZhongJi, true);
    ASSERT_TRUE(waitIdle());
    // The computer agrees from the 20th ply on while its score is low.
    while (state().history.count < 20) {
        const int plies = state().history.count;
        playerMoves();
        ASSERT_TRUE(waitFor([&] { return state().history.count == plies + 2; }));
        ASSERT_TRUE(waitIdle());
    }
    // The scripted engine reports a low last score by default, so agreement here depends only on
    // the ply count.
    controller->DrawItemClick();
    EXPECT_EQ(view->messages, QStringList{"计算机同意言和！"});
    // The points stay the same, but the colour still alternates for the next game.
    EXPECT_EQ(user().points, 200);
    EXPECT_EQ(user().nextRankedColour, kRed);
    EXPECT_EQ(state().sideToMove, kNobody);
    EXPECT_FALSE(state().mode.ranked());
}

TEST_F(RankedTest, FiftyTakeBacksForAllRankedGamesTogether) {
    makeController(with([](UserProfile& u) {
        // The count lives in the profile, so 48 carries into this game and is shown in its
        // notices.
        u.takeBackCount = 48;
        u.nextRankedColour = kRed;
    }));
    newGame(kRuMen, true);
    EXPECT_TRUE(view->chatTexts().contains("已经悔棋48步,最多能悔50步;"));
    playerMoves();
    ASSERT_TRUE(waitIdle());
    // One take-back undoes both the player's move and the computer's reply, so the history returns
    // to 0 and the count rises by one. The chat is replaced by the three lines below.
    controller->RepentBtnClick();
    EXPECT_EQ(state().history.count, 0);
    EXPECT_EQ(user().takeBackCount, 49);
    EXPECT_EQ(view->chatTexts(),
              (QStringList{
                  "段位赛！",
                  "人机对战为积分制，120分到初级,180分到中级，280分到高级，480分可最后和专家对战；",
                  "已经悔棋49步,最多能悔50步;"}));
    EXPECT_TRUE(view->enabled(Control::RepentBtn));

    ASSERT_TRUE(waitIdle());
    playerMoves();
    ASSERT_TRUE(waitIdle());
    controller->RepentBtnClick();
    EXPECT_EQ(user().takeBackCount, 50);
    // Reaching 50 disables the button.
    EXPECT_FALSE(view->enabled(Control::RepentBtn));

    // The 51st is impossible, also by a way that ignores the button.
    ASSERT_TRUE(waitIdle());
    playerMoves();
    ASSERT_TRUE(waitIdle());
    // The handler is called directly despite the disabled button. It changes neither the history
    // nor the count.
    controller->RepentBtnClick();
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(user().takeBackCount, 50);

    // The count carries over to the next ranked game.
    view->answers = {true};
    controller->EndBtnClick();
    newGame(kRuMen, true);
    // The button stays disabled at the start of the next ranked game.
    EXPECT_FALSE(view->enabled(Control::RepentBtn));
}

TEST_F(RankedTest, AGameLeftByClosingIsResumedAtItsLevelAndColour) {
    makeController(with([](UserProfile& u) { u.points = 200; }));
    newGame(kZhongJi, true);
    ASSERT_TRUE(waitIdle());  // the computer opened as red
    playerMoves();
    // Three lines: the computer's opening, the player's move and the reply.
    ASSERT_TRUE(waitFor([&] { return view->moveLines.size() == 3; }));
    ASSERT_TRUE(waitIdle());
    const QStringList lines = view->moveLines;
    const EngineBoard board = state().board;
    // Shutting down stores the unfinished game in the profile. It keeps the three moves and the
    // level, and leaves the colour black and the points unchanged, because no result was counted.
    controller->shutDown();

    const UserProfile& left = controller->profiles().current();
    ASSERT_EQ(left.savedMoves.size(), 3u);
    EXPECT_EQ(left.savedLevel, kZhongJi);
    EXPECT_EQ(left.nextRankedColour, kBlack);
    EXPECT_EQ(left.points, 200);

    // Through chess.dat, as the window does at close and start.
    QTemporaryDir dir;
    // Both paths name the same file, so the save and the load use the one file.
    ChessDatStore store({dir.filePath("chess.dat"), dir.filePath("chess.dat")});
    ASSERT_EQ(store.save(controller->profiles(), controller->settings()), ChessDatSave::kWritten);
    PlayerProfiles loaded;
    InterfaceSettings settings;
    ASSERT_EQ(store.load(loaded, settings), ChessDatLoad::kComplete);
    // droppedGames is passed on, as loadProfiles expects, so any user whose game was dropped while
    // loading gets a notice.
    makeController(loaded, store.droppedGames());

    // The requested kChuJi is replaced by the saved kZhongJi. Only that level is offered while a
    // game is saved.
    newGame(kChuJi, true);  // the dialog offered 中级 only
    EXPECT_EQ(rankedLevels(view->newGameOffers[0].profiles.current()).open,
              (std::array<bool, 5>{0, 0, 1, 0, 0}));
    EXPECT_EQ(state().dialogLevel, kZhongJi);
    EXPECT_EQ(state().limits, kLevelTable[kZhongJi]);
    EXPECT_EQ(state().mySide, kBlack);
    // The replay restores the move lines, the board and the turn exactly. Black is to move, so no
    // search starts.
    EXPECT_EQ(view->moveLines, lines);
    EXPECT_EQ(state().board, board);
    EXPECT_EQ(state().history.count, 3);
    EXPECT_EQ(state().sideToMove, kBlack);  // the player's turn: no search
    EXPECT_EQ(engine->thinks, 0);
    playerMoves();
    ASSERT_TRUE(waitFor([&] { return view->moveLines.size() == 5; }));
    ASSERT_TRUE(waitIdle());

    // The end button keeps it too.
    view->answers = {true};
    controller->EndBtnClick();
    // Ending again stores all five moves, not the three it was resumed with.
    EXPECT_EQ(user().savedMoves.size(), 5u);
    EXPECT_EQ(user().savedLevel, kZhongJi);
}

TEST_F(RankedTest, TheFreeLevelThinksLongerAndCountsNothing) {
    // Level 4 has a zero stake, so a win by forced verdict leaves the 500 points as they are. The
    // colour still alternates, and the free level uses its own limits instead of kLevelTable.
    makeController(with([](UserProfile& u) { u.points = 500; }));
    engine->forcedVerdict = 2;
    newGame(kZiYouJi, true);
    EXPECT_EQ(state().limits, kRankedFreeLevel);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(engine->limits_.hardMs, 120000);
    EXPECT_EQ(user().points, 500);
    EXPECT_EQ(user().nextRankedColour, kRed);
}

TEST_F(RankedTest, AnUnfinishedGameThatCannotBeReplayedIsDroppedWithANotice) {
    PlayerProfiles profiles = with([](UserProfile& u) {
        u.points = 150;
        u.takeBackCount = 3;
        u.savedLevel = kChuJi;
        // h2 to e2 is legal, but the second move fails the replay, so the whole saved game is
        // dropped when loading.
        u.savedMoves = {saved("h2", "e2"), saved("e7", "e5")};  // black moves from an empty square
    });
    profiles.users[3].name = QStringLiteral("老王");
    // User 3 is named in dropped, as the store would report, and gets the same notice as user 0
    // even though its profile here holds no saved moves.
    makeController(profiles, {3});
    EXPECT_EQ(view->chatTexts(), (QStringList{"用户“小明”未下完的段位赛记录有误，已删除;",
                                              "用户“老王”未下完的段位赛记录有误，已删除;"}));
    const UserProfile& kept = controller->profiles().users[0];
    EXPECT_FALSE(kept.hasSavedGame());
    EXPECT_TRUE(kept.savedMoves.empty());
    EXPECT_EQ(kept.name, QStringLiteral("小明"));
    // Only the saved game is removed. The name, points and take-back count stay.
    EXPECT_EQ(kept.points, 150);
    EXPECT_EQ(kept.takeBackCount, 3);
    // The levels are the points' again.
    EXPECT_EQ(rankedLevels(kept).open, (std::array<bool, 5>{1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace tamsel
