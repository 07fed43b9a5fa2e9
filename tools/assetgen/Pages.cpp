// Page backgrounds: 256 x 256 tiles of paper that repeat without a seam. Every texture is
// periodic by construction (noise on a wrapping lattice, patterns whose period divides the
// tile, specks drawn with their wrapped copies).
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/Paint.h"

#include <QPainter>
#include <functional>

namespace assetgen {

namespace {

// T is the side of every tile in pixels.
constexpr int T = 256;

// Periodic fractal noise over the tile with `cells` lattice cells per side at the first octave.
double tileNoise(int x, int y, int cells, int octaves, std::uint32_t seed, double gain = 0.5) {
    // Scaling by cells/T makes the tile span exactly `cells` lattice cells, matching fbm's period,
    // so the noise wraps at the edge. With cells = 4, pixel x = 128 maps to 2.0.
    return fbm(double(x) * cells / T, double(y) * cells / T, cells, cells, octaves, gain, seed);
}

QImage tile(const std::function<Rgb(int, int)>& f) {
    QImage img = makeImage(T, T);
    // Every pixel colour comes from f given that pixel's coordinates.
    fillPixels(img, f);
    return img;
}

// Draws a shape at p and at its wrapped copies, so that it continues across the edges.
template <typename Draw> void wrapped(QPainter& p, QPointF at, Draw draw) {
    // The shape is drawn at nine offsets of -T, 0 and T on each axis. The copies that fall off the
    // tile are clipped away, and the parts that cross an edge reappear on the opposite side.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            draw(p, at + QPointF(dx * T, dy * T));
}

QImage cream() {
    return tile([](int x, int y) {
        // Subtracting 0.5 centres the noise on zero, so it darkens and lightens the base colour
        // about equally.
        const double fibre = tileNoise(x, y, 128, 2, 4001) - 0.5;
        const double mottle = tileNoise(x, y, 4, 4, 4003) - 0.5;
        return Rgb(250, 245, 232) + Rgb(1, 0.97, 0.9) * (fibre * 6 + mottle * 8);
    });
}

QImage parchment() {
    return tile([](int x, int y) {
        const double stain = tileNoise(x, y, 4, 5, 4101, 0.55);
        const double fibre = tileNoise(x, y, 64, 2, 4103) - 0.5;
        // Stain values roughly between 0.35 and 0.8 blend the light tone toward the darker brown.
        Rgb c = mix(Rgb(246, 234, 204), Rgb(226, 204, 160), smooth(0.35, 0.8, stain));
        return c + Rgb(1, 0.95, 0.85) * (fibre * 6);
    });
}

QImage linen() {
    return tile([](int x, int y) {
        // 64 threads each way across the tile.
        const double wx = 0.5 + 0.5 * std::sin(2 * M_PI * x * 64 / T);
        const double wy = 0.5 + 0.5 * std::sin(2 * M_PI * y * 64 / T);
        const double slubX = tileNoise(x, y, 128, 1, 4201);
        const double slubY = tileNoise(x, y, 128, 1, 4203);
        // Each product stays below 1 and is halved, so t stays within [0, 1).
        const double t = 0.5 * wx * slubX + 0.5 * wy * slubY;
        return mix(Rgb(236, 230, 216), Rgb(250, 247, 238), t);
    });
}

QImage recycled() {
    QImage img = tile([](int x, int y) {
        const double fibre = tileNoise(x, y, 64, 3, 4301) - 0.5;
        const double mottle = tileNoise(x, y, 8, 3, 4303) - 0.5;
        return Rgb(234, 230, 220) + Rgb(1, 1, 0.96) * (fibre * 7 + mottle * 6);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A fixed seed places the same specks on every run.
    Rng rng(4305);
    const QColor specks[] = {{150, 140, 126}, {120, 130, 150}, {170, 130, 110}, {200, 196, 180}};
    for (int i = 0; i < 90; ++i) {
        const QPointF at(rng.range(0, T), rng.range(0, T));
        // between is inclusive, so 0..3 can pick any of the four colours.
        const QColor c = specks[rng.between(0, 3)];
        const double len = rng.range(0.6, 3.2), angle = rng.range(0, 180);
        wrapped(p, at, [&](QPainter& q, QPointF where) {
            q.save();
            q.translate(where);
            q.rotate(angle);
            q.setBrush(QColor(c.red(), c.green(), c.blue(), 150));
            // Each speck is a thin ellipse: half-length 0.6 to 3.2, half-width 0.6.
            q.drawEllipse(QPointF(0, 0), len, 0.6);
            q.restore();
        });
    }
    return img;
}

QImage dots() {
    QImage img = tile([](int x, int y) {
        const double n = tileNoise(x, y, 64, 2, 4401) - 0.5;
        return Rgb(254, 251, 247) + Rgb(1, 1, 1) * (n * 3);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Every dot uses this brush, since the draw lambda changes no painter state. T / 16 = 16 rows
    // is even, so the alternate-row offset lines up across the top and bottom edges.
    p.setBrush(QColor(238, 196, 210));
    // 16 pixels apart, offset in alternate rows; the pattern repeats every 32 rows.
    for (int row = 0; row < T / 16; ++row)
        for (int col = 0; col < T / 16; ++col)
            wrapped(p, QPointF(col * 16 + (row % 2) * 8 + 4, row * 16 + 4),
                    [](QPainter& q, QPointF where) { q.drawEllipse(where, 1.6, 1.6); });
    return img;
}

QImage graph() {
    return tile([](int x, int y) {
        const double n = tileNoise(x, y, 64, 2, 4501) - 0.5;
        Rgb c = Rgb(252, 252, 250) + Rgb(1, 1, 1) * (n * 3);
        // Major lines fall every 64 pixels at offset 32 and minor lines every 16 at offset 8; both
        // divide 256, so the grid wraps. Where a major and a minor line cross, such as (32, 8),
        // the major colour wins.
        const bool major = x % 64 == 32 || y % 64 == 32;
        const bool minor = x % 16 == 8 || y % 16 == 8;
        if (major)
            c = mix(c, Rgb(150, 186, 224), 0.45);
        else if (minor)
            c = mix(c, Rgb(170, 200, 232), 0.25);
        return c;
    });
}

QImage coldPress() {
    // The height field is stored as grey and read back from the red channel, so it is quantised to
    // 8 bits.
    QImage height = tile([](int x, int y) {
        const double h = tileNoise(x, y, 32, 4, 4601, 0.55);
        return Rgb(h * 255, h * 255, h * 255);
    });
    return tile([&](int x, int y) {
        // Light from the upper left over the paper's tooth.
        const auto hAt = [&](int u, int v) {
            // wrapIndex makes neighbours at the edge come from the opposite side; u = -1 reads
            // column 255.
            return qRed(height.pixel(wrapIndex(u, T), wrapIndex(v, T))) / 255.0;
        };
        // Height falling toward the lower right brightens the pixel. A difference of 0.02 gives a
        // slope of 0.2, which adds 1.2 to each channel.
        const double slope = (hAt(x - 1, y - 1) - hAt(x + 1, y + 1)) * 10;
        return Rgb(252, 238, 240) + Rgb(1, 1, 1) * (slope * 6);
    });
}

QImage kraftLight() {
    return tile([](int x, int y) {
        // The lattice is 128 cells across and 32 down, with periods to match, so fibres stretch
        // horizontally and still wrap.
        const double fibre = fbm(x * 128.0 / T, y * 32.0 / T, 128, 32, 3, 0.55, 4701);
        const double mottle = tileNoise(x, y, 4, 3, 4703);
        return mix(Rgb(222, 196, 158), Rgb(236, 214, 180), 0.55 * mottle + 0.45 * fibre);
    });
}

QImage pinstripe() {
    return tile([](int x, int y) {
        // The stripes run diagonally with a period of 16 in x + y, which divides 256. Raising the
        // cosine to the eighth power narrows each bright peak to a thin line.
        const double stripe = 0.5 + 0.5 * std::cos(2 * M_PI * (x + y) / 16.0);
        const double n = tileNoise(x, y, 64, 2, 4801) - 0.5;
        return mix(Rgb(240, 246, 252), Rgb(224, 236, 248), std::pow(stripe, 8)) +
               Rgb(1, 1, 1) * (n * 3);
    });
}

QImage mintFlowers() {
    QImage img = tile([](int x, int y) {
        const double n = tileNoise(x, y, 64, 2, 4901) - 0.5;
        const double m = tileNoise(x, y, 4, 3, 4903) - 0.5;
        return Rgb(238, 248, 240) + Rgb(0.9, 1, 0.95) * (n * 4 + m * 5);
    });
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(4905);
    // Tiny four-petal flowers on a jittered grid of 4 x 4 per tile.
    for (int gy = 0; gy < 4; ++gy)
        for (int gx = 0; gx < 4; ++gx) {
            // Odd rows shift by 32 and jitter adds up to ±14, so a flower can land past T. At gx =
            // 3, gy = 1, the centre is 256 plus jitter, and wrapped carries it to the left edge.
            // Each flower draws three numbers from rng, so changing this order moves every later
            // flower.
            const QPointF at(gx * 64 + 32 + rng.range(-14, 14) + (gy % 2) * 32,
                             gy * 64 + 32 + rng.range(-14, 14));
            const double turn = rng.range(0, 90);
            wrapped(p, at, [&](QPainter& q, QPointF where) {
                q.save();
                q.translate(where);
                q.rotate(turn);
                q.setPen(Qt::NoPen);
                q.setBrush(QColor(188, 222, 200));
                // After each petal the painter turns 90 degrees, giving four petals around the
                // centre.
                for (int k = 0; k < 4; ++k) {
                    q.drawEllipse(QPointF(0, -3.2), 2.2, 3.2);
                    q.rotate(90);
                }
                q.setBrush(QColor(250, 236, 170));
                q.drawEllipse(QPointF(0, 0), 1.5, 1.5);
                q.restore();
            });
        }
    return img;
}

} // namespace

// The list order sets the page numbers: cream becomes page1.bmp and mintFlowers page10.bmp.
std::vector<std::function<QImage()>> pageDesigns() {
    return {cream, parchment, linen,      recycled,  dots,
            graph, coldPress, kraftLight, pinstripe, mintFlowers};
}

void writePages(Output& out) {
    int i = 1;
    for (const auto& design : pageDesigns()) {
        QImage page = design();
        liftPureBlack(page);
        // Numbering starts at 1 and follows the order of pageDesigns.
        out.write(QString("page/page%1.bmp").arg(i++), encodeBmp(page));
    }
}

} // namespace assetgen
