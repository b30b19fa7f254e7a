// Where things are on the board image: pixel <-> square in the shown
// orientation, the grid, the piece and mark images, the file labels and the
// river text. Plain C++ so the controller and its tests can click by pixel
// position without any widget.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/interfacesettings.h"
#include "rules/gamehistory.h"
#include "rules/types.h"

namespace tamsel {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(PixelPoint p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// One piece of text drawn on the empty board; `text` is the program's own
// (simplified) text, converted for display by whoever draws it.
struct BoardText {
    std::string text;
    PixelPoint topLeft;
    int pointSize = 0;  // points at 96 dots per inch
};

// Outer window size for a board size.
struct WindowExtent {
    int width = 0;
    int height = 0;
};

class BoardGeometry {
public:
    // `compactScreen`: the screen was at most 700 pixels high at start-up.
    // On such a screen the big size is not offered; asking for it gives the
    // middle one. Sizes outside 1..3 give the big board.
    static BoardGeometry forSize(int boardSize, bool compactScreen = false);

    int boardSize() const { return size_; }
    bool compactScreen() const { return compact_; }

    int width() const { return width_; }    // board image W
    int height() const { return height_; }  // board image H
    int verticalMargin() const { return vm_; }
    int horizontalMargin() const { return hm_; }
    int cellWidth() const { return cw_; }
    int cellHeight() const { return ch_; }
    int columnSpacing() const { return dx_; }
    int rowSpacing() const { return dy_; }
    int pieceSize() const { return pieceSize_; }  // the square piece and mark images

    WindowExtent windowExtent() const;

    // Square (in the shown orientation) under a pixel: the nearest
    // intersection, so each square's click target is centred on its
    // intersection; anything outside the grid is clamped to the nearest file
    // and row.
    Square squareAt(int x, int y) const;
    // Top-left corner of the piece image of a shown square: the image is
    // centred on the square's intersection.
    PixelPoint piecePosition(Square s) const;
    PixelRect pieceRect(Square s) const;
    // Grid intersection of a shown square.
    PixelPoint gridPoint(Square s) const;
    // Where a scripted click on s lands: its intersection, the middle of the
    // pixels that squareAt maps to s.
    PixelPoint clickPoint(Square s) const;

    // The same for squares named in the canonical orientation, as records
    // and the engine name them, with the board shown under `shownTransform`.
    Square canonicalSquareAt(int x, int y, int shownTransform) const;
    PixelPoint clickPointOfCanonical(Square canonical, int shownTransform) const;

    // Where the round piece sits inside its image (its middle), so that
    // pieces drawn at piecePosition stand on the grid intersections.
    PixelPoint discCentre() const { return discCentre_; }
    int discDiameter() const { return discDiameter_; }

    // The eighteen file labels (upper row first, left to right) and the two
    // river texts for a shown orientation.
    std::vector<BoardText> fileLabels(int shownTransform) const;
    std::vector<BoardText> riverTexts(int shownTransform) const;

private:
    int size_ = kBigBoard;
    bool compact_ = false;
    int width_ = 0;
    int height_ = 0;
    int vm_ = 0;
    int hm_ = 0;
    int cw_ = 0;
    int ch_ = 0;
    int dx_ = 0;
    int dy_ = 0;
    int pieceSize_ = 0;
    PixelPoint discCentre_;
    int discDiameter_ = 0;
};

// Origin and destination of the last recorded move in the shown orientation
// (the history keeps canonical squares); nothing for an empty history.
struct ShownMove {
    Square from = 0;
    Square to = 0;
    friend bool operator==(const ShownMove&, const ShownMove&) = default;
};
std::optional<ShownMove> lastShownMove(const GameHistory& history, int shownTransform);

}  // namespace tamsel
