#include "ui/board/boardarrow.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace tamsel {

void paintArrow(QPainter& painter, QPointF from, QPointF to, qreal width, QColor colour) {
    const QLineF line(from, to);
    if (line.length() < 1) return;
    const QPointF unit = (to - from) / line.length();
    const QPointF normal(-unit.y(), unit.x());
    const qreal headLength = std::min(width * 2.6, line.length() * 0.6);
    const QPointF base = to - unit * headLength;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Shaft and head as one polygon, so the translucent colour does not overlap itself.
    const qreal half = width / 2;
    const QPolygonF shape{from + normal * half, base + normal * half, base + normal * width * 1.3,
                          to,                   base - normal * width * 1.3, base - normal * half,
                          from - normal * half};
    painter.drawPolygon(shape);
    painter.restore();
}

}  // namespace tamsel
