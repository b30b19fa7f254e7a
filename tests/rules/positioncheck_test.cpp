#include "rules/positioncheck.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/fen.h"

namespace tamsel {
namespace {

struct ArisingCase {
    const char* fen;
    const char* why;  // nullptr: the position can arise
};

void PrintTo(const ArisingCase& c, std::ostream* out) {
    *out << c.fen;
}

class PositionCanArise : public ::testing::TestWithParam<ArisingCase> {};

TEST_P(PositionCanArise, AsExpected) {
    const ArisingCase& c = GetParam();
    EngineBoard board;
    Colour side;
    ASSERT_TRUE(parseFen(c.fen, board, side)) << c.fen;
    std::string why;
    EXPECT_EQ(positionCanArise(board, side, &why), c.why == nullptr) << why;
    if (c.why) {
        EXPECT_EQ(why, c.why);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionCanArise,
    ::testing::Values(
        ArisingCase{"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", nullptr},
        // The side to move may be in check; soldiers across the river go anywhere.
        ArisingCase{"4k4/9/4R4/9/9/9/9/9/9/3K5 b", nullptr},
        ArisingCase{"3k5/PPPPP4/9/9/9/9/9/9/9/4K4 b", nullptr},
        // A soldier one step ahead of its starting point, and an enemy soldier
        // that crossed onto the same file.
        ArisingCase{"4k4/9/9/9/9/P8/p8/9/9/3K5 w", nullptr},
        ArisingCase{"3k5/9/9/9/9/9/9/9/9/R3K4 w", nullptr},
        ArisingCase{"4k4/9/4R4/9/9/9/9/9/9/3K5 w", "black is in check with red to move"},
        ArisingCase{"4k4/9/9/9/9/9/9/9/9/4K4 b", "the generals face each other on an open file"},
        ArisingCase{"4k4/9/9/9/4p4/9/9/9/9/4K4 w", nullptr},
        ArisingCase{"rrr1k4/9/9/9/9/9/9/9/9/3K5 w",
                    "black has 3 chariots, more than the 2 a side has"},
        ArisingCase{"4k4/9/9/9/PPPPPP3/9/9/9/9/3K5 w",
                    "red has 6 soldiers, more than the 5 a side has"},
        ArisingCase{"4k4/9/9/9/9/9/9/4A4/9/3K5 w", "a red advisor can never stand on e2"},
        ArisingCase{"4k4/9/9/9/9/9/9/9/9/3KB4 w", "a red elephant can never stand on e0"},
        ArisingCase{"4k4/9/2b6/9/9/9/9/9/9/3K5 w", "a black elephant can never stand on c7"},
        ArisingCase{"4k4/9/9/9/9/9/9/9/4P4/3K5 w", "a red soldier can never stand on e1"},
        ArisingCase{"4k4/4p4/9/9/9/9/9/9/9/3K5 w", "a black soldier can never stand on e8"},
        ArisingCase{"4k4/9/9/9/9/P8/P8/9/9/3K5 w",
                    "two red soldiers on the a file before the river"},
        ArisingCase{"4k4/9/9/9/9/9/1P7/9/9/3K5 w", "a red soldier can never stand on b3"}));

}  // namespace
}  // namespace tamsel
