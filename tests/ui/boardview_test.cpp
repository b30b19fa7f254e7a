// The board control rendered offscreen and read back pixel by pixel.
#include "ui/board/boardview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "rules/boardtransform.h"
#include "ui/board/boardpaint.h"
#include "ui/board/pieceimages.h"

namespace tamsel {
namespace {

// Converting to RGB32 makes every grab compare by plain colour, whatever format the widget's
// pixmap came back in; two grabs are equal only if every pixel matches.
QImage grabImage(BoardView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Board colours are kept as BGR references; for the startup colour this yields QColor(183, 170,
// 163), as the empty-board test pins.
QColor boardColourOf(ColourRef bgr) {
    return colourFromBgr(bgr);
}

// The board itself never counts as wood: the startup colour (183, 170, 163) fails red >= 190, and
// the default colour (54, 112, 108) fails at once. So wood found at a square means a piece is
// drawn there.
bool isWood(QColor c) {
    return c.red() >= 190 && c.green() >= 130 && c.red() - c.blue() >= 30;
}
bool isRedInk(QColor c) {
    return c.red() >= 140 && c.green() <= 60 && c.blue() <= 60;
}
// Ink must sit within 4 of grey (24, 24, 24) on each channel, so the pure black grid lines (0, 0,
// 0) never count as black ink.
bool isBlackInk(QColor c) {
    return std::abs(c.red() - 24) <= 4 && std::abs(c.green() - 24) <= 4 &&
           std::abs(c.blue() - 24) <= 4;
}
// Marks are bluish; both board colours fail it on red (183 > 90, 54 passes red but 108 green is
// fine and blue 108 < 160), so bare board never counts.
bool isMark(QColor c) {
    return c.blue() >= 160 && c.red() <= 90 && c.green() <= 130;
}

// Pixels inside a piece's inner ring, where only wood and ink can be.
std::vector<QPoint> innerDisc(const BoardGeometry& g, Square s) {
    // Takes the bounding square around the disc centre and keeps the points within the radius.
    // Integer division truncates: a diameter of 40 gives radius 14, a 29 by 29 square and a circle
    // well inside the piece's rim.
    const PixelRect r = g.pieceRect(s);
    const int cx = r.x + g.discCentre().x, cy = r.y + g.discCentre().y;
    const int radius = g.discDiameter() * 7 / 20;
    std::vector<QPoint> points;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                points.emplace_back(x, y);
    return points;
}

// The pixels come in innerDisc's order, so two vectors are equal only when both discs hold the
// same image at the same relative places, which is how later tests compare piece images between
// squares and images.
std::vector<QRgb> innerDiscPixels(const QImage& image, const BoardGeometry& g, Square s) {
    std::vector<QRgb> out;
    for (const QPoint& p : innerDisc(g, s)) out.push_back(image.pixel(p));
    return out;
}

enum class Seen { kEmpty, kRed, kBlack };

// What a square looks like: a wooden disc with red or black ink, or nothing.
Seen seenAt(const QImage& image, const BoardGeometry& g, Square s) {
    // Counts by majority: if fewer than half the disc's points are wood or ink, the square is
    // empty. With 100 points, 30 wood, 10 red and 5 black give 45 < 50, so empty; otherwise red
    // must outnumber black, and a tie reads as black.
    int wood = 0, red = 0, black = 0;
    const auto points = innerDisc(g, s);
    for (const QPoint& p : points) {
        const QColor c = image.pixelColor(p);
        wood += isWood(c);
        red += isRedInk(c);
        black += isBlackInk(c);
    }
    if (wood + red + black < static_cast<int>(points.size()) / 2) return Seen::kEmpty;
    return red > black ? Seen::kRed : Seen::kBlack;
}

// The colour a square should show on the canonical board, in the terms seenAt reports.
Seen expectedAt(const EngineBoard& board, Square s) {
    if (board.isEmpty(s)) return Seen::kEmpty;
    return board.colours[s] == kRed ? Seen::kRed : Seen::kBlack;
}

// The rectangle is clipped to the image, so boxes that start left of or above the board, or run
// past it, are counted only where they overlap. Captureless lambdas convert to the function
// pointer.
int countIn(const QImage& image, const PixelRect& r, bool (*test)(QColor)) {
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(image.height(), r.y + r.height); ++y)
        for (int x = std::max(0, r.x); x < std::min(image.width(), r.x + r.width); ++x)
            n += test(image.pixelColor(x, y));
    return n;
}

// A move carries no button at all, so moves sent here are hover moves, not drags; press, release
// and double click name the given button both as the changed one and as held.
void sendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

QPoint toQPoint(PixelPoint p) {
    return {p.x, p.y};
}

EngineBoard initialBoard() {
    EngineBoard b;
    b.setInitial();
    return b;
}

// Each test below that loops over these checks every board size the view offers.
const int kAllSizes[] = {kSmallBoard, kMiddleBoard, kBigBoard};

TEST(BoardView, TakesTheBoardImagesSize) {
    BoardView view;
    for (int size : kAllSizes) {
        view.setBoardSize(size);
        const BoardGeometry g = BoardGeometry::forSize(size);
        // The view's size and its grabbed image both follow the geometry exactly, so no padding is
        // added around the board.
        EXPECT_EQ(view.size(), QSize(g.width(), g.height()));
        EXPECT_EQ(view.grab().size(), QSize(g.width(), g.height()));
    }
    // With the second argument true the big board is expected at 414 by 520, a literal the test
    // pins instead of taking it from BoardGeometry.
    view.setBoardSize(kBigBoard, true);
    EXPECT_EQ(view.size(), QSize(414, 520));
}

TEST(BoardView, EmptyBoardHasItsColourGridAndOpenRiver) {
    BoardView view;
    for (int size : kAllSizes) {
        view.setBoardSize(size);
        view.setBoardColour(kStartupBoardColour);
        view.showBoard(EngineBoard{}, kIdentity);
        const BoardGeometry& g = view.geometry();
        QImage image = grabImage(view);
        const QColor board = boardColourOf(kStartupBoardColour);
        // Pins the startup colour, which the blank-cell and river checks below compare against.
        EXPECT_EQ(board, QColor(183, 170, 163));
        // Every intersection is on a black line.
        for (Square s = 0; s < kSquares; ++s)
            ASSERT_EQ(image.pixelColor(toQPoint(g.gridPoint(s))), QColor(Qt::black)) << s;
        // The middle of a cell is bare board.
        const PixelPoint p = g.gridPoint(makeSquare(1, 1));
        // Half a spacing right and down from intersection (1, 1) lies the middle of a cell, away
        // from all lines and marks.
        const QPoint blank(p.x + g.columnSpacing() / 2, p.y + g.rowSpacing() / 2);
        EXPECT_EQ(image.pixelColor(blank), board) << "size " << size;
        // The river is open on the inner files, closed on the edge files.
        const int riverY = (g.gridPoint(36).y + g.gridPoint(45).y) / 2;
        EXPECT_EQ(image.pixelColor(g.gridPoint(1).x, riverY), board);
        EXPECT_EQ(image.pixelColor(g.gridPoint(7).x, riverY), board);
        EXPECT_EQ(image.pixelColor(g.gridPoint(0).x, riverY), QColor(Qt::black));
        EXPECT_EQ(image.pixelColor(g.gridPoint(8).x, riverY), QColor(Qt::black));
        // Palace diagonals cross in the palace middle; a non-palace cell has none.
        const PixelPoint palace = g.gridPoint(13), plain = g.gridPoint(10);
        // Four pixels right of the palace middle the diagonal has dropped 4 * rowSpacing /
        // columnSpacing pixels, since cells need not be square; lightness below 120 rather than
        // exact black allows for smoothed edges.
        EXPECT_LT(image.pixelColor(palace.x + 4, palace.y + 4 * g.rowSpacing() / g.columnSpacing())
                      .lightness(),
                  120);
        EXPECT_EQ(image.pixelColor(plain.x + 4, plain.y + 4), board);

        view.setBoardColour(kDefaultBoardColour);
        image = grabImage(view);
        EXPECT_EQ(image.pixelColor(blank), QColor(54, 112, 108));
    }
}

// The cannon points (rows 2 and 7, files 1 and 7) and the soldier points (rows
// 3 and 6, even files) carry corner marks in each quadrant that faces the
// board, apart from the grid lines; no other intersection has marks, the edge
// rows included.
TEST(BoardView, PointMarksOnlyAtCannonAndSoldierPoints) {
    // True at the cannon points and the soldier points named in the test's comment.
    const auto marked = [](int row, int file) {
        return ((row == 2 || row == 7) && (file == 1 || file == 7)) ||
               ((row == 3 || row == 6) && file % 2 == 0);
    };
    // Palace rows and files, where the diagonals would put ink into the boxes.
    const auto inPalace = [](int row, int file) {
        return file >= 3 && file <= 5 && (row <= 2 || row >= 7);
    };
    for (int size : kAllSizes) {
        const BoardGeometry g = BoardGeometry::forSize(size);
        // The arms of a mark reach a fifth of the spacing from the intersection, so each box is
        // that size.
        const int farX = g.columnSpacing() / 5, farY = g.rowSpacing() / 5;
        for (int t = kIdentity; t <= kHalfTurn; ++t) {
            const QColor board = boardColourOf(kStartupBoardColour);
            // Draws the empty board directly under each transform, so the marks are checked
            // without a view.
            const QImage image = drawEmptyBoard(g, board, t, false);
            for (Square s = 0; s < kSquares; ++s) {
                const int row = rowOf(s), file = fileOf(s);
                // The river text and the palace diagonals pass there.
                if (row == 4 || row == 5 || inPalace(row, file)) continue;
                const PixelPoint p = g.gridPoint(s);
                for (int sx : {-1, 1}) {
                    for (int sy : {-1, 1}) {
                        // The quadrant out to the arms' ends, without the two
                        // pixels of the grid lines' pen (columns x - 1 and x).
                        const PixelRect box{sx > 0 ? p.x + 1 : p.x - farX - 1,
                                            sy > 0 ? p.y + 1 : p.y - farY - 1, farX, farY};
                        const int ink =
                            countIn(image, box, [](QColor c) { return c.lightness() < 60; });
                        // On the edge files the outward quadrants lie off the board: file 0 has
                        // marks only on its right, file 8 only on its left.
                        const bool faces = !(file == 0 && sx < 0) && !(file == 8 && sx > 0);
                        if (!marked(row, file) || !faces) {
                            EXPECT_EQ(ink, 0) << "size " << size << " transform " << t << " row "
                                              << row << " file " << file;
                            continue;
                        }
                        EXPECT_GT(ink, 0) << "size " << size << " transform " << t << " row " << row
                                          << " file " << file;
                        // Bare board between the grid lines and the arms, all
                        // along them: four marks, not a blob.
                        const int gapX = sx > 0 ? p.x + 1 : p.x - 2;
                        const int gapY = sy > 0 ? p.y + 1 : p.y - 2;
                        // From 2 pixels out to the arms' end, these lines must be bare board, so
                        // the marks stand apart from the grid lines.
                        for (int d = 2; d < std::min(farX, farY); ++d) {
                            EXPECT_EQ(image.pixelColor(gapX, p.y + sy * d), board)
                                << "size " << size << " row " << row << " file " << file;
                            EXPECT_EQ(image.pixelColor(p.x + sx * d, gapY), board)
                                << "size " << size << " row " << row << " file " << file;
                        }
                    }
                }
            }
        }
    }
}

// Each row of cases: a transform, and the board as it is shown under it.
TEST(BoardView, PiecesStandOnTheirShownSquaresUnderEveryTransform) {
    BoardView view;
    for (int size : kAllSizes) {
        view.setBoardSize(size);
        const BoardGeometry& g = view.geometry();
        const EngineBoard canonical = initialBoard();
        view.showBoard(canonical, kIdentity);
        const QImage identity = grabImage(view);
        for (int t = kIdentity; t <= kHalfTurn; ++t) {
            EngineBoard shown = canonical;
            // The canonical board is turned in place and shown under the same transform, so
            // canonical square s must appear at transformSquare(s, t).
            transformBoard(shown, t);
            view.showBoard(shown, t);
            const QImage image = grabImage(view);
            for (Square s = 0; s < kSquares; ++s) {
                const Square at = transformSquare(s, t);
                ASSERT_EQ(seenAt(image, g, at), expectedAt(canonical, s))
                    << "size " << size << " transform " << t << " square " << s;
                // The very same piece image, not just its colour.
                if (!canonical.isEmpty(s)) {
                    // Compares against the identity image at s, so the piece image itself is never
                    // turned or mirrored, only moved.
                    ASSERT_EQ(innerDiscPixels(image, g, at), innerDiscPixels(identity, g, s))
                        << "size " << size << " transform " << t << " square " << s;
                }
            }
        }
    }
}

// The drawn wood of a piece reaches equally far either side of its
// intersection, across and down: corners, edges and the middle, every size.
TEST(BoardView, PiecesAreDrawnCentredOnTheirIntersections) {
    BoardView view;
    for (int size : kAllSizes) {
        view.setBoardSize(size);
        const BoardGeometry& g = view.geometry();
        EngineBoard board;
        // The four corners, the middle of each edge and the centre of the board.
        const Square squares[] = {0, 4, 8, 36, 40, 44, 81, 85, 89};
        for (Square s : squares) board.put(s, kChariot, kRed);
        view.showBoard(board, kIdentity);
        const QImage image = grabImage(view);
        for (Square s : squares) {
            const PixelPoint p = g.gridPoint(s);
            // Scans one piece size either side, enough to reach past the disc's edge on the row
            // and column through the intersection.
            const int reach = g.pieceSize();
            int left = p.x, right = p.x, top = p.y, bottom = p.y;
            for (int d = -reach; d <= reach; ++d) {
                if (image.valid(p.x + d, p.y) && isWood(image.pixelColor(p.x + d, p.y))) {
                    left = std::min(left, p.x + d);
                    right = std::max(right, p.x + d);
                }
                if (image.valid(p.x, p.y + d) && isWood(image.pixelColor(p.x, p.y + d))) {
                    top = std::min(top, p.y + d);
                    bottom = std::max(bottom, p.y + d);
                }
            }
            // The wood must span over three quarters of the disc, so the scan found the piece
            // rather than stray pixels.
            EXPECT_GT(right - left, g.discDiameter() * 3 / 4) << "size " << size << " square " << s;
            // Pixel x covers x..x+1, so the wood's middle is (left + right + 1) / 2.
            EXPECT_LE(std::abs(left + right + 1 - 2 * p.x), 2)
                << "size " << size << " square " << s << ": wood from " << left << " to " << right
                << ", line at " << p.x;
            EXPECT_LE(std::abs(top + bottom + 1 - 2 * p.y), 2)
                << "size " << size << " square " << s << ": wood from " << top << " to " << bottom
                << ", line at " << p.y;
        }
    }
}

TEST(BoardView, LastMoveMarksFollowTheShownOrientation) {
    // 炮二平五 (64 -> 67), then 马８进７ (1 -> 20), on the canonical board.
    EngineBoard canonical = initialBoard();
    // Applies both moves to the canonical board, so only the second move's squares should carry
    // marks.
    canonical.put(67, kCannon, kRed);
    canonical.remove(64);
    canonical.put(20, kHorse, kBlack);
    canonical.remove(1);
    // The history holds both moves; the marks must show only the last one, record 1.
    GameHistory history;
    history.records[0].origin = 64;
    history.records[0].destination = 67;
    history.records[1].origin = 1;
    history.records[1].destination = 20;
    history.count = 2;

    BoardView view;
    view.setBoardSize(kMiddleBoard);
    const BoardGeometry& g = view.geometry();
    for (int t = kIdentity; t <= kHalfTurn; ++t) {
        EngineBoard shown = canonical;
        transformBoard(shown, t);
        view.showBoard(shown, t, history);
        const QImage image = grabImage(view);
        // The marks are expected on the squares the last move occupies as shown, not its canonical
        // squares.
        const Square from = transformSquare(1, t), to = transformSquare(20, t);
        EXPECT_EQ(view.lastMoveMarks(), (ShownMove{from, to}));
        for (Square s = 0; s < kSquares; ++s) {
            // Around the intersection, half-way to the neighbours.
            const PixelPoint p = g.gridPoint(s);
            // Half a spacing less one pixel, so neighbouring boxes never overlap and a mark is
            // counted only at its own intersection.
            const int hx = g.columnSpacing() / 2 - 1, hy = g.rowSpacing() / 2 - 1;
            const int marks = countIn(image, {p.x - hx, p.y - hy, 2 * hx, 2 * hy}, isMark);
            if (s == from || s == to)
                EXPECT_GT(marks, 20) << "transform " << t << " square " << s;
            else
                ASSERT_EQ(marks, 0) << "transform " << t << " square " << s;
        }
        // The horse stands on its destination and its origin is bare under every transform.
        EXPECT_EQ(seenAt(image, g, to), Seen::kBlack);
        EXPECT_EQ(seenAt(image, g, from), Seen::kEmpty);
    }
    // Without marks nothing is framed.
    view.showBoard(canonical, kIdentity);
    const QImage plain = grabImage(view);
    // Counts over the whole image: no bluish pixel appears anywhere when no history is given.
    EXPECT_EQ(countIn(plain, {0, 0, g.width(), g.height()}, isMark), 0);
}

// Cuts a label's area from its top-left corner; the size is the caller's.
QImage crop(const QImage& image, const BoardText& label, int w, int h) {
    return image.copy(label.topLeft.x, label.topLeft.y, w, h);
}

TEST(BoardView, FileLabelsAreDrawnWhereTheirFilesAre) {
    BoardView view;
    view.setBoardSize(kBigBoard);
    const BoardGeometry& g = view.geometry();
    // Half a cell wide and 16 pixels high, to cover one label.
    const int w = g.cellWidth() / 2, h = 16;
    // Indexed by transform value, one grab per transform.
    QImage shown[5];
    for (int t = kIdentity; t <= kHalfTurn; ++t) {
        view.showBoard(EngineBoard{}, t);
        shown[t] = grabImage(view);
    }
    const auto upper = [&](int t, int column) {
        return crop(shown[t], g.fileLabels(t)[column], w, h);
    };
    const auto lower = [&](int t, int column) {
        // The lower row's labels follow the upper row's nine in the array.
        return crop(shown[t], g.fileLabels(t)[9 + column], w, h);
    };
    // "九" on the left: lower row as shown canonically, upper row mirrored top to bottom.
    EXPECT_EQ(lower(kIdentity, 0), upper(kMirrorTopBottom, 0));
    // "1": upper left canonically, lower left mirrored top to bottom, and
    // upper right when mirrored left to right.
    EXPECT_EQ(upper(kIdentity, 0), lower(kMirrorTopBottom, 0));
    EXPECT_EQ(upper(kIdentity, 0), upper(kMirrorLeftRight, 8));
    // "一" on the upper left after a half turn, where it stood lower right.
    EXPECT_EQ(upper(kHalfTurn, 0), lower(kIdentity, 8));
    // After a half turn the upper left label differs from the one it showed canonically.
    EXPECT_NE(upper(kHalfTurn, 0), upper(kIdentity, 0));
    // The river text changes sides with the files.
    const auto river = [&](int t, int i) {
        const BoardText text = g.riverTexts(t)[i];  // riverTexts returns a copy
        return crop(shown[t], text, 2 * g.cellWidth(), g.cellHeight() / 2);
    };
    EXPECT_EQ(river(kIdentity, 0),
              river(kHalfTurn, 1).copy(0, 0, 2 * g.cellWidth(), g.cellHeight() / 2));
    // The same river text index shows a different image after a half turn.
    EXPECT_NE(river(kIdentity, 0), river(kHalfTurn, 0));
}

TEST(BoardView, Big5DisplayShowsTraditionalCharacters) {
    EXPECT_EQ(pieceFace(kChariot, kRed, true), QStringLiteral("車"));
    EXPECT_EQ(pieceFace(kHorse, kBlack, true), QStringLiteral("馬"));
    EXPECT_EQ(pieceFace(kGeneral, kRed, true), QStringLiteral("帥"));
    EXPECT_EQ(pieceFace(kGeneral, kBlack, true), QStringLiteral("將"));
    EXPECT_EQ(pieceFace(kChariot, kRed, false), QStringLiteral("车"));
    // Board texts are converted too, not only piece faces.
    EXPECT_EQ(boardText("汉界", true), QStringLiteral("漢界"));

    BoardView view;
    view.setBoardSize(kMiddleBoard);
    const BoardGeometry& g = view.geometry();
    view.setBig5Display(false);
    view.showBoard(initialBoard(), kIdentity);
    const QImage simplified = grabImage(view);
    view.setBig5Display(true);
    view.showBoard(initialBoard(), kIdentity);
    const QImage traditional = grabImage(view);
    // 车 and 马 change; 炮 and 兵 are the same in both scripts.
    EXPECT_NE(innerDiscPixels(simplified, g, 81), innerDiscPixels(traditional, g, 81));
    EXPECT_NE(innerDiscPixels(simplified, g, 82), innerDiscPixels(traditional, g, 82));
    EXPECT_EQ(innerDiscPixels(simplified, g, 64), innerDiscPixels(traditional, g, 64));
    EXPECT_EQ(innerDiscPixels(simplified, g, 54), innerDiscPixels(traditional, g, 54));
    // A cell-wide crop of the second river text must change between the two scripts.
    const BoardText han = g.riverTexts(kIdentity)[1];
    EXPECT_NE(crop(simplified, han, g.cellWidth(), g.cellHeight() / 2),
              crop(traditional, han, g.cellWidth(), g.cellHeight() / 2));
}

// Each test drives the animation through the fake clock now, starting at 1000, and reads the
// view's pressed and moveShown signals from the vectors filled in SetUp.
class AnimatedView : public ::testing::Test {
protected:
    void SetUp() override {
        view.setBoardSize(kBigBoard);
        // The lambda reads now at each call, so raising now and calling advanceAnimation moves the
        // piece.
        view.setClock([this] { return now; });
        QObject::connect(&view, &BoardView::pressed, [this](Qt::MouseButton b, int x, int y) {
            presses.push_back({b, x, y});
        });
        QObject::connect(&view, &BoardView::moveShown, [this](int from, int to) {
            shown.push_back({from, to});
        });
        view.showBoard(initialBoard(), kIdentity);
    }

    // A second view drawn in one go with the same board and marks.
    QImage redrawnAs(const EngineBoard& board, std::optional<ShownMove> marks) {
        BoardView fresh;
        fresh.setBoardSize(kBigBoard);
        fresh.showBoard(board, kIdentity, marks);
        return grabImage(fresh);
    }

    struct Press {
        Qt::MouseButton button;
        int x, y;
    };
    qint64 now = 1000;
    BoardView view;
    std::vector<Press> presses;
    std::vector<ShownMove> shown;
};

TEST_F(AnimatedView, PieceWaitsTravelsAndLandsWithMarks) {
    const BoardGeometry& g = view.geometry();
    const QImage before = grabImage(view);
    int done = 0;
    // Red's left chariot one row up: 57 pixels at 6 a step.
    view.animateMove(81, 72, 500, [&] { ++done; });
    EXPECT_TRUE(view.animating());
    // Before the 500 ms delay ends nothing has moved.
    EXPECT_EQ(grabImage(view), before);  // still shown on its origin

    // One millisecond short of the delay, the image is still unchanged.
    now += 499;
    view.advanceAnimation();
    EXPECT_EQ(grabImage(view), before);

    now += 1 + 4 * BoardView::kStepMs;  // five steps along: 30 pixels up
    view.advanceAnimation();
    QImage midway = grabImage(view);
    const PixelPoint origin = g.piecePosition(81);
    const QPoint disc(origin.x + g.discCentre().x, origin.y + g.discCentre().y - 30);
    // Thirty pixels above the origin's disc centre there is now wood or red ink: the piece is on
    // its way.
    EXPECT_TRUE(isWood(midway.pixelColor(disc)) || isRedInk(midway.pixelColor(disc)));
    EXPECT_EQ(done, 0);

    // Well past the end, so this advance lands the move, runs the callback once and sets the
    // marks.
    now += 1000;
    view.advanceAnimation();
    EXPECT_FALSE(view.animating());
    EXPECT_EQ(done, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (ShownMove{81, 72}));
    EXPECT_EQ(view.lastMoveMarks(), (ShownMove{81, 72}));
    EXPECT_EQ(view.board().kinds[72], kChariot);
    EXPECT_TRUE(view.board().isEmpty(81));
    // Repairing single cells gives exactly what a full redraw draws.
    EXPECT_EQ(grabImage(view), redrawnAs(view.board(), ShownMove{81, 72}));
}

TEST_F(AnimatedView, OldMarksAreClearedByTheNextMove) {
    // A delay of 0 lets the move start at once.
    view.animateMove(64, 67, 0);  // 炮二平五
    now += 1000;
    view.advanceAnimation();
    view.animateMove(1, 20, 0);  // 马８进７
    now += 1000;
    view.advanceAnimation();
    EXPECT_EQ(grabImage(view), redrawnAs(view.board(), ShownMove{1, 20}));
    // The first move's cannon is still drawn after its marks move on.
    EXPECT_EQ(seenAt(grabImage(view), view.geometry(), 67), Seen::kRed);
}

TEST_F(AnimatedView, CaptureReplacesThePiece) {
    EngineBoard board;
    board.put(0, kChariot, kRed);
    board.put(81, kChariot, kBlack);
    view.showBoard(board, kIdentity);
    // Jumps straight to the end, so the capture is checked without stepping the clock.
    view.animateMove(0, 81, 0);
    view.finishAnimation();
    EXPECT_EQ(view.board().colours[81], kRed);
    EXPECT_EQ(seenAt(grabImage(view), view.geometry(), 81), Seen::kRed);
    EXPECT_EQ(grabImage(view), redrawnAs(view.board(), ShownMove{0, 81}));
}

TEST_F(AnimatedView, LeftPressesDuringAMoveAreIgnoredTheRightOneOpensTheMenu) {
    std::vector<Press> releases;
    QObject::connect(&view, &BoardView::released, [&](Qt::MouseButton b, int x, int y) {
        releases.push_back({b, x, y});
    });
    const QPoint at = toQPoint(view.geometry().clickPoint(40));
    view.animateMove(81, 72, 500);
    sendMouse(view, QEvent::MouseButtonPress, at);
    sendMouse(view, QEvent::MouseButtonRelease, at);
    // Double clicks are dropped during the move as well.
    sendMouse(view, QEvent::MouseButtonDblClick, at);
    EXPECT_TRUE(presses.empty());
    EXPECT_TRUE(releases.empty());
    // No piece can be picked up while a move is on its way.
    EXPECT_FALSE(view.pickUp(85));
    // The right button reaches the board's menu; the move travels on.
    sendMouse(view, QEvent::MouseButtonPress, at, Qt::RightButton);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].button, Qt::RightButton);
    EXPECT_TRUE(view.animating());
    view.finishAnimation();
    // Once the move is done, a left press and release get through again with the widget
    // coordinates sent.
    sendMouse(view, QEvent::MouseButtonPress, at);
    sendMouse(view, QEvent::MouseButtonRelease, at);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1].button, Qt::LeftButton);
    EXPECT_EQ(presses[1].x, at.x());
    EXPECT_EQ(presses[1].y, at.y());
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].x, at.x());
}

TEST_F(AnimatedView, ANewBoardStopsAMoveWithoutFinishingIt) {
    int done = 0;
    view.animateMove(81, 72, 0, [&] { ++done; });
    // Showing a new board cancels the move: its callback never runs and moveShown is never sent,
    // even after the clock moves.
    view.showBoard(initialBoard(), kIdentity);
    EXPECT_FALSE(view.animating());
    now += 1000;
    view.advanceAnimation();
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(shown.empty());
    // No marks are left behind either.
    EXPECT_EQ(grabImage(view), redrawnAs(initialBoard(), std::nullopt));
}

TEST_F(AnimatedView, ARealClockFinishesTheMoveOnItsOwn) {
    BoardView live;
    live.setBoardSize(kSmallBoard);
    live.showBoard(initialBoard(), kIdentity);
    bool finished = false;
    live.animateMove(81, 0, 0, [&] { finished = true; });
    // Nine rows at 6 pixels a step and 4 ms a step: about a quarter of a
    // second; the loop only waits for the timer, it asserts no duration.
    while (!finished) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(live.board().kinds[0], kChariot);
}

TEST(BoardView, HeldPieceLeavesItsSquareAndFollowsTheMouse) {
    BoardView view;
    view.setBoardSize(kMiddleBoard);
    const BoardGeometry& g = view.geometry();
    view.showBoard(initialBoard(), kIdentity);
    const QImage before = grabImage(view);
    // Picking up an empty square fails and holds nothing.
    EXPECT_FALSE(view.pickUp(40));  // empty
    ASSERT_TRUE(view.pickUp(85));
    EXPECT_TRUE(view.holding());
    EXPECT_EQ(view.heldSquare(), 85);
    const PixelPoint target = g.gridPoint(40);
    // A hover move is enough to carry the held piece, since sendMouse sends moves with no button.
    sendMouse(view, QEvent::MouseMove, toQPoint(target));
    QImage image = grabImage(view);
    EXPECT_EQ(seenAt(image, g, 85), Seen::kEmpty);
    EXPECT_EQ(seenAt(image, g, 40), Seen::kRed);
    // Putting the piece back restores the very same image.
    view.putBack();
    EXPECT_FALSE(view.holding());
    EXPECT_EQ(grabImage(view), before);
}

TEST(BoardView, HandCursorOverPiecesThatMayBePicked) {
    BoardView view;
    view.setBoardSize(kSmallBoard);
    const BoardGeometry& g = view.geometry();
    view.showBoard(initialBoard(), kIdentity);
    const EngineBoard& board = view.board();
    // The test reads the view's own board by reference, so only red pieces are pickable here.
    view.setPickableTest([&](Square s) { return board.colours[s] == kRed; });
    const auto cursorOver = [&](Square s) {
        sendMouse(view, QEvent::MouseMove, toQPoint(g.clickPoint(s)));
        return view.cursor().shape();
    };
    EXPECT_EQ(cursorOver(85), Qt::PointingHandCursor);
    EXPECT_EQ(cursorOver(4), Qt::ArrowCursor);
    EXPECT_EQ(cursorOver(40), Qt::ArrowCursor);
    EXPECT_EQ(cursorOver(64), Qt::PointingHandCursor);
    view.pickUp(64);
    // While a piece is held, no other square gets the hand cursor.
    EXPECT_EQ(cursorOver(85), Qt::ArrowCursor);  // a piece is held
    view.putBack();
    view.setPickableTest([](Square) { return true; });  // setup: anything
    EXPECT_EQ(cursorOver(4), Qt::PointingHandCursor);
}

TEST(BoardView, DoubleClickIsAPressAndADoubleClick) {
    BoardView view;
    int presses = 0, doubles = 0;
    QObject::connect(&view, &BoardView::pressed, [&](Qt::MouseButton, int, int) { ++presses; });
    QObject::connect(&view, &BoardView::doubleClicked, [&](int, int) { ++doubles; });
    sendMouse(view, QEvent::MouseButtonPress, {100, 100});
    sendMouse(view, QEvent::MouseButtonDblClick, {100, 100});
    // A double click first sent as a press and then as a double click yields two pressed signals
    // and one doubleClicked.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(doubles, 1);
}

}  // namespace
}  // namespace tamsel
