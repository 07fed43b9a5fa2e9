/*
 * Implements the colour conversion, colour ramps, image creation and per-pixel passes declared in
 * the header, plus vector paths for rounded rectangles, hearts and stars, and an area-averaging
 * scaler. Rgb components stay as doubles through all shading maths and are rounded and clamped to
 * 0..255 only when written out, through channel(). fillPixels is the only routine here that splits
 * work across threads. The per-pixel passes write scan lines as QRgb arrays, so they expect 32-bit
 * images such as those from makeImage or makeArgb. scaledSmooth averages in premultiplied ARGB and
 * returns RGB32 when the source has no alpha.
 */
#include "tools/assetgen/Paint.h"

#include "tools/assetgen/Noise.h"

#include <QPainter>
#include <thread>
#include <vector>

namespace assetgen {

// Rounds to nearest and clamps, so shading maths may overshoot freely: 260.4 gives 255, -3 gives
// 0, and 127.5 gives 128 because lround rounds halves away from zero.
static int channel(double v) {
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

QRgb Rgb::toQRgb() const {
    return qRgb(channel(r), channel(g), channel(b));
}
QColor Rgb::toColor(int alpha) const {
    return QColor(channel(r), channel(g), channel(b), alpha);
}

// Splits 0..1 into n - 1 equal segments. With three stops and t = 0.75, t becomes 1.5, i = 1, and
// the result lies halfway between the second and third stops. The min with n - 2 keeps t = 1 on
// the last segment at fraction 1 rather than indexing one past the end.
Rgb ramp(std::initializer_list<Rgb> stops, double t) {
    const int n = int(stops.size());
    if (n == 1)
        return *stops.begin();
    t = clamp01(t) * (n - 1);
    const int i = std::min(int(t), n - 2);
    return mix(stops.begin()[i], stops.begin()[i + 1], t - i);
}

QImage makeImage(int width, int height, const Rgb& fill) {
    // RGB32 stores each pixel as 0xffRRGGBB, which matches the direct QRgb writes made by
    // fillPixels, liftPureBlack and addGrain.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill.toQRgb());
    return image;
}

QImage makeArgb(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so whatever is painted afterwards composes over nothing.
    image.fill(Qt::transparent);
    return image;
}

void fillPixels(QImage& image, const std::function<Rgb(int, int)>& colorAt) {
    const int h = image.height(), w = image.width();
    // Uses at most four threads; hardware_concurrency may report 0, which clamps to 1 and takes
    // the single-threaded path.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = colorAt(x, y).toQRgb();
        }
    };
    // Images under 40000 pixels are filled on the calling thread: 199 x 200 stays single-threaded,
    // while 200 x 200 is split. The product is taken in 64 bits so that large sizes cannot
    // overflow int.
    if (threads == 1 || std::int64_t(w) * h < 40000) {
        rows(0, h);
        return;
    }
    // Detach before the workers write, so that no two of them copy the shared data.
    image.bits();
    std::vector<std::thread> pool;
    // Contiguous row bands that cover every row exactly once: with h = 10 and 4 threads they are
    // [0,2), [2,5), [5,7) and [7,10). colorAt runs on several threads at once, so it must not
    // touch shared mutable state.
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(rows, h * t / threads, h * (t + 1) / threads);
    // Joining before returning keeps the references to image and colorAt, which the lambda
    // captures, valid while the workers run.
    for (auto& th : pool)
        th.join();
}

void liftPureBlack(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The mask drops alpha, so only RGB 0,0,0 matches. The replacement 1,1,1 is the nearest
        // colour that is not the key, and qRgb sets its alpha to 255.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0)
                line[x] = qRgb(1, 1, 1);
    }
}

void addGrain(QImage& image, double amplitude, std::uint32_t seed) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The same offset goes to all three channels, so grain changes brightness without
            // tinting. The sum is clamped on conversion, and qRgb writes alpha 255 back.
            const double n = (latticeValue(x, y, seed) - 0.5) * 2 * amplitude;
            line[x] = (Rgb::ofRgb(line[x]) + Rgb(n, n, n)).toQRgb();
        }
    }
}

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

QPainterPath heartPath(const QPointF& c, double size) {
    // Two lobes and a point, drawn in a unit box and scaled; size is the full width.
    const double s = size / 2;
    QPainterPath p;
    // Starts at the bottom tip, s * 0.95 below the centre. Two curves climb the left lobe to the
    // notch at s * 0.5 above the centre, and two mirrored curves come back down the right, so the
    // shape is symmetric about c.x.
    p.moveTo(c.x(), c.y() + s * 0.95);
    p.cubicTo(c.x() - s * 0.35, c.y() + s * 0.6, c.x() - s * 1.05, c.y() + s * 0.15,
              c.x() - s * 0.98, c.y() - s * 0.35);
    p.cubicTo(c.x() - s * 0.92, c.y() - s * 0.85, c.x() - s * 0.25, c.y() - s * 1.0, c.x(),
              c.y() - s * 0.5);
    p.cubicTo(c.x() + s * 0.25, c.y() - s * 1.0, c.x() + s * 0.92, c.y() - s * 0.85,
              c.x() + s * 0.98, c.y() - s * 0.35);
    p.cubicTo(c.x() + s * 1.05, c.y() + s * 0.15, c.x() + s * 0.35, c.y() + s * 0.6, c.x(),
              c.y() + s * 0.95);
    p.closeSubpath();
    return p;
}

QPainterPath starPath(const QPointF& c, double outer, double inner, int points, double rotation) {
    QPainterPath p;
    for (int i = 0; i < points * 2; ++i) {
        // Vertices alternate between the outer and inner radius every pi / points radians. They
        // start at rotation - pi / 2, which points straight up in y-down image coordinates when
        // rotation is 0. Five points give ten vertices 36 degrees apart.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    p.closeSubpath();
    return p;
}

QImage scaledSmooth(const QImage& image, int width, int height) {
    // Box-filter average over the source area of each target pixel.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    // Source pixels per target pixel. Scaling 100 down to 40 gives 2.5, so target x = 1 covers
    // source 2.5 to 5.0.
    const double sx = double(src.width()) / width, sy = double(src.height()) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double a = 0, r = 0, g = 0, b = 0, total = 0;
            for (int yy = int(y0); yy < std::min(int(std::ceil(y1)), src.height()); ++yy) {
                const double wy = std::min(y1, yy + 1.0) - std::max(y0, double(yy));
                const auto* sl = reinterpret_cast<const QRgb*>(src.constScanLine(yy));
                for (int xx = int(x0); xx < std::min(int(std::ceil(x1)), src.width()); ++xx) {
                    // The weight is the overlap area of the source pixel with the target's
                    // footprint. In the example above, source columns 2, 3 and 4 get x-weights
                    // 0.5, 1 and 1.
                    const double wgt = wy * (std::min(x1, xx + 1.0) - std::max(x0, double(xx)));
                    const QRgb p = sl[xx];
                    a += qAlpha(p) * wgt;
                    r += qRed(p) * wgt;
                    g += qGreen(p) * wgt;
                    b += qBlue(p) * wgt;
                    total += wgt;
                }
            }
            // Dividing by the summed weight turns the weighted sums into an average. Partial edge
            // pixels count only by their share.
            auto c = [&](double v) { return int(std::lround(std::clamp(v / total, 0.0, 255.0))); };
            line[x] = qRgba(c(r), c(g), c(b), c(a));
        }
    }
    // An opaque source comes back in RGB32, the format the shipped bitmaps use.
    return image.hasAlphaChannel() ? out : out.convertToFormat(QImage::Format_RGB32);
}

} // namespace assetgen
