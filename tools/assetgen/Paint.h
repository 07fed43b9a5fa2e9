#pragma once
// Colour arithmetic and small drawing helpers shared by every generator.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <vector>

namespace assetgen {

// A colour with real components on the 0..255 scale, for shading maths.
struct Rgb {
    double r = 0, g = 0, b = 0;
    constexpr Rgb() = default;
    constexpr Rgb(double red, double green, double blue) : r(red), g(green), b(blue) {}
    Rgb operator+(const Rgb& o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(const Rgb& o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(double f) const { return {r * f, g * f, b * f}; }
    Rgb operator*(const Rgb& o) const { return {r * o.r / 255, g * o.g / 255, b * o.b / 255}; }
    QRgb toQRgb() const;
    QColor toColor(int alpha = 255) const;
    static Rgb of(QColor c) { return {double(c.red()), double(c.green()), double(c.blue())}; }
    static Rgb ofRgb(QRgb c) { return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; }
};

inline Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return a + (b - a) * t;
}
// Towards white by t (0..1), or towards black for negative t.
inline Rgb lighten(const Rgb& c, double t) {
    return t >= 0 ? mix(c, Rgb(255, 255, 255), t) : mix(c, Rgb(0, 0, 0), -t);
}
inline double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
inline double smooth(double e0, double e1, double x) {
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Colour ramp through evenly spaced stops.
Rgb ramp(std::initializer_list<Rgb> stops, double t);

// An opaque RGB32 image (the format every shipped bitmap is made in).
QImage makeImage(int width, int height, const Rgb& fill = Rgb(255, 255, 255));
QImage makeArgb(int width, int height);

// Fills every pixel from a pure function of its position; rows run on several threads.
void fillPixels(QImage& image, const std::function<Rgb(int x, int y)>& colorAt);

// Pure black is the transparent key of the image lists that show covers, backgrounds and
// layout pictures; such pictures must never contain it.
void liftPureBlack(QImage& image);

// Adds fine per-pixel grain of the given amplitude (0..255 units).
void addGrain(QImage& image, double amplitude, std::uint32_t seed);

QPainterPath roundedRect(const QRectF& r, double radius);
QPainterPath heartPath(const QPointF& centre, double size);
QPainterPath starPath(const QPointF& centre, double outer, double inner, int points,
                      double rotation = 0);

// Runs f(0) .. f(n - 1) on several threads and returns the results in index order.
template <typename F> auto parallelMap(int n, F f) -> std::vector<decltype(f(0))> {
    std::vector<std::future<decltype(f(0))>> jobs;
    for (int i = 0; i < n; ++i)
        jobs.push_back(std::async(std::launch::async, f, i));
    std::vector<decltype(f(0))> out;
    for (auto& j : jobs)
        out.push_back(j.get());
    return out;
}

// Scaled copy with area averaging (good down-scaling).
QImage scaledSmooth(const QImage& image, int width, int height);

} // namespace assetgen
