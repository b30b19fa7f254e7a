/*
 * Tests the search engine's incremental position against the rules module. It checks that making
 * and unmaking moves and null moves restores every tracked field, and that the pseudo-legal
 * generator skips blocked horse and elephant moves. It also checks that generated moves carry
 * ordering scores, and that move lists pick by score and cap their size. Legal moves along random
 * games, and perft counts, must match both the rules generator and a data file of reference
 * counts.
 */
#include "engine/searchposition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

// A FEN that fails to parse is recorded as a test failure rather than stopping the test. The
// position is then set up from the board and side as they stand, with an empty game history.
SearchPosition positionFromFen(const std::string& fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side)) << fen;
    SearchPosition p;
    p.setUp(board, GameHistory{}, side);
    return p;
}

// A bad coordinate string is reported through EXPECT_TRUE, and the move is still built from the
// squares as they are.
SearchMove moveOf(const char* text) {
    Square from, to;
    EXPECT_TRUE(parseCoordinateMove(text, from, to)) << text;
    return makeSearchMove(from, to);
}

// Everything make and unmake must restore.
struct Snapshot {
    EngineBoard board;
    PositionHash hash;
    int quiet, ply, pathLength;
    Colour side;
    PieceCounts counts;
    std::array<Square, 2> general;

    // Copies every field that make and unmake touch, so it must be taken before makeMove and
    // compared only after the matching unmake.
    explicit Snapshot(const SearchPosition& p)
        : board(p.board), hash(p.hash), quiet(p.quietCount), ply(p.ply),
          pathLength(p.pathLength), side(p.sideToMove), counts(p.counts), general(p.general) {}
    void expectSame(const SearchPosition& p) const {
        EXPECT_EQ(board, p.board);
        EXPECT_EQ(hash, p.hash);
        EXPECT_EQ(quiet, p.quietCount);
        EXPECT_EQ(ply, p.ply);
        EXPECT_EQ(pathLength, p.pathLength);
        EXPECT_EQ(side, p.sideToMove);
        EXPECT_EQ(counts, p.counts);
        EXPECT_EQ(general, p.general);
    }
};

TEST(SearchPosition, MakeKeepsHashCountsAndQuietCounterInStep) {
    SearchPosition p = positionFromFen(std::string(kInitialFen));
    // Starting the counter at 7 lets one check tell a quiet move (advances it to 8) from a capture
    // (resets it to 0).
    p.quietCount = 7;
    const Snapshot before(p);
    struct Case {
        const char* move;
        bool capture;
    };
    // h2h9 takes the black horse; h2e2 is quiet; e0e1 moves the general.
    for (const Case& c : {Case{"h2e2", false}, Case{"h2h9", true}, Case{"e0e1", false}}) {
        SCOPED_TRACE(c.move);
        p.makeMove(moveOf(c.move));
        // The incrementally updated hash must equal one recomputed from scratch from the board and
        // the path length.
        EXPECT_EQ(p.hash, positionHash(p.board, p.pathLength));
        EXPECT_EQ(p.counts, countPieces(p.board));
        EXPECT_EQ(p.quietCount, c.capture ? 0 : 8);
        EXPECT_EQ(p.sideToMove, kBlack);
        // setUp leaves ply at 1, so a single make must give 2.
        EXPECT_EQ(p.ply, 2);
        // The record keeps the hash from before the move, which is what unmake restores.
        EXPECT_EQ(p.lastRecord().hash, before.hash);
        EXPECT_EQ(p.lastRecord().captured, c.capture ? int{kHorse} : int{kEmpty});
        p.unmakeMove();
        // Each case starts again from the restored start position, so the cases do not depend on
        // their order.
        before.expectSame(p);
    }
}

TEST(SearchPosition, CapturingAGeneralAndMovingItAreTracked) {
    // Red's chariot can take the black general (an illegal position, but the
    // search must still restore it).
    SearchPosition p = positionFromFen("4k4/9/9/9/9/9/9/9/4R4/3K5 w - - 0 1");
    const Snapshot before(p);
    p.makeMove(moveOf("e1e9"));
    // A captured general's square becomes -1 in the general array.
    EXPECT_EQ(p.general[kBlack], -1);
    EXPECT_EQ(p.counts.of(kBlack, kGeneral), 0);
    p.unmakeMove();
    // Unmake must put back both the general's square and the general count.
    before.expectSame(p);
}

TEST(SearchPosition, NullMoveFlipsOnlyTheParity) {
    SearchPosition p = positionFromFen(std::string(kInitialFen));
    const Snapshot before(p);
    p.makeNullMove();
    // After one null move the board is unchanged, so the hash must equal a fresh hash with parity
    // argument 1.
    EXPECT_EQ(p.hash, positionHash(p.board, 1));
    EXPECT_EQ(p.board, before.board);
    EXPECT_EQ(p.quietCount, before.quiet + 1);
    // A null move is recorded with origin and destination 0.
    EXPECT_EQ(p.lastRecord().origin, 0);
    EXPECT_EQ(p.lastRecord().destination, 0);
    p.makeNullMove();
    // A second null move toggles the parity back, so the hash returns to its starting value.
    EXPECT_EQ(p.hash, before.hash);
    // Null moves are undone in reverse order of making.
    p.undoNullMove();
    p.undoNullMove();
    before.expectSame(p);
}

TEST(SearchPosition, BlockedHorsesElephantsAndAnEmptyList) {
    // The red horse on b0 is hemmed in: its legs a0.. c0 and b1 are occupied.
    SearchPosition p = positionFromFen("4k4/9/9/9/9/9/9/9/1P7/PNB1K4 w - - 0 1");
    SearchMoveList list;
    // An empty history table gives quiet moves no ordering score.
    p.generateAll(list, HistoryTable{});
    for (int i = 0; i < list.count; ++i)
        EXPECT_NE(originOf(list.entries[i].move), parseSquareName("b0"));
    // The elephant's eye d1 is free, b1 holds a soldier: only c0-e2.
    int elephantMoves = 0;
    for (int i = 0; i < list.count; ++i)
        if (originOf(list.entries[i].move) == parseSquareName("c0")) {
            ++elephantMoves;
            EXPECT_EQ(list.entries[i].move, moveOf("c0e2"));
        }
    // Exactly one elephant move proves that the blocked eye at b1 removes the c0-a2 move.
    EXPECT_EQ(elephantMoves, 1);

    // Black's general and five advisors block each other completely.
    SearchPosition boxed = positionFromFen("3aka3/4a4/3a1a3/9/9/9/9/9/9/3K5 b - - 0 1");
    SearchMoveList none;
    boxed.generateAll(none, HistoryTable{});
    // A side with no pseudo-legal moves yields a list count of 0.
    EXPECT_EQ(none.count, 0);
}

TEST(SearchPosition, OrderingScoresFromGeneration) {
    // A red soldier on e5 can take the chariot on e6 or step aside.
    SearchPosition p = positionFromFen("3k5/9/9/4r4/4P4/9/9/9/9/5K3 w - - 0 1");
    SearchMoveList list;
    HistoryTable history{};
    // clear() is called even on a value-initialised table, to check that it leaves every counter
    // at zero.
    history.clear();
    p.generateAll(list, history);
    auto scoreOf = [&](const char* text) {
        for (int i = 0; i < list.count; ++i)
            if (list.entries[i].move == moveOf(text)) return list.entries[i].score;
        ADD_FAILURE() << text << " not generated";
        return -1;
    };
    // Captures outrank quiet moves: taking the chariot scores 800, while the quiet sideways step
    // scores 0 with an empty history.
    EXPECT_EQ(scoreOf("e5e6"), 800);
    EXPECT_EQ(scoreOf("e5d5"), 0);
    // A general move is expected to score the value of kGeneral.
    EXPECT_EQ(scoreOf("f0f1"), kGeneral);
    // A quiet move's score is its history counter entry, so setting counter[e5][d5] to 40 must
    // make e5d5 score 40.
    history.counter[parseSquareName("e5")][parseSquareName("d5")] = 40;
    // The same list is refilled, and scoreOf scans only the first count entries, so generateAll
    // has to restart the list from zero.
    p.generateAll(list, history);
    EXPECT_EQ(scoreOf("e5d5"), 40);

    // Soldiers step left, right, then forward; equal scores keep that order.
    p.generateAll(list, HistoryTable{});
    std::vector<SearchMove> soldier;
    for (int i = 0; i < list.count; ++i)
        if (originOf(list.entries[i].move) == parseSquareName("e5"))
            soldier.push_back(list.entries[i].move);
    EXPECT_EQ(soldier, (std::vector<SearchMove>{moveOf("e5d5"), moveOf("e5f5"), moveOf("e5e6")}));
}

// pickNext takes the highest score, and the earliest entry among equal scores. Scores 5, 9, 9, 0
// on moves 11 to 14 therefore come out as 12, 13, 11, 14. A zero move ends the loop once the list
// is exhausted.
TEST(SearchPosition, PickingTakesTheHighestAndTheEarliestOfEqualScores) {
    SearchMoveList list;
    list.add(11, 5);
    list.add(12, 9);
    list.add(13, 9);
    list.add(14, 0);
    std::vector<SearchMove> order;
    while (const SearchMove m = pickNext(list)) order.push_back(m);
    EXPECT_EQ(order, (std::vector<SearchMove>{12, 13, 11, 14}));
}

TEST(SearchPosition, ListNeverOverflows) {
    SearchMoveList list;
    // The moves run from 1 to 150, never 0, and every add beyond kCapacity must be dropped rather
    // than written past the array.
    for (int i = 0; i < 150; ++i) list.add(static_cast<SearchMove>(i + 1), i);
    EXPECT_EQ(list.count, SearchMoveList::kCapacity);
}

// Legal moves of the search generator, sorted, as (origin, destination).
// The shortcuts of the check tests must agree with the full attack test.
std::vector<std::pair<int, int>> searchLegalMoves(SearchPosition& p) {
    SearchMoveList list;
    p.generateAll(list, HistoryTable{});
    // Computed once, before any move is made, so moverInCheck can be given it as a hint.
    const bool inCheck = p.sideToMoveInCheck();
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < list.count; ++i) {
        p.makeMove(list.entries[i].move);
        // Passing true forces the full attack test, which serves as the reference.
        const bool illegal = p.moverInCheck(true);
        // With the real in-check flag the test may take shortcuts, and it must still reach the
        // same verdict.
        EXPECT_EQ(p.moverInCheck(inCheck), illegal);
        if (!illegal) {
            // moveGaveCheck must agree with a full check test of the new side to move.
            EXPECT_EQ(p.moveGaveCheck(), p.sideToMoveInCheck());
            moves.emplace_back(originOf(list.entries[i].move), destinationOf(list.entries[i].move));
        }
        p.unmakeMove();
    }
    // Sorted so the list compares equal to the rules generator's, whatever order each produces.
    std::sort(moves.begin(), moves.end());
    return moves;
}

// Takes the board by value, so the caller's board is never handed to the rules generator.
std::vector<std::pair<int, int>> rulesLegalMoves(EngineBoard board, Colour side) {
    MoveList list;
    generateLegalMoves(board, GameHistory{}, side, list);
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < list.count; ++i)
        moves.emplace_back(list.moves[i].origin, list.moves[i].destination);
    std::sort(moves.begin(), moves.end());
    return moves;
}

// Walks random games and compares the two generators' legal moves in every
// position on the way: three ways of listing the same moves must agree.
TEST(SearchPosition, SameLegalMovesAsTheRulesAlongRandomGames) {
    // A fixed seed makes the random games repeatable.
    std::mt19937 random(20240611);
    int positions = 0;
    for (int game = 0; game < 40; ++game) {
        SearchPosition p = positionFromFen(std::string(kInitialFen));
        for (int ply = 0; ply < 120; ++ply) {
            const auto mine = searchLegalMoves(p);
            ASSERT_EQ(mine, rulesLegalMoves(p.board, p.sideToMove))
                << toFen(p.board, p.sideToMove);
            ++positions;
            // A game stops at a position with no legal moves or once the path reaches kMaxHistory.
            if (mine.empty() || p.pathLength >= kMaxHistory) break;
            const auto& [from, to] = mine[random() % mine.size()];
            p.makeMove(makeSearchMove(from, to));
            p.ply = 1;  // a long game, not a deep line
        }
    }
    // Requires more than 1000 positions, so games that end early still fail the test.
    EXPECT_GT(positions, 1000);
}

// One perft check: a FEN, a search depth, and the expected leaf count.
struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

// Counts agree with fairy-stockfish's `go perft` and the rules generator.
const PerftCase kPerftCases[] = {
    {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", 3, 79666},
    {"r1ba1a3/4kn3/2n1b4/pNp1p1p1p/4c4/6P2/P1P2R2P/1CcC5/9/2BAKAB2 w - - 0 1", 3, 43929},
    {"1cbak4/9/n2a5/2p1p3p/5cp2/2n2N3/6PCP/3AB4/2C6/3A1K1N1 w - - 0 1", 3, 8620},
    {"5a3/3k5/3aR4/9/5r3/5n3/9/3A1A3/5K3/9 w - - 0 1", 4, 110256},
    {"CRN1k1b2/3ca4/4ba3/9/2nr5/9/9/4B4/4A4/4KA3 w - - 0 1", 3, 14808},
};

TEST(SearchPosition, PerftMatchesTheRulesGenerator) {
    for (const PerftCase& c : kPerftCases) {
        SCOPED_TRACE(c.fen);
        SearchPosition p = positionFromFen(c.fen);
        // The rules perft gets its own copy of the board, leaving p.board for searchPerft.
        EngineBoard board = p.board;
        GameHistory history;
        const std::uint64_t rules = perft(board, history, p.sideToMove, c.depth);
        // Checking the rules count against the table first shows which generator disagrees when
        // searchPerft differs.
        EXPECT_EQ(rules, c.nodes);
        EXPECT_EQ(searchPerft(p, c.depth), rules);
    }
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

// The foundation's oracle table (fairy-stockfish counts), read line by line.
TEST(SearchPosition, PerftMatchesTheOracleTable) {
    // TAMSEL_TEST_DATA is a directory path supplied by the build.
    std::ifstream in(std::string(TAMSEL_TEST_DATA) + "/perft.txt");
    ASSERT_TRUE(in) << "tests/data/perft.txt";
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with '#' are skipped.
        if (line.empty() || line[0] == '#') continue;
        // Each line is "fen;depth;nodes", split at the first and the last semicolon.
        const std::size_t a = line.find(';'), b = line.rfind(';');
        // With no semicolon both finds return npos, and with one they coincide, so either case
        // fails here.
        ASSERT_NE(a, b) << line;
        SearchPosition p = positionFromFen(line.substr(0, a));
        const int depth = std::stoi(line.substr(a + 1, b - a - 1));
        EXPECT_EQ(searchPerft(p, depth), std::stoull(line.substr(b + 1))) << line;
        ++checked;
    }
    // At least 20 lines must be checked, so a missing or cut-short table cannot pass by checking
    // nothing.
    EXPECT_GE(checked, 20);
}

}  // namespace
}  // namespace tamsel
