// The program's own piece images, drawn at start-up for the board size:
// a wooden disc with a ring and the piece's character, and the mark that
// frames the two squares of the last move.
#pragma once

#include <QImage>
#include <QString>
#include <array>

#include "ui/board/boardgeometry.h"
#include "rules/types.h"

namespace tamsel {

// Image index kind + 7 * colour for the pieces, 14 for the last-move mark.
inline constexpr int kMarkImage = 14;
inline constexpr int kImageCount = 15;
constexpr int pieceImageIndex(PieceKind kind, Colour colour) {
    return kind + 7 * colour;
}

// The face of a piece: 车 马 炮 ... (converted for display when big5).
QString pieceFace(PieceKind kind, Colour colour, bool big5);

// The fifteen square images of a board size, transparent around the disc.
std::array<QImage, kImageCount> drawPieceImages(const BoardGeometry& geometry, bool big5);

}  // namespace tamsel
