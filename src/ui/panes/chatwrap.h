// How the chat pane breaks a text into lines. The pane does not wrap by
// itself: a text is cut where its measure (pixel width in the pane's
// measuring font plus one per character) reaches the room left on the line.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace tamsel {

inline constexpr int kMaxContinuationLines = 9;

// The pane width minus the margin the pane keeps free: 14 pixels, 22 on a
// screen at most 700 pixels high, 40 on a screen of at most 108 dots per
// inch (the larger margin wins).
int chatWrapLimit(int paneWidth, int screenHeight, double dotsPerInch);

// Cuts `text` after a prefix already on the line that is `prefixPixels` wide
// and `prefixBytes` long (in GBK). The first line takes characters until the
// measure reaches the room left; each further line, at most nine of them,
// until its measure plus one reaches limit + 30. What remains after the
// ninth further line is dropped. Each line ends at the last place where
// Chinese text may break (text/linebreak.h) before its measure runs out, or
// where it runs out when there is no such place.
QStringList wrapChatText(const QString& text, int wrapLimit, int prefixPixels, int prefixBytes,
                         const std::function<int(const QString&)>& pixelWidth);

}  // namespace tamsel
