#include "ui/board/boardpaint.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <string>
#include <utility>

#include "text/displaytext.h"

namespace tamsel {

QColor colourFromBgr(ColourRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QFont boardFont(int pointSize) {
    QFont font;
    // The CJK font the program ships with first; the others only if it is missing.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    font.setPixelSize(qRound(pointSize * 96.0 / 72.0));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString boardText(std::string_view utf8, bool big5) {
    const std::string shown = big5 ? toBig5Display(utf8) : std::string(utf8);
    return QString::fromStdString(shown);
}

namespace {

void drawText(QPainter& painter, const BoardText& text, bool big5) {
    painter.setFont(boardFont(text.pointSize));
    painter.drawText(QRect(text.topLeft.x, text.topLeft.y, 1000, 1000),
                     Qt::AlignLeft | Qt::AlignTop, boardText(text.text, big5));
}

// Pixels [from, to) of a mark's arm that runs `from`..`to` pixels away from
// a grid line at `line`, on the side `sign`. The grid's 2-pixel pen covers
// the pixels line - 1 and line, so its middle is the pixel edge `line`; arms
// of any width are placed symmetrically about that edge.
std::pair<int, int> armSpan(int line, int sign, int from, int to) {
    return sign > 0 ? std::pair{line + from, line + to} : std::pair{line - to, line - from};
}

// Corner marks around a cannon or soldier point; on the edge files only the
// two that face the board. The arms run from a twelfth to a fifth of the
// spacing away from the point, at least three pixels off the grid lines so
// that on a small board they stay four marks instead of one blob, and thin
// there.
void drawPointMarks(QPainter& painter, const BoardGeometry& g, int row, int file) {
    const PixelPoint at = g.gridPoint(makeSquare(row, file));
    const int width = g.columnSpacing() < 40 ? 1 : 2;
    // The arm's centre line lies `near` from the point; its pixels start half
    // its width before that.
    const int nearX = std::max(g.columnSpacing() / 12, 3) - width / 2;
    const int nearY = std::max(g.rowSpacing() / 12, 3) - width / 2;
    const int farX = g.columnSpacing() / 5, farY = g.rowSpacing() / 5;
    for (int sx : {-1, 1}) {
        if ((file == 0 && sx < 0) || (file == kFiles - 1 && sx > 0)) continue;
        for (int sy : {-1, 1}) {
            const auto [x0, x1] = armSpan(at.x, sx, nearX, farX);
            const auto [y0, y1] = armSpan(at.y, sy, nearY, farY);
            const auto [xs0, xs1] = armSpan(at.x, sx, nearX, nearX + width);
            const auto [ys0, ys1] = armSpan(at.y, sy, nearY, nearY + width);
            painter.fillRect(QRect(QPoint(x0, ys0), QPoint(x1 - 1, ys1 - 1)), Qt::black);
            painter.fillRect(QRect(QPoint(xs0, y0), QPoint(xs1 - 1, y1 - 1)), Qt::black);
        }
    }
}

}  // namespace

QImage drawEmptyBoard(const BoardGeometry& g, QColor colour, int shownTransform, bool big5) {
    QImage image(g.width(), g.height(), QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    for (const BoardText& text : g.riverTexts(shownTransform)) drawText(painter, text, big5);

    QPen pen(Qt::black, 2);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const int left = g.horizontalMargin();
    const int right = left + 8 * g.columnSpacing();
    const int top = g.verticalMargin();
    const int bottom = top + 9 * g.rowSpacing();
    auto x = [&](int file) { return left + file * g.columnSpacing(); };
    auto y = [&](int row) { return top + row * g.rowSpacing(); };
    for (int row = 0; row < kRows; ++row) painter.drawLine(left, y(row), right, y(row));
    painter.drawLine(left, top, left, bottom);
    painter.drawLine(right, top, right, bottom);
    // The inner files stop at the river.
    for (int file = 1; file < kFiles - 1; ++file) {
        painter.drawLine(x(file), top, x(file), y(4));
        painter.drawLine(x(file), y(5), x(file), bottom);
    }
    for (int row = 2; row < kRows; row += 5) {
        drawPointMarks(painter, g, row, 1);
        drawPointMarks(painter, g, row, 7);
    }
    for (int row : {3, 6})
        for (int file = 0; file < kFiles; file += 2) drawPointMarks(painter, g, row, file);

    painter.setRenderHint(QPainter::Antialiasing);
    for (int row : {0, 7}) {
        painter.drawLine(x(3), y(row), x(5), y(row + 2));
        painter.drawLine(x(5), y(row), x(3), y(row + 2));
    }

    painter.setPen(Qt::black);
    for (const BoardText& text : g.fileLabels(shownTransform)) drawText(painter, text, big5);
    return image;
}

}  // namespace tamsel
