// Painting the empty board: its colour, fonts and texts, grid, palaces and
// marks, in the orientation the board is shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <string_view>

#include "ui/board/boardgeometry.h"
#include "game/interfacesettings.h"

namespace tamsel {

// Board colours are kept as 24-bit values with red in the low byte.
QColor colourFromBgr(ColourRef colour);

// Bold board font; sizes are points at 96 dots per inch, so the board looks
// the same whatever the screen reports.
QFont boardFont(int pointSize);

// Every text on the board goes through here: displayText's conversion when
// the Big5 display is on.
QString boardText(std::string_view utf8, bool big5);

// Background, grid, palaces, cannon and soldier marks, river text and file
// labels for the board as shown under `shownTransform`.
QImage drawEmptyBoard(const BoardGeometry& geometry, QColor colour, int shownTransform, bool big5);

}  // namespace tamsel
