// Album covers (480 x 640) and their previews (50 x 50). The album's name, date and creator
// are written near the top and its description near the bottom, in black unless the user picks
// another colour, so most designs keep those bands calm.
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Motifs.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace assetgen {

namespace {

// Builds ten 480 x 640 album cover images and a 50 x 50 preview of each. Every design paints a
// per-pixel base texture through fillPixels, then all but watercolour draw borders and motifs with
// a QPainter, and every design ends by calling hinge on the same image. coverDesigns lists the
// designs in a fixed order. writeCovers runs each design through parallelMap, builds its preview
// and writes both as BMP files numbered by that order.
constexpr int CW = 480, CH = 640;

// Darkened hinge along the left edge, where the rings go through the cover.
void hinge(QImage& img, double strength = 1.0) {
    QPainter p(&img);
    // The gradient covers only the first 40 px. Its stops at 0.55, 0.62 and 0.70 fall at x = 22,
    // about 24.8 and 28, giving a dark band, a thin highlight and a second shadow before it fades
    // to nothing. strength scales every alpha and int() truncates, so strength 0.6 turns the edge
    // alpha of 70 into 42.
    QLinearGradient g(0, 0, 40, 0);
    g.setColorAt(0, QColor(0, 0, 0, int(70 * strength)));
    g.setColorAt(0.55, QColor(0, 0, 0, int(18 * strength)));
    g.setColorAt(0.62, QColor(255, 255, 255, int(40 * strength)));
    g.setColorAt(0.70, QColor(0, 0, 0, int(30 * strength)));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, 0, 40, CH), g);
}

QImage linen() {
    QImage img = makeImage(CW, CH);
    // Thread lines come from sines with a period of about 3.3 px (2π / 1.9) in each direction.
    // Each is modulated by noise stretched 60 times along its thread, and a broad mottle is added.
    // The three weights 0.35, 0.35 and 0.3 add to 1.
    fillPixels(img, [](int x, int y) {
        const double wx = 0.5 + 0.5 * std::sin(x * 1.9);
        const double wy = 0.5 + 0.5 * std::sin(y * 1.9);
        const double slubX = fbm(x / 1.0, y / 60.0, kNoPeriod, kNoPeriod, 2, 0.5, 3001);
        const double slubY = fbm(x / 60.0, y / 1.0, kNoPeriod, kNoPeriod, 2, 0.5, 3003);
        const double mottle = fbm(x / 120.0, y / 120.0, kNoPeriod, kNoPeriod, 3, 0.5, 3005);
        const double t = 0.35 * wx * slubX + 0.35 * wy * slubY + 0.3 * mottle;
        return mix(Rgb(206, 192, 164), Rgb(238, 228, 206), t);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Blind-stamped double border.
    for (auto [inset, alpha] : {std::pair{34.0, 60}, std::pair{42.0, 40}}) {
        const QRectF r(inset + 12, inset, CW - 2 * inset - 12, CH - 2 * inset);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, alpha + 40), 1.2));
        p.drawRect(r.translated(0.8, 0.8));
        p.setPen(QPen(QColor(110, 90, 60, alpha + 40), 1.2));
        p.drawRect(r);
    }
    // The painter must end before hinge opens its own QPainter on the same image, since Qt allows
    // only one active painter per device.
    p.end();
    hinge(img);
    return img;
}

QImage floral() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        // Fine grain and a broad cloud are centred around zero by subtracting 0.5. They then shift
        // each channel of the cream ground by a few levels, weighted 5 and 10.
        const double n = fbm(x / 2.0, y / 2.0, kNoPeriod, kNoPeriod, 2, 0.5, 3101) - 0.5;
        const double cloud = fbm(x / 90.0, y / 90.0, kNoPeriod, kNoPeriod, 3, 0.5, 3103) - 0.5;
        return Rgb(250, 244, 232) + Rgb(1, 0.95, 0.9) * (n * 5 + cloud * 10);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A fine rose border line.
    p.setPen(QPen(QColor(214, 150, 170), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(44, 24, CW - 68, CH - 48));
    const QColor green(92, 146, 84), sage(128, 170, 110), pink(240, 150, 174), rose(222, 98, 132),
        peach(248, 186, 144), cream(255, 246, 236);
    struct Spray {
        QPointF from, c1, c2, to;
    };
    // Two stems each start off canvas, one past the top right corner and one past the bottom left,
    // and curve inwards from there.
    const Spray sprays[] = {{{CW + 10, -10}, {CW - 90, 60}, {CW - 170, 30}, {CW - 290, 110}},
                            {{-10, CH + 10}, {70, CH - 110}, {150, CH - 70}, {280, CH - 190}}};
    // One Rng feeds the leaves first and then the loose petals, so adding or removing a draw call
    // changes every later random value.
    Rng rng(3105);
    for (const Spray& sp : sprays) {
        QPainterPath stem;
        stem.moveTo(sp.from);
        stem.cubicTo(sp.c1, sp.c2, sp.to);
        p.setPen(QPen(QColor(104, 126, 76), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(stem);
        // Eleven leaves sit at t = 1/12 to 11/12 and alternate sides by 50 degrees, with up to 12
        // degrees of jitter. The factor 1.1 - 0.4 t shrinks them towards the stem's end, from
        // about 1.07 at the first leaf to about 0.73 at the last. Every third leaf (i = 3, 6, 9)
        // is sage.
        for (int i = 1; i < 12; ++i) {
            const double t = i / 12.0;
            const QPointF at = stem.pointAtPercent(t);
            const double angle = stem.angleAtPercent(t);
            const double side = (i % 2) ? 50 : -50;
            drawLeaf(p, at, -angle + side + rng.range(-12, 12), rng.range(40, 64) * (1.1 - t * 0.4),
                     i % 3 ? green : sage);
        }
    }
    // Blossoms, big at the corners and smaller along the stems.
    drawBlossom(p, {CW - 70, 56}, 74, pink, 10);
    drawBlossom(p, {CW - 176, 44}, 48, cream, 30);
    drawBlossom(p, {CW - 262, 104}, 34, rose, 5);
    drawBlossom(p, {CW - 40, 168}, 42, peach, 50);
    drawBlossom(p, {CW - 120, 120}, 26, rose, 20);
    drawBlossom(p, {74, CH - 74}, 76, peach, 20);
    drawBlossom(p, {182, CH - 72}, 46, pink, 0);
    drawBlossom(p, {264, CH - 180}, 32, rose, 40);
    drawBlossom(p, {40, CH - 190}, 44, cream, 15);
    drawBlossom(p, {140, CH - 150}, 26, pink, 33);
    // A few loose petals drifting across.
    p.setPen(Qt::NoPen);
    // Petals are placed only in x 120 to 440 and y 200 to 480, away from the top and bottom text
    // bands. save and restore undo each translate and rotate, so every petal starts from the
    // untransformed frame.
    for (int i = 0; i < 14; ++i) {
        p.save();
        p.translate(rng.range(120, 440), rng.range(200, 480));
        p.rotate(rng.range(0, 180));
        p.setBrush(QColor(240, 150, 174, int(rng.range(110, 170))));
        p.drawEllipse(QPointF(0, 0), 7, 4);
        p.restore();
    }
    p.end();
    hinge(img, 0.6);
    return img;
}

QImage watercolour() {
    QImage img = makeImage(CW, CH);
    struct Wash {
        double cx, cy, r;
        Rgb color;
        std::uint32_t seed;
    };
    // Each wash is a rough disc with a centre, radius, tint and noise seed. seed + 1 drives its
    // inner body texture. Washes apply in array order.
    const Wash washes[] = {{120, 150, 210, {150, 190, 236}, 3201},
                           {380, 260, 220, {236, 170, 196}, 3203},
                           {200, 470, 230, {196, 180, 236}, 3205},
                           {420, 560, 160, {250, 206, 160}, 3207},
                           {60, 600, 140, {170, 220, 200}, 3209}};
    fillPixels(img, [&](int x, int y) {
        const double grain = fbm(x / 2.5, y / 2.5, kNoPeriod, kNoPeriod, 2, 0.5, 3211) - 0.5;
        Rgb c = Rgb(252, 250, 246) + Rgb(1, 1, 1) * (grain * 6);
        for (const Wash& w : washes) {
            const double dx = x - w.cx, dy = y - w.cy;
            // warp scales the wash radius by 0.75 + 0.5 warp. For the 210 px wash, a warp of 0
            // gives 157.5 px and a warp of 1 gives 262.5 px, which makes the edge ragged. r is the
            // distance as a fraction of that radius, and pixels at r ≥ 1 skip the wash.
            const double warp = fbm(x / 70.0, y / 70.0, kNoPeriod, kNoPeriod, 4, 0.55, w.seed);
            const double r = std::sqrt(dx * dx + dy * dy) / (w.r * (0.75 + 0.5 * warp));
            if (r >= 1)
                continue;
            // Pigment thins inside and pools at the rim of each wash.
            const double body =
                0.35 + 0.25 * fbm(x / 25.0, y / 25.0, kNoPeriod, kNoPeriod, 3, 0.5, w.seed + 1);
            // The rim term comes in between r 0.86 and 0.99 and is cut off again from 0.99 to 1,
            // adding up to 0.35 of pigment in a thin ring. The total is capped at 0.85 and then
            // faded over the last 0.03 of radius, so there is no hard cut at r = 1.
            const double rim = 0.35 * smooth(0.86, 0.99, r) * (1 - smooth(0.99, 1.0, r));
            const double a = std::min(0.85, body + rim) * (1 - smooth(0.97, 1.0, r));
            // The factor runs from white at a = 0 to the wash colour at a = 1. Multiplying c by it
            // lets overlapping washes darken one another.
            c = c * (Rgb(255, 255, 255) - (Rgb(255, 255, 255) - w.color) * a);
        }
        return c;
    });
    // No painter is open here, so hinge can draw straight away.
    hinge(img, 0.5);
    return img;
}

QImage starryNight() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        const double t = double(y) / CH;
        Rgb c = ramp({{10, 16, 46}, {22, 34, 86}, {46, 58, 120}, {70, 70, 128}}, t);
        // The milky way as a diagonal haze.
        const double u = (x * 0.8 - y * 0.6 + 160) / 150.0;
        const double haze =
            std::exp(-u * u) * fbm(x / 40.0, y / 40.0, kNoPeriod, kNoPeriod, 4, 0.55, 3301);
        return c + Rgb(120, 120, 160) * (haze * 0.45);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(3303);
    p.setPen(Qt::NoPen);
    // Star y is kept above 0.85 CH = 544, and the hills drawn later cover any star below their
    // ridge. Cubing a uniform value pushes most radii towards the 0.4 minimum, with few near the
    // 2.2 maximum.
    for (int i = 0; i < 420; ++i) {
        const QPointF c(rng.range(0, CW), rng.range(0, CH * 0.85));
        const double s = std::pow(rng.uniform(), 3) * 1.8 + 0.4;
        p.setBrush(QColor(255, 250, 230, int(rng.range(120, 255))));
        p.drawEllipse(c, s, s);
    }
    // Each bright star is a 9 px radial glow under a small star shape. x starts at 40, right of
    // the 40 px hinge band.
    for (int i = 0; i < 14; ++i) {
        const QPointF c(rng.range(40, CW - 20), rng.range(20, CH * 0.7));
        QRadialGradient g(c, 9);
        g.setColorAt(0, QColor(255, 250, 220, 200));
        g.setColorAt(1, QColor(255, 250, 220, 0));
        p.setBrush(g);
        p.drawEllipse(c, 9, 9);
        p.setBrush(QColor(255, 252, 236));
        p.drawPath(starPath(c, 6, 1.2, 4));
    }
    // Crescent moon with a glow.
    const QPointF mc(CW - 110, 150);
    QRadialGradient glow(mc, 90);
    glow.setColorAt(0, QColor(255, 240, 190, 90));
    glow.setColorAt(1, QColor(255, 240, 190, 0));
    p.setBrush(glow);
    p.drawEllipse(mc, 90, 90);
    // The crescent is a 38 px disc minus a 34 px disc shifted 16 right and 12 up, so the lit part
    // is a sliver along the lower left.
    QPainterPath moon;
    moon.addEllipse(mc, 38, 38);
    QPainterPath bite;
    bite.addEllipse(mc + QPointF(16, -12), 34, 34);
    p.setBrush(QColor(255, 238, 180));
    p.drawPath(moon.subtracted(bite));
    // Hills and a lone tree in silhouette.
    QPainterPath hills;
    // The ridge is sampled every 4 px from x = 0 to 480 inclusive, 121 points. Its height above
    // the bottom is 90 + 40 sin(x / 120 + 0.5) plus 20 times a noise value. Closing along the
    // bottom edge makes a fillable shape, and because it is drawn after the stars it hides those
    // below the ridge.
    hills.moveTo(0, CH);
    for (double x = 0; x <= CW; x += 4)
        hills.lineTo(x, CH - 90 - 40 * std::sin(x / 120.0 + 0.5) -
                            20 * fbm(x / 50.0, 0.3, kNoPeriod, kNoPeriod, 3, 0.5, 3305));
    hills.lineTo(CW, CH);
    hills.closeSubpath();
    p.setBrush(QColor(14, 18, 40));
    p.drawPath(hills);
    p.end();
    hinge(img, 0.8);
    return img;
}

QImage leather() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        // v is the distance from (216, 256), with x and y scaled by the image width and height
        // separately, so the vignette is elliptical. The darkening of up to 0.35 sets in between v
        // 0.2 and 0.8.
        const double pebble = fbm(x / 3.0, y / 3.0, kNoPeriod, kNoPeriod, 2, 0.5, 3401);
        const double mottle = fbm(x / 70.0, y / 70.0, kNoPeriod, kNoPeriod, 4, 0.5, 3403);
        const double dx = (x - CW * 0.45) / CW, dy = (y - CH * 0.4) / CH;
        const double v = std::sqrt(dx * dx + dy * dy);
        Rgb c = mix(Rgb(124, 70, 36), Rgb(168, 100, 52), mottle);
        c = lighten(c, (pebble - 0.5) * 0.22 - 0.35 * smooth(0.2, 0.8, v));
        // The lowest pebble values get an extra 0.10 of darkening, which deepens the creases
        // between pebbles.
        if (pebble < 0.34)
            c = lighten(c, -0.10);
        return c;
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Stitched border.
    const QRectF stitch(40, 22, CW - 62, CH - 44);
    QPen groove(QColor(60, 30, 12, 120), 2);
    p.setPen(groove);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(stitch.translated(0, 1), 14, 14);
    QPen thread(QColor(238, 214, 170), 2.2, Qt::CustomDashLine, Qt::RoundCap);
    thread.setDashPattern({3.5, 2.5});
    p.setPen(thread);
    p.drawRoundedRect(stitch, 14, 14);
    // A debossed label plate for the album's name.
    const QRectF label(86, 34, CW - 140, 116);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 30, 10, 110));
    p.drawRoundedRect(label.translated(0, -1.5), 10, 10);
    QLinearGradient lg(label.topLeft(), label.bottomLeft());
    lg.setColorAt(0, QColor(246, 232, 204));
    lg.setColorAt(1, QColor(230, 210, 172));
    p.setBrush(lg);
    p.drawRoundedRect(label, 10, 10);
    p.setPen(QPen(QColor(190, 150, 96), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(label.adjusted(6, 6, -6, -6), 6, 6);
    p.end();
    hinge(img);
    return img;
}

// Draws one corner flourish in a local frame whose origin is the corner. An sx or sy of -1 mirrors
// it so the same shape faces inwards from each corner, and 1.3 enlarges it; the scale also widens
// the 2.2 px pen. The outer scroll runs from (0, 46) to (46, 0) with a curl inside, a dot at (14,
// 14) and a star at (52, 0) and (0, 52). save and restore keep the transform, pen and brush from
// reaching the caller.
void goldOrnament(QPainter& p, QPointF corner, double sx, double sy, QColor gold) {
    p.save();
    p.translate(corner);
    p.scale(sx, sy);
    p.setPen(QPen(gold, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath scroll;
    scroll.moveTo(0, 46);
    scroll.cubicTo(0, 16, 16, 0, 46, 0);
    p.drawPath(scroll);
    QPainterPath curl;
    curl.moveTo(10, 40);
    curl.cubicTo(12, 22, 22, 12, 40, 10);
    p.drawPath(curl);
    p.setBrush(gold);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    for (auto [x, y] : {std::pair{52.0, 0.0}, std::pair{0.0, 52.0}})
        p.drawPath(starPath({x, y}, 5, 2, 4));
    p.restore();
}

QImage cloth() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        // Sines along the diagonals x + y and x - y make a crossed weave with a period of about 5
        // px (2π / 1.25). The weights 0.25, 0.25, 0.3 and 0.2 add to 1.
        const double a = 0.5 + 0.5 * std::sin((x + y) * 1.25);
        const double b = 0.5 + 0.5 * std::sin((x - y) * 1.25);
        const double mottle = fbm(x / 100.0, y / 100.0, kNoPeriod, kNoPeriod, 3, 0.5, 3501);
        const double fibre = fbm(x / 1.5, y / 1.5, kNoPeriod, kNoPeriod, 2, 0.5, 3503);
        const double t = 0.25 * a + 0.25 * b + 0.3 * mottle + 0.2 * fibre;
        return mix(Rgb(120, 140, 108), Rgb(160, 178, 144), t);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(226, 190, 108);
    // The outer rule is (54, 28, 398, 584) at 2 px, and the inner rule sits 6 px inside at 1 px.
    // Each ornament sits 12 px in from its corner, mirrored by the signs of sx and sy.
    const QRectF border(54, 28, CW - 82, CH - 56);
    p.setPen(QPen(gold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(border);
    p.setPen(QPen(gold, 1));
    p.drawRect(border.adjusted(6, 6, -6, -6));
    goldOrnament(p, border.topLeft() + QPointF(12, 12), 1, 1, gold);
    goldOrnament(p, border.topRight() + QPointF(-12, 12), -1, 1, gold);
    goldOrnament(p, border.bottomLeft() + QPointF(12, -12), 1, -1, gold);
    goldOrnament(p, border.bottomRight() + QPointF(-12, -12), -1, -1, gold);
    p.end();
    hinge(img);
    return img;
}

QImage marbled() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        // Combed marbling: stripes bent by two layers of swirls.
        const double w1 = fbm(x / 140.0, y / 140.0, kNoPeriod, kNoPeriod, 3, 0.5, 3601);
        const double w2 = fbm(x / 40.0 + w1 * 3, y / 40.0, kNoPeriod, kNoPeriod, 3, 0.5, 3603);
        const double v = x / 26.0 + w1 * 9 + w2 * 3 + std::sin(y / 30.0) * 1.2;
        const double f = v - std::floor(v);
        const double band = std::floor(v);
        // The colour index is (|band| · 7 + 3) mod 5. Bands 0 to 4 get colours 3, 0, 2, 4, 1, so
        // five neighbouring bands use each colour once and adjacent bands never match. abs keeps
        // fmod's input non-negative, so pick stays in 0 to 4, and bands -n and n share a colour.
        const int pick = int(std::fmod(std::abs(band) * 7 + 3, 5));
        const Rgb colors[] = {
            {34, 56, 110}, {236, 226, 200}, {196, 150, 70}, {150, 46, 54}, {70, 110, 150}};
        Rgb c = mix(colors[pick], Rgb(236, 228, 206), 0.3);
        // Thin veins between the bands.
        const double vein = std::exp(-std::pow((f - 0.02) / 0.03, 2));
        c = mix(c, Rgb(250, 244, 226), vein * 0.8);
        return c;
    });
    QPainter p(&img);
    // A leather spine strip, as on a half-bound book.
    QLinearGradient g(0, 0, 70, 0);
    g.setColorAt(0, QColor(70, 36, 24));
    g.setColorAt(0.8, QColor(110, 58, 36));
    g.setColorAt(1, QColor(60, 30, 20));
    p.fillRect(QRect(0, 0, 70, CH), g);
    p.setPen(QPen(QColor(210, 174, 100), 1.5));
    p.drawLine(QPointF(64, 0), QPointF(64, CH));
    p.end();
    hinge(img, 0.7);
    return img;
}

QImage sakura() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        const double t = double(y) / CH;
        const double n = fbm(x / 2.0, y / 2.0, kNoPeriod, kNoPeriod, 2, 0.5, 3701) - 0.5;
        return ramp({{214, 232, 248}, {244, 236, 244}, {252, 244, 240}}, t) +
               Rgb(1, 1, 1) * (n * 4);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A branch reaching in from the upper right.
    QPainterPath branch;
    branch.moveTo(CW + 20, 90);
    branch.cubicTo(CW - 110, 140, CW - 200, 80, CW - 330, 200);
    QPainterPath twig;
    twig.moveTo(CW - 150, 126);
    twig.cubicTo(CW - 190, 230, CW - 240, 270, CW - 260, 360);
    QPainterPath twig2;
    twig2.moveTo(CW - 80, 112);
    twig2.cubicTo(CW - 110, 50, CW - 150, 20, CW - 220, 0);
    QPainterPath twig3;
    twig3.moveTo(CW - 250, 130);
    twig3.cubicTo(CW - 280, 90, CW - 300, 60, CW - 340, 50);
    p.setBrush(Qt::NoBrush);
    // The widths taper 13, 7 and 5 from branch to twigs. All stems are stroked before any blossom,
    // so the flowers sit on top.
    p.setPen(QPen(QColor(86, 56, 48), 13, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(branch);
    p.setPen(QPen(QColor(96, 64, 54), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(twig);
    p.drawPath(twig2);
    p.setPen(QPen(QColor(96, 64, 54), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(twig3);
    Rng rng(3703);
    const QColor blossom(248, 188, 204), blossomDeep(236, 150, 176), white(255, 240, 244);
    // Each path gets eight blossoms at i / 9, jittered by up to 18 px each way. Any pick other
    // than 0 or 1 gives white. The Rng is consumed path by path, then by the petals.
    for (const QPainterPath* path : {&branch, &twig, &twig2, &twig3})
        for (int i = 1; i < 9; ++i) {
            const QPointF c =
                path->pointAtPercent(i / 9.0) + QPointF(rng.range(-18, 18), rng.range(-18, 18));
            const int pick = rng.between(0, 2);
            drawBlossom(p, c, rng.range(20, 34),
                        pick == 0   ? blossom
                        : pick == 1 ? blossomDeep
                                    : white,
                        rng.range(0, 72));
        }
    p.setPen(Qt::NoPen);
    // Twenty-six petals are scattered over the lower part, y 260 to 580.
    for (int i = 0; i < 26; ++i) {
        p.save();
        p.translate(rng.range(60, CW - 40), rng.range(260, CH - 60));
        p.rotate(rng.range(0, 180));
        p.setBrush(QColor(246, 170, 192, int(rng.range(140, 220))));
        p.drawEllipse(QPointF(0, 0), 6, 3.5);
        p.restore();
    }
    p.end();
    hinge(img, 0.5);
    return img;
}

QImage kraft() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        // Dividing x by 1.2 but y by 6 stretches the fibre noise five times along y, so fibres run
        // vertically.
        const double fibre = fbm(x / 1.2, y / 6.0, kNoPeriod, kNoPeriod, 3, 0.55, 3801);
        const double mottle = fbm(x / 80.0, y / 80.0, kNoPeriod, kNoPeriod, 3, 0.5, 3803);
        Rgb c = mix(Rgb(176, 136, 92), Rgb(208, 170, 124), 0.6 * mottle + 0.4 * fibre);
        // Pixels whose lattice value exceeds 0.9985 become single dark flecks.
        if (latticeValue(x, y, 3805) > 0.9985)
            c = Rgb(120, 90, 60);
        return c;
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Twine wound round the cover, and a tag tied to it.
    const double y0 = CH * 0.70;
    for (int k = 0; k < 2; ++k) {
        const double y = y0 + k * 9;
        p.setPen(QPen(QColor(90, 60, 36, 90), 5));
        p.drawLine(QPointF(0, y + 2), QPointF(CW, y + 2));
        QPen twine(QColor(232, 220, 196), 4.2);
        p.setPen(twine);
        p.drawLine(QPointF(0, y), QPointF(CW, y));
        QPen twist(QColor(190, 170, 140), 1.2, Qt::CustomDashLine);
        twist.setDashPattern({1.5, 2.0});
        p.setPen(twist);
        p.drawLine(QPointF(0, y), QPointF(CW, y));
    }
    // The tag is drawn in a frame moved to (340, 452) and turned 12 degrees clockwise. Its pointed
    // end at x = 0 has a hole at (14, 5). restore drops the transform before p.end.
    p.save();
    p.translate(CW - 140, y0 + 4);
    p.rotate(12);
    QPainterPath tag;
    tag.moveTo(0, 0);
    tag.lineTo(18, -16);
    tag.lineTo(96, -16);
    tag.lineTo(96, 26);
    tag.lineTo(18, 26);
    tag.lineTo(0, 10);
    tag.closeSubpath();
    p.setPen(QPen(QColor(150, 120, 80), 1));
    p.setBrush(QColor(246, 238, 220));
    p.drawPath(tag);
    p.setBrush(QColor(176, 136, 92));
    p.drawEllipse(QPointF(14, 5), 4, 4);
    p.setPen(QPen(QColor(200, 90, 70), 1.5));
    p.drawLine(QPointF(30, 0), QPointF(86, 0));
    p.drawLine(QPointF(30, 10), QPointF(74, 10));
    p.restore();
    p.end();
    hinge(img, 0.7);
    return img;
}

QImage velvet() {
    QImage img = makeImage(CW, CH);
    fillPixels(img, [](int x, int y) {
        // Pile grain shifts lightness by (pile - 0.5) · 0.1, and the sheen noise is stretched more
        // along x than y. The vignette is centred at (240, 288) and darkens by up to 0.4.
        const double pile = fbm(x / 1.5, y / 1.5, kNoPeriod, kNoPeriod, 2, 0.5, 3901);
        const double sheen = fbm(x / 160.0, y / 90.0, kNoPeriod, kNoPeriod, 3, 0.5, 3903);
        const double dx = (x - CW * 0.5) / CW, dy = (y - CH * 0.45) / CH;
        const double v = std::sqrt(dx * dx + dy * dy);
        Rgb c = mix(Rgb(96, 16, 36), Rgb(150, 36, 62), sheen);
        return lighten(c, (pile - 0.5) * 0.1 - 0.4 * smooth(0.25, 0.8, v));
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor gold(230, 192, 110);
    // The border is (50, 24, 406, 592), with a second rule 4 px outside it. The ornaments are 1.3
    // times larger, which also widens their 2.2 px pen to about 2.9 px.
    const QRectF border(50, 24, CW - 74, CH - 48);
    p.setPen(QPen(gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(border);
    p.drawRect(border.adjusted(-4, -4, 4, 4));
    goldOrnament(p, border.topLeft() + QPointF(10, 10), 1.3, 1.3, gold);
    goldOrnament(p, border.topRight() + QPointF(-10, 10), -1.3, 1.3, gold);
    goldOrnament(p, border.bottomLeft() + QPointF(10, -10), 1.3, -1.3, gold);
    goldOrnament(p, border.bottomRight() + QPointF(-10, -10), -1.3, -1.3, gold);
    // A central medallion.
    const QPointF c(CW / 2.0 + 12, CH / 2.0);
    p.setPen(QPen(gold, 1.6));
    p.drawEllipse(c, 46, 46);
    p.drawEllipse(c, 40, 40);
    p.setBrush(gold);
    p.setPen(Qt::NoPen);
    p.drawPath(starPath(c, 26, 10, 8));
    p.end();
    hinge(img);
    return img;
}

// The preview shows the whole cover as a little book standing on a light ground.
QImage preview(const QImage& cover) {
    // A translucent black rect sits 1 px right of and 1 px below a pale rect, acting as its
    // shadow. The cover is scaled to 35 x 47, close to its 3 : 4 ratio, and drawn at (7, 1), 1 px
    // up-left of the pale rect, so a 2 px pale strip shows down its right side.
    QImage img = makeImage(50, 50, Rgb(244, 242, 238));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(QRectF(9, 3, 36, 47));
    p.setBrush(QColor(252, 250, 244));
    p.drawRect(QRectF(8, 2, 36, 46));
    p.drawImage(QRect(7, 1, 35, 47), scaledSmooth(cover, 35, 47));
    return img;
}

} // namespace

// This order fixes the file numbers: index 0 (linen) becomes coverb1 and velvet becomes coverb10,
// so reordering renames the files.
std::vector<std::function<QImage()>> coverDesigns() {
    return {linen, floral,  watercolour, starryNight, leather,
            cloth, marbled, sakura,      kraft,       velvet};
}

// Public entry to preview for callers outside this file.
QImage coverPreview(const QImage& cover) {
    return preview(cover);
}

void writeCovers(Output& out) {
    const auto designs = coverDesigns();
    // Task i renders design i and writes cover/coverb(i+1).bmp and cover/covers(i+1).bmp, so i = 0
    // writes coverb1 and covers1. liftPureBlack runs on the cover before the preview is built from
    // it, and again on the preview, which has pixels of its own.
    parallelMap(int(designs.size()), [&](int i) {
        QImage cover = designs[std::size_t(i)]();
        liftPureBlack(cover);
        QImage small = preview(cover);
        liftPureBlack(small);
        out.write(QString("cover/coverb%1.bmp").arg(i + 1), encodeBmp(cover));
        out.write(QString("cover/covers%1.bmp").arg(i + 1), encodeBmp(small));
        return 0;
    });
}

} // namespace assetgen
