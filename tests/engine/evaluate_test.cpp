/*
 * Checks the engine's evaluation against its own second copy of the piece values and placement
 * tables. referenceCore scores material and placement from that copy, so subtracting it from the
 * engine's total leaves only the extra terms, which are compared with hand-computed numbers.
 * Further tests cover the win score when the side to move can take the waiting general, phase
 * selection, and colour-flip symmetry. The symmetry and attack tests run over a sample of played,
 * thinned and scattered positions that is built once from a fixed seed and shared by both tests.
 */
#include "engine/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rules/gamehistory.h"
#include "rules/geometry.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

// Every phase and style, so the loops below test each of the six variants.
constexpr std::array<EvalPhase, 3> kPhases{EvalPhase::Opening, EvalPhase::Middlegame,
                                           EvalPhase::Endgame};
constexpr std::array<EvalStyle, 2> kStyles{EvalStyle::Complex, EvalStyle::Simple};

const char* phaseName(EvalPhase p) {
    return p == EvalPhase::Opening      ? "opening"
           : p == EvalPhase::Middlegame ? "middlegame"
                                        : "endgame";
}
const char* styleName(EvalStyle s) {
    return s == EvalStyle::Complex ? "complex" : "simple";
}

// One piece for boardOf; row and file are passed to makeSquare.
struct Piece {
    int row;
    int file;
    PieceKind kind;
    Colour colour;
};

// Starts from a cleared board, so only the listed pieces stand; several cases list no generals at
// all.
EngineBoard boardOf(const std::vector<Piece>& pieces) {
    EngineBoard board;
    board.clear();
    for (const Piece& p : pieces) board.put(makeSquare(p.row, p.file), p.kind, p.colour);
    return board;
}

// Colours swapped and the board turned half round: the same position seen
// from the other side.
EngineBoard colourFlipped(const EngineBoard& board) {
    EngineBoard flipped;
    flipped.clear();
    for (Square s = 0; s < kSquares; ++s)
        if (!board.isEmpty(s)) flipped.put(89 - s, board.kinds[s], opponent(board.colours[s]));
    return flipped;
}

// ---------------------------------------------------------------------------
// A second copy of the piece values and placement tables, written in another
// form than the engine's (rows of text, and lists of points for the sparse
// kinds), so that a slip in either copy shows up as a mismatch.

constexpr int kReferenceValue[3][kKinds] = {
    {60, 180, 200, 440, 510, 1060, 10000},
    {80, 150, 170, 440, 500, 1060, 10000},
    {80, 176, 196, 440, 480, 1020, 10000},
};

// A piece kind's table for one phase, written as one string of nine numbers per board row.
struct DenseReference {
    EvalPhase phase;
    PieceKind kind;
    std::array<const char*, kRows> rows;
};

// Covers soldier, horse, cannon and chariot in each phase. Row 0 is black's back rank, since
// referenceCore reads a black piece at its own square and a red one at the turned-round square.
const DenseReference kDenseReference[] = {
    {EvalPhase::Opening,
     kSoldier,
     {"0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 6 0 16 0 6 0 0",
      "16 0 26 0 26 0 26 0 16", "50 70 86 90 100 90 86 70 50", "66 86 100 110 120 110 100 86 66",
      "70 96 116 126 150 126 116 96 70", "76 100 120 140 170 140 120 100 76",
      "-20 -20 -20 0 0 0 -20 -20 -20"}},
    {EvalPhase::Opening,
     kHorse,
     {"-16 -40 16 -10 0 -10 16 -40 -16", "-36 6 -10 6 -200 6 -10 6 -36",
      "30 10 40 30 0 30 40 10 30", "-10 30 30 10 56 10 30 30 -10", "-10 66 90 70 56 70 90 65 -10",
      "-10 50 70 70 70 70 70 50 -10", "16 80 70 86 70 86 70 80 16", "0 76 76 86 56 86 76 76 0",
      "0 60 110 66 20 66 110 60 0", "-6 6 10 16 0 16 10 6 -6"}},
    {EvalPhase::Opening,
     kCannon,
     {"-16 6 6 20 10 20 6 6 -16", "6 16 26 10 6 10 26 16 6", "20 10 40 40 60 40 40 10 20",
      "0 0 0 16 50 16 0 0 0", "-6 10 16 26 60 26 16 10 -6", "0 16 6 16 50 16 6 16 0",
      "0 20 0 10 50 10 0 20 0", "6 10 0 -20 -20 -20 0 10 6", "10 6 10 -16 -40 -16 10 6 10",
      "46 30 10 -20 -30 -20 10 30 46"}},
    {EvalPhase::Opening,
     kChariot,
     {"-40 10 0 8 0 8 0 10 -40", "-16 26 10 36 -140 36 10 26 -16", "-10 16 10 30 6 30 10 16 -10",
      "-10 30 20 40 30 40 20 30 -10", "-20 56 50 60 46 60 50 56 -20",
      "-16 56 50 48 46 48 50 56 -16", "10 30 36 48 36 48 36 30 10", "10 36 10 46 40 46 10 36 10",
      "20 30 20 44 100 44 20 30 20", "-30 10 -10 20 80 20 -10 10 -30"}},
    {EvalPhase::Middlegame,
     kSoldier,
     {"0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "10 0 16 0 20 0 16 0 10",
      "20 0 50 0 40 0 50 0 20", "50 80 90 110 120 110 90 80 50", "60 90 110 130 140 130 100 90 70",
      "60 100 130 160 180 160 130 100 70", "50 110 140 200 220 200 140 110 50",
      "-20 -20 -20 0 0 0 -20 -20 -20"}},
    {EvalPhase::Middlegame,
     kHorse,
     {"-10 -25 15 -10 0 -10 15 -25 -10", "-20 10 0 10 -200 10 0 10 -20",
      "5 15 40 30 -20 30 40 15 5", "-10 20 35 15 55 15 35 20 -10", "-10 80 100 90 75 90 100 80 -10",
      "-10 75 85 85 75 85 85 75 -10", "15 115 90 105 65 105 90 115 15",
      "50 95 110 95 80 95 110 95 50", "15 80 150 50 10 50 150 80 15", "0 5 10 10 5 10 10 5 0"}},
    {EvalPhase::Middlegame,
     kCannon,
     {"0 6 20 10 0 10 20 6 0", "0 12 26 6 20 6 26 12 0", "20 10 40 40 50 40 40 10 20",
      "0 0 0 30 40 30 0 0 0", "0 16 10 26 50 26 10 16 0", "0 10 0 16 50 16 0 10 0",
      "0 10 6 6 36 6 6 10 0", "0 10 0 -16 -20 -16 0 10 0", "6 10 0 -10 -40 -10 0 10 6",
      "30 16 10 -20 -30 -20 10 16 30"}},
    {EvalPhase::Middlegame,
     kChariot,
     {"-36 10 0 0 0 0 0 10 -36", "0 6 0 0 -100 0 0 6 0", "-16 10 10 20 10 20 10 10 -16",
      "-10 30 10 40 20 40 10 30 -10", "-10 60 46 60 40 60 46 60 -10",
      "-10 50 40 50 40 50 40 50 -10", "6 40 40 46 40 46 40 40 6", "6 30 30 46 50 46 30 30 6",
      "6 60 26 50 100 50 26 60 6", "0 20 0 16 56 16 0 20 0"}},
    {EvalPhase::Endgame,
     kSoldier,
     {"0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0", "20 0 30 0 50 0 30 0 20",
      "40 0 60 0 90 0 60 0 40", "60 90 100 120 150 120 100 90 60",
      "70 100 120 150 180 150 120 100 70", "90 110 150 190 210 190 150 110 90",
      "80 116 180 220 260 220 180 116 80", "-30 -20 0 40 40 40 0 -20 -30"}},
    {EvalPhase::Endgame,
     kHorse,
     {"-16 -10 20 6 0 6 20 -10 -16", "-30 10 10 6 -150 6 10 10 -30", "-10 10 26 30 0 30 26 10 -10",
      "-10 30 30 30 40 30 30 30 -10", "-6 100 110 120 120 120 110 100 -6",
      "6 110 120 130 140 130 120 110 6", "0 120 120 120 120 120 120 120 0",
      "26 100 110 120 110 120 110 100 26", "0 96 120 30 0 30 120 96 0", "-10 10 6 6 0 6 6 10 -10"}},
    {EvalPhase::Endgame,
     kCannon,
     {"0 0 10 50 26 50 10 0 0", "0 0 10 36 20 36 10 0 0", "0 0 10 66 50 66 10 0 0",
      "0 6 6 30 46 30 6 6 0", "0 6 10 26 40 26 10 6 0", "0 0 0 20 36 20 0 0 0",
      "0 0 0 16 30 16 0 0 0", "0 0 0 -20 -20 -20 0 0 0", "0 0 0 -10 -40 -10 0 0 0",
      "10 6 0 -20 -30 -20 0 6 10"}},
    {EvalPhase::Endgame,
     kChariot,
     {"-10 6 6 6 -10 6 6 6 -10", "0 10 10 10 -40 10 10 10 0", "0 10 10 26 30 26 10 10 0",
      "10 26 26 40 50 40 26 26 10", "16 50 30 50 50 50 30 50 16", "16 40 30 40 50 40 30 40 16",
      "0 30 30 40 50 40 30 30 0", "0 30 30 40 50 40 30 30 0", "0 30 40 40 70 40 40 30 0",
      "-10 6 10 20 50 20 10 6 -10"}},
};

// One nonzero square of a sparse table.
struct Point {
    int row;
    int file;
    int value;
};

// A kind whose table is nonzero on only a few squares; any square left unlisted stays at zero.
struct SparseReference {
    EvalPhase phase;
    PieceKind kind;
    std::vector<Point> points;
};

// Advisor, elephant and general for each phase, as lists of the squares that score.
const SparseReference kSparseReference[] = {
    {EvalPhase::Opening, kAdvisor, {{1, 4, 20}, {2, 3, -6}, {2, 5, -6}}},
    {EvalPhase::Opening, kElephant, {{2, 0, -10}, {2, 8, -10}, {2, 4, 20}}},
    {EvalPhase::Opening,
     kGeneral,
     {{0, 3, -70},
      {0, 5, -70},
      {1, 3, -140},
      {1, 4, -220},
      {1, 5, -140},
      {2, 3, -220},
      {2, 4, -300},
      {2, 5, -220}}},
    {EvalPhase::Middlegame, kAdvisor, {{0, 3, 6}, {0, 5, 6}, {1, 4, 20}, {2, 3, -10}, {2, 5, -10}}},
    {EvalPhase::Middlegame,
     kElephant,
     {{0, 2, 6}, {0, 6, 6}, {2, 0, -20}, {2, 8, -20}, {2, 4, 16}}},
    {EvalPhase::Middlegame,
     kGeneral,
     {{0, 3, -70},
      {0, 5, -70},
      {1, 3, -110},
      {1, 5, -110},
      {1, 4, -140},
      {2, 3, -140},
      {2, 5, -140},
      {2, 4, -160}}},
    {EvalPhase::Endgame, kAdvisor, {{0, 3, -16}, {0, 5, -16}, {1, 4, 5}, {2, 3, 2}, {2, 5, 2}}},
    {EvalPhase::Endgame,
     kElephant,
     {{0, 2, -6}, {0, 6, -6}, {2, 0, -20}, {2, 8, -20}, {2, 4, 5}, {4, 2, 10}, {4, 6, 10}}},
    {EvalPhase::Endgame,
     kGeneral,
     {{0, 4, 40}, {1, 3, -20}, {1, 5, -20}, {1, 4, -50}, {2, 3, -60}, {2, 5, -60}, {2, 4, -80}}},
};

using ReferenceSquares = std::array<std::array<std::array<int, kSquares>, kKinds>, 3>;

// Builds the [phase][kind][square] table on first use and keeps it. Dense rows are parsed first
// and the sparse points written after them.
const ReferenceSquares& referenceSquares() {
    static const ReferenceSquares table = [] {
        // Value-initialised, so a square named by no table scores 0.
        ReferenceSquares t{};
        for (const DenseReference& d : kDenseReference) {
            for (int r = 0; r < kRows; ++r) {
                std::istringstream in(d.rows[r]);
                // A row with too few numbers is not reported here; EveryDenseRowHasNineValues
                // catches it.
                for (int f = 0; f < kFiles; ++f)
                    in >> t[static_cast<int>(d.phase)][d.kind][makeSquare(r, f)];
            }
        }
        for (const SparseReference& sp : kSparseReference)
            for (const Point& p : sp.points)
                t[static_cast<int>(sp.phase)][sp.kind][makeSquare(p.row, p.file)] = p.value;
        return t;
    }();
    return table;
}

// Material and placement of the whole board in tenths, from black's view.
int referenceCore(const EngineBoard& board, EvalPhase phase) {
    // Worked example from the division test, opening phase. The black general at (0,3) gives 10000
    // - 70. The black horse at (4,7) gives 440 + 65. The red general at (9,4), read at square 4,
    // gives -10000. The red horse at (7,7), read at square 19 (row 2, file 1), gives -(440 + 10).
    // The sum is -15.
    const int p = static_cast<int>(phase);
    int sum = 0;
    for (Square s = 0; s < kSquares; ++s) {
        if (board.isEmpty(s)) continue;
        const PieceKind k = board.kinds[s];
        // Black pieces count for black and red pieces against it, so the sum is from black's view.
        if (board.colours[s] == kBlack)
            sum += kReferenceValue[p][k] + referenceSquares()[p][k][s];
        else
            sum -= kReferenceValue[p][k] + referenceSquares()[p][k][89 - s];
    }
    return sum;
}

// Recomputes the piece counts from the board so callers pass only board, phase and style.
int blackTenths(const EngineBoard& board, EvalPhase phase, EvalStyle style) {
    return evaluateBlackTenths(board, countPieces(board), phase, style);
}

// Guards the text tables: each row must read as exactly kFiles integers.
TEST(ReferenceTables, EveryDenseRowHasNineValues) {
    for (const DenseReference& d : kDenseReference) {
        for (const char* row : d.rows) {
            std::istringstream in(row);
            int n = 0, v;
            while (in >> v) ++n;
            EXPECT_EQ(n, kFiles) << row;
        }
    }
}

// ---------------------------------------------------------------------------

TEST(Evaluate, InitialPositionIsBalancedInEveryVariant) {
    EngineBoard board;
    board.setInitial();
    const PieceCounts counts = countPieces(board);
    for (EvalPhase phase : kPhases) {
        for (EvalStyle style : kStyles) {
            SCOPED_TRACE(std::string(styleName(style)) + " " + phaseName(phase));
            EXPECT_EQ(evaluateBlackTenths(board, counts, phase, style), 0);
            // At ply 1 neither general can be taken in the start position, so both sides get the
            // ordinary score of 0.
            EXPECT_EQ(evaluate(board, kBlack, 1, counts, phase, style), 0);
            EXPECT_EQ(evaluate(board, kRed, 1, counts, phase, style), 0);
        }
    }
    // A full board with no plies played counts as the opening.
    EXPECT_EQ(selectEvalPhase(counts, 0), EvalPhase::Opening);
}

// Terms beyond material and placement that a single black piece collects in
// the simple style: they come from the piece counts alone (a lone horse in the
// middlegame also scores its free jumps, added separately).
constexpr int kLonePieceTally[3][kKinds] = {
    // soldier, advisor, elephant, horse, cannon, chariot, general
    {0, 0, 0, 0, 0, 100, 0},
    {16, 0, 0, 0, 10, 150, 0},
    {36, 0, 0, 0, 16, 46, 0},
};

// Counts jump targets that stay on the board, ignoring legs and occupation, since the tested board
// holds only the horse. Square (0,0) gives 2 and (0,1) gives 3.
int horseJumpsOnBoard(Square s) {
    static constexpr int kJumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                         {1, -2},  {1, 2},  {2, -1},  {2, 1}};
    int n = 0;
    for (const auto& j : kJumps) {
        const int r = rowOf(s) + j[0], f = fileOf(s) + j[1];
        if (r >= 0 && r < kRows && f >= 0 && f < kFiles) ++n;
    }
    return n;
}

// Puts each kind alone on each square, once black and once red on the turned-round square, with no
// generals present. The red score must be exactly the negated black one.
TEST(Evaluate, LonePieceScoresItsValueAndSquareEverywhere) {
    for (EvalPhase phase : kPhases) {
        const int p = static_cast<int>(phase);
        for (PieceKind kind = 0; kind < kKinds; ++kind) {
            for (Square s = 0; s < kSquares; ++s) {
                SCOPED_TRACE(std::string(phaseName(phase)) + " kind " + std::to_string(kind) +
                             " square " + std::to_string(s));
                // Expected value is material, plus placement, plus the count-only terms from
                // kLonePieceTally.
                int expected = kReferenceValue[p][kind] + referenceSquares()[p][kind][s] +
                               kLonePieceTally[p][kind];
                // The middlegame horse also scores 6 per jump target, so a horse on square 0 adds
                // 6 × 2 = 12.
                if (phase == EvalPhase::Middlegame && kind == kHorse)
                    expected += 6 * horseJumpsOnBoard(s);

                EngineBoard board;
                board.clear();
                board.put(s, kind, kBlack);
                EXPECT_EQ(blackTenths(board, phase, EvalStyle::Simple), expected);
                board.clear();
                // The mirrored red piece stands where black's table reads the same value.
                board.put(89 - s, kind, kRed);
                EXPECT_EQ(blackTenths(board, phase, EvalStyle::Simple), -expected);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Hand-computed terms beyond material and placement, in tenths from black's view.

struct TermCase {
    // Names the case in the failure trace.
    const char* name;
    std::vector<Piece> pieces;
    EvalPhase phase;
    EvalStyle style;
    // The expected evaluation minus referenceCore, in tenths from black's view.
    int terms;
};

constexpr EvalPhase kOpening = EvalPhase::Opening;
constexpr EvalPhase kMiddle = EvalPhase::Middlegame;
constexpr EvalPhase kEnd = EvalPhase::Endgame;
constexpr EvalStyle kComplex = EvalStyle::Complex;
constexpr EvalStyle kSimple = EvalStyle::Simple;

// A black horse on (0,1) with a red soldier at (1,1), right in front of it.
const std::vector<Piece> kBlockedLeg = {{0, 1, kHorse, kBlack}, {1, 1, kSoldier, kRed}};
const std::vector<Piece> kChariotLines = {
    {0, 0, kChariot, kBlack}, {0, 1, kSoldier, kRed}, {3, 0, kHorse, kRed}};
const std::vector<Piece> kOpenFile = {
    {2, 4, kCannon, kBlack}, {9, 4, kGeneral, kRed}, {0, 3, kGeneral, kBlack}};
const std::vector<Piece> kScreens = {{0, 0, kCannon, kBlack},
                                     {3, 0, kSoldier, kBlack},
                                     {6, 0, kHorse, kRed},
                                     {9, 0, kChariot, kBlack},
                                     {0, 1, kChariot, kRed}};
const std::vector<Piece> kBoxedIn = {{9, 4, kGeneral, kRed},
                                     {9, 3, kAdvisor, kRed},
                                     {9, 5, kAdvisor, kRed},
                                     {4, 4, kCannon, kBlack},
                                     {0, 3, kGeneral, kBlack}};
const std::vector<Piece> kCentreFilled = {{9, 0, kCannon, kBlack},
                                          {9, 4, kGeneral, kRed},
                                          {8, 4, kAdvisor, kRed},
                                          {0, 3, kGeneral, kBlack}};
const std::vector<Piece> kSteppedUp = {{8, 3, kGeneral, kRed},
                                       {8, 4, kAdvisor, kRed},
                                       {3, 3, kCannon, kBlack},
                                       {0, 4, kGeneral, kBlack}};
const std::vector<Piece> kSteppedUpWithChariot = {{8, 3, kGeneral, kRed},
                                                  {8, 4, kAdvisor, kRed},
                                                  {3, 3, kCannon, kBlack},
                                                  {0, 4, kGeneral, kBlack},
                                                  {0, 0, kChariot, kBlack}};
const std::vector<Piece> kCornerThreats = {
    {0, 3, kGeneral, kBlack}, {1, 2, kHorse, kRed}, {7, 3, kCannon, kRed}};
const std::vector<Piece> kSoldierChain = {
    {5, 4, kSoldier, kBlack}, {5, 5, kSoldier, kBlack}, {6, 4, kChariot, kRed}};
const std::vector<Piece> kCover = {{2, 4, kElephant, kBlack}, {0, 2, kElephant, kBlack},
                                   {4, 6, kHorse, kBlack},    {1, 4, kAdvisor, kBlack},
                                   {0, 5, kGeneral, kBlack},  {2, 3, kChariot, kRed}};
const std::vector<Piece> kFenced = {{1, 0, kHorse, kBlack}, {3, 2, kSoldier, kRed}};
const std::vector<Piece> kBehindScreen = {{0, 4, kCannon, kBlack},  {3, 4, kSoldier, kBlack},
                                          {5, 0, kSoldier, kBlack}, {5, 2, kSoldier, kBlack},
                                          {5, 4, kHorse, kRed},     {7, 4, kSoldier, kRed},
                                          {9, 4, kGeneral, kRed}};
const std::vector<Piece> kSideBySide = {
    {6, 4, kSoldier, kBlack}, {6, 5, kSoldier, kBlack}, {7, 4, kCannon, kRed}};
const std::vector<Piece> kHorsePair = {{2, 2, kHorse, kBlack}, {3, 4, kHorse, kBlack}};
const std::vector<Piece> kHemmedChariot = {
    {0, 0, kChariot, kRed}, {0, 3, kAdvisor, kBlack}, {2, 0, kElephant, kBlack}};

// Each case holds numbers worked out by hand for one phase and style. Where a position appears in
// several rows, it shows how the terms change between variants.
const TermCase kTermCases[] = {
    {"forward leg blocked by an enemy soldier", kBlockedLeg, kOpening, kComplex, -90},
    {"forward leg blocked by an enemy soldier", kBlockedLeg, kMiddle, kComplex, -60},
    {"horse on the back rank behind an enemy piece", kBlockedLeg, kOpening, kSimple, -60},
    {"chariot lines and an enemy horse", kChariotLines, kOpening, kComplex, 106},
    {"chariot lines and an enemy horse", kChariotLines, kMiddle, kComplex, 92},
    {"chariot lines and an enemy horse", kChariotLines, kEnd, kComplex, 6},
    {"chariot lines and an enemy horse", kChariotLines, kOpening, kSimple, 100},
    {"chariot lines and an enemy horse", kChariotLines, kMiddle, kSimple, 110},
    {"chariot lines and an enemy horse", kChariotLines, kEnd, kSimple, -26},
    {"cannon facing the general on an open file", kOpenFile, kOpening, kComplex, 608},
    {"cannon facing the general on an open file", kOpenFile, kOpening, kSimple, 420},
    {"cannon with screens behind screens", kScreens, kOpening, kComplex, -40},
    {"cannon facing a general boxed in", kBoxedIn, kMiddle, kComplex, 212},
    {"cannon facing a general boxed in", kBoxedIn, kMiddle, kSimple, 90},
    {"cannon facing a general boxed in", kBoxedIn, kEnd, kComplex, 75},
    {"cannon along the back rank, centre filled", kCentreFilled, kMiddle, kComplex, 200},
    {"cannon along the back rank, centre filled", kCentreFilled, kMiddle, kSimple, 70},
    {"cannon along the back rank, centre filled", kCentreFilled, kEnd, kComplex, 65},
    {"cannon on the file of a stepped-up general", kSteppedUp, kMiddle, kComplex, 194},
    {"cannon on the file of a stepped-up general", kSteppedUpWithChariot, kMiddle, kComplex, 645},
    {"enemy horse and cannon at the general's corner", kCornerThreats, kMiddle, kComplex, -397},
    {"soldiers side by side against a chariot", kSoldierChain, kMiddle, kComplex, -170},
    {"elephants and advisor covering pieces", kCover, kOpening, kComplex, -56},
    {"elephants and advisor covering pieces", kCover, kMiddle, kComplex, -57},
    {"horse fenced in by a soldier", kFenced, kOpening, kComplex, -50},
    {"horse fenced in by a soldier", kFenced, kEnd, kComplex, -86},
    {"enemy pieces behind a cannon's screen", kBehindScreen, kEnd, kComplex, 171},
    {"enemy pieces behind a cannon's screen", kBehindScreen, kEnd, kSimple, 88},
    {"soldiers side by side before a cannon", kSideBySide, kEnd, kSimple, 138},
    {"horses guarding each other", kHorsePair, kMiddle, kComplex, 410},
    {"horses guarding each other", kHorsePair, kOpening, kComplex, 250},
    {"chariot hemmed in by advisor and elephant", kHemmedChariot, kMiddle, kComplex, -218},
    {"chariot hemmed in by advisor and elephant", kHemmedChariot, kOpening, kComplex, -169},
};

TEST(Evaluate, HandComputedTerms) {
    for (const TermCase& c : kTermCases) {
        SCOPED_TRACE(std::string(c.name) + ", " + styleName(c.style) + " " + phaseName(c.phase));
        const EngineBoard board = boardOf(c.pieces);
        // Subtracting the reference core isolates the extra terms, so a wrong table entry in the
        // engine would also show up as a mismatch here.
        EXPECT_EQ(blackTenths(board, c.phase, c.style) - referenceCore(board, c.phase), c.terms);
        // The same position with the colours exchanged scores the mirror image.
        const EngineBoard flipped = colourFlipped(board);
        // Checking the flipped board with the opposite sign catches a term that is computed
        // correctly for only one colour.
        EXPECT_EQ(blackTenths(flipped, c.phase, c.style) - referenceCore(flipped, c.phase),
                  -c.terms);
    }
}

TEST(Evaluate, DividesTheSumByTenTruncatingTowardsZero) {
    // Material and placement only: general -70, horses 440 + 65 against 440 + 10.
    const EngineBoard board = boardOf({{0, 3, kGeneral, kBlack},
                                       {9, 4, kGeneral, kRed},
                                       {4, 7, kHorse, kBlack},
                                       {7, 7, kHorse, kRed}});
    const PieceCounts counts = countPieces(board);
    // -15 tenths, as traced in referenceCore's worked example.
    ASSERT_EQ(evaluateBlackTenths(board, counts, kOpening, kSimple), -15);
    // -15 / 10 truncates to -1 rather than rounding down to -2. Red, seeing the same position from
    // its side, gets +1.
    EXPECT_EQ(evaluate(board, kBlack, 3, counts, kOpening, kSimple), -1);
    EXPECT_EQ(evaluate(board, kRed, 3, counts, kOpening, kSimple), 1);
}

// ---------------------------------------------------------------------------

TEST(Evaluate, TakingTheWaitingGeneralScoresWinAtThisPly) {
    // Red's chariot stands on the open file of black's general.
    const EngineBoard board = boardOf({{0, 4, kGeneral, kBlack},
                                       {5, 4, kChariot, kRed},
                                       {9, 3, kGeneral, kRed},
                                       {3, 0, kSoldier, kBlack}});
    // Red's chariot at (5,4) sees black's general at (0,4) across the empty rows 1 to 4, so red to
    // move can take it.
    const PieceCounts counts = countPieces(board);
    // Generals facing each other on an open file: whoever moves takes.
    const EngineBoard facing = boardOf({{0, 4, kGeneral, kBlack}, {9, 4, kGeneral, kRed}});
    const PieceCounts facingCounts = countPieces(facing);
    for (EvalPhase phase : kPhases) {
        for (EvalStyle style : kStyles) {
            SCOPED_TRACE(std::string(styleName(style)) + " " + phaseName(phase));
            for (int ply : {1, 7, 40}) {
                // The win score shrinks with ply, so a quicker win ranks higher: ply 1 gives 19999
                // and ply 40 gives 19960.
                EXPECT_EQ(evaluate(board, kRed, ply, counts, phase, style), 20000 - ply);
                EXPECT_EQ(evaluate(facing, kRed, ply, facingCounts, phase, style), 20000 - ply);
                // With the generals facing on an open file, either side to move gets the win
                // score.
                EXPECT_EQ(evaluate(facing, kBlack, ply, facingCounts, phase, style), 20000 - ply);
            }
            // Black to move is in check himself: that is the search's business,
            // the evaluation scores the position as usual.
            EXPECT_EQ(evaluate(board, kBlack, 5, counts, phase, style),
                      evaluateBlackTenths(board, counts, phase, style) / 10);
        }
    }
}

struct PhaseCase {
    int majors;
    int plies;
    EvalPhase expected;
};

// The cases fix the boundaries. Opening needs at least 10 majors and fewer than 30 plies. Four
// majors or fewer is the endgame. Everything else is the middlegame.
TEST(Evaluate, PhaseFollowsMajorPiecesAndPlies) {
    const PhaseCase cases[] = {
        {12, 0, kOpening}, {10, 29, kOpening}, {10, 30, kMiddle}, {12, 200, kMiddle},
        {9, 0, kMiddle},   {5, 0, kMiddle},    {5, 100, kMiddle}, {4, 0, kEnd},
        {4, 100, kEnd},    {0, 0, kEnd},
    };
    for (const PhaseCase& c : cases) {
        PieceCounts counts;
        // Only the major count is set; the cases rely on selectEvalPhase reading nothing else from
        // the counts.
        counts.majors = static_cast<std::int16_t>(c.majors);
        EXPECT_EQ(selectEvalPhase(counts, c.plies), c.expected)
            << c.majors << " majors, " << c.plies << " plies";
    }
}

// ---------------------------------------------------------------------------
// Colour-flip property over many positions.

// Positions of real games: random legal moves from the start, sampled along
// the way, and copies thinned out towards the endgame.
std::vector<EngineBoard> playedPositions(std::mt19937& rng) {
    std::vector<EngineBoard> positions;
    // 24 random games of up to 160 plies, each starting from the initial position.
    for (int game = 0; game < 24; ++game) {
        EngineBoard board;
        board.setInitial();
        GameHistory history;
        Colour side = kRed;
        for (int ply = 0; ply < 160; ++ply) {
            MoveList list;
            generateLegalMoves(board, history, side, list);
            // A side with no legal move ends the game, as does a move that playMove refuses.
            if (list.count == 0) break;
            const MoveListEntry m = list.moves[rng() % list.count];
            if (!playMove(board, history, m.origin, m.destination)) break;
            side = opponent(side);
            // Samples plies 3, 10, 17 and so on, taking the board after the move is played.
            if (ply % 7 == 3) positions.push_back(board);
        }
    }
    // Fixed before the loop, so only played positions are thinned and the thinned copies are not
    // thinned again.
    const std::size_t played = positions.size();
    for (std::size_t i = 0; i < played; ++i) {
        EngineBoard thinned = positions[i];
        // Keeps between 2 and 9 non-general pieces. A board with fewer such pieces than that is
        // copied unchanged.
        const int keep = 2 + static_cast<int>(rng() % 8);
        std::vector<Square> others;
        for (Square s = 0; s < kSquares; ++s)
            if (!thinned.isEmpty(s) && thinned.kinds[s] != kGeneral) others.push_back(s);
        std::shuffle(others.begin(), others.end(), rng);
        for (std::size_t j = keep; j < others.size(); ++j) thinned.remove(others[j]);
        positions.push_back(thinned);
    }
    return positions;
}

// Pieces scattered wherever setting up a position allows, which reaches the
// patterns that games rarely show (stepped-up generals, cannons on the back
// rank, horses in the corners).
std::vector<EngineBoard> scatteredPositions(std::mt19937& rng) {
    // Per-kind upper bounds in kind order, soldier to general; the general count is forced to 1
    // below.
    static constexpr int kMaxOfKind[kKinds] = {5, 2, 2, 2, 2, 2, 1};
    std::vector<EngineBoard> positions;
    for (int n = 0; n < 300; ++n) {
        EngineBoard board;
        board.clear();
        for (Colour c : {kBlack, kRed}) {
            for (PieceKind k = 0; k < kKinds; ++k) {
                const int wanted =
                    k == kGeneral ? 1 : static_cast<int>(rng() % (kMaxOfKind[k] + 1));
                // Up to 200 random squares per kind. A kind with no room left gives up instead of
                // looping forever, so it may end up with fewer pieces than wanted.
                for (int i = 0, tries = 0; i < wanted && tries < 200; ++tries) {
                    const Square s = static_cast<Square>(rng() % kSquares);
                    // The value passed to placementAllowed differs by colour as well as by kind.
                    const int palette = c == kBlack ? -(k + 1) : -(k + 101);
                    if (!board.isEmpty(s) || !placementAllowed(board, palette, s)) continue;
                    board.put(s, k, c);
                    ++i;
                }
            }
        }
        positions.push_back(board);
    }
    return positions;
}

const std::vector<EngineBoard>& samplePositions() {
    static const std::vector<EngineBoard> positions = [] {
        // A fixed seed makes the sample the same on every run, so a failure can be reproduced.
        std::mt19937 rng(20240611);
        std::vector<EngineBoard> all = playedPositions(rng);
        const std::vector<EngineBoard> scattered = scatteredPositions(rng);
        all.insert(all.end(), scattered.begin(), scattered.end());
        return all;
    }();
    return positions;
}

TEST(Evaluate, ColourFlipLeavesTheScoreUnchanged) {
    const std::vector<EngineBoard>& positions = samplePositions();
    // The played positions are doubled by their thinned copies and then joined by 300 scattered
    // boards.
    ASSERT_GT(positions.size(), 600u);

    int nonZero = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const EngineBoard& board = positions[i];
        const EngineBoard flipped = colourFlipped(board);
        const PieceCounts counts = countPieces(board);
        const PieceCounts flippedCounts = countPieces(flipped);
        for (EvalPhase phase : kPhases) {
            for (EvalStyle style : kStyles) {
                SCOPED_TRACE("position " + std::to_string(i) + " " + styleName(style) + " " +
                             phaseName(phase) + ": " + boardString(board));
                const int tenths = evaluateBlackTenths(board, counts, phase, style);
                // ASSERT stops at the first broken position instead of flooding the output for all
                // six variants.
                ASSERT_EQ(evaluateBlackTenths(flipped, flippedCounts, phase, style), -tenths);
                for (Colour side : {kBlack, kRed}) {
                    const int score = evaluate(board, side, 9, counts, phase, style);
                    // The score from one side's view must equal the score from the other side's
                    // view on the flipped board. This covers the win-at-ply branch as well as the
                    // tenths.
                    ASSERT_EQ(evaluate(flipped, opponent(side), 9, flippedCounts, phase, style),
                              score);
                }
                if (tenths != 0) ++nonZero;
            }
        }
    }
    // The property must not hold merely because everything scores zero.
    EXPECT_GT(nonZero, static_cast<int>(positions.size()) * 5);
}

// The evaluation answers the attacked test from its own reading of the board;
// it must agree with the rules' test everywhere.
TEST(Evaluate, AttackedGeneralAgreesWithTheRules) {
    int attacked = 0;
    for (const EngineBoard& board : samplePositions()) {
        const PieceCounts counts = countPieces(board);
        for (Colour side : {kBlack, kRed}) {
            const Colour waiting = opponent(side);
            // Thinned or scattered boards may lack a general, so the result is checked before it
            // is used.
            const Square general = findGeneral(board, waiting);
            const bool takes = general >= 0 && board.colours[general] == waiting &&
                               isAttacked(board, general, waiting);
            attacked += takes;
            const int tenths = evaluateBlackTenths(board, counts, kMiddle, kComplex);
            // At ply 4 a takeable general scores 20000 - 4 = 19996. Otherwise the score is black's
            // tenths turned to the mover's view and divided by ten.
            const int expected = takes ? 20000 - 4 : (side == kBlack ? tenths : -tenths) / 10;
            ASSERT_EQ(evaluate(board, side, 4, counts, kMiddle, kComplex), expected)
                << boardString(board) << " side " << int(side);
        }
    }
    // Makes sure enough sample positions take the win branch for the agreement to mean something.
    EXPECT_GT(attacked, 50);
}

}  // namespace
}  // namespace tamsel
