// The program icon: a ring-bound album in rose leather with a landscape photo on its cover.
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Scenery.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace assetgen {

// Everything is drawn in a 256-unit space scaled to the requested size, so one set of coordinates
// serves every icon. At size 16 the scale factor is 0.0625.
QImage renderIcon(int size) {
    QImage img = makeArgb(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size / 256.0, size / 256.0);
    // Icons of 32 pixels or less drop the gold line and the photo's tilt, use four thicker rings
    // instead of six, and pass !small to paintScene.
    const bool small = size <= 32;

    // Soft shadow under the album.
    for (int i = 0; i < 8; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 10, 30, 10));
        // Eight stacked translucent rounded rectangles each grow one unit per side. Their overlap
        // builds the alpha up toward the middle, giving a soft edge, and the whole stack sits
        // lower than the cover.
        p.drawRoundedRect(QRectF(44 - i, 34 - i + 10, 188 + 2 * i, 200 + 2 * i), 24 + i, 24 + i);
    }
    // Page edges peeking out at the right.
    p.setBrush(QColor(250, 246, 238));
    p.setPen(QPen(QColor(196, 184, 170), 2));
    // This is drawn before the cover, which hides all of it except a strip about 12 units wide on
    // the right, since the cover ends at x = 222 and the pages at 234.
    p.drawRoundedRect(QRectF(58, 26, 176, 204), 16, 16);
    // Cover.
    const QRectF cover(40, 20, 182, 210);
    // The leather shades diagonally from the cover's top-left corner to its bottom-right corner.
    QLinearGradient leather(cover.topLeft(), cover.bottomRight());
    leather.setColorAt(0, QColor(206, 96, 150));
    leather.setColorAt(0.55, QColor(160, 58, 118));
    leather.setColorAt(1, QColor(112, 36, 86));
    p.setPen(QPen(QColor(92, 26, 70), 3));
    p.setBrush(leather);
    p.drawRoundedRect(cover, 18, 18);
    // Sheen on the upper left.
    QRadialGradient sheen(QPointF(80, 40), 170);
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawRoundedRect(cover.adjusted(2, 2, -2, -2), 16, 16);
    // Spine groove.
    p.setBrush(QColor(80, 20, 60, 90));
    p.drawRect(QRectF(70, 22, 5, 206));
    if (!small) {
        // Gold tooling line.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(246, 214, 140, 200), 2.5));
        p.drawRoundedRect(QRectF(84, 34, 126, 182), 8, 8);
    }
    // The photo on the cover, slightly turned, in a white border.
    p.save();
    // The card is centred on the origin, so the rotation turns it about its own centre.
    // save/restore keeps the transform from reaching the rings.
    p.translate(148, 118);
    p.rotate(small ? 0 : -5);
    const QRectF card(-52, -44, 104, 88);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 10, 30, 70));
    p.drawRect(card.translated(3, 4));
    p.setBrush(QColor(255, 253, 248));
    p.drawRect(card);
    // The 7-unit inset leaves the white border showing around the scene.
    paintScene(p, card.adjusted(7, 7, -7, -7), SceneKind::Lake, !small);
    p.restore();
    // Rings along the spine.
    const int rings = small ? 4 : 6;
    for (int i = 0; i < rings; ++i) {
        // Ring centres are spread evenly from y = 44 to y = 206: 32.4 units apart for six rings
        // and 54 apart for four. Rings are drawn last so that they sit over the cover and the
        // spine.
        const double y = 44 + i * (162.0 / (rings - 1));
        QLinearGradient metal(0, y - 8, 0, y + 8);
        metal.setColorAt(0, QColor(255, 250, 236));
        metal.setColorAt(0.5, QColor(214, 190, 150));
        metal.setColorAt(1, QColor(132, 104, 70));
        p.setPen(QPen(QColor(90, 66, 40), small ? 3 : 2));
        p.setBrush(metal);
        p.drawRoundedRect(QRectF(26, y - 7, 58, 14), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 16, 46));
        p.drawEllipse(QPointF(72, y), 4, 4);
    }
    return img;
}

void writeIcons(Output& out) {
    // The 256-pixel icon is written under the plain name, and each smaller size is suffixed with
    // its pixel size.
    out.write("icons/vellora.png", encodePng(renderIcon(256)));
    for (int size : {16, 32, 48, 64, 128})
        out.write(QString("icons/vellora_%1.png").arg(size), encodePng(renderIcon(size)));
}

} // namespace assetgen
