// A whole game against the real engine at 入门级, played through the board's
// click handler by pixel positions, with the computer's replies arriving on
// this (the user-interface) thread while timer ticks and clicks keep being
// handled during its searches. The searches are bounded by depth on a clock
// that never moves, so the game is the same on every run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "engine/engine.h"
#include "game/players/engineadapter.h"
#include "game/gamecontroller.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"
#include "scriptedview.h"
#include "../support/eventwait.h"

namespace tamsel {
namespace {

using test::waitFor;

TEST(WholeGame, EntryLevelGameThroughTheClickHandler) {
    Engine engine(1 << 16);
    engine.setTickSource([] { return std::int64_t{0}; });
    EngineAdapter adapter(engine);
    test::ScriptedView view;
    GameController controller(view, adapter);
    const GameState& s = controller.state();
    controller.setRealTimer(false);
    controller.startUp();
    controller.DirectFightClick();
    controller.RuMenClick();
    ASSERT_EQ(s.limits.levelCode, 0);
    ASSERT_EQ(s.limits.softMs, 500);
    controller.setMaxDepth(3);
    view.defaultAnswer = false;  // no new game at the end: the board freezes

    auto click = [&](Square canonical) {
        controller.ChessImageMouseDown(MouseButton::Left,
                                       transformSquare(canonical, s.shownTransform));
    };

    // Ticks of the clock timer and presses on the board while the computer
    // thinks: both must be handled before the search ends.
    int ticksDuringSearch = 0;
    int pressesDuringSearch = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (s.computerIdle) return;
        controller.ChessTimerTimer();
        ++ticksDuringSearch;
        if (ticksDuringSearch % 7 == 0) {
            click(0);  // a black chariot corner: ignored while the computer thinks
            ++pressesDuringSearch;
            EXPECT_FALSE(s.pickedUp);
        }
    });
    ticker.start(0);

    int humanMoves = 0;
    std::uint32_t seed = 2024;
    while (s.sideToMove != kNobody && humanMoves < 250) {
        ASSERT_TRUE(waitFor([&] {
            return s.sideToMove == kNobody || (s.computerIdle && s.sideToMove == s.mySide);
        }));
        if (s.sideToMove == kNobody) break;
        // The human plays a legal move drawn from a fixed sequence of numbers.
        EngineBoard canonical = s.board;
        transformBoard(canonical, s.shownTransform);
        MoveList list;
        generateLegalMoves(canonical, s.history, s.mySide, list);
        ASSERT_GT(list.count, 0);
        const int before = s.history.count;
        seed = seed * 1103515245u + 12345u;
        const MoveListEntry& m = list.moves[(seed >> 16) % list.count];
        click(m.origin);
        click(m.destination);
        ASSERT_EQ(s.history.count, before + 1);
        ++humanMoves;
    }
    ticker.stop();
    ASSERT_TRUE(waitFor([&] { return s.computerIdle && !controller.searchRunning(); }));

    // The game ended by one of the automatic ends, and the player declined
    // another game.
    ASSERT_EQ(view.questions.size(), 1);
    EXPECT_EQ(view.questions[0], "计算机赢了!再来一局？");
    EXPECT_EQ(s.sideToMove, kNobody);
    EXPECT_GT(humanMoves, 3);

    // Every line of the move list: the ply number, " 红:" or " 黑:", the text.
    ASSERT_EQ(view.moveLines.size(), s.history.count);
    for (int i = 0; i < view.moveLines.size(); ++i) {
        const QString prefix = QString::number(i + 1) + (i % 2 == 0 ? " 红:" : " 黑:");
        EXPECT_TRUE(view.moveLines[i].startsWith(prefix)) << view.moveLines[i].toStdString();
        EXPECT_GT(view.moveLines[i].size(), prefix.size() + 3);
    }
    // The computer's moves were shown on this thread.
    for (QThread* thread : view.animationThreads) EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_GT(ticksDuringSearch, 0);
    EXPECT_GT(pressesDuringSearch, 0);
    std::printf("%d plies, %d ticks and %d presses during searches\n", int(s.history.count), ticksDuringSearch, pressesDuringSearch);
}

}  // namespace
}  // namespace tamsel
