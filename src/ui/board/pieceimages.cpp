/*
 * Paints the fifteen transparent square images the board view places at a square's top-left: a
 * wooden disc for each kind and colour at pieceImageIndex, and the last-move mark at kMarkImage.
 * Every image has the geometry's piece size with the disc centred on discCentre, so one placement
 * rule fits all. Faces go through boardText, so Big5 mode changes which characters are drawn.
 */
#include "ui/board/pieceimages.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <utility>

#include "ui/board/boardpaint.h"

namespace tamsel {

namespace {

// Soldier, advisor, elephant, horse, cannon, chariot, general.
constexpr const char* kBlackFaces[kKinds] = {"卒", "士", "象", "马", "炮", "车", "将"};
constexpr const char* kRedFaces[kKinds] = {"兵", "仕", "相", "马", "炮", "车", "帅"};

const QColor kRedInk(176, 18, 18);
const QColor kBlackInk(24, 24, 24);
const QColor kMarkColour(18, 70, 220);
const QColor kMarkEdge(255, 255, 255, 200);

QImage blankImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawPiece(const BoardGeometry& g, const QString& face, const QColor& ink) {
    QImage image = blankImage(g.pieceSize());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The disc's centre is the grid intersection the image is placed over.
    const QPointF centre(g.discCentre().x, g.discCentre().y);
    // Half a pixel inside the disc so the antialiased edge stays within the image.
    const qreal radius = g.discDiameter() / 2.0 - 0.5;

    painter.setPen(Qt::NoPen);
    // A shadow offset down and right by (1, 1.4), at alpha 70 of 255.
    painter.setBrush(QColor(0, 0, 0, 70));
    painter.drawEllipse(centre + QPointF(1.0, 1.4), radius, radius);

    // The gradient's centre sits up and to the left, lighting the disc from there; its radius of
    // 1.45 × radius darkens the rim gradually.
    QRadialGradient wood(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.45);
    wood.setColorAt(0.0, QColor(255, 246, 220));
    wood.setColorAt(0.55, QColor(238, 212, 158));
    wood.setColorAt(1.0, QColor(192, 146, 86));
    painter.setBrush(wood);
    // The outline grows with the disc, never thinner than 1: a radius of 32 gives 2.
    painter.setPen(QPen(QColor(110, 70, 28), std::max(1.0, radius / 16)));
    painter.drawEllipse(centre, radius - 0.5, radius - 0.5);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, std::max(1.0, radius / 14)));
    // The inner ring is in the face's ink colour, at 80% of the radius.
    const qreal ring = radius * 0.80;
    painter.drawEllipse(centre, ring, ring);

    // Centre the ink of the character itself, not its text box.
    QFont font = boardFont(9);
    // The glyph height follows the disc, at least 8 pixels: a radius of 25 gives 30.
    font.setPixelSize(std::max(8, qRound(radius * 1.2)));
    QPainterPath path;
    path.addText(0, 0, font, face);
    // Moving by the centre of the path's bounding box puts the drawn glyph's centre on the disc
    // centre, whatever the font's ascent.
    path.translate(centre - path.boundingRect().center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(path);
    return image;
}

// Four corner brackets framing the disc, with a light edge so they read on
// a light board and on a dark one alike.
QImage drawMark(const BoardGeometry& g) {
    QImage image = blankImage(g.pieceSize());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the piece size, at least 2 pixels.
    const qreal width = std::max(2.0, g.pieceSize() / 18.0);
    // Places the corners so the blue stroke's outer edge stays just inside the disc's bounding
    // square.
    const qreal half = g.discDiameter() / 2.0 - width / 2 - 0.5;
    const qreal arm = g.discDiameter() / 4.0;
    const QPointF centre(g.discCentre().x, g.discCentre().y);
    // The wider light pen draws first and the blue pen over it, leaving a light border around each
    // bracket.
    for (const auto& [colour, penWidth] :
         {std::pair{kMarkEdge, width + 1.5}, std::pair{kMarkColour, width}}) {
        QPen pen(colour, penWidth);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        for (int sx : {-1, 1}) {
            for (int sy : {-1, 1}) {
                const QPointF corner = centre + QPointF(sx * half, sy * half);
                QPolygonF bracket;
                // Each bracket is an L whose two arms run from the corner back towards the centre.
                bracket << corner - QPointF(sx * arm, 0) << corner << corner - QPointF(0, sy * arm);
                painter.drawPolyline(bracket);
            }
        }
    }
    return image;
}

}  // namespace

QString pieceFace(PieceKind kind, Colour colour, bool big5) {
    // A kind outside the table gives an empty face.
    if (kind >= kKinds) return {};
    return boardText(colour == kRed ? kRedFaces[kind] : kBlackFaces[kind], big5);
}

std::array<QImage, kImageCount> drawPieceImages(const BoardGeometry& geometry, bool big5) {
    std::array<QImage, kImageCount> images;
    // Both colours loop over every kind; each piece image gets the red or the black ink.
    for (Colour colour : {kBlack, kRed})
        for (PieceKind kind = 0; kind < kKinds; ++kind)
            images[pieceImageIndex(kind, colour)] = drawPiece(
                geometry, pieceFace(kind, colour, big5), colour == kRed ? kRedInk : kBlackInk);
    images[kMarkImage] = drawMark(geometry);
    return images;
}

}  // namespace tamsel
