/*
 * Checks how free-level settings become search limits, what a newly built InterfaceSettings holds,
 * and how adjustAfterLoading corrects loaded settings for the screen height.
 */
#include "game/interfacesettings.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Times go in as seconds and come out times 1000, e.g. 10 and 30 give 10000 and 30000; per-move
// limiting uses its own time field for both limits.
TEST(FreeLevel, EachWayOfLimitingGivesItsLevelValues) {
    using C = FreeLevelControl;
    const struct {
        FreeLevelSettings free;
        FreeLevelLimits limits;
    } cases[] = {
        {{C::kTimeAndDepth, 10, 30, 2, 6}, {4, 10000, 30000, false}},
        {{C::kTimeAndDepth, 3, 120, 2, 6}, {4, 3000, 120000, false}},
        {{C::kTimePerMove, 10, 30, 2, 6}, {7, 2000, 2000, true}},
        {{C::kTimePerMove, 10, 30, 60, 6}, {7, 60000, 60000, true}},
        {{C::kDepth, 10, 30, 2, 8}, {3, 1000, 600000, false}},
        {{C::kDepth, 10, 30, 2, 13}, {8, 1000, 600000, false}},
        {{C::kDepth, 10, 30, 2, 4}, {-1, 1000, 600000, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(freeLevelLimits(c.free), c.limits);
}

TEST(InterfaceSettings, FirstStartDefaults) {
    const InterfaceSettings s;
    // A fresh object's board colour differs from kDefaultBoardColour.
    EXPECT_EQ(s.boardColour, makeColourRef(183, 170, 163));
    EXPECT_EQ(kDefaultBoardColour, makeColourRef(54, 112, 108));
    EXPECT_EQ(s.boardSize, kBigBoard);
    EXPECT_TRUE(s.soundOn);
    EXPECT_FALSE(s.notSaveQuestion);
    EXPECT_TRUE(s.showThinking);
    EXPECT_FALSE(s.ponder);
    EXPECT_EQ(s.priority, kNormalPriority);
    EXPECT_EQ(s.evalStyle, 0);
    EXPECT_TRUE(s.swapOnlyPanels);
    EXPECT_EQ(freeLevelLimits(s.freeLevel), (FreeLevelLimits{4, 10000, 30000, false}));
}

// A screen height of 699 drops the big board to the middle one while 700 keeps it; middle and
// small boards stay whatever the height.
TEST(InterfaceSettings, AfterLoadingTheColourIsResetAndTheBigBoardNeedsAScreenForIt) {
    const struct {
        int size;
        int screenHeight;
        int result;
    } cases[] = {
        {kBigBoard, 699, kMiddleBoard},    {kBigBoard, 700, kBigBoard},
        {kMiddleBoard, 600, kMiddleBoard}, {kSmallBoard, 600, kSmallBoard},
        {kSmallBoard, 1024, kSmallBoard},
    };
    for (const auto& c : cases) {
        InterfaceSettings s;
        s.boardSize = c.size;
        s.boardColour = kDefaultBoardColour;
        adjustAfterLoading(s, c.screenHeight);
        EXPECT_EQ(s.boardSize, c.result) << c.size << " on " << c.screenHeight;
        // A colour loaded as kDefaultBoardColour comes back as kStartupBoardColour in every case.
        EXPECT_EQ(s.boardColour, kStartupBoardColour);
    }
}

}  // namespace
}  // namespace tamsel
