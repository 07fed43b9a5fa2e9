// The bitmaps of the three skins. Light falls from the top left everywhere.
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Styles.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace assetgen {

namespace {

constexpr int kBarWidth = 1600;    // wide enough that bars are rarely stretched much
constexpr int kToolBarHeight = 56; // about the height of the command bars
constexpr int kGroundWidth = 1280;
constexpr int kGroundHeight = 800;
constexpr int kEditBarWidth = 180;
constexpr int kEditBarHeight = 720;

// Horizontal walnut grain: thin growth lines that wander gently, fine fibres along x.
Rgb walnutGrain(double x, double y, std::uint32_t seed, const Rgb& dark, const Rgb& light) {
    // Growth lines repeat about every 22 pixels down the image (0.045 per pixel), bent by two
    // noise fields.
    const double warp = fbm(x / 520.0, y / 90.0, kNoPeriod, kNoPeriod, 3, 0.5, seed) - 0.5;
    const double wobble = fbm(x / 150.0, y / 30.0, kNoPeriod, kNoPeriod, 2, 0.5, seed + 3) - 0.5;
    const double phase = y * 0.045 + warp * 2.0 + wobble * 0.4;
    // f is the position within the current growth line, in [0, 1).
    const double f = phase - std::floor(phase);
    // A narrow Gaussian darkens the middle of each line. At f = 0.6 it is already only exp(-2.5) ≈
    // 0.08.
    const double line = std::exp(-(f - 0.5) * (f - 0.5) / 0.004);
    const double late = 0.5 + 0.5 * std::cos(2 * M_PI * f);
    // Noise stretched 75 times more along x than along y gives fine fibres running across.
    const double fibre = fbm(x / 90.0, y / 1.2, kNoPeriod, kNoPeriod, 3, 0.55, seed + 7);
    const double broad = fbm(x / 400.0, y / 60.0, kNoPeriod, kNoPeriod, 2, 0.5, seed + 13);
    // The blend is mapped between dark and light through smooth. At the centre of a line the late
    // term is 0 and line is 1, so this point is among the darkest.
    const double t = 0.30 * late + 0.40 * fibre + 0.30 * broad - 0.30 * line;
    return mix(dark, light, smooth(0.15, 0.85, t));
}

// A three-stop vertical ramp. The upper half is lightened by 0.18 at the top down to 0.05 at the
// middle, plus a highlight within 0.22 of the width around the centre that fades towards the
// bottom. The first and last rows are overwritten with fixed edge colours. h must be at least 2,
// because t divides by h - 1.
QImage roseTitle(int w, int h) {
    QImage img = makeImage(w, h);
    fillPixels(img, [&](int x, int y) {
        const double t = double(y) / (h - 1);
        Rgb c = ramp({{190, 88, 146}, {152, 60, 118}, {108, 38, 88}}, t);
        if (t < 0.5)
            c = lighten(c, 0.05 + 0.13 * (1 - t / 0.5));
        const double dx = std::abs(x - w / 2.0) / w;
        if (dx < 0.22)
            c = lighten(c, 0.08 * smooth(0.22, 0.0, dx) * (1 - t));
        if (y == 0)
            c = {226, 160, 198};
        if (y == h - 1)
            c = {74, 24, 60};
        return c;
    });
    return img;
}

// Has the same structure as roseTitle, with blue stops and slightly different lighten amounts.
QImage sapphireTitle(int w, int h) {
    QImage img = makeImage(w, h);
    fillPixels(img, [&](int x, int y) {
        const double t = double(y) / (h - 1);
        Rgb c = ramp({{92, 142, 210}, {54, 104, 176}, {26, 62, 120}}, t);
        if (t < 0.5)
            c = lighten(c, 0.07 + 0.12 * (1 - t / 0.5));
        const double dx = std::abs(x - w / 2.0) / w;
        if (dx < 0.22)
            c = lighten(c, 0.07 * smooth(0.22, 0.0, dx) * (1 - t));
        if (y == 0)
            c = {176, 208, 246};
        if (y == h - 1)
            c = {14, 32, 66};
        return c;
    });
    return img;
}

// The seed picks the grain and, through seed % 97, a vertical offset into it. The band darkens by
// up to 0.22 towards the bottom. Rows 0 and 1 are lightened as a top bevel, and the last row is a
// fixed dark line.
QImage walnutBand(int w, int h, std::uint32_t seed, bool highlightTop) {
    QImage img = makeImage(w, h);
    fillPixels(img, [&](int x, int y) {
        const double t = double(y) / (h - 1);
        Rgb c = walnutGrain(x, y + seed % 97, seed, {52, 31, 16}, {124, 80, 46});
        if (highlightTop && t < 0.45)
            c = lighten(c, 0.12 * (1 - t / 0.45));
        c = lighten(c, -0.22 * t);
        if (y == 0)
            c = lighten(c, 0.35);
        if (y == 1)
            c = lighten(c, 0.12);
        if (y == h - 1)
            c = {30, 18, 8};
        return c;
    });
    return img;
}

// Every theme gets an image s.bth pixels tall. A theme outside the switch yields a null image.
QImage titleBarFor(const StyleDef& s, int width) {
    switch (s.theme) {
    case StyleTheme::Rose:
        return roseTitle(width, s.bth);
    case StyleTheme::Sapphire:
        return sapphireTitle(width, s.bth);
    case StyleTheme::Walnut:
        return walnutBand(width, s.bth, 4711, true);
    }
    return {};
}

// Walnut reuses the wood band without the top highlight. Rose and the remaining themes are
// two-stop ramps with fixed first and last rows.
QImage bottomBar(const StyleDef& s) {
    const int w = kBarWidth, h = s.bbh;
    if (s.theme == StyleTheme::Walnut)
        return walnutBand(w, h, 815, false);
    QImage img = makeImage(w, h);
    const bool rose = s.theme == StyleTheme::Rose;
    fillPixels(img, [&](int, int y) {
        const double t = double(y) / (h - 1);
        if (rose) {
            if (y == 0)
                return Rgb(198, 120, 166);
            if (y == h - 1)
                return Rgb(66, 20, 52);
            return ramp({{156, 62, 120}, {104, 36, 84}}, t);
        }
        if (y == 0)
            return Rgb(110, 128, 160);
        if (y == h - 1)
            return Rgb(98, 114, 144);
        return ramp({{226, 233, 244}, {168, 182, 206}}, t);
    });
    return img;
}

// All themes share a kBarWidth × kToolBarHeight image. Row 0 is a highlight, and the last two rows
// form a dark bevel that overrides the texture.
QImage toolBar(const StyleDef& s) {
    const int w = kBarWidth, h = kToolBarHeight;
    QImage img = makeImage(w, h);
    switch (s.theme) {
    case StyleTheme::Rose:
        fillPixels(img, [&](int x, int y) {
            const double t = double(y) / (h - 1);
            Rgb c = ramp({{254, 242, 248}, {248, 228, 238}, {238, 208, 224}}, t);
            // Fine satin noise plus a broad, horizontally stretched sheen, added as plain
            // brightness.
            const double satin = fbm(x / 3.0, y / 3.0, kNoPeriod, kNoPeriod, 2, 0.5, 31) - 0.5;
            const double sheen = fbm(x / 90.0, y / 24.0, kNoPeriod, kNoPeriod, 2, 0.5, 37) - 0.5;
            c = c + Rgb(1, 1, 1) * (satin * 5 + sheen * 8);
            if (y == 0)
                c = {255, 253, 254};
            if (y == h - 2)
                c = {216, 164, 194};
            if (y == h - 1)
                c = {176, 104, 148};
            return c;
        });
        break;
    case StyleTheme::Sapphire:
        fillPixels(img, [&](int x, int y) {
            const double t = double(y) / (h - 1);
            Rgb c = ramp({{242, 246, 251}, {226, 233, 243}, {204, 214, 230}}, t);
            // Noise stretched 240 pixels along x but changing almost every row gives horizontal
            // brushed streaks.
            const double brush = fbm(x / 240.0, y * 0.9, kNoPeriod, kNoPeriod, 3, 0.6, 41) - 0.5;
            c = c + Rgb(1, 1, 1) * (brush * 16);
            if (y == 0)
                c = {255, 255, 255};
            if (y == h - 2)
                c = {150, 166, 194};
            if (y == h - 1)
                c = {110, 126, 156};
            return c;
        });
        break;
    case StyleTheme::Walnut:
        fillPixels(img, [&](int x, int y) {
            const double t = double(y) / (h - 1);
            Rgb c = ramp({{182, 128, 76}, {164, 112, 64}, {140, 92, 50}}, t);
            // Pebbled leather: fine cells darkened at their creases, broad mottling on top.
            const double pebble = fbm(x / 2.6, y / 2.6, kNoPeriod, kNoPeriod, 2, 0.5, 51);
            const double mottle = fbm(x / 80.0, y / 30.0, kNoPeriod, kNoPeriod, 3, 0.5, 53);
            c = lighten(c, (pebble - 0.5) * 0.16 + (mottle - 0.5) * 0.14);
            // Deep points in the fine noise are darkened again to read as creases.
            if (pebble < 0.32)
                c = lighten(c, -0.10);
            // Saddle stitching near both edges.
            for (int row : {6, h - 8}) {
                // Stitches span 7 of every 12 pixels. The lower row is shifted by 6 so it
                // alternates with the upper.
                const int phase = (x + (row > 10 ? 6 : 0)) % 12;
                if (y == row - 2)
                    c = lighten(c, -0.10); // the groove the stitch sits in
                if (phase < 7 && (y == row || y == row + 1))
                    c = (y == row) ? Rgb(246, 230, 196) : Rgb(222, 198, 156);
                // The row under each stitch is darkened as its shadow.
                if (phase < 7 && y == row + 2)
                    c = lighten(c, -0.18);
            }
            // The fixed edge rows are applied last, so they override texture and stitching.
            if (y == 0)
                c = {214, 170, 120};
            if (y == h - 2)
                c = {104, 66, 34};
            if (y == h - 1)
                c = {62, 38, 18};
            return c;
        });
        break;
    }
    return img;
}

QImage photoEditBar(const StyleDef& s) {
    const int w = kEditBarWidth, h = kEditBarHeight;
    QImage img = makeImage(w, h);
    // Each theme blends light to slightly darker from top to bottom and adds faint noise. Walnut's
    // noise is tinted warm by scaling the green and blue channels down.
    fillPixels(img, [&](int x, int y) {
        const double t = double(y) / (h - 1);
        switch (s.theme) {
        case StyleTheme::Rose: {
            const double n = fbm(x / 3.0, y / 3.0, kNoPeriod, kNoPeriod, 2, 0.5, 61) - 0.5;
            return mix(Rgb(254, 243, 248), Rgb(247, 226, 237), t) + Rgb(1, 1, 1) * (n * 3);
        }
        case StyleTheme::Sapphire: {
            const double n = fbm(x * 0.9, y / 200.0, kNoPeriod, kNoPeriod, 2, 0.5, 63) - 0.5;
            return mix(Rgb(247, 250, 254), Rgb(226, 234, 246), t) + Rgb(1, 1, 1) * (n * 4);
        }
        case StyleTheme::Walnut: {
            const double n = fbm(x / 50.0, y / 50.0, kNoPeriod, kNoPeriod, 4, 0.5, 65) - 0.5;
            return mix(Rgb(252, 246, 234), Rgb(242, 230, 206), t) + Rgb(1, 0.9, 0.7) * (n * 12);
        }
        }
        // Reached only for a theme outside the switch, which gets the default Rgb.
        return Rgb();
    });
    return img;
}

// The ground under the book: a soft surface with a gentle vignette.
QImage ground(const StyleDef& s) {
    const int w = kGroundWidth, h = kGroundHeight;
    QImage img = makeImage(w, h);
    // The vignette is centred slightly right of and above the middle. Its distance is scaled by
    // 0.62 of each side, so it is 0 at the centre and about 1.1 at a corner.
    const double cx = w * 0.52, cy = h * 0.45;
    auto vignette = [&](int x, int y) {
        const double dx = (x - cx) / (w * 0.62), dy = (y - cy) / (h * 0.62);
        return std::sqrt(dx * dx + dy * dy);
    };
    switch (s.theme) {
    case StyleTheme::Rose:
        fillPixels(img, [&](int x, int y) {
            const double d = vignette(x, y);
            Rgb c =
                ramp({{236, 204, 220}, {214, 164, 192}, {170, 108, 146}, {128, 70, 108}}, d / 1.25);
            const double velvet = fbm(x / 2.0, y / 2.0, kNoPeriod, kNoPeriod, 2, 0.5, 71) - 0.5;
            const double cloud = fbm(x / 160.0, y / 160.0, kNoPeriod, kNoPeriod, 4, 0.5, 73) - 0.5;
            return c + Rgb(1, 1, 1) * (velvet * 5 + cloud * 14);
        });
        {
            // A faint damask: four-petal flowers with small diamonds between them.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            // The grid runs one cell past each edge, so the staggered rows still reach the
            // borders.
            const int pitch = 96;
            for (int gy = 0; gy <= h / pitch + 1; ++gy)
                for (int gx = 0; gx <= w / pitch + 1; ++gx) {
                    // Odd rows shift by half a pitch, 48 pixels, to form a half-drop repeat.
                    const QPointF c(gx * pitch + (gy % 2) * pitch / 2, gy * pitch);
                    p.setBrush(QColor(255, 255, 255, 14));
                    // One petal path is rotated by 90° steps about the flower's centre to make
                    // four petals.
                    for (int k = 0; k < 4; ++k) {
                        QPainterPath petal;
                        petal.moveTo(0, 0);
                        petal.cubicTo(8, -9, 20, -8, 24, 0);
                        petal.cubicTo(20, 8, 8, 9, 0, 0);
                        QTransform t;
                        t.translate(c.x(), c.y());
                        t.rotate(90 * k);
                        p.drawPath(t.map(petal));
                    }
                    p.setBrush(QColor(255, 255, 255, 20));
                    p.drawEllipse(c, 3.5, 3.5);
                    // The diamond sits half a pitch right and down, between flowers.
                    const QPointF d = c + QPointF(pitch / 2.0, pitch / 2.0);
                    QPainterPath diamond;
                    diamond.moveTo(d + QPointF(0, -5));
                    diamond.lineTo(d + QPointF(4, 0));
                    diamond.lineTo(d + QPointF(0, 5));
                    diamond.lineTo(d + QPointF(-4, 0));
                    diamond.closeSubpath();
                    p.setBrush(QColor(255, 255, 255, 12));
                    p.drawPath(diamond);
                }
        }
        break;
    case StyleTheme::Sapphire:
        fillPixels(img, [&](int x, int y) {
            const double d = vignette(x, y);
            Rgb c = ramp({{92, 126, 174}, {62, 94, 142}, {36, 58, 98}, {18, 30, 54}}, d / 1.25);
            // The product of sines along both diagonals makes a fine crosshatch with a period of
            // about 5.7 pixels.
            const double weave = std::sin((x + y) * 1.1) * std::sin((x - y) * 1.1);
            const double cloud = fbm(x / 180.0, y / 180.0, kNoPeriod, kNoPeriod, 4, 0.5, 75) - 0.5;
            const double fine = fbm(x / 1.5, y / 1.5, kNoPeriod, kNoPeriod, 1, 0.5, 77) - 0.5;
            return c + Rgb(1, 1, 1) * (weave * 1.2 + cloud * 12 + fine * 4);
        });
        break;
    case StyleTheme::Walnut:
        fillPixels(img, [&](int x, int y) {
            // With 134-pixel planks, the 800-pixel ground holds five full planks and a 130-pixel
            // partial one.
            const int plankH = 134;
            const int plank = y / plankH;
            const int py = y % plankH;
            // Each plank gets its own grain offset, base colour and grain seed, so neighbouring
            // planks don't match.
            const int shift = int(latticeValue(plank, 0, 81) * 900);
            Rgb dark = ramp({{82, 50, 26}, {96, 60, 32}, {74, 44, 22}}, latticeValue(plank, 1, 81));
            Rgb light = lighten(dark, 0.36);
            Rgb c = walnutGrain(x + shift, py * 1.0 + plank * 37, 83 + plank, dark, light);
            // Each plank is slightly rounded: lighter towards its top edge.
            c = lighten(c, 0.10 * (1 - double(py) / plankH) - 0.04);
            // Row 0 of each plank is a dark seam, and row 1 is lightened as the plank's top edge.
            if (py == 0)
                c = {34, 20, 10};
            if (py == 1)
                c = lighten(c, 0.18);
            const double d = vignette(x, y);
            // Walnut's darkening is applied on top of the per-plank texture rather than through a
            // ramp.
            return lighten(c, 0.10 - 0.45 * smooth(0.35, 1.35, d));
        });
        break;
    }
    return img;
}

// A symbol drawn in a unit square with round caps.
void drawSymbol(QPainter& p, const QString& kind, const QRectF& box, const QColor& color,
                double pen) {
    // Coordinates are fractions of box. An unknown kind draws nothing, but still leaves the pen
    // and brush set.
    auto at = [&](double u, double v) {
        return QPointF(box.left() + u * box.width(), box.top() + v * box.height());
    };
    QPen stroke(color, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(stroke);
    p.setBrush(Qt::NoBrush);
    if (kind == "exit") {
        p.drawLine(at(0.34, 0.34), at(0.66, 0.66));
        p.drawLine(at(0.66, 0.34), at(0.34, 0.66));
    } else if (kind == "return") {
        QPainterPath path;
        path.moveTo(at(0.68, 0.64));
        path.cubicTo(at(0.70, 0.42), at(0.58, 0.38), at(0.34, 0.40));
        p.drawPath(path);
        QPainterPath head;
        head.moveTo(at(0.44, 0.28));
        head.lineTo(at(0.31, 0.40));
        head.lineTo(at(0.44, 0.52));
        p.drawPath(head);
    } else if (kind == "full") {
        // Four corner brackets, each with arms 0.13 long pointing towards the centre.
        const double a = 0.30, b = 0.70, l = 0.13;
        for (auto [x, y, sx, sy] : {std::tuple{a, a, 1, 1}, std::tuple{b, a, -1, 1},
                                    std::tuple{a, b, 1, -1}, std::tuple{b, b, -1, -1}}) {
            QPainterPath c;
            c.moveTo(at(x + sx * l, y));
            c.lineTo(at(x, y));
            c.lineTo(at(x, y + sy * l));
            p.drawPath(c);
        }
    } else if (kind == "min") {
        p.drawLine(at(0.33, 0.60), at(0.67, 0.60));
    } else if (kind == "help") {
        QPainterPath q;
        q.moveTo(at(0.37, 0.38));
        q.cubicTo(at(0.37, 0.24), at(0.63, 0.22), at(0.63, 0.38));
        q.cubicTo(at(0.63, 0.48), at(0.50, 0.49), at(0.50, 0.58));
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // The dot under the question mark is sized from the pen width.
        p.drawEllipse(at(0.50, 0.71), pen * 0.62, pen * 0.62);
    }
}

} // namespace

// The public entry point for the title bar at any width.
QImage renderTitleBar(const StyleDef& style, int width) {
    return titleBarFor(style, width);
}

QImage renderButtonFace(int w, int h, int round, const FaceLook& look) {
    // The image starts from look.outline, and everything below paints inside a one-pixel inset, so
    // that colour stays as a border.
    QImage img = makeImage(w, h, look.outline);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The radius is half of round, capped at half the height, minus 1. With round = 10 and h = 24
    // it is 4.
    const double radius = std::max(0.0, std::min(round / 2.0, h / 2.0) - 1.0);
    const QRectF inner(1, 1, w - 2, h - 2);
    QLinearGradient face(0, 1, 0, h - 1);
    face.setColorAt(0, look.top.toColor());
    face.setColorAt(1, look.bottom.toColor());
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(roundedRect(inner, radius));
    // A pressed face gets only a 6-pixel shadow along its inside top edge, and no gloss or lower
    // shade.
    if (look.pressed) {
        // Sunken: a shadow along the top inside edge.
        QLinearGradient shade(0, 1, 0, 7);
        shade.setColorAt(0, QColor(0, 0, 0, 70));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(shade);
        p.drawPath(roundedRect(inner, radius));
    } else {
        // Raised: a glossy upper half and a bright top rim.
        const QRectF upper(2, 2, w - 4, (h - 4) * 0.5);
        // The gloss fades from look.gloss at the top of the upper half to a quarter of that at its
        // bottom.
        QLinearGradient gloss(0, upper.top(), 0, upper.bottom());
        gloss.setColorAt(0, QColor(255, 255, 255, int(255 * look.gloss)));
        gloss.setColorAt(1, QColor(255, 255, 255, int(255 * look.gloss * 0.25)));
        p.setBrush(gloss);
        p.drawPath(roundedRect(upper, std::max(0.0, radius - 1)));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        // A faint white one-pixel rim drawn on pixel centres.
        p.drawPath(roundedRect(QRectF(1.5, 1.5, w - 3, h - 3), std::max(0.0, radius - 0.5)));
        // The bottom five pixels darken slightly to round off the raised face.
        QLinearGradient low(0, h - 6, 0, h - 1);
        low.setColorAt(0, QColor(0, 0, 0, 0));
        low.setColorAt(1, QColor(0, 0, 0, 40));
        p.setPen(Qt::NoPen);
        p.setBrush(low);
        p.drawPath(roundedRect(inner, radius));
    }
    return img;
}

QImage renderCaptionButton(const StyleDef& s, const QString& kind, int state,
                           const QImage& titleBar) {
    // The button is centred vertically in a band s.bth tall.
    const int w = s.fbw, h = s.fbh;
    const int y0 = (s.bth - h) / 2;
    // The caption band shows around the round face, so the corners blend into it.
    QImage img = makeImage(w, h);
    // The copy reads columns column - w to column - 1 and rows y0 to y0 + h - 1 of titleBar, so
    // the corners match the bar near its right end.
    const int column = titleBar.width() - 40;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, titleBar.pixel(column - w + x, y0 + y));
    const CaptionLook& look =
        (kind == "exit" ? s.closeLook : s.captions)[std::size_t(std::clamp(state, 0, 3))];
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(0.5, 0.5, w - 1, h - 1);
    // Square buttons get a 6-pixel radius, and round ones half the width, limited to w / 2 - 0.5
    // so the path stays valid.
    const double radius = s.squareCaptionButtons ? 6.0 : w / 2.0;
    QPainterPath shape = roundedRect(outer, std::min(radius, w / 2.0 - 0.5));
    // Rim, face, gloss, symbol.
    p.setPen(Qt::NoPen);
    // The whole outer shape is filled dark first. The face is inset by one pixel, which leaves
    // this as a rim.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawPath(shape);
    const QRectF faceRect = outer.adjusted(1, 1, -1, -1);
    QPainterPath face = roundedRect(faceRect, std::min(radius - 1, faceRect.width() / 2));
    QLinearGradient grad(0, faceRect.top(), 0, faceRect.bottom());
    grad.setColorAt(0, look.top.toColor());
    grad.setColorAt(1, look.bottom.toColor());
    p.setBrush(grad);
    p.drawPath(face);
    if (look.glow > 0) {
        // The glow is centred below the middle and reaches just beyond half the width.
        QRadialGradient glow(QPointF(w / 2.0, h * 0.62), w * 0.55);
        glow.setColorAt(0, QColor(255, 255, 255, int(90 * look.glow)));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawPath(face);
    }
    // Raised buttons get a gloss over the top 48% of the face, and pressed ones a 6-pixel shadow
    // instead.
    if (!look.pressed) {
        const QRectF upper(faceRect.left() + 2, faceRect.top() + 1, faceRect.width() - 4,
                           faceRect.height() * 0.48);
        QLinearGradient gloss(0, upper.top(), 0, upper.bottom());
        gloss.setColorAt(0, QColor(255, 255, 255, 150));
        gloss.setColorAt(1, QColor(255, 255, 255, 20));
        p.setBrush(gloss);
        p.drawPath(roundedRect(upper, std::min(upper.height() / 2, radius - 2)));
    } else {
        QLinearGradient shade(0, faceRect.top(), 0, faceRect.top() + 6);
        shade.setColorAt(0, QColor(0, 0, 0, 80));
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(shade);
        p.drawPath(face);
    }
    p.setBrush(Qt::NoBrush);
    // An inner rim stroke half a pixel inside the face edge, with its radius reduced to match.
    p.setPen(QPen(look.rim.toColor(110), 1));
    p.drawPath(roundedRect(faceRect.adjusted(0.5, 0.5, -0.5, -0.5),
                           std::min(radius - 1.5, faceRect.width() / 2 - 0.5)));
    // A pressed symbol shifts half a pixel right and one down, as if sunk.
    const QRectF symbolBox = look.pressed ? outer.translated(0.5, 1) : outer;
    // A dark symbol (channel sum below 300) gets a light emboss beneath it, and a light one gets a
    // dark shadow. Both are drawn one pixel lower first and share the same opacity.
    const bool darkSymbol = look.symbol.r + look.symbol.g + look.symbol.b < 300;
    p.setOpacity(look.symbolAlpha);
    drawSymbol(p, kind, symbolBox.translated(0, 1),
               darkSymbol ? QColor(255, 255, 255, 90) : QColor(0, 0, 0, 70), 2.4);
    drawSymbol(p, kind, symbolBox, look.symbol.toColor(), 2.4);
    return img;
}

std::vector<std::pair<QString, QImage>> renderStyleBitmaps(const StyleDef& s) {
    std::vector<std::pair<QString, QImage>> out;
    // The suffix index matches both the faces index and the caption state passed below.
    const char* suffix[] = {"_u", "_f", "_d", "_x"};
    const std::pair<const char*, int> sizes[] = {{"small", s.sw}, {"middle", s.mw}, {"big", s.bw}};
    // Three widths × four states give 12 face bitmaps, then five symbols × four states give 20
    // caption bitmaps, followed by five backgrounds: 37 entries.
    for (const auto& [name, width] : sizes)
        for (int st = 0; st < 4; ++st)
            out.emplace_back(QString(name) + suffix[st] + ".bmp",
                             renderButtonFace(width, s.h, s.round, s.faces[std::size_t(st)]));
    // The title bar is rendered once and serves both as the caption buttons' source and as
    // title_bar.bmp.
    const QImage title = titleBarFor(s, kBarWidth);
    for (const char* kind : {"exit", "return", "full", "min", "help"})
        for (int st = 0; st < 4; ++st)
            out.emplace_back(QString(kind) + suffix[st] + ".bmp",
                             renderCaptionButton(s, kind, st, title));
    out.emplace_back("ground.bmp", ground(s));
    out.emplace_back("title_bar.bmp", title);
    out.emplace_back("tool_bar.bmp", toolBar(s));
    out.emplace_back("bottom_bar.bmp", bottomBar(s));
    out.emplace_back("photo_edit_bar.bmp", photoEditBar(s));
    return out;
}

} // namespace assetgen
