// The path a moved piece's image travels on the board, step by step.
#pragma once

#include <vector>

#include "ui/board/boardgeometry.h"

namespace tamsel {

// Top-left corners of the piece image for each animation step from `from` to
// `to` (shown squares), the last one exactly the destination's. Along a file
// or rank the image moves 6 pixels a step, along a diagonal of equal pixel
// extent 5 pixels on both axes, and otherwise (horse and elephant moves) 3
// pixels per file and per row of the move. The walk ends at the first step
// that reaches or passes the destination on either axis.
std::vector<PixelPoint> moveAnimationPath(const BoardGeometry& geometry, Square from, Square to);

}  // namespace tamsel
