// The evaluation over the moves of a game: one point per ply (the position
// after it), above the middle line when the view's side stands better. Mate
// scores and large ones are squeezed so that small swings stay readable.
// The ply on the board is marked by a vertical line, the turning points by
// red dots; a click reports the nearest ply.
#pragma once

#include <QWidget>

#include "game/analysis/analysisshown.h"

namespace tamsel {

class EvalGraph : public QWidget {
    Q_OBJECT
public:
    explicit EvalGraph(QWidget* parent = nullptr);

    void setEvaluation(const EvaluationShown& evaluation);
    const EvaluationShown& evaluation() const { return evaluation_; }
    // The ply nearest to x (widget pixels), -1 when there are no plies.
    int plyAt(int x) const;

    QSize sizeHint() const override { return {360, 140}; }

signals:
    void plyClicked(int ply);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF plotArea() const;
    qreal xOf(int ply) const;
    qreal yOf(int score) const;

    EvaluationShown evaluation_;
};

}  // namespace tamsel
