#include "ui/board/movepath.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Steps between consecutive points of a path, the first from the origin.
std::vector<PixelPoint> stepsOf(const BoardGeometry& g, Square from,
                                const std::vector<PixelPoint>& path) {
    std::vector<PixelPoint> steps;
    PixelPoint prev = g.piecePosition(from);
    for (const PixelPoint& p : path) {
        steps.push_back({p.x - prev.x, p.y - prev.y});
        prev = p;
    }
    return steps;
}

TEST(MoveAnimationPath, StepsFollowTheKindOfMove) {
    struct Case {
        int size;
        Square from, to;
        PixelPoint step;  // every step but the last
    };
    const Case cases[] = {
        {kBigBoard, makeSquare(9, 1), makeSquare(7, 2), {3, -6}},      // horse, right and up
        {kBigBoard, makeSquare(0, 7), makeSquare(2, 6), {-3, 6}},      // horse, left and down
        {kBigBoard, makeSquare(9, 2), makeSquare(7, 4), {6, -6}},      // elephant, 110 x 114 px
        {kBigBoard, makeSquare(9, 3), makeSquare(8, 4), {3, -3}},      // advisor, 55 x 57 px
        {kMiddleBoard, makeSquare(9, 3), makeSquare(8, 4), {5, -5}},   // advisor, 44 x 44 px
        {kMiddleBoard, makeSquare(9, 6), makeSquare(7, 4), {-5, -5}},  // elephant, equal extent
        {kBigBoard, makeSquare(9, 0), makeSquare(0, 0), {0, -6}},      // chariot up a file
        {kSmallBoard, makeSquare(7, 1), makeSquare(7, 4), {6, 0}},     // cannon along a rank
        {kSmallBoard, makeSquare(7, 7), makeSquare(7, 4), {-6, 0}},
    };
    for (const Case& c : cases) {
        const BoardGeometry g = BoardGeometry::forSize(c.size);
        const auto path = moveAnimationPath(g, c.from, c.to);
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.back(), g.piecePosition(c.to));
        const auto steps = stepsOf(g, c.from, path);
        for (std::size_t i = 0; i + 1 < steps.size(); ++i)
            ASSERT_EQ(steps[i], c.step) << c.from << "->" << c.to << " step " << i;
        // The last step never overshoots and never is longer than a full one.
        EXPECT_LE(std::abs(steps.back().x), std::abs(c.step.x));
        EXPECT_LE(std::abs(steps.back().y), std::abs(c.step.y));
    }
}

TEST(MoveAnimationPath, LengthMatchesTheDistance) {
    const BoardGeometry g = BoardGeometry::forSize(kBigBoard);
    // 9 rows of 57 pixels at 6 a step: 85 full steps, the 86th reaches the end.
    EXPECT_EQ(moveAnimationPath(g, 81, 0).size(), 86u);
    // Horse one file right, two rows up: x reaches 55 after 19 steps of 3.
    EXPECT_EQ(moveAnimationPath(g, makeSquare(9, 1), makeSquare(7, 2)).size(), 19u);
    // A move onto its own square is just the square.
    const auto still = moveAnimationPath(g, 40, 40);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0], g.piecePosition(40));
}

}  // namespace
}  // namespace tamsel
