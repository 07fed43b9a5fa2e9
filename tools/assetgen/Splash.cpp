// The start-up pictures, one with English and one with Chinese text.
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Scenery.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace assetgen {

QImage renderIcon(int size); // Icons.cpp

namespace {

// The splash size, shared by the pixel lambda and every layout position below.
constexpr int SW = 480, SH = 340;

// Pixel sizes are truncated to whole pixels. NoFontMerging stops Qt from substituting another
// family for glyphs the chosen family lacks.
QFont font(const char* family, double pixels, int weight = QFont::Normal) {
    QFont f(family);
    f.setPixelSize(int(pixels));
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias |
                                            QFont::NoFontMerging));
    return f;
}

// Draws a shadow offset down and right first, then the text over it. The pen is left set to color.
void shadowText(QPainter& p, QPointF at, const QString& text, QColor color, int shadowAlpha = 90) {
    p.setPen(QColor(30, 0, 24, shadowAlpha));
    p.drawText(at + QPointF(1.2, 1.8), text);
    p.setPen(color);
    p.drawText(at, text);
}

// Six translucent rounded rectangles, each a pixel larger and shifted down and right, add up to a
// soft shadow. The 124×112 card is centred on the origin after rotation. Its picture is inset by 7
// pixels and is 84 tall, which leaves a 21-pixel margin below it.
void photoCard(QPainter& p, QPointF centre, double angle, SceneKind scene) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF card(-62, -52, 124, 112);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(20, 0, 16, 16));
        p.drawRoundedRect(card.adjusted(-i + 3, -i + 5, i + 3, i + 5), 3 + i, 3 + i);
    }
    p.setBrush(QColor(255, 253, 248));
    p.drawRect(card);
    paintScene(p, QRectF(card.left() + 7, card.top() + 7, card.width() - 14, 84), scene);
    p.restore();
}

} // namespace

QImage renderSplash(bool chinese) {
    QImage img = makeImage(SW, SH);
    fillPixels(img, [](int x, int y) {
        // Projects the pixel onto the diagonal, so u is 0 at the top-left corner and 1 at (SW,
        // SH).
        const double u = (x * 0.8 + y * 0.6) / (SW * 0.8 + SH * 0.6);
        Rgb c = ramp({{88, 30, 78}, {140, 52, 112}, {198, 96, 140}}, u);
        const double dx = (x - SW * 0.62) / SW, dy = (y - SH * 0.4) / SH;
        // Brightens around a point right of centre and darkens with distance from it.
        c = lighten(c, 0.10 - 0.5 * smooth(0.2, 0.95, std::sqrt(dx * dx + dy * dy)));
        const double grain = fbm(x / 1.5, y / 1.5, kNoPeriod, kNoPeriod, 1, 0.5, 6001) - 0.5;
        return c + Rgb(1, 1, 1) * (grain * 3);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Soft out-of-focus lights.
    Rng rng(6003);
    p.setPen(Qt::NoPen);
    // A fixed seed makes the 18 lights the same on every run.
    for (int i = 0; i < 18; ++i) {
        const QPointF c(rng.range(0, SW), rng.range(0, SH));
        const double r = rng.range(10, 38);
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(255, 220, 236, int(rng.range(14, 36))));
        g.setColorAt(0.8, QColor(255, 220, 236, int(rng.range(8, 20))));
        g.setColorAt(1, QColor(255, 220, 236, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    // A fan of photographs.
    photoCard(p, {118, 176}, -14, SceneKind::Sunset);
    photoCard(p, {140, 168}, 3, SceneKind::Meadow);
    // The cards are drawn left to right, so each overlaps the one before.
    photoCard(p, {164, 176}, 17, SceneKind::Lake);

    // Name and line of the program.
    const double textX = 262;
    p.setFont(font("DejaVu Serif", 50, QFont::Bold));
    shadowText(p, {textX - 6, 150}, "Vellora", QColor(255, 255, 255));
    // The rule under the name fades to transparent towards the right edge.
    QLinearGradient rule(textX, 0, SW - 20, 0);
    rule.setColorAt(0, QColor(255, 214, 160, 230));
    rule.setColorAt(1, QColor(255, 214, 160, 0));
    p.fillRect(QRectF(textX - 4, 164, SW - textX - 16, 1.6), rule);
    // The language chooses both the fonts and the strings of the tagline.
    if (chinese) {
        p.setFont(font("AR PL UKai CN", 30));
        shadowText(p, {textX, 206}, QString::fromUtf8("电子相册"), QColor(255, 236, 244));
        p.setFont(font("WenQuanYi Zen Hei", 14));
        shadowText(p, {textX + 2, 232}, QString::fromUtf8("留住每一段美好时光"),
                   QColor(255, 214, 230), 60);
    } else {
        p.setFont(font("DejaVu Sans", 19));
        shadowText(p, {textX, 196}, "Photo Album Studio", QColor(255, 236, 244));
        p.setFont(font("DejaVu Sans", 13));
        shadowText(p, {textX + 1, 220}, "Keep every moment beautifully", QColor(255, 214, 230), 60);
    }
    // Status line along the bottom.
    p.fillRect(QRectF(0, SH - 34, SW, 34), QColor(40, 6, 34, 80));
    // A faint light line marks the top of the status band.
    p.fillRect(QRectF(0, SH - 34, SW, 1), QColor(255, 255, 255, 40));
    // The icon is rendered at 64 pixels and scaled down to 22, smoothed by the render hint set
    // above.
    p.drawImage(QRectF(14, SH - 28, 22, 22), renderIcon(64));
    p.setFont(chinese ? font("WenQuanYi Zen Hei", 13) : font("DejaVu Sans", 12));
    p.setPen(QColor(255, 228, 240));
    p.drawText(QPointF(44, SH - 12),
               chinese ? QString::fromUtf8("正在启动……") : QString::fromUtf8("Starting…"));
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel frame on pixel centres, so it draws sharp.
    p.drawRect(QRectF(0.5, 0.5, SW - 1, SH - 1));
    return img;
}

void writeSplashes(Output& out) {
    // Each language's splash is written as its own BMP.
    out.write("splash_en.bmp", encodeBmp(renderSplash(false)));
    out.write("splash_ch.bmp", encodeBmp(renderSplash(true)));
}

} // namespace assetgen
