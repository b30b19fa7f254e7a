#include "rules/movegen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rules/boardtransform.h"
#include "rules/fen.h"

namespace tamsel {
namespace {

EngineBoard fromFen(const std::string& fen, Colour* side = nullptr) {
    EngineBoard board;
    Colour s;
    EXPECT_TRUE(parseFen(fen, board, s)) << fen;
    if (side) *side = s;
    return board;
}

std::vector<std::pair<int, int>> movesOf(EngineBoard& board, Colour colour,
                                         const GameHistory& history = GameHistory()) {
    MoveList list;
    generateLegalMoves(board, history, colour, list);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < list.count; ++i) out.emplace_back(list.moves[i].origin, list.moves[i].destination);
    return out;
}

TEST(MoveGeneration, InitialRedListInGenerationOrder) {
    EngineBoard board;
    board.setInitial();
    const EngineBoard before = board;
    const auto moves = movesOf(board, kRed);
    ASSERT_EQ(moves.size(), 44u);
    const std::vector<std::pair<int, int>> head = {
        {54, 45}, {56, 47}, {58, 49}, {60, 51}, {62, 53}, {64, 63}, {64, 65}, {64, 66},
        {64, 67}, {64, 68}, {64, 69}, {64, 55}, {64, 46}, {64, 37}, {64, 28}, {64, 1},
        {64, 73}, {70, 69}};
    EXPECT_EQ(std::vector(moves.begin(), moves.begin() + head.size()), head);
    EXPECT_EQ(movesOf(board, kBlack).size(), 44u);
    EXPECT_EQ(board, before);
}

TEST(MoveGeneration, PieceRules) {
    struct Case {
        const char* what;
        const char* fen;
        int origin;
        std::vector<int> destinations;
    } cases[] = {
        {"horse legs blocked by own and enemy pieces", "3k5/9/9/9/9/9/9/9/6p2/4K1NR1 w", 87,
         {76}},
        {"horse leg blocked by an enemy piece", "3k5/9/9/9/9/9/9/6p2/6N2/4K4 w", 78,
         {71, 67, 89}},
        {"elephant eye blocked", "3k5/9/9/9/9/9/9/9/3p5/2B1K4 w", 83, {63}},
        {"elephant never crosses the river", "3k5/9/9/9/9/2B6/9/9/9/4K4 w", 47, {63, 67}},
        {"advisor keeps to its five points", "4k4/9/9/9/9/9/9/9/4A4/3K5 w", 76,
         {68, 66, 86}},
        {"general keeps to its palace", "3k5/9/9/9/9/9/9/5K3/9/9 w", 68, {67, 77}},
        {"soldier before the river goes straight", "4k4/9/9/9/9/9/6P2/9/9/3K5 w", 60, {51}},
        {"soldier across the river moves sideways", "4k4/9/9/9/2P6/9/9/9/9/3K5 w", 38,
         {39, 37, 29}},
        {"cannon captures over one screen only", "4k4/9/9/9/9/9/9/9/p1pC2P1p/3K5 w", 75,
         {72, 76, 77, 80, 66, 57, 48, 39, 30, 21, 12, 3}},
        {"flying general pins", "4k4/9/9/9/9/9/9/9/4R4/4K4 w", 76,
         {67, 58, 49, 40, 31, 22, 13, 4}},
    };
    for (const Case& c : cases) {
        Colour side;
        EngineBoard board = fromFen(c.fen, &side);
        std::vector<int> got;
        for (auto [o, d] : movesOf(board, side))
            if (o == c.origin) got.push_back(d);
        EXPECT_EQ(got, c.destinations) << c.what;
    }
}

TEST(MoveGeneration, FacingGeneralsLeaveTwoMoves) {
    EngineBoard board;
    board.put(4, kGeneral, kBlack);
    board.put(85, kGeneral, kRed);
    const std::vector<std::pair<int, int>> expected = {{85, 84}, {85, 86}};
    EXPECT_EQ(movesOf(board, kRed), expected);
}

TEST(MoveGeneration, AttackedTest) {
    struct Case {
        const char* what;
        const char* fen;
        Colour colour;
        bool inCheck;
    } cases[] = {
        {"chariot on the file", "4k4/9/9/9/9/9/9/9/4r4/3K5 w", kRed, false},
        {"chariot on the rank", "4k4/9/9/9/9/9/9/9/9/r2K5 w", kRed, true},
        {"cannon with screen", "4k4/9/9/9/4c4/9/4P4/9/9/4K4 w", kRed, true},
        {"cannon without screen", "4k4/9/9/9/4c4/9/9/9/9/4K4 w", kRed, false},
        {"cannon with two screens", "4k4/9/9/9/4c4/4p4/4P4/9/9/4K4 w", kRed, false},
        {"horse with free leg", "3k5/9/9/9/9/9/9/5n3/9/4K4 w", kRed, true},
        {"horse with blocked leg", "3k5/9/9/9/9/9/9/5n3/5P3/4K4 w", kRed, false},
        {"soldier beside", "3k5/9/9/9/9/9/9/9/9/3pK4 w", kRed, true},
        {"soldier in front", "4k4/9/9/9/9/9/9/9/4p4/4K4 w", kRed, true},
        {"red soldier above the black general", "9/4P4/4k4/9/9/9/9/9/9/3K5 b", kBlack, false},
        {"red soldier below the black general", "4k4/4P4/9/9/9/9/9/9/9/3K5 b", kBlack, true},
        {"generals facing", "4k4/9/9/9/9/9/9/9/9/4K4 w", kRed, true},
        {"generals screened", "4k4/9/9/9/4p4/9/9/9/9/4K4 w", kRed, false},
    };
    for (const Case& c : cases) {
        EngineBoard board = fromFen(c.fen);
        EXPECT_EQ(colourInCheck(board, c.colour), c.inCheck) << c.what;
    }
    EngineBoard empty;
    EXPECT_FALSE(colourInCheck(empty, kRed));  // no general, no test
    EXPECT_FALSE(isAttacked(empty, 90, kRed));
}

TEST(MoveGeneration, NoLegalMoveGivesAnEmptyList) {
    EngineBoard board = fromFen("3k5/9/9/9/9/9/9/9/4p4/3K5 w");
    EXPECT_TRUE(movesOf(board, kRed).empty());
}

TEST(LegalMoveQuery, RefusesBeforeGenerating) {
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    EXPECT_TRUE(isLegalMove(board, history, 70, 67, kRed, 1));
    EXPECT_FALSE(isLegalMove(board, history, 70, 70, kRed, 1));
    EXPECT_FALSE(isLegalMove(board, history, 70, 90, kRed, 1));
    EXPECT_FALSE(isLegalMove(board, history, -1, 67, kRed, 1));
    EXPECT_FALSE(isLegalMove(board, history, 89, 88, kRed, 1));  // own piece
    EXPECT_FALSE(isLegalMove(board, history, 40, 41, kRed, 1));  // empty to empty
    EXPECT_FALSE(isLegalMove(board, history, 70, 60, kRed, 1));
}

TEST(LegalMoveQuery, ShownOrientations) {
    // The board shown black at the bottom: red's soldier of a3 stands on 35
    // and advances downwards on the screen.
    EngineBoard shown;
    shown.setInitial();
    transformBoard(shown, kHalfTurn);
    GameHistory history;
    EXPECT_TRUE(isLegalMove(shown, history, 35, 44, kRed, kHalfTurn));
    EXPECT_FALSE(isLegalMove(shown, history, 35, 44, kRed, kIdentity));
    EXPECT_TRUE(isLegalMoveAutoOrientation(shown, history, 35, 44, kRed));
    EXPECT_FALSE(isLegalMoveAutoOrientation(shown, history, 35, 26, kRed));
    EngineBoard canonical;
    canonical.setInitial();
    EXPECT_TRUE(isLegalMoveAutoOrientation(canonical, history, 70, 67, kRed));
    EngineBoard after = shown;
    transformBoard(after, kHalfTurn);
    EXPECT_EQ(after, canonical);  // the queries left the board as it was
}

// Red's chariot checks along the back ranks while black's general steps
// between d9 and d8: the second time the chariot would bring back a position
// it reached by a check after a check two plies before, the move is refused.
TEST(PerpetualCheck, RepeatedCheckIsBanned) {
    Colour side;
    EngineBoard board = fromFen("3k5/9/9/9/9/9/9/9/9/R3K4 w", &side);
    GameHistory history;
    const int cycle[][2] = {{81, 0}, {3, 12}, {0, 9}, {12, 3}, {9, 0}, {3, 12}};
    for (auto [from, to] : cycle) {
        ASSERT_TRUE(isLegalMove(board, history, from, to, side, 1)) << from << "-" << to;
        playMove(board, history, from, to);
        side = opponent(side);
    }
    EXPECT_TRUE(history.records[4].gaveCheck);
    EXPECT_FALSE(isLegalMove(board, history, 0, 9, side, 1));
    EXPECT_TRUE(isLegalMove(board, history, 0, 1, side, 1));   // another check, new position
    EXPECT_TRUE(isLegalMove(board, history, 0, 27, side, 1));  // a quiet move
    EXPECT_TRUE(isLegalMove(board, history, 85, 86, side, 1)); // the general is never banned
}

// Positions handed in by another program are replayed under its rules: the
// banned check is a move there, and every other rule still holds.
TEST(PerpetualCheck, IgnoredOnRequestAndNothingElseIs) {
    Colour side;
    EngineBoard board = fromFen("3k5/9/9/9/9/9/9/9/9/R3K4 w", &side);
    GameHistory history;
    const int cycle[][2] = {{81, 0}, {3, 12}, {0, 9}, {12, 3}, {9, 0}, {3, 12}};
    for (auto [from, to] : cycle) {
        playMove(board, history, from, to);
        side = opponent(side);
    }
    MoveList banned, free;
    generateLegalMoves(board, history, side, banned);
    generateLegalMoves(board, history, side, free, CheckBan::Ignore);
    EXPECT_FALSE(banned.contains(0, 9));
    EXPECT_TRUE(free.contains(0, 9));
    EXPECT_EQ(free.count, banned.count + 1);
    for (int i = 0; i < banned.count; ++i)
        EXPECT_TRUE(free.contains(banned.moves[i].origin, banned.moves[i].destination));
}

TEST(PerpetualCheck, NeedsFivePliesWithoutCapture) {
    Colour side;
    EngineBoard board = fromFen("3k5/9/9/9/9/9/9/9/9/R3K4 w", &side);
    GameHistory history;
    const int cycle[][2] = {{81, 0}, {3, 12}, {0, 9}, {12, 3}};
    for (auto [from, to] : cycle) {
        playMove(board, history, from, to);
        side = opponent(side);
    }
    EXPECT_TRUE(isLegalMove(board, history, 9, 0, side, 1));  // N = 4 < 5
}

TEST(PlayMove, RecordsAndTakesBack) {
    EngineBoard board;
    board.setInitial();
    const EngineBoard initial = board;
    GameHistory history;
    ASSERT_TRUE(playMove(board, history, 64, 1));  // cannon takes the horse
    EXPECT_EQ(history.count, 1);
    EXPECT_EQ(history.records[0].captured, kHorse);
    EXPECT_EQ(history.records[0].quietRun, 0);
    EXPECT_EQ(history.records[0].hash, positionHash(initial, 0));
    ASSERT_TRUE(playMove(board, history, 0, 1));  // chariot takes back
    ASSERT_TRUE(playMove(board, history, 70, 67));
    EXPECT_EQ(history.records[2].quietRun, 1);
    EXPECT_FALSE(playMove(board, history, 30, 31));  // empty origin
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(takeBackMove(board, history));
    EXPECT_FALSE(takeBackMove(board, history));
    EXPECT_EQ(board, initial);
}

struct PerftCase {
    std::string fen;
    int depth;
    std::uint64_t nodes;
};

std::vector<PerftCase> loadPerftTable() {
    std::vector<PerftCase> cases;
    std::ifstream in(TAMSEL_TEST_DATA "/perft.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PerftCase c;
        std::string depth, nodes;
        std::getline(fields, c.fen, ';');
        std::getline(fields, depth, ';');
        std::getline(fields, nodes, ';');
        c.depth = std::stoi(depth);
        c.nodes = std::stoull(nodes);
        cases.push_back(c);
    }
    return cases;
}

// Counts kept from an independent engine (see tools/perft-oracle).
TEST(Perft, MatchesTheOracleTable) {
    const auto cases = loadPerftTable();
    ASSERT_GE(cases.size(), 15u);
    for (const PerftCase& c : cases) {
        Colour side;
        EngineBoard board = fromFen(c.fen, &side);
        GameHistory history;
        EXPECT_EQ(perft(board, history, side, c.depth), c.nodes) << c.fen;
    }
}

TEST(Perft, EndsEarlyWhenAskedAndRestoresThePosition) {
    EngineBoard board;
    board.setInitial();
    const EngineBoard initial = board;
    GameHistory history;
    const std::atomic<bool> stop{true};
    EXPECT_EQ(perft(board, history, kRed, 4, &stop), 0u);
    EXPECT_EQ(perft(board, history, kRed, 1, &stop), 44u);  // a single level is one list
    EXPECT_EQ(board, initial);
    EXPECT_EQ(history.count, 0);
}

TEST(Perft, StartPositionDepths) {
    const std::uint64_t expected[] = {44, 1920, 79666};
    for (int d = 1; d <= 3; ++d) {
        EngineBoard board;
        board.setInitial();
        GameHistory history;
        EXPECT_EQ(perft(board, history, kRed, d), expected[d - 1]);
    }
}

}  // namespace
}  // namespace tamsel
