/*
 * Computes the chat pane's wrap width and splits a text into display lines. It measures growing
 * runs of characters with a width function the caller supplies. Each cut is then pulled back to
 * the last position where a line break is allowed.
 */
#include "ui/panes/chatwrap.h"

#include <QList>

#include "text/linebreak.h"

namespace tamsel {

int chatWrapLimit(int paneWidth, int screenHeight, double dotsPerInch) {
    int margin = 14;
    if (screenHeight <= 700) margin = 22;
    // The checks run in order and the later one overwrites the earlier. For example, a
    // 600-pixel-high screen at 96 dpi gets 40, and a 1080-high one at 144 dpi gets 14.
    if (dotsPerInch <= 108) margin = 40;
    return paneWidth - margin;
}

QStringList wrapChatText(const QString& text, int wrapLimit, int prefixPixels, int prefixBytes,
                         const std::function<int(const QString&)>& pixelWidth) {
    // Characters, not UTF-16 units: a character outside the basic plane
    // counts once, as a Chinese character does.
    QList<QString> chars;
    for (char32_t c : text.toUcs4()) chars.push_back(QString::fromUcs4(&c, 1));
    auto measure = [&](int from, int to) {
        QString piece;
        for (int i = from; i < to; ++i) piece += chars[i];
        // The measure adds one per character to the pixel width, so three characters 30 pixels
        // wide measure 33.
        return pixelWidth(piece) + (to - from);
    };
    auto join = [&](int from, int to) {
        QString piece;
        for (int i = from; i < to; ++i) piece += chars[i];
        return piece;
    };
    const int n = static_cast<int>(chars.size());
    const std::vector<bool> allowed = lineBreakOpportunities(text.toStdU32String());
    // The last place at or before `end` (and after `start`) where the line
    // may break; `end` itself when there is none.
    auto breakBefore = [&](int start, int end) {
        // A run that reaches the end of the text is never pulled back to a break.
        if (end >= n) return end;
        for (int b = end; b > start; --b) {
            if (allowed[static_cast<std::size_t>(b)]) return b;
        }
        return end;
    };

    QStringList lines;
    // The first line's room subtracts both the prefix's pixels and its GBK byte count; a limit of
    // 300 with a 40-pixel, 6-byte prefix leaves 254.
    const int budget = wrapLimit - prefixPixels - prefixBytes;
    int end = n;
    for (int k = 0; k <= n; ++k) {
        if (measure(0, k) >= budget) {
            end = k;
            break;
        }
    }
    // When the budget is already used up at k = 0, end stays 0, the first line is empty and the
    // text starts on the next line.
    if (end > 0) end = breakBefore(0, end);
    lines << join(0, end);
    int start = end;
    for (int line = 0; line < kMaxContinuationLines && start < n; ++line) {
        int stop = n;
        // Starting at start + 1 puts at least one character on each further line, so start always
        // advances.
        for (int k = start + 1; k <= n; ++k) {
            if (measure(start, k) + 1 >= wrapLimit + 30) {
                stop = k;
                break;
            }
        }
        stop = breakBefore(start, stop);
        lines << join(start, stop);
        start = stop;
    }
    return lines;
}

}  // namespace tamsel
