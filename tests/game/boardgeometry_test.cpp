/*
 * Checks BoardGeometry, which turns a board size and a compact-screen flag into pixel measures and
 * converts between squares and pixels. squareAt handles presses; clickPoint, gridPoint and
 * piecePosition give drawing points; the canonical variants first apply a board transform. A
 * parameterized fixture runs the same checks over each row of kSizes, while plain tests cover size
 * fallbacks, fixed transform cases, label and river text, and lastShownMove. Throughout, square 0
 * is the top-left cell and 89 the bottom-right, nine files to a row.
 */
#include "game/boardgeometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "rules/boardtransform.h"

namespace tamsel {
namespace {

// One expected row of measures: vm, hm, cw, ch, dx and dy are compared with verticalMargin,
// horizontalMargin, cellWidth, cellHeight, columnSpacing and rowSpacing, piece with pieceSize, and
// the last two with windowExtent.
struct SizeCase {
    int size;
    bool compact;
    int width, height, vm, hm, cw, ch, dx, dy, piece, windowWidth, windowHeight;
};

// Margins, the two spacing formulas, the piece images and the window sizes of
// every board size, normal and on a screen at most 700 pixels high.
const SizeCase kSizes[] = {
    {kSmallBoard, false, 312, 385, 36, 16, 35, 34, 35, 34, 32, 528, 438},
    {kMiddleBoard, false, 399, 498, 50, 20, 44, 44, 44, 44, 45, 681, 566},
    {kBigBoard, false, 495, 621, 50, 20, 55, 57, 56, 57, 54, 852, 708},
    {kSmallBoard, true, 312, 386, 40, 16, 35, 34, 35, 34, 32, 528, 438},
    {kMiddleBoard, true, 414, 520, 40, 20, 46, 48, 46, 48, 45, 700, 590},
};

class GeometryBySize : public ::testing::TestWithParam<SizeCase> {
protected:
    // Built afresh for every test from the parameter, so no test sees another's geometry.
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

// Cells tile the image from x 0 and from half the vertical margin down, and each cell's corners
// and centre must map to its own square. For example, with cw 55, ch 57 and half 25, square 10
// (row 1, file 1) is sampled at x 55, 82, 109 and y 82, 110, 138.
TEST_P(GeometryBySize, EveryPixelOfACellMapsToItsSquare) {
    const int cw = g.cellWidth(), ch = g.cellHeight(), half = g.verticalMargin() / 2;
    for (Square s = 0; s < kSquares; ++s) {
        const int left = fileOf(s) * cw, top = rowOf(s) * ch + half;
        for (int x : {left, left + cw / 2, left + cw - 1})
            for (int y : {top, top + ch / 2, top + ch - 1})
                ASSERT_EQ(g.squareAt(x, y), s) << "x " << x << " y " << y;
        // clickPoint must land inside the cell it names.
        const PixelPoint click = g.clickPoint(s);
        EXPECT_EQ(g.squareAt(click.x, click.y), s);
    }
}

// A piece image sits one pixel left of its cell's left edge, level with the cell's top. Its disc
// centre, offset by discCentre, must lie within 4 pixels of the grid intersection, and pressing
// either point must give back the square.
TEST_P(GeometryBySize, PiecesAndClicksMeetTheGrid) {
    const int r = g.discDiameter() / 2;
    for (Square s = 0; s < kSquares; ++s) {
        const PixelPoint pos = g.piecePosition(s);
        EXPECT_EQ(pos.x, fileOf(s) * g.cellWidth() - 1);
        EXPECT_EQ(pos.y, rowOf(s) * g.cellHeight() + g.verticalMargin() / 2);
        const PixelPoint disc{pos.x + g.discCentre().x, pos.y + g.discCentre().y};
        const PixelPoint grid = g.gridPoint(s);
        EXPECT_LE(std::abs(disc.x - grid.x), 4) << s;
        EXPECT_LE(std::abs(disc.y - grid.y), 4) << s;
        // Pressing on the drawn piece or on its intersection picks that square.
        EXPECT_EQ(g.squareAt(disc.x, disc.y), s);
        EXPECT_EQ(g.squareAt(grid.x, grid.y), s);
    }
    // The disc fits its image and leaves a gap to its neighbours.
    EXPECT_GE(g.discCentre().x - r, 0);
    EXPECT_LE(g.discCentre().x + r, g.pieceSize());
    EXPECT_GE(g.discCentre().y - r, 0);
    EXPECT_LE(g.discCentre().y + r, g.pieceSize());
    // Narrower than a cell in both directions, so discs of neighbouring squares cannot overlap.
    EXPECT_LT(g.discDiameter(), g.cellWidth());
    EXPECT_LT(g.discDiameter(), g.cellHeight());
    // The disc is also no smaller than three quarters of the image, so a 54-pixel image needs a
    // disc of at least 40.
    EXPECT_GE(g.discDiameter(), g.pieceSize() * 3 / 4);
    // The lowest row of pieces and the grid stay on the image.
    EXPECT_LE(g.pieceRect(89).y + g.pieceSize(), g.height());
    EXPECT_LE(g.gridPoint(89).x, g.width());
}

// Presses outside the grid clamp to the nearest row and file instead of giving no square, and the
// top margin belongs to row 0.
TEST_P(GeometryBySize, PressesOffTheGridClampToTheEdgeSquares) {
    const int w = g.width(), h = g.height();
    EXPECT_EQ(g.squareAt(w + 50, h + 50), 89);  // below and right: row 9, file 8
    EXPECT_EQ(g.squareAt(w - 1, h - 1), 89);
    EXPECT_EQ(g.squareAt(5, h + 200), 81);  // below the last row
    EXPECT_EQ(g.squareAt(w + 200, 5), 8);   // right of the last file
    EXPECT_EQ(g.squareAt(5, 0), 0);         // inside the top margin
    EXPECT_EQ(g.squareAt(-30, -30), 0);     // above and left of the image
    // File boundaries fall on multiples of cellWidth: pixel cellWidth - 1 is still file 0, and
    // cellWidth starts file 1.
    EXPECT_EQ(g.squareAt(g.cellWidth() - 1, 0), 0);
    EXPECT_EQ(g.squareAt(g.cellWidth(), 0), 1);
}

// For every integer from kIdentity to kHalfTurn, the canonical click point must press back to the
// same canonical square and equal the plain click point of transformSquare(s, t).
TEST_P(GeometryBySize, CanonicalSquaresRoundTripUnderEveryTransform) {
    for (int t = kIdentity; t <= kHalfTurn; ++t) {
        for (Square s = 0; s < kSquares; ++s) {
            const PixelPoint p = g.clickPointOfCanonical(s, t);
            ASSERT_EQ(g.canonicalSquareAt(p.x, p.y, t), s) << "transform " << t;
            ASSERT_EQ(p, g.clickPoint(transformSquare(s, t)));
        }
    }
}

// Labels use boardSize + 9 points, turned into pixels at 4/3 per point, so a board size of 2 gives
// 11 points, 14 pixels.
TEST_P(GeometryBySize, LabelsSitInTheMarginsAndRiverTextInTheRiver) {
    const int labelPt = g.boardSize() + 9;
    const int labelPx = labelPt * 4 / 3;
    for (const BoardText& t : g.fileLabels(kIdentity)) {
        EXPECT_EQ(t.pointSize, labelPt);
        // A label counts as upper if it starts in the image's top half. Upper labels must end
        // above the top edge of the first row's discs; lower ones start at or below the last grid
        // row and end on the image.
        const bool upper = t.topLeft.y < g.height() / 2;
        if (upper) {
            EXPECT_LE(t.topLeft.y + labelPx, g.gridPoint(0).y - g.discDiameter() / 2);
        } else {
            EXPECT_GE(t.topLeft.y, g.gridPoint(81).y);
            EXPECT_LE(t.topLeft.y + labelPx, g.height());
        }
    }
    const auto river = g.riverTexts(kIdentity);
    ASSERT_EQ(river.size(), 2u);
    // Squares 36 and 45 start rows 4 and 5, so their grid lines bound the river, and each text's
    // vertical middle must keep 4 pixels from both.
    const int riverTop = g.gridPoint(36).y, riverBottom = g.gridPoint(45).y;
    for (const BoardText& t : river) {
        const int middle = t.topLeft.y + t.pointSize * 4 / 3 / 2;
        EXPECT_GT(middle, riverTop + 4);
        EXPECT_LT(middle, riverBottom - 4);
    }
    // River texts start at files 2 and 5, at 5.1 cell heights down; with ch 57 that is y 290.
    EXPECT_EQ(river[0].topLeft, (PixelPoint{2 * g.cellWidth(), 51 * g.cellHeight() / 10}));
    EXPECT_EQ(river[1].topLeft, (PixelPoint{5 * g.cellWidth(), 51 * g.cellHeight() / 10}));
    // River point size is four per board size step plus 12, or plus 8 on a compact screen.
    EXPECT_EQ(river[0].pointSize, 4 * g.boardSize() + (g.compactScreen() ? 8 : 12));
}

INSTANTIATE_TEST_SUITE_P(AllSizes, GeometryBySize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) {
                             // Names join an optional Compact prefix with the size word, so the
                             // five rows get five distinct names, as gtest requires.
                             return std::string(info.param.compact ? "Compact" : "") +
                                    (info.param.size == 1   ? "Small"
                                     : info.param.size == 2 ? "Middle"
                                                            : "Big");
                         });

// A compact screen cannot take the big board and gets the middle one instead, while sizes outside
// the known ones, 0 and 7 here, fall back to big.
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
    // Each canonical square's click point, pressed on the plain geometry, must hit the square
    // where that transform shows it. For example, a half turn maps 0 to 89, and a top-bottom
    // mirror maps 85 to 4.
    for (const Case& c : cases) {
        const PixelPoint p = g.clickPointOfCanonical(c.canonical, c.transform);
        EXPECT_EQ(g.squareAt(p.x, p.y), c.shown) << "transform " << c.transform;
    }
    // A half turn puts red's general in the top row's middle cell.
    const PixelPoint top = g.clickPointOfCanonical(85, kHalfTurn);
    // This is the middle of file 4's cell: with a 55-pixel cell, 4 * 55 + 27 = 247.
    EXPECT_EQ(top.x, 4 * g.cellWidth() + g.cellWidth() / 2);
    EXPECT_LT(top.y, g.verticalMargin() / 2 + g.cellHeight());
}

// Joins the nine texts of one edge, since fileLabels lists the upper edge first (labels 0 to 8)
// and then the lower edge (9 to 17).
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
    // Each transform reverses or swaps the two rows of digits, and the label count must stay 18.
    for (const Case& c : cases) {
        const auto labels = g.fileLabels(c.transform);
        ASSERT_EQ(labels.size(), 18u);
        EXPECT_EQ(rowText(labels, true), c.upper) << "transform " << c.transform;
        EXPECT_EQ(rowText(labels, false), c.lower) << "transform " << c.transform;
    }
    // Positions depend on the edge only, whatever is written there.
    const auto labels = g.fileLabels(kIdentity);
    // Upper labels start at 0.35 of a cell and lower ones at 0.3, one cell apart per file. With
    // 44-pixel cells, label 0 sits at (15, 4) and label 9 at (13, 469).
    const int cw = g.cellWidth(), ch = g.cellHeight();
    EXPECT_EQ(labels[0].topLeft, (PixelPoint{35 * cw / 100, ch / 20 + 2}));
    EXPECT_EQ(labels[8].topLeft, (PixelPoint{835 * cw / 100, ch / 20 + 2}));
    EXPECT_EQ(labels[9].topLeft, (PixelPoint{3 * cw / 10, 75 + 9 * ch - 2}));
    EXPECT_EQ(labels[17].topLeft, (PixelPoint{83 * cw / 10, 75 + 9 * ch - 2}));
}

// The two river texts trade places when files are mirrored, but index 0 is always the left one.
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

// lastShownMove takes record count - 1 and maps both ends through the transform, and an empty
// history yields nothing. Left-right keeps the row and uses file 8 - f, so 1 -> 20 becomes 7 ->
// 24. Top-bottom keeps the file and uses row 9 - r, giving 82 -> 65. A half turn uses 89 - s,
// giving 88 -> 69.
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
    // Lowering count makes the first record the last move, so 64 -> 67 under a half turn is 25 ->
    // 22.
    history.count = 1;
    EXPECT_EQ(lastShownMove(history, kHalfTurn), (ShownMove{25, 22}));
}

}  // namespace
}  // namespace tamsel
