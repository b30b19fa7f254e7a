// Writes the desktop icon into an icon-theme folder (dist/icons in the source
// tree): a scalable SVG and PNGs at the hicolor theme's usual sizes.
//
//   cmake --build build --target gen-icons
//   build/bin/gen-icons dist/icons
//
// The icon is the red general's piece, as the window's own icon shows it: a
// parchment disc with a red rim and an engraved inner ring around 帅. The
// character is taken from the WenQuanYi Micro Hei font as an outline, so the
// SVG needs no font where it is shown, and the PNGs are drawn from the same
// outline. The same font and Qt give the same bytes on every run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr qreal kUnit = 256;  // the SVG's view box, in which the shapes are laid out
const QColor kRim(190, 20, 20);
const QColor kFace(236, 200, 140);
const QColor kInk(190, 20, 20);

struct Icon {
    QPointF centre{kUnit / 2, kUnit / 2};
    qreal discRadius = kUnit * 0.46;
    qreal rimWidth = kUnit * 0.045;
    qreal ringRadius = kUnit * 0.37;
    qreal ringWidth = kUnit * 0.014;
    QPainterPath glyph;  // 帅, centred, filled and stroked in kInk
    qreal glyphStroke = kUnit * 0.012;
};

// The glyph outline, centred on the disc; the font has no bold face, so a
// thin stroke of the same colour gives it the weight of the window's icon.
QPainterPath glyphOutline() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(int(kUnit * 0.5));
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, QString::fromUtf8("帅"));
    path.setFillRule(Qt::WindingFill);
    const QRectF box = path.boundingRect();
    path.translate(kUnit / 2 - box.center().x(), kUnit / 2 - box.center().y());
    return path;
}

QString trimmed(qreal v) {
    QString text = QString::number(v, 'f', 2);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString svgPathData(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString point = trimmed(e.x) + ' ' + trimmed(e.y);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                d += (d.isEmpty() ? "M" : "ZM") + point;
                break;
            case QPainterPath::LineToElement:
                d += 'L' + point;
                break;
            case QPainterPath::CurveToElement:
                d += 'C' + point;
                break;
            case QPainterPath::CurveToDataElement:
                d += ' ' + point;
                break;
        }
    }
    return d + 'Z';
}

QString svg(const Icon& icon) {
    const QString c = trimmed(icon.centre.x());
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
               "viewBox=\"0 0 256 256\">\n"
               "<circle cx=\"%1\" cy=\"%1\" r=\"%2\" fill=\"%3\" stroke=\"%4\" "
               "stroke-width=\"%5\"/>\n"
               "<circle cx=\"%1\" cy=\"%1\" r=\"%6\" fill=\"none\" stroke=\"%4\" "
               "stroke-width=\"%7\"/>\n"
               "<path fill=\"%8\" stroke=\"%8\" stroke-width=\"%9\" stroke-linejoin=\"round\" "
               "d=\"%10\"/>\n"
               "</svg>\n")
        .arg(c, trimmed(icon.discRadius), kFace.name(), kRim.name(), trimmed(icon.rimWidth),
             trimmed(icon.ringRadius), trimmed(icon.ringWidth), kInk.name(),
             trimmed(icon.glyphStroke))
        .arg(svgPathData(icon.glyph));
}

// The same shapes at a pixel size; below 32 pixels the inner ring would only
// blur the character, so it is left out and the rim is drawn a little wider.
QImage png(const Icon& icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kUnit, size / kUnit);
    const bool small = size < 32;
    const qreal rim = small ? kUnit / size * 1.5 : icon.rimWidth;
    p.setPen(QPen(kRim, rim));
    p.setBrush(kFace);
    p.drawEllipse(icon.centre, icon.discRadius + (small ? (icon.rimWidth - rim) / 2 : 0),
                  icon.discRadius + (small ? (icon.rimWidth - rim) / 2 : 0));
    if (!small) {
        p.setPen(QPen(kRim, icon.ringWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(icon.centre, icon.ringRadius, icon.ringRadius);
    }
    p.setPen(QPen(kInk, icon.glyphStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kInk);
    p.drawPath(icon.glyph);
    p.end();
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Only fonts and images are needed: no window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 || !QDir(QString::fromLocal8Bit(argv[1])).exists()) {
        std::fprintf(stderr, "usage: gen-icons EXISTING-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    Icon icon;
    icon.glyph = glyphOutline();
    if (icon.glyph.isEmpty()) {
        std::fprintf(stderr,
                     "gen-icons: no outline for the character; is fonts-wqy-microhei installed?\n");
        return 1;
    }
    bool ok = writeFile(out.filePath("hicolor/scalable/apps/tamsel.svg"), svg(icon).toUtf8());
    for (int size : kPngSizes) {
        const QString path =
            out.filePath(QStringLiteral("hicolor/%1x%1/apps/tamsel.png").arg(size));
        QDir().mkpath(QFileInfo(path).absolutePath());
        ok = png(icon, size).save(path, "PNG") && ok;
    }
    if (!ok) std::fprintf(stderr, "gen-icons: could not write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
