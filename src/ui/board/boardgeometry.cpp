#include "ui/board/boardgeometry.h"

#include <algorithm>
#include <cstdlib>

#include "rules/boardtransform.h"

namespace tamsel {

namespace {

// The board image takes about 59 % of the window's width and 88 % of its
// height. Within that, each size is chosen so that the cell width (W div 9)
// equals the grid's column spacing ((W - 2 hm) div 8) and the cell height
// ((H - vm) div 10) its row spacing ((H - 2 vm) div 9): pieces are as far
// apart as the lines they stand on. The horizontal margin is at least half a
// piece, so the pieces of the edge files stand on their lines inside the image.
struct SizeLayout {
    int imageWidth;
    int imageHeight;
    int windowWidth;
    int windowHeight;
    int pieceSize;
    int horizontalMargin;
};

constexpr SizeLayout kLayouts[] = {
    {312, 385, 528, 438, 32, 16},  // small
    {399, 498, 681, 566, 45, 22},  // middle
    {495, 621, 852, 708, 54, 27},  // big
};
// On a screen at most 700 pixels high the margin shrinks to 40 and the
// middle board gets a window of its own.
constexpr SizeLayout kCompactLayouts[] = {
    {312, 386, 528, 438, 32, 16},
    {414, 520, 700, 590, 45, 22},
};

const SizeLayout& layoutOf(int size, bool compact) {
    if (compact) return kCompactLayouts[size == kSmallBoard ? 0 : 1];
    return kLayouts[size - 1];
}

// Nearest grid line to `offset` pixels past the first one, lines `spacing`
// apart: each line owns the pixels from half a spacing before it to half a
// spacing after it.
int nearestLine(int offset, int spacing, int lines) {
    const int shifted = offset + spacing / 2;
    const int line = shifted >= 0 ? shifted / spacing : -1;
    return std::clamp(line, 0, lines - 1);
}

}  // namespace

BoardGeometry BoardGeometry::forSize(int boardSize, bool compactScreen) {
    if (boardSize < kSmallBoard || boardSize > kBigBoard) boardSize = kBigBoard;
    if (compactScreen && boardSize == kBigBoard) boardSize = kMiddleBoard;
    const SizeLayout& layout = layoutOf(boardSize, compactScreen);

    BoardGeometry g;
    g.size_ = boardSize;
    g.compact_ = compactScreen;
    g.width_ = layout.imageWidth;
    g.height_ = layout.imageHeight;
    g.pieceSize_ = layout.pieceSize;
    const bool small = boardSize == kSmallBoard;
    g.vm_ = compactScreen ? 40 : (small ? 36 : 50);
    g.hm_ = layout.horizontalMargin;
    g.cw_ = g.width_ / 9 + (small ? 1 : 0);
    g.ch_ = (g.height_ - g.vm_) / 10;
    g.dx_ = (g.width_ - 2 * g.hm_) / 8;
    g.dy_ = (g.height_ - 2 * g.vm_) / 9;

    // The disc sits in the middle of its image, which is placed so that the
    // disc's centre is the intersection; it leaves a gap to its neighbours
    // and stays on the board image at the edges.
    const int p = g.pieceSize_;
    g.discCentre_ = {p / 2, p / 2};
    const int rightMargin = g.width_ - (g.hm_ + 8 * g.dx_);
    const int bottomMargin = g.height_ - (g.vm_ + 9 * g.dy_);
    g.discDiameter_ = std::min(
        {p, g.dx_ - 3, g.dy_ - 3, 2 * g.hm_, 2 * rightMargin, 2 * g.vm_, 2 * bottomMargin});
    return g;
}

WindowExtent BoardGeometry::windowExtent() const {
    const SizeLayout& layout = layoutOf(size_, compact_);
    return {layout.windowWidth, layout.windowHeight};
}

Square BoardGeometry::squareAt(int x, int y) const {
    return makeSquare(nearestLine(y - vm_, dy_, kRows), nearestLine(x - hm_, dx_, kFiles));
}

PixelPoint BoardGeometry::piecePosition(Square s) const {
    const PixelPoint grid = gridPoint(s);
    return {grid.x - discCentre_.x, grid.y - discCentre_.y};
}

PixelRect BoardGeometry::pieceRect(Square s) const {
    const PixelPoint p = piecePosition(s);
    return {p.x, p.y, pieceSize_, pieceSize_};
}

PixelPoint BoardGeometry::gridPoint(Square s) const {
    return {hm_ + fileOf(s) * dx_, vm_ + rowOf(s) * dy_};
}

PixelPoint BoardGeometry::clickPoint(Square s) const {
    return gridPoint(s);
}

Square BoardGeometry::canonicalSquareAt(int x, int y, int shownTransform) const {
    return transformSquare(squareAt(x, y), shownTransform);
}

PixelPoint BoardGeometry::clickPointOfCanonical(Square canonical, int shownTransform) const {
    return clickPoint(transformSquare(canonical, shownTransform));
}

std::vector<BoardText> BoardGeometry::fileLabels(int shownTransform) const {
    static const char* const kRedNumerals[kFiles] = {"一", "二", "三", "四", "五",
                                                     "六", "七", "八", "九"};
    // Black's numbers count from black's right, red's numerals from red's
    // right; both stay with their files whichever way the board is shown.
    const bool filesMirrored = shownTransform == kMirrorLeftRight || shownTransform == kHalfTurn;
    const bool blackOnTop = shownTransform != kMirrorTopBottom && shownTransform != kHalfTurn;
    auto label = [&](int column, bool black) {
        const int file = filesMirrored ? 8 - column : column;
        return black ? std::to_string(file + 1) : std::string(kRedNumerals[8 - file]);
    };
    const int pointSize = size_ + 9;
    // The lower row clears the pieces of the last row.
    const int lowerY = std::max(3 * vm_ / 2 + 9 * ch_ - 2, vm_ + 9 * dy_ + discDiameter_ / 2 + 1);
    std::vector<BoardText> labels;
    for (int c = 0; c < kFiles; ++c)
        labels.push_back(
            {label(c, blackOnTop), {(c * 100 + 35) * cw_ / 100, ch_ / 20 + 2}, pointSize});
    for (int c = 0; c < kFiles; ++c)
        labels.push_back({label(c, !blackOnTop), {(c * 10 + 3) * cw_ / 10, lowerY}, pointSize});
    return labels;
}

std::vector<BoardText> BoardGeometry::riverTexts(int shownTransform) const {
    const bool filesMirrored = shownTransform == kMirrorLeftRight || shownTransform == kHalfTurn;
    const int pointSize = 4 * size_ + (compact_ ? 8 : 12);
    const int y = 51 * ch_ / 10;
    std::string left = "楚河";
    std::string right = "汉界";
    if (filesMirrored) std::swap(left, right);
    return {{left, {2 * cw_, y}, pointSize}, {right, {5 * cw_, y}, pointSize}};
}

std::optional<ShownMove> lastShownMove(const GameHistory& history, int shownTransform) {
    if (history.count <= 0) return std::nullopt;
    const HistoryRecord& last = history.last();
    return ShownMove{transformSquare(last.origin, shownTransform),
                     transformSquare(last.destination, shownTransform)};
}

}  // namespace tamsel
