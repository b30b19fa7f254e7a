/*
 * Paints the program's images in code with QPainter: application icons showing a general's disc in
 * either colour, player pictures, chat bullets, and the caption bar's minimise and close glyphs.
 * Each function returns a fresh transparent image of the requested size, drawn in proportion to
 * it.
 */
#include "ui/windowimages.h"

#include <QPainter>
#include <QPainterPath>

#include "text/languageid.h"
#include "ui/board/pieceimages.h"

namespace tamsel {

namespace {

// Example for size 32: the rim pen is 32 / 16 = 2 px wide, the disc spans 30 px inside a 1 px
// margin, and the face is set at 32 * 6 / 10 = 19 px.
QPixmap generalDisc(Colour colour, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = colour == kRed ? QColor(190, 20, 20) : QColor(20, 20, 20);
    p.setPen(QPen(ink, std::max(1, size / 16)));
    p.setBrush(QColor(236, 200, 140));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont font;
    font.setFamilies({"WenQuanYi Micro Hei", "SimSun"});
    font.setBold(true);
    font.setPixelSize(size * 6 / 10);
    p.setFont(font);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter,
               pieceFace(kGeneral, colour, big5DisplayEnabled()));
    return pixmap;
}

}  // namespace

QIcon applicationIcon(int image) {
    // Image 0 gives the red general; any other number gives the black one.
    const Colour colour = image == 0 ? kRed : kBlack;
    QIcon icon;
    // Several sizes let QIcon pick the closest pixmap for each place it is shown.
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(generalDisc(colour, size));
    return icon;
}

QPixmap playerPicture(Picture picture, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate is a fraction of size, so the picture scales.
    const qreal s = size;
    if (picture == Picture::Person) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 110, 170));
        QPainterPath body;
        body.moveTo(s * 0.12, s * 0.98);
        body.cubicTo(s * 0.12, s * 0.62, s * 0.88, s * 0.62, s * 0.88, s * 0.98);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(236, 196, 160));
        p.drawEllipse(QRectF(s * 0.3, s * 0.1, s * 0.4, s * 0.44));
        p.setBrush(QColor(60, 40, 30));
        // Angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the ellipse,
        // drawn over the top of the head.
        p.drawChord(QRectF(s * 0.28, s * 0.06, s * 0.44, s * 0.34), 0, 180 * 16);
    } else {
        // Any Picture other than Person gets a framed screen on a stand, with two yellow lines
        // across the screen.
        p.setPen(QPen(QColor(60, 60, 70), s / 24));
        p.setBrush(QColor(200, 200, 210));
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.1, s * 0.84, s * 0.6), s * 0.05, s * 0.05);
        p.setBrush(QColor(40, 90, 150));
        p.drawRect(QRectF(s * 0.16, s * 0.17, s * 0.68, s * 0.45));
        p.setBrush(QColor(160, 160, 170));
        p.drawRect(QRectF(s * 0.42, s * 0.7, s * 0.16, s * 0.12));
        p.drawRoundedRect(QRectF(s * 0.22, s * 0.82, s * 0.56, s * 0.1), s * 0.03, s * 0.03);
        p.setPen(QPen(QColor(230, 230, 120), s / 20));
        p.drawLine(QPointF(s * 0.24, s * 0.3), QPointF(s * 0.5, s * 0.3));
        p.drawLine(QPointF(s * 0.24, s * 0.42), QPointF(s * 0.66, s * 0.42));
    }
    return pixmap;
}

QImage chatBullet(int index) {
    // Always 24 by 24 whatever the index. Index 0 is a green diamond, index 1 a brown block with a
    // white bar, and every other index a circle.
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    switch (index) {
        case 0: {
            p.setBrush(QColor(0, 128, 0));
            QPolygonF diamond{{12, 5}, {19, 12}, {12, 19}, {5, 12}};
            p.drawPolygon(diamond);
            break;
        }
        case 1:
            p.setBrush(QColor(150, 90, 30));
            p.drawRect(6, 6, 12, 13);
            p.setBrush(Qt::white);
            p.drawRect(8, 8, 8, 2);
            break;
        default: {
            // Indexes 2, 3 and any number other than 4 and 5 keep navy.
            QColor colour(0, 0, 128);                   // own: navy
            if (index == 4) colour = QColor(128, 128, 0);  // a watcher: olive
            if (index == 5) colour = QColor(128, 0, 0);    // the opponent: maroon
            p.setBrush(colour);
            p.drawEllipse(QRectF(6, 6, 12, 12));
            break;
        }
    }
    return image;
}

QPixmap minimiseImage(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The pen width is size / 8 but at least 2; example: size 16 gives 2, and size 40 gives 5.
    p.setPen(QPen(Qt::white, std::max(2, size / 8)));
    // A horizontal bar at two thirds of the height, running from a quarter to three quarters
    // across.
    p.drawLine(size / 4, size * 2 / 3, size * 3 / 4, size * 2 / 3);
    return pixmap;
}

QPixmap closeImage(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, std::max(2, size / 8)));
    // Two diagonals across the middle half form the cross.
    p.drawLine(size / 4, size / 4, size * 3 / 4, size * 3 / 4);
    p.drawLine(size * 3 / 4, size / 4, size / 4, size * 3 / 4);
    return pixmap;
}

}  // namespace tamsel
