#include "game/boardgeometry.h"

#include <algorithm>
#include <cstdlib>

#include "rules/boardtransform.h"

namespace tamsel {

namespace {

struct SizeLayout {
    int imageWidth;
    int imageHeight;
    int windowWidth;
    int windowHeight;
    int pieceSize;
};

// The board image takes about 59 % of the window's width and 88 % of its
// height. Within that, each size is chosen so the cell width (W div 9) and
// the grid's column spacing ((W - 2 hm) div 8) agree as closely as the two
// formulas allow, and the same for rows: then the click cells, the piece
// images and the drawn grid line up. Middle and small line up exactly; the
// big board's columns drift by at most 4 pixels either way.
constexpr SizeLayout kLayouts[] = {
    {312, 385, 528, 438, 32},  // small
    {399, 498, 681, 566, 45},  // middle
    {495, 621, 852, 708, 54},  // big
};
// On a screen at most 700 pixels high the margin shrinks to 40 and the
// middle board gets a window of its own.
constexpr SizeLayout kCompactLayouts[] = {
    {312, 386, 528, 438, 32},
    {414, 520, 700, 590, 45},
};

const SizeLayout& layoutOf(int size, bool compact) {
    if (compact) return kCompactLayouts[size == kSmallBoard ? 0 : 1];
    return kLayouts[size - 1];
}

// Centre of the smallest window that holds every value.
int midRange(const std::vector<int>& values) {
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    return (*lo + *hi + 1) / 2;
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
    g.hm_ = small ? 16 : 20;
    g.cw_ = g.width_ / 9 + (small ? 1 : 0);
    g.ch_ = (g.height_ - g.vm_) / 10;
    g.dx_ = (g.width_ - 2 * g.hm_) / 8;
    g.dy_ = (g.height_ - 2 * g.vm_) / 9;

    // Offsets from each piece image's corner to its grid intersection; the
    // disc is centred in the middle of their spread.
    std::vector<int> across, down;
    for (int f = 0; f < kFiles; ++f) across.push_back(g.hm_ + f * g.dx_ - (f * g.cw_ - 1));
    for (int r = 0; r < kRows; ++r) down.push_back(g.vm_ + r * g.dy_ - (r * g.ch_ + g.vm_ / 2));
    g.discCentre_ = {midRange(across), midRange(down)};
    const int p = g.pieceSize_;
    const int cx = g.discCentre_.x;
    const int cy = g.discCentre_.y;
    // Inside the image, and a little gap between neighbours.
    g.discDiameter_ = std::min({2 * cx, 2 * (p - cx), 2 * cy, 2 * (p - cy), g.cw_ - 3, g.ch_ - 3});
    return g;
}

WindowExtent BoardGeometry::windowExtent() const {
    const SizeLayout& layout = layoutOf(size_, compact_);
    return {layout.windowWidth, layout.windowHeight};
}

Square BoardGeometry::squareAt(int x, int y) const {
    // Division truncates towards zero, so a point a little left of or above
    // the image still lands in file 0 / row 0; the clamp catches the rest.
    const int file = std::clamp(x / cw_, 0, kFiles - 1);
    const int row = std::clamp((y - vm_ / 2) / ch_, 0, kRows - 1);
    return makeSquare(row, file);
}

PixelPoint BoardGeometry::piecePosition(Square s) const {
    return {fileOf(s) * cw_ - 1, rowOf(s) * ch_ + vm_ / 2};
}

PixelRect BoardGeometry::pieceRect(Square s) const {
    const PixelPoint p = piecePosition(s);
    return {p.x, p.y, pieceSize_, pieceSize_};
}

PixelPoint BoardGeometry::gridPoint(Square s) const {
    return {hm_ + fileOf(s) * dx_, vm_ + rowOf(s) * dy_};
}

PixelPoint BoardGeometry::clickPoint(Square s) const {
    return {fileOf(s) * cw_ + cw_ / 2, rowOf(s) * ch_ + vm_ / 2 + ch_ / 2};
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
    std::vector<BoardText> labels;
    for (int c = 0; c < kFiles; ++c)
        labels.push_back(
            {label(c, blackOnTop), {(c * 100 + 35) * cw_ / 100, ch_ / 20 + 2}, pointSize});
    for (int c = 0; c < kFiles; ++c)
        labels.push_back({label(c, !blackOnTop),
                          {(c * 10 + 3) * cw_ / 10, 3 * vm_ / 2 + 9 * ch_ - 2},
                          pointSize});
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
