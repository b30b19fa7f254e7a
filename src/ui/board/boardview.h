// The board control: draws the empty board in the chosen size and colour,
// the pieces of the board as shown, the last-move marks, a held piece that
// follows the mouse and the animated move, and reports presses by pixel.
// It keeps no game state of its own beyond what it draws; the controller
// decides what a press means.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ui/board/boardgeometry.h"
#include "rules/engineboard.h"
#include "ui/board/pieceimages.h"

namespace tamsel {

class BoardView : public QWidget {
    Q_OBJECT

public:
    explicit BoardView(QWidget* parent = nullptr);

    // Size 1 small, 2 middle, 3 big; the control takes the board image's
    // size. Redraws everything.
    void setBoardSize(int boardSize, bool compactScreen = false);
    const BoardGeometry& geometry() const { return geometry_; }
    // 24-bit colour, red in the low byte. Redraws everything.
    void setBoardColour(ColourRef colour);
    ColourRef boardColour() const { return colour_; }
    // Traditional characters on the pieces and the board; taken from the
    // system's language at construction.
    void setBig5Display(bool big5);

    // Full redraw: the empty board for `shownTransform` (labels and river
    // text follow it), every piece of `shown` (the board as shown), and the
    // marks on the last move's two squares when given. Drops a held piece
    // and stops an animation without completing it.
    void showBoard(const EngineBoard& shown, int shownTransform,
                   std::optional<ShownMove> lastMove = std::nullopt);
    // Same, marking the last move of `history` (canonical squares).
    void showBoard(const EngineBoard& shown, int shownTransform, const GameHistory& history);
    const EngineBoard& board() const { return board_; }
    int shownTransform() const { return transform_; }
    std::optional<ShownMove> lastMoveMarks() const { return marks_; }

    // Picks the piece on a shown square up: its square is drawn empty and
    // the piece follows the mouse. False on an empty square.
    bool pickUp(Square s);
    // Puts a held piece back on its square; nothing when none is held.
    void putBack();
    bool holding() const { return held_ >= 0; }
    Square heldSquare() const { return held_; }

    // Shows a move on the board: the piece waits `delayMs` on its origin,
    // travels to the destination step by step (the window keeps repainting
    // and stays responsive), and lands there with the last-move marks on
    // both squares. Then `done` runs and moveShown is emitted. The view's
    // copy of the board makes the move; presses are ignored meanwhile.
    void animateMove(Square from, Square to, int delayMs, std::function<void()> done = {});
    bool animating() const { return animation_.has_value(); }
    // Lands a running animation at once (done runs as usual).
    void finishAnimation();

    // The analysis's best move as an arrow over the board (shown squares);
    // nothing clears it.
    void setArrow(std::optional<ShownMove> arrow);
    std::optional<ShownMove> arrow() const { return arrow_; }

    // Which shown squares hold a piece the user may pick up now; the hand
    // cursor shows over those while no piece is held.
    void setPickableTest(std::function<bool(Square)> pickable);

    // The animation clock in milliseconds; tests replace it to step an
    // animation by hand through advanceAnimation().
    void setClock(std::function<qint64()> nowMs);
    // One tick of the animation: moves the piece to where the clock says.
    void advanceAnimation();

    // Milliseconds per animation step.
    static constexpr int kStepMs = 4;

    QSize sizeHint() const override;

signals:
    // A press on the board, in board-image pixels (ChessImageMouseDown).
    void pressed(Qt::MouseButton button, int x, int y);
    // The release that ends a press (a piece dragged to where it is let go).
    void released(Qt::MouseButton button, int x, int y);
    void doubleClicked(int x, int y);
    void moveShown(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Animation {
        Square from;
        Square to;
        int delayMs;
        qint64 startMs;
        std::vector<PixelPoint> path;
        std::function<void()> done;
    };
    struct Floating {
        int image;
        QPoint topLeft;
    };

    void rebuild();
    void redrawAll();
    // Repairs the pixels under `rect` from the empty board, then redraws the
    // pieces and marks that reach into it.
    void repair(const QRect& rect);
    void repairSquare(Square s);
    void drawPiece(QPainter& painter, Square s) const;
    void setFloating(std::optional<Floating> floating);
    void updateCursor(const QPoint& at);
    QRect pieceRect(Square s) const;
    bool hidden(Square s) const;

    BoardGeometry geometry_;
    ColourRef colour_;
    bool big5_;
    std::array<QImage, kImageCount> images_;
    QImage emptyBoard_;
    QImage boardImage_;
    EngineBoard board_;
    int transform_ = 1;
    std::optional<ShownMove> marks_;
    std::optional<ShownMove> arrow_;
    Square held_ = -1;
    std::optional<Floating> floating_;
    std::optional<Animation> animation_;
    std::function<bool(Square)> pickable_;
    std::function<qint64()> clock_;
    QElapsedTimer elapsed_;
    QTimer frameTimer_;
};

}  // namespace tamsel
