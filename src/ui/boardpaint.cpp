/*
 * Draws the board background as one opaque image: fill colour, river texts, grid lines, cannon and
 * soldier marks, palace diagonals and file labels. The texts come from the geometry for the shown
 * orientation. The font and text conversion here are shared with the piece images. The view keeps
 * this image and copies from it whenever a square needs repair.
 */
#include "ui/boardpaint.h"

#include <QPainter>
#include <QPen>
#include <string>

#include "text/displaytext.h"

namespace tamsel {

QColor colourFromBgr(ColourRef colour) {
    // Example: 0x3366CC gives red 0xCC, green 0x66 and blue 0x33.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QFont boardFont(int pointSize) {
    QFont font;
    // The CJK font the program ships with first; the others only if it is missing.
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("sans-serif")});
    // A pixel size is used so screen resolution has no effect: 12 points × 96 / 72 = 16 pixels.
    font.setPixelSize(qRound(pointSize * 96.0 / 72.0));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString boardText(std::string_view utf8, bool big5) {
    // The conversion runs only when big5 is set.
    const std::string shown = big5 ? toBig5Display(utf8) : std::string(utf8);
    return QString::fromStdString(shown);
}

namespace {

void drawText(QPainter& painter, const BoardText& text, bool big5) {
    painter.setFont(boardFont(text.pointSize));
    // The large box only anchors the text at topLeft.
    painter.drawText(QRect(text.topLeft.x, text.topLeft.y, 1000, 1000),
                     Qt::AlignLeft | Qt::AlignTop, boardText(text.text, big5));
}

// Corner marks around a cannon or soldier point; on the edge files only the
// two that face the board.
void drawPointMarks(QPainter& painter, const BoardGeometry& g, int row, int file) {
    const PixelPoint at = g.gridPoint(makeSquare(row, file));
    // The marks scale with the spacing: 60-pixel columns give near 5 and far 12.
    const int nearX = g.columnSpacing() / 12, farX = g.columnSpacing() / 5;
    const int nearY = g.rowSpacing() / 12, farY = g.rowSpacing() / 5;
    for (int sx : {-1, 1}) {
        // Edge files would put half the marks off the board, so those sides are skipped.
        if ((file == 0 && sx < 0) || (file == kFiles - 1 && sx > 0)) continue;
        for (int sy : {-1, 1}) {
            const QPoint corner(at.x + sx * nearX, at.y + sy * nearY);
            painter.drawLine(corner, QPoint(at.x + sx * farX, corner.y()));
            painter.drawLine(corner, QPoint(corner.x(), at.y + sy * farY));
        }
    }
}

}  // namespace

QImage drawEmptyBoard(const BoardGeometry& g, QColor colour, int shownTransform, bool big5) {
    // Opaque RGB32, which suits the view's opaque painting.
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
    // Nine files leave eight column gaps; ten rows leave nine row gaps.
    const int right = left + 8 * g.columnSpacing();
    const int top = g.verticalMargin();
    const int bottom = top + 9 * g.rowSpacing();
    auto x = [&](int file) { return left + file * g.columnSpacing(); };
    auto y = [&](int row) { return top + row * g.rowSpacing(); };
    // Every row line runs the full width; only the two outer files run the full height.
    for (int row = 0; row < kRows; ++row) painter.drawLine(left, y(row), right, y(row));
    painter.drawLine(left, top, left, bottom);
    painter.drawLine(right, top, right, bottom);
    // The inner files stop at the river.
    for (int file = 1; file < kFiles - 1; ++file) {
        // y(4) and y(5) are the two river banks.
        painter.drawLine(x(file), top, x(file), y(4));
        painter.drawLine(x(file), y(5), x(file), bottom);
    }
    // Rows 2 and 7 on files 1 and 7: the cannon points.
    for (int row = 2; row < kRows; row += 5) {
        drawPointMarks(painter, g, row, 1);
        drawPointMarks(painter, g, row, 7);
    }
    // Rows 3 and 6 on even files: the soldier points. Those on the edge get half marks.
    for (int row : {3, 6})
        for (int file = 0; file < kFiles; file += 2) drawPointMarks(painter, g, row, file);

    // Antialiasing is turned on only now, for the diagonals, so the straight grid stays crisp on
    // whole pixels.
    painter.setRenderHint(QPainter::Antialiasing);
    // The palaces span rows 0–2 and 7–9 on files 3–5.
    for (int row : {0, 7}) {
        painter.drawLine(x(3), y(row), x(5), y(row + 2));
        painter.drawLine(x(5), y(row), x(3), y(row + 2));
    }

    // A plain black pen again for the label text.
    painter.setPen(Qt::black);
    for (const BoardText& text : g.fileLabels(shownTransform)) drawText(painter, text, big5);
    return image;
}

}  // namespace tamsel
