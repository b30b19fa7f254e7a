/*
 * Picks where the main window first opens. A stored position is kept only if the caption strip at
 * that spot lies on some screen's available area, at full height and wide enough. Otherwise the
 * window is centred on the primary area. The short overload gathers the live screens' areas and
 * hands them to the full one.
 */
#include "ui/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace tamsel {

namespace {

bool captionReachable(QPoint at, QSize window, const QList<QRect>& screens) {
    const QRect strip(at, QSize(window.width(), kCaptionStripHeight));
    // A window narrower than kCaptionStripMinWidth must have its whole caption width on a screen.
    const int needed = std::min(window.width(), kCaptionStripMinWidth);
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect seen = strip.intersected(screen);
        // The strip must fit within a single screen: two side-by-side screens that each show part
        // of it do not add up.
        return seen.height() == strip.height() && seen.width() >= needed;
    });
}

}  // namespace

QPoint initialWindowPosition(std::optional<QPoint> stored, QSize window,
                             const QList<QRect>& screens, const QRect& primary) {
    if (stored && captionReachable(*stored, window, screens)) return *stored;
    // The max(0, …) clamp handles oversized windows: a 1000-wide window on an 800-wide area at
    // left 0 gives (800 - 1000) / 2 = -100, clamped to 0, so its left edge sits at the area's
    // left.
    return {primary.left() + std::max(0, (primary.width() - window.width()) / 2),
            primary.top() + std::max(0, (primary.height() - window.height()) / 2)};
}

QPoint initialWindowPosition(std::optional<QPoint> stored, QSize window) {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    return initialWindowPosition(stored, window, areas,
                                 primary ? primary->availableGeometry() : QRect(0, 0, 800, 600));
}

}  // namespace tamsel
