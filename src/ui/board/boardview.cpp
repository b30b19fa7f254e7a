/*
 * Draws the board control from cached images. The empty board (from geometry, colour, orientation
 * and text mode) and the fifteen piece and mark images are built once per change of those
 * settings. boardImage_ holds the empty board plus every standing piece and the last-move marks.
 * paintEvent copies the dirty part of boardImage_, then paints the arrow and the floating image on
 * top, so a held or travelling piece never enters boardImage_ and hidden() leaves its square
 * empty. pickUp, putBack and the animation repair single squares. frameTimer_ ticks are measured
 * against clock_, and finishAnimation applies the move to the view's own board copy before running
 * the callback and emitting moveShown.
 */
#include "ui/board/boardview.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "ui/board/movepath.h"
#include "rules/boardtransform.h"
#include "text/languageid.h"
#include "ui/board/boardarrow.h"
#include "ui/board/boardpaint.h"

namespace tamsel {

namespace {

// Repaints run at about 60 frames a second; the clock, not the timer,
// decides how far a piece has travelled, so a late tick never slows it.
constexpr int kFrameMs = 16;

}  // namespace

// transform_ keeps its default of 1 until showBoard sets another. elapsed_ must be started before
// clock_ first reads it, and rebuild runs last so the images exist before the first paint.
BoardView::BoardView(QWidget* parent)
    : QWidget(parent),
      geometry_(BoardGeometry::forSize(kBigBoard)),
      colour_(kStartupBoardColour),
      big5_(big5DisplayEnabled()) {
    // paintEvent covers its whole area from boardImage_, which has the widget's fixed size, so Qt
    // need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent would fire only while a button is down; the cursor shape
    // and a held piece must follow the bare mouse.
    setMouseTracking(true);
    elapsed_.start();
    // The default time source; setClock can replace it, and all animation timing reads the time
    // only through clock_.
    clock_ = [this] { return elapsed_.elapsed(); };
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(kFrameMs);
    connect(&frameTimer_, &QTimer::timeout, this, &BoardView::advanceAnimation);
    rebuild();
}

QSize BoardView::sizeHint() const {
    return {geometry_.width(), geometry_.height()};
}

void BoardView::setBoardSize(int boardSize, bool compactScreen) {
    // A running animation is landed first, because its path is in pixels of the old geometry.
    finishAnimation();
    geometry_ = BoardGeometry::forSize(boardSize, compactScreen);
    rebuild();
}

void BoardView::setBoardColour(ColourRef colour) {
    // Only the three colour bytes are kept, so boardColour() returns the plain 24-bit value.
    colour_ = colour & 0xFFFFFF;
    // Only the empty board depends on the colour, so the piece images are kept as they are.
    emptyBoard_ = drawEmptyBoard(geometry_, colourFromBgr(colour_), transform_, big5_);
    redrawAll();
}

void BoardView::setBig5Display(bool big5) {
    big5_ = big5;
    rebuild();
}

// Redraws everything that depends on size or text mode. held_ is cleared together with floating_,
// so a held piece shows on its square again in the redraw.
void BoardView::rebuild() {
    setFixedSize(geometry_.width(), geometry_.height());
    images_ = drawPieceImages(geometry_, big5_);
    emptyBoard_ = drawEmptyBoard(geometry_, colourFromBgr(colour_), transform_, big5_);
    held_ = -1;
    floating_.reset();
    redrawAll();
}

void BoardView::showBoard(const EngineBoard& shown, int shownTransform,
                          std::optional<ShownMove> lastMove) {
    // The animation is dropped without landing: its done callback never runs and moveShown is not
    // emitted.
    animation_.reset();
    frameTimer_.stop();
    held_ = -1;
    floating_.reset();
    board_ = shown;
    marks_ = lastMove;
    // The empty board is redrawn only when the orientation changes, since only its labels and
    // river text depend on it.
    if (shownTransform != transform_) {
        transform_ = shownTransform;
        emptyBoard_ = drawEmptyBoard(geometry_, colourFromBgr(colour_), transform_, big5_);
    }
    redrawAll();
}

void BoardView::showBoard(const EngineBoard& shown, int shownTransform,
                          const GameHistory& history) {
    showBoard(shown, shownTransform, lastShownMove(history, shownTransform));
}

void BoardView::redrawAll() {
    // Starts from a fresh copy, so nothing of the previous position survives. The marks are drawn
    // after every piece so they frame the pieces instead of being covered by them.
    boardImage_ = emptyBoard_.copy();
    QPainter painter(&boardImage_);
    for (Square s = 0; s < kSquares; ++s) drawPiece(painter, s);
    if (marks_) {
        painter.drawImage(pieceRect(marks_->from).topLeft(), images_[kMarkImage]);
        painter.drawImage(pieceRect(marks_->to).topLeft(), images_[kMarkImage]);
    }
    update();
}

void BoardView::setArrow(std::optional<ShownMove> arrow) {
    // Squares outside 0..89 turn the arrow off rather than drawing towards a rectangle off the
    // board.
    if (arrow && (arrow->from < 0 || arrow->from >= 90 || arrow->to < 0 || arrow->to >= 90))
        arrow.reset();
    // Setting the same arrow again returns without a repaint. The arrow is never drawn into
    // boardImage_; paintEvent paints it each time, so a change needs only update().
    if (arrow.has_value() == arrow_.has_value() &&
        (!arrow || (arrow->from == arrow_->from && arrow->to == arrow_->to)))
        return;
    arrow_ = arrow;
    update();
}

QRect BoardView::pieceRect(Square s) const {
    const PixelRect r = geometry_.pieceRect(s);
    return {r.x, r.y, r.width, r.height};
}

bool BoardView::hidden(Square s) const {
    // A held piece and the origin of a travelling move are left off boardImage_, because the
    // floating image stands in for them.
    return s == held_ || (animation_ && s == animation_->from);
}

void BoardView::drawPiece(QPainter& painter, Square s) const {
    // Kinds and colours outside the drawn set are skipped, so pieceImageIndex only indexes piece
    // images.
    if (board_.isEmpty(s) || hidden(s) || board_.kinds[s] >= kKinds || board_.colours[s] > kRed)
        return;
    painter.drawImage(pieceRect(s).topLeft(),
                      images_[pieceImageIndex(board_.kinds[s], board_.colours[s])]);
}

void BoardView::repair(const QRect& rect) {
    const QRect area = rect.intersected(boardImage_.rect());
    if (area.isEmpty()) return;
    QPainter painter(&boardImage_);
    // The clip matters: pieces and marks that only partly overlap the area are drawn whole, but
    // only pixels inside it change. Drawing semi-transparent edges again over neighbouring pixels
    // that are already correct would darken them.
    painter.setClipRect(area);
    // Resetting to the empty board first removes whatever left the area, such as a picked-up
    // piece.
    painter.drawImage(area.topLeft(), emptyBoard_, area);
    // Neighbouring images may reach into the repaired cell.
    for (Square s = 0; s < kSquares; ++s)
        if (pieceRect(s).intersects(area)) drawPiece(painter, s);
    // The marks go after the pieces, in the same order as redrawAll.
    if (marks_) {
        for (Square s : {marks_->from, marks_->to})
            if (pieceRect(s).intersects(area))
                painter.drawImage(pieceRect(s).topLeft(), images_[kMarkImage]);
    }
    update(area);
}

void BoardView::repairSquare(Square s) {
    if (isSquare(s)) repair(pieceRect(s));
}

void BoardView::setFloating(std::optional<Floating> floating) {
    // Both the old and the new rectangles are invalidated: the first erases the trace left behind,
    // the second shows the new spot. The floating image exists only in paintEvent.
    const QSize size(geometry_.pieceSize(), geometry_.pieceSize());
    if (floating_) update(QRect(floating_->topLeft, size));
    floating_ = floating;
    if (floating_) update(QRect(floating_->topLeft, size));
}

bool BoardView::pickUp(Square s) {
    // Refused while a move travels. A piece that is already held is put back first, so held_ never
    // hides more than one square.
    if (!isSquare(s) || board_.isEmpty(s) || animating()) return false;
    if (held_ >= 0) putBack();
    // held_ is set before the repair, so drawPiece skips this square and it is drawn empty.
    held_ = s;
    repairSquare(s);
    setFloating(
        Floating{pieceImageIndex(board_.kinds[s], board_.colours[s]), pieceRect(s).topLeft()});
    // While a piece is held, updateCursor never shows the hand.
    setCursor(Qt::ArrowCursor);
    if (arrow_) update();  // the arrow hides while a piece is held
    return true;
}

void BoardView::putBack() {
    if (held_ < 0) return;
    const Square s = held_;
    // held_ is cleared before the repair, so drawPiece draws the piece back on its square.
    held_ = -1;
    setFloating(std::nullopt);
    repairSquare(s);
    if (arrow_) update();
}

void BoardView::animateMove(Square from, Square to, int delayMs, std::function<void()> done) {
    // Bad squares or an empty origin complete at once: done still runs, but the board is unchanged
    // and moveShown is not emitted.
    if (!isSquare(from) || !isSquare(to) || board_.isEmpty(from)) {
        if (done) done();
        return;
    }
    // A previous animation is landed first, so its move is applied to board_ before this one
    // starts from it.
    finishAnimation();
    // A held piece is dropped without putBack. Its square is repaired here unless it is the
    // origin, which is repaired below once animation_ hides it.
    if (held_ >= 0) {
        const Square s = held_;
        held_ = -1;
        setFloating(std::nullopt);
        if (s != from) repairSquare(s);
    }
    // A negative delay counts as none. The start time comes from clock_, the same source
    // advanceAnimation reads.
    animation_ = Animation{
        from,           to, std::max(0, delayMs), clock_(), moveAnimationPath(geometry_, from, to),
        std::move(done)};
    // This runs after animation_ is set, so hidden() leaves the origin empty.
    repairSquare(from);
    setFloating(Floating{pieceImageIndex(board_.kinds[from], board_.colours[from]),
                         pieceRect(from).topLeft()});
    setCursor(Qt::ArrowCursor);
    frameTimer_.start();
    if (arrow_) update();  // the arrow hides while a move travels
    // The first tick runs at once. A one-point path with no delay lands here, before any timer
    // tick.
    advanceAnimation();
}

void BoardView::advanceAnimation() {
    if (!animation_) return;
    // Position follows elapsed time, not the tick count. A negative value means the piece is still
    // waiting on its origin.
    const qint64 travelled = clock_() - animation_->startMs - animation_->delayMs;
    if (travelled < 0) return;
    const auto& path = animation_->path;
    // Example: 30 ms after a zero delay gives step 7 at 4 ms a step. On a 10-point path that step
    // is shown; from 36 ms on, step is 9 and step + 1 reaches 10, so the move lands, and the
    // landing draws the piece where the last point would have put it.
    const std::size_t step = static_cast<std::size_t>(travelled / kStepMs);
    if (step + 1 >= path.size()) {
        finishAnimation();
        return;
    }
    // Keeps the image index that animateMove gave the floating image.
    setFloating(Floating{floating_ ? floating_->image : 0, QPoint(path[step].x, path[step].y)});
}

void BoardView::finishAnimation() {
    if (!animation_) return;
    // animation_ is emptied before anything else, so hidden() stops skipping the origin, and a
    // done callback that starts another animation finds none running.
    Animation done = std::move(*animation_);
    animation_.reset();
    frameTimer_.stop();
    setFloating(std::nullopt);

    // The move is applied to the view's copy; a captured piece on the destination is simply
    // overwritten.
    board_.kinds[done.to] = board_.kinds[done.from];
    board_.colours[done.to] = board_.colours[done.from];
    board_.remove(done.from);
    // The old mark squares are repaired after marks_ changes, so the repair draws only the new
    // marks.
    const std::optional<ShownMove> oldMarks = marks_;
    marks_ = ShownMove{done.from, done.to};
    if (oldMarks) {
        repairSquare(oldMarks->from);
        repairSquare(oldMarks->to);
    }
    repairSquare(done.from);
    repairSquare(done.to);
    // The arrow shows again now that no move is travelling.
    if (arrow_) update();

    // done runs before moveShown is emitted.
    if (done.done) done.done();
    emit moveShown(done.from, done.to);
}

void BoardView::setPickableTest(std::function<bool(Square)> pickable) {
    pickable_ = std::move(pickable);
    // The cursor is updated at once for wherever the mouse now is, without waiting for it to move.
    updateCursor(mapFromGlobal(QCursor::pos()));
}

void BoardView::setClock(std::function<qint64()> nowMs) {
    clock_ = std::move(nowMs);
}

void BoardView::updateCursor(const QPoint& at) {
    bool hand = false;
    // squareAt is asked only about points inside the widget.
    if (held_ < 0 && !animating() && pickable_ && rect().contains(at)) {
        const Square s = geometry_.squareAt(at.x(), at.y());
        hand = !board_.isEmpty(s) && pickable_(s);
    }
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BoardView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // Layers: the composed board first, then the arrow, then the floating piece, so a travelling
    // or dragged piece is never covered.
    painter.drawImage(area.topLeft(), boardImage_, area);
    // The arrow belongs to the position standing still on the board.
    if (arrow_ && !animation_ && held_ < 0) {
        const QRect from = pieceRect(arrow_->from), to = pieceRect(arrow_->to);
        // The last argument scales with the cell: a 50-pixel piece rectangle gives 10.
        paintArrow(painter, QRectF(from).center(), QRectF(to).center(), from.width() / 5.0);
    }
    if (floating_) painter.drawImage(floating_->topLeft, images_[floating_->image]);
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    // A press while a move is shown could act on a board that is about to
    // change; the animation is short, so the press is simply dropped. The
    // right button only opens the board's menu, whose commands act on the
    // game and leave the travelling move to land first.
    if (animating() && event->button() != Qt::RightButton) return;
    // Widget pixels are board-image pixels, since the widget has the image's fixed size.
    const QPoint at = event->position().toPoint();
    emit pressed(event->button(), at.x(), at.y());
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    // Releases are dropped during an animation too, including the release of a right-button press
    // that was passed on.
    if (animating()) return;
    const QPoint at = event->position().toPoint();
    emit released(event->button(), at.x(), at.y());
}

void BoardView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (animating()) return;
    // The second press of a double click is still a press (a quick pick and
    // put-back on one square must not lose it).
    const QPoint at = event->position().toPoint();
    emit pressed(event->button(), at.x(), at.y());
    // doubleClicked follows pressed, so the press is handled first.
    emit doubleClicked(at.x(), at.y());
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (held_ >= 0 && floating_) {
        // The image is placed so the disc's centre sits under the pointer: topLeft = pointer −
        // discCentre.
        const PixelPoint centre = geometry_.discCentre();
        setFloating(Floating{floating_->image, at - QPoint(centre.x, centre.y)});
    }
    updateCursor(at);
}

}  // namespace tamsel
