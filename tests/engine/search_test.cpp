#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

constexpr std::size_t kSmallTable = 1 << 16;
// Red is a chariot up with no mate in sight.
constexpr const char* kChariotUp = "3aka3/9/9/9/9/9/9/9/9/R2K5 w - - 0 1";

int moveValue(const char* text) {
    Square from, to;
    EXPECT_TRUE(parseCoordinateMove(text, from, to)) << text;
    return from * 100 + to;
}

// An engine searching to a fixed depth with a clock that never moves, so
// every result is the same on every machine.
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(kSmallTable);
        engine->useBook = false;
        engine->HardTimeMs = 1'000'000;
        engine->SoftTimeMs = 1'000'000;
        engine->LevelCode = -1;
        engine->setTickSource([this] { return ticks; });
        engine->setIterationObserver([this](const IterationReport& r) {
            depths.push_back(r.depth);
            scores.push_back(r.score);
        });
    }
    Colour load(const std::string& fen) {
        Colour side;
        EXPECT_TRUE(parseFen(fen, engine->searchBoard(), side)) << fen;
        history = std::make_unique<GameHistory>();
        return side;
    }
    void think(Colour side, int maxDepth) {
        depths.clear();
        scores.clear();
        engine->MaxDepth = maxDepth;
        engine->stopSearch = false;
        engine->thinkState = kThinking;
        const EngineBoard before = engine->searchBoard();
        engine->think(side, *history);
        EXPECT_EQ(engine->searchBoard(), before) << "the search must leave the board as it was";
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameHistory> history = std::make_unique<GameHistory>();
    std::int64_t ticks = 0;
    std::vector<int> depths, scores;
};

TEST_F(SearchTest, MateInOneAtDepthOne) {
    const Colour side = load("3k5/1R7/9/9/9/9/9/9/R8/4K4 w - - 0 1");
    think(side, 10);
    EXPECT_EQ(depths, std::vector<int>{1});
    EXPECT_EQ(scores, std::vector<int>{19999});
    EXPECT_EQ(engine->searchVerdict, kVerdictMates);
    EXPECT_EQ(engine->engineMove, moveValue("a1d1"));
}

TEST_F(SearchTest, NoLegalMove) {
    // Black is mated.
    const Colour side = load("3R1k3/1R7/9/9/9/9/9/9/9/4K4 b - - 0 1");
    think(side, 10);
    EXPECT_EQ(depths, std::vector<int>{1});
    EXPECT_EQ(scores, std::vector<int>{-20000});
    EXPECT_EQ(engine->searchVerdict, kVerdictNoMove);
    EXPECT_EQ(engine->engineMove, 0);
    EXPECT_EQ(engine->DisplayLine.size(), 0);
}

TEST_F(SearchTest, ThirdRepetitionOnThePathStopsAtOnce) {
    Colour side = load(std::string(kInitialFen));
    EngineBoard board = engine->searchBoard();
    for (int round = 0; round < 3; ++round) {
        for (const char* text : {"b0c2", "b9c7", "c2b0", "c7b9"}) {
            Square from, to;
            ASSERT_TRUE(parseCoordinateMove(text, from, to));
            ASSERT_TRUE(playMove(board, *history, from, to));
        }
    }
    engine->searchBoard() = board;
    think(side, 6);
    EXPECT_EQ(engine->searchVerdict, kVerdictRepetition);
    EXPECT_EQ(engine->engineMove, 0);
    EXPECT_EQ(engine->nodes(), 0u);

    // Twice before is not yet a third time.
    history->count -= 4;
    think(side, 2);
    EXPECT_EQ(engine->searchVerdict, kVerdictNone);
    EXPECT_GT(engine->engineMove, 0);
}

TEST_F(SearchTest, ASingleLegalMoveStopsAfterDepthThree) {
    // f0-e0 would face the black general: f0-f1 is red's only move.
    const Colour side = load("4k4/9/9/9/9/9/9/9/9/5K3 w - - 0 1");
    think(side, 10);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine->engineMove, moveValue("f0f1"));
    EXPECT_TRUE(engine->stopSearch);
}

// Mates whose first move is quiet or a check, confirmed by fairy-stockfish.
struct MateCase {
    const char* fen;
    int moves;
};

class MateTest : public SearchTest, public ::testing::WithParamInterface<MateCase> {};

TEST_P(MateTest, FoundAtTheFullWidthDepth) {
    const MateCase& c = GetParam();
    const Colour side = load(c.fen);
    ASSERT_FALSE(colourInCheck(engine->searchBoard(), opponent(side)));
    const EngineBoard start = engine->searchBoard();
    think(side, 2 * c.moves - 1);
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.back(), 20001 - 2 * c.moves);
    ASSERT_GT(engine->engineMove, 0);

    // The move found mates: after it, no defence lasts longer.
    engine->searchBoard() = start;
    ASSERT_TRUE(playMove(engine->searchBoard(), *history, engine->engineMove / 100,
                         engine->engineMove % 100));
    if (c.moves == 1) {
        MoveList replies;
        generateLegalMoves(engine->searchBoard(), *history, opponent(side), replies);
        EXPECT_EQ(replies.count, 0);
    } else {
        engine->MaxDepth = 2 * c.moves - 2;
        engine->thinkState = kThinking;
        engine->think(opponent(side), *history);
        EXPECT_LE(engine->lastIterationScore(), -(20001 - 2 * c.moves + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Search, MateTest,
    ::testing::Values(MateCase{"3k5/9/9/9/9/9/9/9/R8/1R2K4 w - - 0 1", 1},
                      MateCase{"3a5/9/3k5/9/8N/4R4/4c1C2/9/4K4/1p7 w - - 0 1", 2},
                      MateCase{"5k3/3P3R1/9/1nP6/9/9/9/p8/9/4K4 w - - 0 1", 2},
                      MateCase{"4k1P2/4a3c/3a5/2R6/9/9/6C2/5K3/9/3p5 w - - 0 1", 3},
                      MateCase{"5a1r1/9/3a1k3/9/9/6P2/9/1C1RK4/9/p8 w - - 0 1", 3}));

TEST_F(SearchTest, DepthLimitedSearchesAreRepeatable) {
    const Colour side = load(std::string(kInitialFen));
    think(side, 4);
    const int move = engine->engineMove;
    const std::uint64_t nodes = engine->nodes() + engine->quiescenceNodes();
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_GT(move, 0);
    EXPECT_EQ(engine->DisplayLine.size(), 4);
    EXPECT_EQ(engineMoveOf(engine->DisplayLine.at(0)), move);

    // A fresh engine repeats the search exactly.
    engine = std::make_unique<Engine>(kSmallTable);
    SetUp();
    load(std::string(kInitialFen));
    think(side, 4);
    EXPECT_EQ(engine->engineMove, move);
    EXPECT_EQ(engine->nodes() + engine->quiescenceNodes(), nodes);

    // The same engine keeps the table's moves, which only reorder the search.
    think(side, 4);
    EXPECT_GT(engine->engineMove, 0);
}

TEST_F(SearchTest, StopRequestedBeforeTheFirstIterationGivesNoMove) {
    const Colour side = load(std::string(kInitialFen));
    engine->MaxDepth = 8;
    engine->thinkState = kThinking;
    engine->stopSearch = true;
    engine->think(side, *history);
    EXPECT_EQ(engine->engineMove, 0);
    EXPECT_EQ(engine->completedDepth(), 0);
}

TEST_F(SearchTest, HardTimeLimitStopsWithTheLastCompletedIteration) {
    const Colour side = load(std::string(kInitialFen));
    engine->HardTimeMs = 1000;
    engine->LevelCode = 0;
    // Each reading of the clock is 10 ms later.
    engine->setTickSource([this] { return ticks += 10; });
    think(side, 30);
    EXPECT_GE(engine->completedDepth(), 1);
    EXPECT_LT(engine->completedDepth(), 30);
    EXPECT_GT(engine->engineMove, 0);
    EXPECT_EQ(engineMoveOf(engine->DisplayLine.at(0)), engine->engineMove);
}

TEST_F(SearchTest, SoftLimitStopsBetweenIterationsFromTheLevelsDepth) {
    const Colour side = load(std::string(kInitialFen));
    // 入门: level 0, soft 500, hard 5000. Each iteration's end reads the clock.
    engine->LevelCode = 0;
    engine->SoftTimeMs = 500;
    engine->HardTimeMs = 5000;
    engine->setIterationObserver([this](const IterationReport& r) {
        depths.push_back(r.depth);
        ticks += 200;
    });
    think(side, 30);
    // Depth 5 is the first that may stop on the soft limit: 1000 ms used by then.
    EXPECT_EQ(depths.back(), 5);
}

TEST_F(SearchTest, PonderingIgnoresTheClockUntilItBecomesAThink) {
    const Colour side = load(std::string(kInitialFen));
    engine->HardTimeMs = 10;
    engine->LevelCode = 0;
    engine->setTickSource([this] { return ticks += 1000; });
    engine->MaxDepth = 4;
    engine->thinkState = kPondering;
    engine->predictedReply = makeSearchMove(parseSquareName("h2"), parseSquareName("e2"));
    engine->ponder(side, *history);
    EXPECT_EQ(engine->completedDepth(), 4);
    // The computer plays black after the assumed h2e2.
    const int move = engine->engineMove;
    ASSERT_GT(move, 0);
    EXPECT_EQ(engine->searchBoard().colours[move / 100], kBlack);
    EXPECT_EQ(engine->position().pathLength, 1);
    EXPECT_FALSE(engine->searchBoard().isEmpty(parseSquareName("e2")));

    // No reply assumed: nothing to do.
    load(std::string(kInitialFen));
    engine->predictedReply = 0x8000;
    engine->ponder(side, *history);
    EXPECT_EQ(engine->engineMove, -1);
}

TEST_F(SearchTest, NodeLimit) {
    const Colour side = load(std::string(kInitialFen));
    engine->nodeLimit = 5000;
    think(side, 30);
    EXPECT_LT(engine->completedDepth(), 30);
    EXPECT_GE(engine->nodes() + engine->quiescenceNodes(), 5000u);
    EXPECT_GT(engine->engineMove, 0);
}

// Chariots everywhere: one capture sequence runs to millions of quiescence
// nodes, and extensions keep the depth of checking lines from falling.
constexpr const char* kChariotMelee =
    "3k5/9/r1R1r1R1r/1R1r1R1r1/r1R1r1R1r/1R1r1R1r1/r1R1r1R1r/9/9/5K3 w - - 0 1";
// Black's general in the open: at depth 6 checks and mate threats extend
// lines to the ply limit.
constexpr const char* kOpenGeneral =
    "2bakab2/n5c2/r5n1r/p3p3p/4P1P2/3R4P/P1P6/1CN1C4/4A4/R1B1KAB2 b - - 0 1";

// Every way a search is told to end ends it within a clock reading's worth
// of nodes, wherever the search happens to be.
struct LimitCase {
    const char* name;
    const char* fen;
    ::tamsel::EvalStyle style;
    int maxDepth;
    std::int8_t levelCode;
    std::int64_t softMs, hardMs;
    std::uint64_t nodeLimit;
    int stopAtReading;  // the clock reading at which the stop request comes; 0 never
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class SearchLimitTest : public SearchTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SearchLimitTest, EndsWithinAClockReadingsWorthOfNodes) {
    // Between two readings of the clock the search visits at most this many
    // interior and this many quiescence nodes.
    constexpr std::uint64_t kBetweenReadings = 2 * 2048;
    const LimitCase& c = GetParam();
    const Colour side = load(c.fen);
    engine->EvalStyle = c.style;
    engine->LevelCode = c.levelCode;
    engine->SoftTimeMs = c.softMs;
    engine->HardTimeMs = c.hardMs;
    engine->nodeLimit = c.nodeLimit;
    int readings = 0;
    std::uint64_t nodesAtStop = 0;
    // Each reading of the clock is a millisecond later.
    engine->setTickSource([&] {
        if (++readings == c.stopAtReading) {
            engine->stopSearch = true;
            nodesAtStop = engine->nodes() + engine->quiescenceNodes();
        }
        return ticks += 1;
    });
    think(side, c.maxDepth);
    const std::uint64_t nodes = engine->nodes() + engine->quiescenceNodes();
    EXPECT_LT(engine->completedDepth(), c.maxDepth);
    if (c.stopAtReading > 0) {
        EXPECT_GE(readings, c.stopAtReading);
        EXPECT_LE(nodes - nodesAtStop, 64u) << "nodes searched after the stop request";
    }
    if (c.nodeLimit > 0) {
        EXPECT_LE(nodes, c.nodeLimit + kBetweenReadings);
    }
    if (c.hardMs < 1'000'000) {
        EXPECT_LE(nodes, static_cast<std::uint64_t>(c.hardMs + 2) * kBetweenReadings);
    }
    // Whatever ended it, the move of the last completed iteration stands.
    if (engine->completedDepth() > 0) {
        EXPECT_GT(engine->engineMove, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SearchLimitTest,
    ::testing::Values(
        LimitCase{"MeleeStop", kChariotMelee, EvalStyle::Complex, 50, -1, 1'000'000, 1'000'000, 0,
                  40},
        LimitCase{"MeleeMovetime", kChariotMelee, EvalStyle::Complex, 50, 0, 100, 100, 0, 0},
        LimitCase{"MeleeNodes", kChariotMelee, EvalStyle::Complex, 50, -1, 1'000'000, 1'000'000,
                  20'000, 0},
        // The program's free level at a fixed depth: soft 1 s, hard 600 s.
        LimitCase{"MeleeFreeLevelDepthStop", kChariotMelee, EvalStyle::Complex, 50, 1, 1000,
                  600'000, 0, 40},
        LimitCase{"OpenGeneralStop", kOpenGeneral, EvalStyle::Simple, 6, -1, 1'000'000, 1'000'000,
                  0, 200},
        LimitCase{"OpenGeneralFreeLevelDepthStop", kOpenGeneral, EvalStyle::Simple, 50, 1, 1000,
                  600'000, 0, 200},
        LimitCase{"OpenGeneralNodes", kOpenGeneral, EvalStyle::Simple, 6, -1, 1'000'000,
                  1'000'000, 100'000, 0}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Moves a front end's rules forbid are neither searched nor taken from the book.
TEST_F(SearchTest, ExcludedRootMovesAreNeverChosen) {
    const Colour side = load("3k5/1R7/9/9/9/9/9/9/R8/4K4 w - - 0 1");
    engine->excludedRootMoves = {moveValue("a1d1")};
    think(side, 3);
    EXPECT_GT(engine->engineMove, 0);
    EXPECT_NE(engine->engineMove, moveValue("a1d1"));

    EngineBoard start;
    start.setInitial();
    engine->useBook = true;
    engine->book().assign({{positionHash(start, 0), 7067, 1, 0}});
    engine->excludedRootMoves = {7067, 6467};  // h2e2 and its mirror b2e2
    load(std::string(kInitialFen));
    think(kRed, 1);
    EXPECT_EQ(depths, std::vector<int>{1}) << "the book's only moves are excluded: a search";
    EXPECT_NE(engine->engineMove, 7067);
    EXPECT_NE(engine->engineMove, 6467);
}

TEST_F(SearchTest, LongQuietRunsScoreZeroAtTheRoot) {
    // Red is a chariot up, but 101 plies have passed without a capture.
    const Colour side = load(kChariotUp);
    think(side, 2);
    EXPECT_GT(scores.back(), 50);
    history->count = 101;
    for (int i = 0; i < 101; ++i) {
        history->records[i] = HistoryRecord{};
        history->records[i].hash = 5000 + i;
        history->records[i].quietRun = static_cast<std::int16_t>(i + 1);
    }
    engine->MaxDepth = 2;
    engine->thinkState = kThinking;
    engine->think(side, *history);
    EXPECT_EQ(engine->lastIterationScore(), 0);
}

TEST_F(SearchTest, LastScoreLowWhenThinking) {
    Colour side = load(kChariotUp);
    think(side, 2);
    EXPECT_FALSE(engine->lastScoreLow);
    side = load("3aka3/9/9/9/9/9/9/9/9/r2K5 w - - 0 1");
    think(side, 2);
    EXPECT_TRUE(engine->lastScoreLow);
}

class BookSearchTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        engine->useBook = true;
        EngineBoard start;
        start.setInitial();
        // h2e2 is in the book for the start position.
        engine->book().assign({{positionHash(start, 0), 7067, 1, 0}});
    }
};

TEST_F(BookSearchTest, BookMoveSkipsTheSearch) {
    const Colour side = load(std::string(kInitialFen));
    think(side, 4);
    EXPECT_TRUE(engine->engineMove == 7067 || engine->engineMove == 6467);  // or its mirror
    EXPECT_TRUE(depths.empty());
    EXPECT_EQ(engine->DisplayLine.size(), 0);
}

TEST_F(BookSearchTest, NoBookMoveOrAnEmptyBookSearches) {
    Colour side = load(kChariotUp);
    think(side, 2);
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    engine->book().assign({});
    side = load(std::string(kInitialFen));
    think(side, 2);
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
}

TEST_F(BookSearchTest, AnImpossibleBookMoveIsIgnored) {
    EngineBoard start;
    start.setInitial();
    engine->book().assign({{positionHash(start, 0), 4049, 1, 0}});  // e5 to e4: empty squares
    const Colour side = load(std::string(kInitialFen));
    think(side, 2);
    EXPECT_EQ(depths, (std::vector<int>{1, 2}));
    EXPECT_NE(engine->engineMove, 4049);
}

}  // namespace
}  // namespace tamsel
