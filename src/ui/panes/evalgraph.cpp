/*
 * Paints the evaluation as a polyline through the known scores, with a dot per score, rings at
 * turning points and a vertical line at the current ply. Ply maps to x evenly across a
 * margin-inset area, and score maps to y through a squeeze that saturates. plyAt inverts the x
 * mapping for clicks. setEvaluation stores the evaluation and schedules a repaint, and every paint
 * reads only that stored value.
 */
#include "ui/panes/evalgraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tamsel {

namespace {
// Scores of this size fill half of the half-height; more is squeezed.
constexpr qreal kScoreScale = 600;
constexpr int kMargin = 6;
}  // namespace

EvalGraph::EvalGraph(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 80);
    setCursor(Qt::PointingHandCursor);
}

void EvalGraph::setEvaluation(const EvaluationShown& evaluation) {
    evaluation_ = evaluation;
    update();
}

QRectF EvalGraph::plotArea() const {
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

qreal EvalGraph::xOf(int ply) const {
    const QRectF area = plotArea();
    // With one score or none, last is 1, so ply 0 lands on the left edge and nothing is divided by
    // zero.
    const int last = std::max<int>(1, static_cast<int>(evaluation_.scores.size()) - 1);
    return area.left() + area.width() * ply / last;
}

qreal EvalGraph::yOf(int score) const {
    const QRectF area = plotArea();
    // With score / (|score| + 600), a score of 600 maps to 0.5 and 1800 to 0.75, and no finite
    // score reaches 1, so points stay inside the area.
    const qreal squeezed = score / (std::abs(static_cast<qreal>(score)) + kScoreScale);  // -1..1
    return area.center().y() - squeezed * area.height() / 2;
}

int EvalGraph::plyAt(int x) const {
    const int count = static_cast<int>(evaluation_.scores.size());
    if (count == 0) return -1;
    const QRectF area = plotArea();
    const int last = std::max(1, count - 1);
    // Rounds to the nearest ply and clamps clicks in the margins to the first or last ply; with 11
    // scores over 200 pixels, 30 pixels in gives 30 * 10 / 200 = 1.5, which rounds to ply 2.
    const int ply = static_cast<int>(std::lround((x - area.left()) * last / area.width()));
    return std::clamp(ply, 0, count - 1);
}

void EvalGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(250, 248, 240));
    const QRectF area = plotArea();
    painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
    painter.drawLine(QPointF(area.left(), area.center().y()), QPointF(area.right(), area.center().y()));

    const auto& scores = evaluation_.scores;
    // The filled curve: red above the line where the view's side stands better.
    QPainterPath curve;
    bool open = false;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        // A ply without a score gets no point, and the next lineTo joins its two neighbours
        // directly.
        if (!scores[i]) continue;
        const QPointF p(xOf(static_cast<int>(i)), yOf(*scores[i]));
        if (!open) {
            curve.moveTo(p);
            open = true;
        } else {
            curve.lineTo(p);
        }
    }
    painter.setPen(QPen(QColor(40, 40, 40), 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (!scores[i]) continue;
        const QPointF p(xOf(static_cast<int>(i)), yOf(*scores[i]));
        painter.setPen(Qt::NoPen);
        // Dots are red for scores at or above zero and dark below it.
        painter.setBrush(*scores[i] >= 0 ? QColor(200, 40, 40) : QColor(30, 30, 30));
        painter.drawEllipse(p, 2.2, 2.2);
    }
    for (int ply : evaluation_.turningPoints) {
        // Turning points outside the scores, or on a ply with no score, are skipped.
        if (ply < 0 || ply >= static_cast<int>(scores.size()) || !scores[ply]) continue;
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(xOf(ply), yOf(*scores[ply])), 5.5, 5.5);
    }
    // A current of -1, or one past the end, draws no marker.
    if (evaluation_.current >= 0 && evaluation_.current < static_cast<int>(scores.size())) {
        painter.setPen(QPen(QColor(30, 110, 220), 1.5));
        const qreal x = xOf(evaluation_.current);
        painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    }
}

void EvalGraph::mousePressEvent(QMouseEvent* event) {
    // Only a left click reports, and only when there is at least one ply.
    const int ply = plyAt(event->position().toPoint().x());
    if (event->button() == Qt::LeftButton && ply >= 0) emit plyClicked(ply);
}

}  // namespace tamsel
