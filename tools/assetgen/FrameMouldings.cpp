// Frames made as lit mouldings and mounts.
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/Noise.h"

#include <QPainter>
#include <QPainterPath>

namespace assetgen {

// Returns a wood colour for a point, with s running along the grain and t across it. Ring phase
// grows with t, and noise is stretched far more along s (s/300) than across (t/40), so rings
// wander slowly along a length of wood. The fractional part f places the point within one ring.
// Example: t = 20, ringScale 1, warp 0 gives phase 1.8 and f = 0.8.
Rgb woodGrain(double s, double t, std::uint32_t seed, const Rgb& dark, const Rgb& light,
              double ringScale) {
    const double warp = fbm(s / 300.0, t / 40.0, kNoPeriod, kNoPeriod, 3, 0.5, seed) - 0.5;
    const double phase = t * 0.09 * ringScale + warp * 2.6;
    const double f = phase - std::floor(phase);
    // A narrow Gaussian peak centred at f = 0.5. At f = 0.5 it equals 1; at f = 0.6 it is
    // exp(-0.01/0.006), about 0.19. It is subtracted below to draw the dark ring line.
    const double line = std::exp(-(f - 0.5) * (f - 0.5) / 0.006);
    // Equals 1 at both ends of a ring (f = 0 or 1) and 0 at its middle, so tone shifts smoothly
    // across each ring.
    const double late = 0.5 + 0.5 * std::cos(2 * M_PI * f);
    // Noise that is much finer across t (t/1.3) than along s (s/60), which gives fibres that run
    // as long streaks along the grain.
    const double fibre = fbm(s / 60.0, t / 1.3, kNoPeriod, kNoPeriod, 3, 0.55, seed + 7);
    const double t01 = 0.30 * late + 0.45 * fibre + 0.25 - 0.30 * line;
    return mix(dark, light, smooth(0.1, 0.9, t01));
}

// Shades a rectangular frame made of a profile swept along all four edges. For each pixel it finds
// the nearest edge and sets d as depth inward (0 at the outer edge, 1 at m.width) and s as
// position along that edge. It then builds a surface normal from the slopes of m.height and
// applies diffuse and optional specular light to m.albedo. Pixels deeper than m.width keep the
// transparent fill.
QImage paintMoulding(const Moulding& m) {
    QImage img(kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const double W = kFrameWidth, H = kFrameHeight;
    // Light from the upper left and somewhat above.
    const double lx = -0.42, ly = -0.56, lz = 0.71;
    // Half-vector between the light and a viewer looking straight down (0,0,1), used for the
    // specular highlight; hn normalises it.
    const double hx = lx, hy = ly, hz = lz + 1.0;
    const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    // Brightness of a flat surface, where the normal is (0,0,1) and diffuse equals lz. Dividing by
    // it leaves flat areas at their albedo; here flat is about 0.891.
    const double flat = 0.38 + 0.72 * lz;
    for (int y = 0; y < kFrameHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kFrameWidth; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Distances to the four outer edges. Because the comparison below is strict, a tie
            // goes to the earlier entry: top, then bottom, then left, then right.
            const double dist[4] = {py, H - py, px, W - px}; // top, bottom, left, right
            int side = 0;
            for (int k = 1; k < 4; ++k)
                if (dist[k] < dist[side])
                    side = k;
            if (dist[side] >= m.width)
                continue;
            // Example: width 34 and a pixel 17 px from the top edge give d = 0.5.
            const double d = dist[side] / m.width;
            // Top and bottom sides run along x; left and right sides run along y.
            const double s = side < 2 ? px : py;
            // Half a pixel expressed in d units, so the difference below spans one pixel across
            // the profile. At the ends, d is clamped to the range 0 to 1.
            const double e = 0.5 / m.width;
            // Since 2*e*width is 1, this is the height change per pixel across the side. It is
            // scaled by relief*width/10; for walnut that is 1.2*34/10 = 4.08.
            const double slope =
                (m.height(std::min(1.0, d + e), s) - m.height(std::max(0.0, d - e), s)) /
                (2 * e * m.width) * m.relief * m.width / 10.0;
            // Height change over one pixel along the side, with the same scale. It is zero unless
            // m.height uses s, as the leaves, pearls, shabby noise and bamboo nodes do.
            const double along =
                (m.height(d, s + 0.5) - m.height(d, s - 0.5)) * m.relief * m.width / 10.0;
            // Inward normal of each side; the slope along s runs in x or y.
            const double nx[4] = {0, 0, 1, -1}, ny[4] = {1, -1, 0, 0};
            // The across-slope follows the side's inward normal. The along-slope goes into x for
            // top and bottom sides and into y for left and right sides.
            double gx = slope * nx[side] + (side < 2 ? along : 0);
            double gy = slope * ny[side] + (side < 2 ? 0 : along);
            const double len = std::sqrt(gx * gx + gy * gy + 1);
            // Normal of the surface z = h, found from its gradient as (-gx, -gy, 1) normalised.
            const double Nx = -gx / len, Ny = -gy / len, Nz = 1 / len;
            const double diffuse = std::max(0.0, Nx * lx + Ny * ly + Nz * lz);
            // Example: a face turned straight to the light has diffuse 1, giving a factor of
            // 1.10/0.891, about 1.23; flat parts get exactly 1.
            Rgb c = m.albedo(d, s, side) * ((0.38 + 0.72 * diffuse) / flat);
            if (m.specular > 0) {
                // Blinn-Phong term: the cosine between the normal and the half-vector, clamped at
                // 0 and raised to m.shininess below.
                const double nh = std::max(0.0, (Nx * hx + Ny * hy + Nz * hz) / hn);
                c = c + m.specularColor * (m.specular * std::pow(nh, m.shininess));
            }
            // The mitre joint where two sides meet.
            double second = 1e9;
            for (int k = 0; k < 4; ++k)
                if (k != side)
                    second = std::min(second, dist[k]);
            if (second - dist[side] < 0.8)
                c = c * (1 - m.seam);
            // Writes straight into the ARGB32 scanline, so each value must be a full QRgb that
            // includes alpha.
            line[x] = c.toQRgb();
        }
    }
    return img;
}

namespace {

// A half sine wave over the open interval (0,1) that peaks at 1 when t = 0.5 and is 0 everywhere
// else.
double bump(double t) {
    return t <= 0 || t >= 1 ? 0 : std::sin(t * M_PI);
}
// Linear position of d between a and b (0 at a, 1 at b), without clamping.
double band(double d, double a, double b) {
    return (d - a) / (b - a);
}

// Walnut profile: a quarter-sine rise over the outer 18%, then a cove dipping to 0.55, a slope
// down to 0.65, and an inner bead. At d = 0.80 the height steps from 0.65 to 0.45, and the central
// difference turns that step into a thin line of shade or light.
QImage walnut() {
    Moulding m;
    m.width = 34;
    m.height = [](double d, double) {
        if (d < 0.18)
            return 0.55 + 0.45 * std::sin(d / 0.18 * M_PI / 2);
        if (d < 0.52)
            return 1.0 - 0.45 * bump(band(d, 0.18, 0.52));
        if (d < 0.80)
            return 1.0 - 0.35 * band(d, 0.52, 0.80);
        return 0.45 + 0.30 * bump(band(d, 0.80, 1.0));
    };
    // d*34 converts depth back to pixels. The side*57 offset and the per-side seed give each side
    // different grain, so the mitres read as separate pieces.
    m.albedo = [](double d, double s, int side) {
        Rgb c = woodGrain(s, d * 34 + side * 57, 101 + std::uint32_t(side), {70, 40, 20},
                          {138, 88, 50});
        return d > 0.80 ? lighten(c, 0.10) : c;
    };
    m.relief = 1.2;
    m.specular = 0.18;
    m.shininess = 30;
    return paintMoulding(m);
}

QImage gilded() {
    Moulding m;
    m.width = 46;
    m.height = [](double d, double s) {
        double h;
        // bump(d/0.2) reaches its peak at d = 0.1, so the outer lip rises from 0.6 to 1.0. The
        // next band then begins lower, at 0.75.
        if (d < 0.10)
            h = 0.6 + 0.4 * bump(d / 0.2);
        else if (d < 0.22)
            h = 0.75 - 0.25 * bump(band(d, 0.10, 0.22));
        else if (d < 0.62) {
            // A torus carved with leaves.
            const double t = band(d, 0.22, 0.62);
            // Lobes repeat every 20 px along s and are shifted by t*2.2, so they slant across the
            // torus. Squaring after clamping keeps only the positive half of each lobe.
            const double leaf = std::pow(std::max(0.0, std::sin(s * 2 * M_PI / 20.0 + t * 2.2)), 2);
            h = 0.85 + 0.35 * bump(t) + 0.22 * leaf * bump(t);
        } else if (d < 0.80)
            h = 0.7 - 0.3 * band(d, 0.62, 0.80);
        else if (d < 0.94) {
            // A row of pearls.
            const double t = band(d, 0.80, 0.94);
            // u runs from 0 to 1 within each 7 px pitch. bump(t)*bump(u) rounds each pearl both
            // across and along the side.
            const double u = std::fmod(std::abs(s), 7.0) / 7.0;
            h = 0.4 + 0.35 * bump(t) * bump(u);
        } else
            h = 0.35 - 0.2 * band(d, 0.94, 1.0);
        return h;
    };
    m.albedo = [](double d, double s, int) {
        const double n = fbm(s / 14.0, d * 8, kNoPeriod, kNoPeriod, 2, 0.5, 211);
        Rgb gold = mix(Rgb(150, 102, 34), Rgb(212, 164, 72), n);
        // Rubbed gilding shows the red ground in the deepest places.
        if ((d > 0.10 && d < 0.22) || d > 0.94)
            gold = mix(gold, Rgb(140, 70, 40), 0.35);
        return gold;
    };
    m.relief = 1.4;
    m.specular = 0.65;
    m.shininess = 16;
    m.specularColor = {255, 236, 176};
    m.seam = 0.15;
    return paintMoulding(m);
}

QImage silver() {
    Moulding m;
    m.width = 26;
    m.height = [](double d, double) {
        if (d < 0.30)
            return std::sin(d / 0.30 * M_PI / 2);
        if (d < 0.78)
            return 1.0;
        if (d < 0.86)
            return 1.0 - 0.5 * band(d, 0.78, 0.86);
        return 0.5 - 0.3 * band(d, 0.86, 1.0);
    };
    m.albedo = [](double d, double s, int side) {
        // A long scale along s (s/120) against a short scale across d makes streaks that run along
        // each side, like brushed metal.
        const double brush =
            fbm(s / 120.0, d * 26 * 1.2 + side * 9, kNoPeriod, kNoPeriod, 3, 0.6, 311);
        return mix(Rgb(104, 110, 122), Rgb(170, 176, 188), brush);
    };
    m.relief = 0.7;
    m.specular = 0.35;
    m.shininess = 18;
    m.seam = 0.2;
    return paintMoulding(m);
}

// A dark 18 px frame followed by a 50 px mat in one profile, so m.width is 68. fEnd = 18/68, about
// 0.265, and bStart = 64/68, about 0.941.
QImage galleryMat() {
    constexpr double frame = 18, mat = 50, bevel = 4;
    Moulding m;
    m.width = frame + mat;
    const double fEnd = frame / m.width, bStart = (frame + mat - bevel) / m.width;
    m.height = [=](double d, double) {
        if (d < fEnd) {
            const double t = d / fEnd;
            // The frame sits between heights 2.0 and 2.3, above the mat at 1.0. The drop at fEnd
            // therefore casts a shaded line onto the mat.
            return 2.0 + 0.6 * std::sin(std::min(1.0, t * 1.6) * M_PI / 2) - 0.3 * t;
        }
        if (d < bStart)
            return 1.0;
        // The last 4 px fall from 1 to 0, forming the bevel into the opening.
        return 1.0 - band(d, bStart, 1.0);
    };
    m.albedo = [=](double d, double s, int) {
        if (d < fEnd)
            return Rgb(30, 30, 33);
        if (d >= bStart)
            return Rgb(254, 253, 250);
        const double n = fbm(s / 2.0, d * 100, kNoPeriod, kNoPeriod, 2, 0.5, 411) - 0.5;
        return Rgb(244, 242, 236) + Rgb(1, 1, 1) * (n * 6);
    };
    m.relief = 0.9;
    m.specular = 0.0;
    m.seam = 0.0;
    return paintMoulding(m);
}

QImage oak() {
    Moulding m;
    m.width = 40;
    // Oak: a quarter-sine outer round, an almost flat face, and a steeper fall over the inner 10%.
    // A ringScale of 0.7 widens the rings.
    m.height = [](double d, double) {
        if (d < 0.12)
            return std::sin(d / 0.12 * M_PI / 2);
        if (d < 0.90)
            return 1.0 - 0.05 * band(d, 0.12, 0.90);
        return 0.95 - 0.5 * band(d, 0.90, 1.0);
    };
    m.albedo = [](double d, double s, int side) {
        return woodGrain(s, d * 40 + side * 31, 501 + std::uint32_t(side), {178, 136, 86},
                         {226, 194, 146}, 0.7);
    };
    m.relief = 1.0;
    m.specular = 0.08;
    m.seam = 0.3;
    return paintMoulding(m);
}

QImage shabby() {
    Moulding m;
    m.width = 36;
    m.height = [](double d, double s) {
        // Base profile, plus a small ridge between d = 0.55 and 0.75, plus low-amplitude noise for
        // uneven paint.
        const double base = d < 0.3 ? std::sin(d / 0.3 * M_PI / 2) : 1.0 - 0.4 * band(d, 0.3, 1.0);
        return base + 0.05 * bump(band(d, 0.55, 0.75)) +
               0.02 * (fbm(s / 8.0, d * 6, kNoPeriod, kNoPeriod, 2, 0.5, 601) - 0.5);
    };
    m.albedo = [](double d, double s, int side) {
        const double wear = fbm(s / 16.0, d * 5 + side * 3, kNoPeriod, kNoPeriod, 4, 0.55, 603);
        const Rgb paint =
            Rgb(240, 238, 230) +
            Rgb(1, 1, 1) * ((fbm(s / 3.0, d * 30, kNoPeriod, kNoPeriod, 2, 0.5, 605) - 0.5) * 8);
        const Rgb wood = woodGrain(s, d * 36 + side * 11, 607, {120, 92, 64}, {170, 140, 104});
        // Paint worn through on the raised edges first.
        const double edge = std::max(smooth(0.25, 0.0, d), smooth(0.85, 1.0, d));
        const double t = smooth(0.66, 0.74, wear + 0.12 * edge);
        return mix(paint, wood, t);
    };
    m.relief = 0.9;
    m.seam = 0.2;
    return paintMoulding(m);
}

QImage bamboo() {
    Moulding m;
    m.width = 30;
    auto node = [](double s) {
        // Adding 1000 keeps the fmod argument positive. u peaks 37 into each 74 px period, so
        // nodes sit at s = 73, 147 and so on. Two pixels from a node, the value is exp(-4/6),
        // about 0.51.
        const double u = std::fmod(s + 1000, 74.0);
        return std::exp(-(u - 37) * (u - 37) / 6.0);
    };
    m.height = [=](double d, double s) {
        // c runs from -1 to 1 across the side, so sqrt(1 - c*c) is a semicircular cane section.
        // Nodes swell it by up to 12%.
        const double c = 2 * d - 1;
        return std::sqrt(std::max(0.0, 1 - c * c)) * (1 + 0.12 * node(s));
    };
    m.albedo = [=](double d, double s, int side) {
        const double streak = fbm(s / 80.0, d * 30 + side * 5, kNoPeriod, kNoPeriod, 3, 0.5, 701);
        Rgb c = mix(Rgb(154, 128, 64), Rgb(206, 180, 108), streak);
        c = mix(c, Rgb(120, 100, 46), 0.7 * node(s));
        return c;
    };
    m.relief = 1.6;
    m.specular = 0.35;
    m.shininess = 24;
    m.specularColor = {255, 250, 220};
    m.seam = 0.45;
    return paintMoulding(m);
}

QImage ovalMat() {
    // A 12 px wooden moulding is painted first. The linen below is clipped to start 12 px in, so
    // it covers only the area inside the moulding.
    QImage img = [] {
        Moulding m;
        m.width = 12;
        m.height = [](double d, double) { return std::sin(std::min(1.0, d * 1.4) * M_PI / 2); };
        m.albedo = [](double d, double s, int side) {
            return woodGrain(s, d * 12 + side * 17, 801, {72, 44, 24}, {128, 84, 50});
        };
        m.specular = 0.15;
        return paintMoulding(m);
    }();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Linen mat.
    QImage linen = makeImage(kFrameWidth, kFrameHeight);
    fillPixels(linen, [](int x, int y) {
        // Threads are modelled as sines on columns and rows, modulated by lattice values that stay
        // the same across groups of 3 px.
        const double warp = 0.5 + 0.5 * std::sin(x * 2.1) * (latticeValue(x / 3, y, 803) - 0.3);
        const double weft = 0.5 + 0.5 * std::sin(y * 2.1) * (latticeValue(x, y / 3, 805) - 0.3);
        return Rgb(238, 230, 212) + Rgb(1, 1, 1) * ((warp + weft - 1) * 10);
    });
    // The oval leaves 52 px margins at the sides and 40 px at the top and bottom.
    const QRectF oval(52, 40, kFrameWidth - 104, kFrameHeight - 80);
    QPainterPath mat;
    mat.addRect(QRectF(12, 12, kFrameWidth - 24, kFrameHeight - 24));
    QPainterPath hole;
    hole.addEllipse(oval);
    p.setClipPath(mat.subtracted(hole));
    p.drawImage(0, 0, linen);
    // Bevel: shaded on the upper left, lit on the lower right (the cut faces the photo).
    for (int i = 0; i < 5; ++i) {
        // Five 1.2 px strokes, 0 to 4 px outside the oval. The mat-minus-oval clip is still
        // active, so these strokes and the gold lines below land only on the mat.
        const QRectF r = oval.adjusted(-i, -i, i, i);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(214, 204, 184));
        g.setColorAt(1, QColor(255, 253, 246));
        p.setPen(QPen(QBrush(g), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
    }
    // Gold rule 11 px outside the oval, with a thinner, lighter stroke half a pixel beyond it.
    p.setPen(QPen(QColor(196, 156, 78), 2.5));
    p.drawEllipse(oval.adjusted(-11, -11, 11, 11));
    p.setPen(QPen(QColor(236, 206, 130), 1));
    p.drawEllipse(oval.adjusted(-11.5, -11.5, 11.5, 11.5));
    return img;
}

QImage doubleMat() {
    QImage img = [] {
        Moulding m;
        m.width = 10;
        m.height = [](double d, double) { return std::sin(std::min(1.0, d * 1.3) * M_PI / 2); };
        m.albedo = [](double, double s, int) {
            // Lattice values change every 3 px along s, giving a coarse speckle on the black
            // moulding.
            return mix(Rgb(28, 28, 30), Rgb(48, 48, 52), latticeValue(int(s) / 3, 0, 901));
        };
        m.specular = 0.3;
        m.shininess = 12;
        return paintMoulding(m);
    }();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect outerMat(10, 10, kFrameWidth - 20, kFrameHeight - 20);
    // The navy mat is 34 px wide; the ivory band between innerMat and the opening is 10 px.
    const QRect innerMat = outerMat.adjusted(34, 34, -34, -34);
    const QRect opening = innerMat.adjusted(10, 10, -10, -10);
    QImage navy = makeImage(kFrameWidth, kFrameHeight);
    fillPixels(navy, [](int x, int y) {
        const double n = fbm(x / 2.0, y / 2.0, kNoPeriod, kNoPeriod, 2, 0.5, 903) - 0.5;
        return Rgb(34, 50, 86) + Rgb(1, 1, 1) * (n * 8);
    });
    QPainterPath ring;
    ring.addRect(outerMat);
    QPainterPath innerPath;
    innerPath.addRect(innerMat);
    p.setClipPath(ring.subtracted(innerPath));
    p.drawImage(0, 0, navy);
    // Clipping is turned off so the bevel lines and the ivory fill can reach inside innerMat.
    p.setClipping(false);
    // The navy mat's own bevel, then the ivory mat and its bevel.
    for (int i = 0; i < 3; ++i) {
        // Lines on innerMat's edge and 1 and 2 px outward onto the navy, light on the bottom and
        // right, darker on the top and left.
        const QRect r = innerMat.adjusted(-i, -i, i, i);
        p.setPen(QColor(250, 246, 236));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(QColor(190, 184, 170));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
    }
    QPainterPath ivory;
    ivory.addRect(innerMat);
    QPainterPath open;
    open.addRect(opening);
    p.fillPath(ivory.subtracted(open), QColor(248, 244, 234));
    // A thin gold core between the mats.
    p.setPen(QPen(QColor(206, 170, 90), 1));
    // A stroked QRect covers its size plus the pen width, so shrinking it by 1 keeps the gold line
    // within innerMat's footprint.
    p.drawRect(innerMat.adjusted(0, 0, -1, -1));
    for (int i = 0; i < 3; ++i) {
        // Steps outward from the opening onto the ivory, with the dark and light sides the reverse
        // of the navy bevel.
        const QRect r = opening.adjusted(-i - 1, -i - 1, i, i);
        p.setPen(QColor(214, 208, 194));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(255, 255, 252));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    return img;
}

QImage porthole() {
    // No fill is needed because the loop below writes every pixel.
    QImage img(kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
    const double cx = kFrameWidth / 2.0, cy = kFrameHeight / 2.0;
    const double rIn = 140, rOut = 170;
    const double lx = -0.42, ly = -0.56, lz = 0.71;
    for (int y = 0; y < kFrameHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < kFrameWidth; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < rIn) {
                // Inside radius 140 the pixel is set to 0, which is fully transparent.
                line[x] = 0;
                continue;
            }
            if (r < rOut) {
                // A brass torus.
                const double t = (r - rIn) / (rOut - rIn) * 2 - 1;
                // Slope of a semicircle h = sqrt(1 - t*t), scaled by 1.4. The 0.02 floor bounds it
                // at the rims, to about 9.9 in magnitude.
                const double slope = -t / std::sqrt(std::max(0.02, 1 - t * t)) * 1.4;
                // The slope points along the radius, so it is split into x and y by dx/r and dy/r.
                const double gx = slope * dx / r, gy = slope * dy / r;
                const double len = std::sqrt(gx * gx + gy * gy + 1);
                const double Nx = -gx / len, Ny = -gy / len, Nz = 1 / len;
                const double diff = std::max(0.0, Nx * lx + Ny * ly + Nz * lz);
                const double hx = lx, hy = ly, hz = lz + 1,
                             hn = std::sqrt(hx * hx + hy * hy + hz * hz);
                const double specular = std::pow(std::max(0.0, (Nx * hx + Ny * hy + Nz * hz) / hn), 18);
                Rgb c = Rgb(190, 146, 70) * (0.35 + 0.8 * diff) + Rgb(255, 240, 190) * (0.8 * specular);
                line[x] = c.toQRgb();
                continue;
            }
            // Painted steel plate with a soft shadow around the ring.
            const double n = fbm(x / 40.0, y / 40.0, kNoPeriod, kNoPeriod, 3, 0.5, 1001);
            Rgb c = mix(Rgb(52, 74, 86), Rgb(74, 98, 110), n);
            // Darkens the plate by up to 45% through a term that runs between r = rOut and rOut +
            // 14, giving a shadow that rings the brass.
            c = c * (1 - 0.45 * smooth(rOut + 14, rOut, r));
            line[x] = c.toQRgb();
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Rivets around the ring.
    for (int k = 0; k < 12; ++k) {
        // Twelve rivets 30° apart, offset by 15° so none sits on an axis. Their radius, rOut - 15
        // = 155, is the middle of the ring.
        const double a = k * M_PI / 6 + M_PI / 12;
        const QPointF c(cx + std::cos(a) * (rOut - 15), cy + std::sin(a) * (rOut - 15));
        // Moving the gradient centre up and to the left places the highlight toward the light used
        // for the ring.
        QRadialGradient g(c - QPointF(1.5, 1.5), 5);
        g.setColorAt(0, QColor(255, 240, 200));
        g.setColorAt(1, QColor(120, 84, 36));
        p.setPen(QPen(QColor(90, 60, 24), 1));
        p.setBrush(g);
        p.drawEllipse(c, 4, 4);
    }
    // Screws in the plate corners.
    for (QPointF c :
         {QPointF(24, 24), QPointF(kFrameWidth - 24, 24), QPointF(24, kFrameHeight - 24),
          QPointF(kFrameWidth - 24, kFrameHeight - 24)}) {
        // Corner screws 24 px in from each edge, each with a diagonal slot drawn below.
        QRadialGradient g(c - QPointF(2, 2), 9);
        g.setColorAt(0, QColor(180, 196, 204));
        g.setColorAt(1, QColor(70, 86, 96));
        p.setPen(QPen(QColor(30, 40, 48), 1));
        p.setBrush(g);
        p.drawEllipse(c, 7, 7);
        p.setPen(QPen(QColor(34, 44, 52), 2));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
    }
    return img;
}

} // namespace

std::vector<FrameDesign> mouldingFrames() {
    // Each name is paired with its painting function itself, not an image produced by calling it.
    return {{"walnut", walnut},      {"gilded", gilded}, {"silver", silver},
            {"gallery", galleryMat}, {"oak", oak},       {"shabby", shabby},
            {"bamboo", bamboo},      {"oval", ovalMat},  {"double", doubleMat},
            {"porthole", porthole}};
}

} // namespace assetgen
