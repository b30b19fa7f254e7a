// Setting up a position through the board's menu and by dragging, the
// test at the start, the general drag that gives red to the computer, and
// setup at awkward moments.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <set>
#include <vector>

#include "controllerharness.h"
#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

using test::ControllerHarness;
using test::waitFor;

class SetupTest : public ControllerHarness {
protected:
    void enterSetup() {
        controller->BaiJuClick();
        ASSERT_TRUE(state().mode.setup());
    }
    // Right press on the square, then the piece's item of the menu it opened.
    void place(Square s, PieceKind kind, Colour colour) {
        rightClick(s);
        using Handler = void (GameController::*)();
        static const Handler red[] = {
            &GameController::HongBingClick,  &GameController::HongShiClick,
            &GameController::HongXiangClick, &GameController::HongMaClick,
            &GameController::HongPaoClick,   &GameController::HongCheClick};
        static const Handler black[] = {
            &GameController::HeiBingClick,  &GameController::HeiShiClick,
            &GameController::HeiXiangClick, &GameController::HeiMaClick,
            &GameController::HeiPaoClick,   &GameController::HeiCheClick};
        (controller.get()->*(colour == kRed ? red : black)[kind])();
    }
    void remove(Square s) {
        rightClick(s);
        controller->N9Click();
    }
    bool holds(Square s, PieceKind kind, Colour colour) const {
        return state().board.kinds[s] == kind && state().board.colours[s] == colour;
    }
    int pieces() const {
        int n = 0;
        for (Square s = 0; s < kSquares; ++s) n += state().board.isEmpty(s) ? 0 : 1;
        return n;
    }
    // The squares of the empty setup board on which a lone piece may be put.
    std::set<Square> placeableSquares(PieceKind kind, Colour colour) {
        std::set<Square> squares;
        for (Square s = 0; s < kSquares; ++s) {
            if (!state().board.isEmpty(s)) continue;
            place(s, kind, colour);
            if (!state().board.isEmpty(s)) {
                squares.insert(s);
                remove(s);
            }
        }
        return squares;
    }
};

TEST_F(SetupTest, EnteringWithNoGamePreparesOneAgainstTheComputerWithTheGeneralsAlone) {
    controller->BaiJuClick();
    EXPECT_TRUE(state().mode.setup());
    EXPECT_TRUE(state().setupDone);
    EXPECT_TRUE(state().mode.versusComputer());
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_TRUE(view.panelsShown);
    EXPECT_EQ(view.pictures[Panel::Enemy], Picture::Computer);
    EXPECT_TRUE(view.checked(Control::BlackBtn));
    EXPECT_TRUE(view.checked(Control::Com_Black));
    EXPECT_TRUE(view.checked(Control::ChuJi));
    EXPECT_EQ(state().limits, kLevelTable[kChuJi]);
    EXPECT_TRUE(view.enabled(Control::KaiZhanBtn));
    EXPECT_TRUE(view.enabled(Control::EndBtn));
    EXPECT_TRUE(view.enabled(Control::SetupPieces));

    EXPECT_EQ(pieces(), 2);
    EXPECT_TRUE(holds(4, kGeneral, kBlack));
    EXPECT_TRUE(holds(85, kGeneral, kRed));
    EXPECT_EQ(state().counts.of(kRed, kGeneral), 1);
    EXPECT_EQ(state().counts.of(kBlack, kGeneral), 1);
    EXPECT_EQ(view.board, state().board);
    EXPECT_EQ(view.chatTexts(),
              (QStringList{
                  "处于摆局状态!",
                  "在相应的位置点击右键摆放棋子；棋子可以被去掉;联机对战时要对方同意才能开始摆局.",
                  "将红将走动到对方半边棋盘就是让计算机为红方(同时表示开战)."}));

    // The right press opens the setup menu; 去掉 on a general does nothing.
    remove(4);
    remove(85);
    EXPECT_EQ(view.boardMenus.back(), BoardMenu::Setup);
    EXPECT_EQ(pieces(), 2);
    // Entering again, or while a game runs, changes nothing.
    place(40, kChariot, kRed);
    controller->BaiJuClick();
    EXPECT_EQ(pieces(), 3);
}

TEST_F(SetupTest, PlacingKeepsToTheCountsAndRecountsOnRemoval) {
    enterSetup();
    const struct {
        PieceKind kind;
        Colour colour;
        int limit;
        std::vector<Square> squares;  // more than the limit, all allowed
    } cases[] = {
        {kChariot, kRed, 2, {0, 44, 60}},
        {kHorse, kBlack, 2, {10, 80, 30}},
        {kCannon, kRed, 2, {19, 25, 70}},
        {kElephant, kRed, 2, {47, 51, 63}},
        {kAdvisor, kBlack, 2, {3, 5, 13}},
        {kSoldier, kRed, 5, {45, 47, 49, 51, 53, 0}},
        {kSoldier, kBlack, 5, {27, 29, 31, 33, 35, 89}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " colour " << int(c.colour));
        for (Square s : c.squares) place(s, c.kind, c.colour);
        EXPECT_EQ(state().counts.of(c.colour, c.kind), c.limit);
        EXPECT_TRUE(state().board.isEmpty(c.squares.back())) << "one beyond the limit";
        // One taken away makes room for one more.
        remove(c.squares.front());
        place(c.squares.back(), c.kind, c.colour);
        EXPECT_TRUE(holds(c.squares.back(), c.kind, c.colour));
        EXPECT_EQ(state().counts.of(c.colour, c.kind), c.limit);
        for (Square s : c.squares) remove(s);
        EXPECT_EQ(state().counts.of(c.colour, c.kind), 0);
    }
    // An occupied square takes nothing.
    place(85, kChariot, kRed);
    EXPECT_TRUE(holds(85, kGeneral, kRed));
    EXPECT_EQ(pieces(), 2);
}

TEST_F(SetupTest, ElephantsAdvisorsAndSoldiersStandOnlyWhereTheyMay) {
    enterSetup();
    EXPECT_EQ(placeableSquares(kElephant, kRed), (std::set<Square>{47, 51, 63, 67, 71, 83, 87}));
    EXPECT_EQ(placeableSquares(kAdvisor, kBlack), (std::set<Square>{3, 5, 13, 21, 23}));
    EXPECT_EQ(placeableSquares(kAdvisor, kRed), (std::set<Square>{66, 68, 76, 84, 86}));

    // A red soldier: its home squares on its own side, anywhere across the
    // river, and not on 54 while a soldier stands on 45.
    std::set<Square> soldier = placeableSquares(kSoldier, kRed);
    for (Square s = 0; s < 45; ++s) EXPECT_TRUE(s == 4 || soldier.count(s)) << s;
    EXPECT_TRUE(soldier.count(54));
    EXPECT_FALSE(soldier.count(55));
    EXPECT_FALSE(soldier.count(81));
    place(45, kSoldier, kRed);
    place(54, kSoldier, kRed);
    EXPECT_TRUE(state().board.isEmpty(54));
    remove(45);
    place(45, kSoldier, kBlack);  // a black soldier across the river blocks it too
    place(54, kSoldier, kRed);
    EXPECT_TRUE(state().board.isEmpty(54));
    EXPECT_EQ(state().counts.of(kRed, kSoldier), 0);
}

TEST_F(SetupTest, FullBoardPutsTheInitialPosition) {
    enterSetup();
    place(40, kChariot, kRed);
    controller->N11Click();
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(state().board, initial);
    EXPECT_EQ(state().counts, countPieces(initial));
    EXPECT_EQ(view.board, initial);
    place(40, kCannon, kBlack);  // both cannons stand already
    EXPECT_TRUE(state().board.isEmpty(40));
}

TEST_F(SetupTest, PositionsAreReadFromAndSavedToGameFiles) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto write = [&](const char* name, const std::string& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return file.fileName();
    };
    enterSetup();
    place(40, kHorse, kRed);
    view.files = {folder.filePath("mine.cnc")};
    controller->N10Click();
    QFile saved(folder.filePath("mine.cnc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), boardString(state().board) + "END.140");
    EXPECT_TRUE(state().mode.setup());

    // A finished game's position without red's general is refused.
    EngineBoard noGeneral;
    noGeneral.put(4, kGeneral, kBlack);
    noGeneral.put(40, kChariot, kRed);
    const EngineBoard before = state().board;
    view.files = {write("over.cnc", boardString(noGeneral) + "END.140")};
    controller->BaiJuReadClick();
    EXPECT_EQ(view.messages.back(), "摆局不对,老将不能照面或被捉！");
    EXPECT_EQ(state().board, before);

    // A full position comes with its counts: no third cannon.
    EngineBoard initial;
    initial.setInitial();
    view.files = {write("start.cnc", boardString(initial) + "END.140")};
    controller->BaiJuReadClick();
    EXPECT_EQ(state().board, initial);
    EXPECT_EQ(view.board, initial);
    place(40, kCannon, kRed);
    EXPECT_TRUE(state().board.isEmpty(40));

    // Outside setup neither acts.
    view.answers.push_back(true);
    controller->EndBtnClick();
    const std::size_t dialogs = view.fileChoices.size();
    controller->BaiJuReadClick();
    controller->N10Click();
    EXPECT_EQ(view.fileChoices.size(), dialogs);
}

TEST_F(SetupTest, DraggingMovesAnyPieceWhereItMayStand) {
    enterSetup();
    place(60, kChariot, kBlack);
    place(84, kAdvisor, kRed);
    place(45, kSoldier, kRed);
    const PieceCounts counts = state().counts;

    move(60, 10);  // a chariot anywhere, whatever its colour
    EXPECT_TRUE(holds(10, kChariot, kBlack));
    EXPECT_TRUE(state().board.isEmpty(60));
    move(84, 83);  // an advisor off its squares: refused
    EXPECT_TRUE(holds(84, kAdvisor, kRed));
    EXPECT_FALSE(state().pickedUp);
    move(84, 76);
    EXPECT_TRUE(holds(76, kAdvisor, kRed));
    move(45, 54);  // a soldier to its partner home square
    EXPECT_TRUE(holds(54, kSoldier, kRed));
    move(54, 4);  // onto the other colour's general: refused
    EXPECT_TRUE(holds(54, kSoldier, kRed));
    EXPECT_TRUE(holds(4, kGeneral, kBlack));
    move(85, 84);  // the general within its palace
    EXPECT_TRUE(holds(84, kGeneral, kRed));
    EXPECT_EQ(state().counts, counts);

    // Pressing, moving the mouse and letting go drops the piece too.
    click(10);
    release(20);
    EXPECT_TRUE(holds(20, kChariot, kBlack));
    EXPECT_FALSE(state().pickedUp);
    // Let go on the pressed square: still held, the next press drops it.
    click(20);
    release(20);
    EXPECT_TRUE(state().pickedUp);
    click(30);
    EXPECT_TRUE(holds(30, kChariot, kBlack));
    // Let go on a piece of its own colour: it goes back.
    click(30);
    release(4);
    EXPECT_FALSE(state().pickedUp);
    EXPECT_TRUE(holds(30, kChariot, kBlack));
    EXPECT_EQ(view.board, state().board);
}

TEST_F(SetupTest, StartRefusesFacingGeneralsAndAsksWhoMovesFirst) {
    enterSetup();
    controller->KaiZhanBtnClick();
    EXPECT_EQ(view.messages, QStringList{"摆局不对,老将不能照面或被捉！"});
    EXPECT_TRUE(view.questions.isEmpty());
    EXPECT_TRUE(state().mode.setup());
    EXPECT_FALSE(state().inGame);

    place(40, kHorse, kRed);  // between the generals
    place(9, kChariot, kRed);
    view.answers.push_back(true);  // 红先
    controller->KaiZhanBtnClick();
    EXPECT_EQ(view.questions, QStringList{"请决定哪方先走："});
    EXPECT_FALSE(state().mode.setup());
    EXPECT_TRUE(state().setupDone);
    EXPECT_TRUE(state().inGame);
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.checked(Control::BlackBtn));
    EXPECT_EQ(view.chatTexts(), (QStringList{"摆局结束,红先!", "初级人机对战!"}));
    EXPECT_EQ(state().counts.of(kRed, kChariot), 1);
    EXPECT_EQ(state().startPosition, boardString(state().board));
    EXPECT_EQ(engine.thinks, 0);

    // The game runs from the set-up position; the board menu is the game's.
    rightClick(30);
    EXPECT_EQ(view.boardMenus.back(), BoardMenu::Handicap);
    move(9, 18);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().history.count, 2);
    EXPECT_TRUE(view.moveLines[0].startsWith("1 红:"));
    EXPECT_EQ(state().sideToMove, kRed);
}

TEST_F(SetupTest, BlackFirstGivesThePlayerBlackFromTheTop) {
    enterSetup();
    place(40, kHorse, kRed);
    place(9, kChariot, kBlack);
    view.answers.push_back(false);  // 黑先
    controller->KaiZhanBtnClick();
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_EQ(state().sideToMove, kBlack);
    EXPECT_EQ(state().shownTransform, kIdentity);
    EXPECT_TRUE(view.checked(Control::RedBtn));
    EXPECT_FALSE(view.checked(Control::BlackBtn));
    EXPECT_TRUE(view.myPanelUpper);
    EXPECT_EQ(engine.thinks, 0);

    move(9, 10);
    ASSERT_TRUE(waitIdle());
    // The first line is red's number even though black moved.
    ASSERT_EQ(view.moveLines.size(), 2);
    EXPECT_TRUE(view.moveLines[0].startsWith("1 红:"));
    EXPECT_EQ(engine.thinks, 1);
    EXPECT_EQ(state().sideToMove, kBlack);
}

TEST_F(SetupTest, BlackFirstIsRefusedWhileRedsGeneralIsAttacked) {
    enterSetup();
    place(40, kHorse, kRed);
    place(84, kChariot, kBlack);  // beside the red general
    view.answers.push_back(false);
    controller->KaiZhanBtnClick();
    EXPECT_EQ(view.messages, QStringList{"摆局不对,老将不能照面或被捉！"});
    EXPECT_TRUE(state().mode.setup());
    EXPECT_FALSE(state().inGame);
    // With red to move the check is red's to answer.
    view.answers.push_back(true);
    controller->KaiZhanBtnClick();
    EXPECT_TRUE(state().inGame);
    EXPECT_EQ(state().sideToMove, kRed);
}

TEST_F(SetupTest, DraggingTheRedGeneralAcrossTheRiverGivesRedToTheComputer) {
    enterSetup();
    // Facing generals: refused, nothing moves.
    move(85, 13);
    EXPECT_EQ(view.messages, QStringList{"摆局不对,老将不能照面或被捉！"});
    EXPECT_TRUE(state().mode.setup());
    EXPECT_TRUE(holds(85, kGeneral, kRed));
    EXPECT_EQ(engine.thinks, 0);

    place(40, kHorse, kRed);
    place(58, kCannon, kBlack);
    const EngineBoard before = state().board;
    engine.gateThinks = true;
    move(85, 13);
    EXPECT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.questions.isEmpty());
    EXPECT_FALSE(state().mode.setup());
    EXPECT_TRUE(state().inGame);
    // The board is turned, the general did not move: black stands below.
    EXPECT_EQ(state().shownTransform, kHalfTurn);
    EngineBoard turned = before;
    transformBoard(turned, kHalfTurn);
    EXPECT_EQ(state().board, turned);
    EXPECT_EQ(view.board, turned);
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.checked(Control::RedBtn));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    EXPECT_EQ(engine.thinks, 1);
    engine.release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().history.count, 1);
    EXPECT_EQ(state().sideToMove, kBlack);
    // The game's start position is the set-up one, as it is shown.
    EXPECT_EQ(state().startPosition, boardString(turned));
}

TEST_F(SetupTest, EndButtonLeavesSetup) {
    enterSetup();
    place(40, kHorse, kRed);
    view.answers.push_back(true);  // 真的!
    controller->EndBtnClick();
    EXPECT_FALSE(state().mode.setup());
    EXPECT_FALSE(state().setupDone);
    EXPECT_FALSE(state().startEnabled);
    EXPECT_TRUE(view.enabled(Control::BaiJu));
    // No board menu without a game, and the setup items act no more.
    const std::size_t menus = view.boardMenus.size();
    rightClick(40);
    EXPECT_EQ(view.boardMenus.size(), menus);
    controller->HongCheClick();
    controller->N11Click();
    EXPECT_TRUE(state().board.isEmpty(40));
}

TEST_F(SetupTest, SetupInAPreparedGameBeginsAtOnce) {
    prepareGameAgainstComputer();
    const int questionsBefore = view.questions.size();
    controller->BaiJuClick();
    EXPECT_TRUE(state().mode.setup());
    EXPECT_EQ(pieces(), 2);
    EXPECT_EQ(view.questions.size(), questionsBefore);
    EXPECT_TRUE(view.enabled(Control::KaiZhanBtn));
}

// Setup is not for a game that runs, and waits for a search that was given
// up to end before the game can start from the position.
TEST_F(SetupTest, SetupAtAwkwardMoments) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(makeSquare(7, 7), makeSquare(7, 4));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    controller->BaiJuClick();  // in a game: refused
    EXPECT_FALSE(state().mode.setup());
    EXPECT_EQ(state().history.count, 1);

    // Resigning gives the search up; setup may begin while it winds down,
    // once the resignation's end (stored for the timer) has been carried
    // out: it would otherwise clear the set-up board afterwards.
    view.answers.push_back(true);
    controller->FailItemClick();
    controller->BaiJuClick();
    EXPECT_TRUE(state().mode.setup());
    EXPECT_EQ(view.messages, QStringList{"自己失败了，继续努力！"});
    place(40, kHorse, kRed);
    move(85, 13);  // the start would be refused: nothing happens yet
    EXPECT_TRUE(state().mode.setup());
    EXPECT_EQ(state().shownTransform, kIdentity);
    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitIdle());
    // The abandoned result never lands on the set-up board.
    EXPECT_EQ(pieces(), 3);
    EXPECT_EQ(state().history.count, 0);
    controller->ChessTimerTimer();
    EXPECT_EQ(pieces(), 3);

    move(85, 13);
    EXPECT_FALSE(state().mode.setup());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().history.count, 1);
    EXPECT_EQ(engine.maxRunning, 1);
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

class FenClipboard : public test::ControllerHarness {};

TEST_F(FenClipboard, CopiedPositionIsTheShownOneAsFen) {
    controller->DirectFightClick();
    controller->CopyFenClick();
    EXPECT_EQ(view.clipboard.toStdString(), kInitialFen);
}

TEST_F(FenClipboard, PastedPositionIsPlayedFromAfterTheStartAsksWhoMoves) {
    // The question offers first the side the FEN gave: 黑先 here.
    view.clipboard = "3k5/9/9/9/9/9/9/9/4A4/3AK4 b - - 0 1";
    controller->PasteFenClick();
    ASSERT_TRUE(state().mode.setup());
    view.answers.push_back(true);  // 黑先
    controller->KaiZhanBtnClick();
    EXPECT_FALSE(state().mode.setup());
    EXPECT_EQ(state().sideToMove, kBlack);
}

TEST_F(FenClipboard, PastedPositionStartsInSetupOrIsRefusedSayingWhy) {
    const struct {
        const char* fen;
        bool accepted;
    } cases[] = {
        {"3k5/9/9/9/9/9/9/9/4A4/3AK4 w - - 0 1", true},
        {"3k5/9/9/9/9/9/9/9/4A4/3AK4 b - - 0 1", true},
        {"4k4/9/9/9/9/9/9/9/9/4K4 w - - 0 1", false},     // generals face each other
        {"3k5/9/9/9/9/9/9/9/RRR6/4K4 w - - 0 1", false},  // a third chariot
        {"3k5/9/9/9/9/9/9/1B7/9/4K4 w - - 0 1", false},   // an elephant off its points
        {"3k5/9/9/9/9/9/P8/P8/9/4K4 w - - 0 1", false},   // a soldier behind its line
        {"3k5/9/9/9/9/9/9/9/9/4K4", true},                // no side: red
        {"not a position", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        view.messages.clear();
        view.clipboard = QString::fromUtf8(c.fen);
        const EngineBoard before = state().board;
        controller->PasteFenClick();
        if (c.accepted) {
            EXPECT_TRUE(state().mode.setup());
            EXPECT_TRUE(view.messages.isEmpty());
            EngineBoard expected;
            Colour side;
            ASSERT_TRUE(parseFen(c.fen, expected, side));
            EXPECT_EQ(state().board, expected);
        } else {
            ASSERT_EQ(view.messages.size(), 1);
            EXPECT_TRUE(view.messages[0].startsWith("粘贴的局面不能摆:\n"));
            // The reason is the program's own Chinese, never the parser's English.
            EXPECT_FALSE(view.messages[0].contains(QRegularExpression("[a-z]")))
                << view.messages[0].toStdString();
            EXPECT_EQ(state().board, before);
        }
    }
}

}  // namespace
}  // namespace tamsel
