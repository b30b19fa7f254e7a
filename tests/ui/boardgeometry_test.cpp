#include "ui/board/boardgeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "rules/boardtransform.h"

namespace tamsel {
namespace {

struct SizeCase {
    int size;
    bool compact;
    int width, height, vm, hm, cw, ch, dx, dy, piece, windowWidth, windowHeight;
};

// Margins, the two spacing formulas, the piece images and the window sizes of
// every board size, normal and on a screen at most 700 pixels high. The cell
// formulas and the grid's spacings agree at every size.
const SizeCase kSizes[] = {
    {kSmallBoard, false, 312, 385, 36, 16, 35, 34, 35, 34, 32, 528, 438},
    {kMiddleBoard, false, 399, 498, 50, 22, 44, 44, 44, 44, 45, 681, 566},
    {kBigBoard, false, 495, 621, 50, 27, 55, 57, 55, 57, 54, 852, 708},
    {kSmallBoard, true, 312, 386, 40, 16, 35, 34, 35, 34, 32, 528, 438},
    {kMiddleBoard, true, 414, 520, 40, 22, 46, 48, 46, 48, 45, 700, 590},
};

class GeometryBySize : public ::testing::TestWithParam<SizeCase> {
protected:
    BoardGeometry g = BoardGeometry::forSize(GetParam().size, GetParam().compact);
};

TEST_P(GeometryBySize, MeasuresFollowTheSizeTable) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(g.boardSize(), c.size);
    EXPECT_EQ(g.width(), c.width);
    EXPECT_EQ(g.height(), c.height);
    EXPECT_EQ(g.verticalMargin(), c.vm);
    EXPECT_EQ(g.horizontalMargin(), c.hm);
    EXPECT_EQ(g.cellWidth(), c.cw);
    EXPECT_EQ(g.cellHeight(), c.ch);
    EXPECT_EQ(g.columnSpacing(), c.dx);
    EXPECT_EQ(g.rowSpacing(), c.dy);
    EXPECT_EQ(g.pieceSize(), c.piece);
    EXPECT_EQ(g.windowExtent().width, c.windowWidth);
    EXPECT_EQ(g.windowExtent().height, c.windowHeight);
}

// Pixels that squareAt maps to s along one axis through its intersection,
// looked for within a spacing either side: the distances from the
// intersection to the first and the last of them.
struct Reach {
    int before, after;
};
Reach reachAlong(const BoardGeometry& g, Square s, bool across) {
    const PixelPoint p = g.gridPoint(s);
    const int spacing = across ? g.columnSpacing() : g.rowSpacing();
    Reach r{0, 0};
    for (int d = -spacing; d <= spacing; ++d) {
        const Square at = across ? g.squareAt(p.x + d, p.y) : g.squareAt(p.x, p.y + d);
        if (at != s) continue;
        r.before = std::max(r.before, -d);
        r.after = std::max(r.after, d);
    }
    return r;
}

TEST_P(GeometryBySize, ClickTargetsAreCentredOnTheirIntersections) {
    for (Square s = 0; s < kSquares; ++s) {
        const PixelPoint grid = g.gridPoint(s);
        EXPECT_EQ(g.clickPoint(s), grid);
        EXPECT_EQ(g.squareAt(grid.x, grid.y), s);
        // Half a spacing either way, to the pixel; the edge squares reach on
        // outwards (presses off the grid are clamped).
        const Reach x = reachAlong(g, s, true), y = reachAlong(g, s, false);
        const int hx = g.columnSpacing() / 2, hy = g.rowSpacing() / 2;
        const bool inward[] = {fileOf(s) > 0, fileOf(s) < kFiles - 1, rowOf(s) > 0,
                               rowOf(s) < kRows - 1};
        const int reach[] = {x.before, x.after, y.before, y.after};
        const int half[] = {hx, hx, hy, hy};
        for (int side = 0; side < 4; ++side) {
            if (!inward[side]) continue;
            EXPECT_NEAR(reach[side], half[side], 1) << s << " side " << side;
        }
    }
}

TEST_P(GeometryBySize, PiecesAndMarksAreCentredOnTheirIntersections) {
    const int r = g.discDiameter() / 2;
    EXPECT_EQ(g.cellWidth(), g.columnSpacing());
    EXPECT_EQ(g.cellHeight(), g.rowSpacing());
    for (Square s = 0; s < kSquares; ++s) {
        // The piece and the last-move mark are drawn in the same image.
        const PixelRect rect = g.pieceRect(s);
        const PixelPoint disc{rect.x + g.discCentre().x, rect.y + g.discCentre().y};
        EXPECT_EQ(disc, g.gridPoint(s)) << s;
        // The image itself is centred too (to half a pixel for an odd size).
        EXPECT_LE(std::abs(2 * (g.gridPoint(s).x - rect.x) - rect.width), 1) << s;
        EXPECT_LE(std::abs(2 * (g.gridPoint(s).y - rect.y) - rect.height), 1) << s;
        // Every disc lies on the board image, the edge files' too.
        EXPECT_GE(disc.x - r, 0) << s;
        EXPECT_GE(disc.y - r, 0) << s;
        EXPECT_LE(disc.x + r, g.width()) << s;
        EXPECT_LE(disc.y + r, g.height()) << s;
    }
    // Neighbours one spacing apart, as the lines are.
    EXPECT_EQ(g.piecePosition(1).x - g.piecePosition(0).x, g.columnSpacing());
    EXPECT_EQ(g.piecePosition(9).y - g.piecePosition(0).y, g.rowSpacing());
    // The disc fits its image and leaves a gap to its neighbours.
    EXPECT_GE(g.discCentre().x - r, 0);
    EXPECT_LE(g.discCentre().x + r, g.pieceSize());
    EXPECT_GE(g.discCentre().y - r, 0);
    EXPECT_LE(g.discCentre().y + r, g.pieceSize());
    EXPECT_LT(g.discDiameter(), g.columnSpacing());
    EXPECT_LT(g.discDiameter(), g.rowSpacing());
    EXPECT_GE(g.discDiameter(), g.pieceSize() * 3 / 4);
}

TEST_P(GeometryBySize, PressesOffTheGridClampToTheEdgeSquares) {
    const int w = g.width(), h = g.height();
    EXPECT_EQ(g.squareAt(w + 50, h + 50), 89);  // below and right: row 9, file 8
    EXPECT_EQ(g.squareAt(w - 1, h - 1), 89);
    EXPECT_EQ(g.squareAt(5, h + 200), 81);  // below the last row
    EXPECT_EQ(g.squareAt(w + 200, 5), 8);   // right of the last file
    EXPECT_EQ(g.squareAt(5, 0), 0);         // inside the top margin
    EXPECT_EQ(g.squareAt(-30, -30), 0);     // above and left of the image
    // Files 0 and 1 meet half-way between their lines.
    const int between = (g.gridPoint(0).x + g.gridPoint(1).x) / 2;
    EXPECT_EQ(g.squareAt(between - 1, 0), 0);
    EXPECT_EQ(g.squareAt(between + 1, 0), 1);
}

TEST_P(GeometryBySize, CanonicalSquaresRoundTripUnderEveryTransform) {
    for (int t = kIdentity; t <= kHalfTurn; ++t) {
        for (Square s = 0; s < kSquares; ++s) {
            const PixelPoint p = g.clickPointOfCanonical(s, t);
            ASSERT_EQ(g.canonicalSquareAt(p.x, p.y, t), s) << "transform " << t;
            ASSERT_EQ(p, g.clickPoint(transformSquare(s, t)));
        }
    }
}

TEST_P(GeometryBySize, LabelsSitInTheMarginsAndRiverTextInTheRiver) {
    const int labelPt = g.boardSize() + 9;
    const int labelPx = labelPt * 4 / 3;
    for (const BoardText& t : g.fileLabels(kIdentity)) {
        EXPECT_EQ(t.pointSize, labelPt);
        const bool upper = t.topLeft.y < g.height() / 2;
        if (upper) {
            EXPECT_LE(t.topLeft.y + labelPx, g.gridPoint(0).y - g.discDiameter() / 2);
        } else {
            EXPECT_GE(t.topLeft.y, g.gridPoint(81).y + g.discDiameter() / 2);
            EXPECT_LE(t.topLeft.y + labelPx, g.height());
        }
    }
    const auto river = g.riverTexts(kIdentity);
    ASSERT_EQ(river.size(), 2u);
    const int riverTop = g.gridPoint(36).y, riverBottom = g.gridPoint(45).y;
    for (const BoardText& t : river) {
        const int middle = t.topLeft.y + t.pointSize * 4 / 3 / 2;
        EXPECT_GT(middle, riverTop + 4);
        EXPECT_LT(middle, riverBottom - 4);
    }
    EXPECT_EQ(river[0].topLeft, (PixelPoint{2 * g.cellWidth(), 51 * g.cellHeight() / 10}));
    EXPECT_EQ(river[1].topLeft, (PixelPoint{5 * g.cellWidth(), 51 * g.cellHeight() / 10}));
    EXPECT_EQ(river[0].pointSize, 4 * g.boardSize() + (g.compactScreen() ? 8 : 12));
}

INSTANTIATE_TEST_SUITE_P(AllSizes, GeometryBySize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) {
                             return std::string(info.param.compact ? "Compact" : "") +
                                    (info.param.size == 1   ? "Small"
                                     : info.param.size == 2 ? "Middle"
                                                            : "Big");
                         });

TEST(BoardGeometry, BigIsNotOfferedOnACompactScreenAndUnknownSizesAreBig) {
    EXPECT_EQ(BoardGeometry::forSize(kBigBoard, true).boardSize(), kMiddleBoard);
    EXPECT_EQ(BoardGeometry::forSize(0).boardSize(), kBigBoard);
    EXPECT_EQ(BoardGeometry::forSize(7).boardSize(), kBigBoard);
}

TEST(BoardGeometry, CanonicalSquaresLandWhereTheTransformShowsThem) {
    const BoardGeometry g = BoardGeometry::forSize(kBigBoard);
    struct Case {
        int transform;
        Square canonical;
        Square shown;
    };
    // Red's general (85) and black's left chariot (0).
    const Case cases[] = {
        {kIdentity, 85, 85},      {kIdentity, 0, 0},         {kMirrorLeftRight, 85, 85},
        {kMirrorLeftRight, 0, 8}, {kMirrorTopBottom, 85, 4}, {kMirrorTopBottom, 0, 81},
        {kHalfTurn, 85, 4},       {kHalfTurn, 0, 89},
    };
    for (const Case& c : cases) {
        const PixelPoint p = g.clickPointOfCanonical(c.canonical, c.transform);
        EXPECT_EQ(g.squareAt(p.x, p.y), c.shown) << "transform " << c.transform;
    }
    // A half turn puts red's general on the top row's middle intersection.
    EXPECT_EQ(g.clickPointOfCanonical(85, kHalfTurn), g.gridPoint(4));
}

std::string rowText(const std::vector<BoardText>& labels, bool upper) {
    std::string out;
    for (int i = 0; i < kFiles; ++i) out += labels[(upper ? 0 : kFiles) + i].text;
    return out;
}

TEST(BoardGeometry, FileLabelsMoveWithTheirFiles) {
    const BoardGeometry g = BoardGeometry::forSize(kMiddleBoard);
    struct Case {
        int transform;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {kIdentity, "123456789", "九八七六五四三二一"},
        {kMirrorLeftRight, "987654321", "一二三四五六七八九"},
        {kMirrorTopBottom, "九八七六五四三二一", "123456789"},
        {kHalfTurn, "一二三四五六七八九", "987654321"},
    };
    for (const Case& c : cases) {
        const auto labels = g.fileLabels(c.transform);
        ASSERT_EQ(labels.size(), 18u);
        EXPECT_EQ(rowText(labels, true), c.upper) << "transform " << c.transform;
        EXPECT_EQ(rowText(labels, false), c.lower) << "transform " << c.transform;
    }
    // Positions depend on the edge only, whatever is written there.
    const auto labels = g.fileLabels(kIdentity);
    const int cw = g.cellWidth(), ch = g.cellHeight();
    EXPECT_EQ(labels[0].topLeft, (PixelPoint{35 * cw / 100, ch / 20 + 2}));
    EXPECT_EQ(labels[8].topLeft, (PixelPoint{835 * cw / 100, ch / 20 + 2}));
    EXPECT_EQ(labels[9].topLeft, (PixelPoint{3 * cw / 10, 75 + 9 * ch - 2}));
    EXPECT_EQ(labels[17].topLeft, (PixelPoint{83 * cw / 10, 75 + 9 * ch - 2}));
}

TEST(BoardGeometry, RiverTextChangesSidesWhenTheFilesAreMirrored) {
    const BoardGeometry g = BoardGeometry::forSize(kSmallBoard);
    for (int t = kIdentity; t <= kHalfTurn; ++t) {
        const bool mirrored = t == kMirrorLeftRight || t == kHalfTurn;
        const auto river = g.riverTexts(t);
        EXPECT_EQ(river[0].text, mirrored ? "汉界" : "楚河") << t;
        EXPECT_EQ(river[1].text, mirrored ? "楚河" : "汉界") << t;
        EXPECT_LT(river[0].topLeft.x, river[1].topLeft.x);
    }
}

TEST(BoardGeometry, LastMoveIsShownInTheBoardsOrientation) {
    GameHistory history;
    EXPECT_FALSE(lastShownMove(history, kIdentity));
    history.records[0].origin = 64;  // 炮二平五 from red's side: 64 -> 67
    history.records[0].destination = 67;
    history.records[1].origin = 1;  // then 马８进７: 1 -> 20
    history.records[1].destination = 20;
    history.count = 2;
    EXPECT_EQ(lastShownMove(history, kIdentity), (ShownMove{1, 20}));
    EXPECT_EQ(lastShownMove(history, kMirrorLeftRight), (ShownMove{7, 24}));
    EXPECT_EQ(lastShownMove(history, kMirrorTopBottom), (ShownMove{82, 65}));
    EXPECT_EQ(lastShownMove(history, kHalfTurn), (ShownMove{88, 69}));
    history.count = 1;
    EXPECT_EQ(lastShownMove(history, kHalfTurn), (ShownMove{25, 22}));
}

}  // namespace
}  // namespace tamsel
