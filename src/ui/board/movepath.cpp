/*
 * Builds the top-left points a moving piece image passes through. It steps from the origin's pixel
 * position by a fixed amount chosen from the move's direction, stops before the first point that
 * reaches or passes the destination, then appends the destination itself.
 */
#include "ui/board/movepath.h"

#include <cstdlib>

namespace tamsel {

namespace {

int sign(int v) {
    return (v > 0) - (v < 0);
}

// True once `pos` has got to `target` or beyond it, coming with `step`.
bool arrived(int pos, int target, int step) {
    return step != 0 && (step > 0 ? pos >= target : pos <= target);
}

}  // namespace

std::vector<PixelPoint> moveAnimationPath(const BoardGeometry& geometry, Square from, Square to) {
    const PixelPoint start = geometry.piecePosition(from);
    const PixelPoint end = geometry.piecePosition(to);
    const int dx = end.x - start.x;
    const int dy = end.y - start.y;

    PixelPoint step;
    // Example: three columns of 60 pixels give dx 180 and step (6, 0). The points run start+6 …
    // start+174, then the end: 30 points.
    if (dx == 0 || dy == 0) {
        step = {6 * sign(dx), 6 * sign(dy)};
    } else if (std::abs(dx) == std::abs(dy)) {
        step = {5 * sign(dx), 5 * sign(dy)};
    } else {
        // Scaled by squares, not pixels: one file and two rows give a step of (3, 6).
        step = {3 * (fileOf(to) - fileOf(from)), 3 * (rowOf(to) - rowOf(from))};
    }

    std::vector<PixelPoint> path;
    PixelPoint p = start;
    // When from equals to the step is (0, 0); the loop is skipped and the path is the end alone.
    while (step.x != 0 || step.y != 0) {
        p.x += step.x;
        p.y += step.y;
        // Stopping on either axis matters for the uneven steps, where one axis can arrive before
        // the other. An axis with no motion never counts as arrived.
        if (arrived(p.x, end.x, step.x) || arrived(p.y, end.y, step.y)) break;
        path.push_back(p);
    }
    path.push_back(end);
    return path;
}

}  // namespace tamsel
