// Where the main window opens. The place stored in chess.dat is used only
// when the window can be seen and dragged there: a damaged or stale file (a
// screen since removed, a smaller screen) must not open it out of reach.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace tamsel {

// The window's caption bar is at least this high; it has to be on a screen
// for the window to be dragged.
inline constexpr int kCaptionStripHeight = 22;
// How much of the caption bar's width must be on a screen to count.
inline constexpr int kCaptionStripMinWidth = 120;

// `stored` when the window's caption bar would lie on one of `screens` (their
// available areas), top to bottom and for at least kCaptionStripMinWidth
// pixels (or its whole width); otherwise centred on `primary`, and never
// above or left of it, so a window larger than the screen keeps its caption
// bar in reach.
QPoint initialWindowPosition(std::optional<QPoint> stored, QSize window,
                             const QList<QRect>& screens, const QRect& primary);

// The same on the screens the application has now.
QPoint initialWindowPosition(std::optional<QPoint> stored, QSize window);

}  // namespace tamsel
