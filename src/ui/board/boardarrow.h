// The analysis's best move drawn over the board: a translucent shaft from
// the centre of one square to the centre of another, ending in a head.
#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace tamsel {

void paintArrow(QPainter& painter, QPointF from, QPointF to, qreal width,
                QColor colour = QColor(30, 110, 220, 170));

}  // namespace tamsel
