/*
 * Builds test pictures in code through the image library and measures how far two pictures differ.
 * Every picture is treated as rows of width × 4 bytes with no padding, written as 32-bit
 * 0xAARRGGBB words. CompareRgb therefore reads byte 2 of each pixel as red and byte 0 as blue,
 * which is the little-endian layout of those words. RunTool runs an outside program, such as
 * ImageMagick, and hands back its standard output for comparison.
 */
#include "tests/pixwerk/Fixtures.h"

#include <QFile>
#include <QProcess>
#include <cmath>
#include <cstdlib>

namespace pixtest {

ImagePtr MakePhoto(int width, int height, std::uint32_t seed) {
    ImagePtr image(CreateImage(width, height, 0));
    // The seed is mixed into a start state, and every pixel then advances it as a linear
    // congruential generator, so the same seed always gives the same picture.
    std::uint32_t state = seed * 2654435761u + 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(ImagePixels(image.get()) + y * width * 4);
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top 8 bits taken modulo 9, minus 4, give noise from -4 to +4.
            const int noise = int((state >> 24) % 9) - 4;
            const double fx = double(x) / width, fy = double(y) / height;
            int r = int(40 + 180 * fx + 20 * std::sin(fy * 9));
            int g = int(60 + 150 * fy + 30 * std::cos(fx * 7));
            int b = int(200 - 120 * fx * fy);
            // 16 × 16 tiles whose tile coordinates sum to a multiple of 5 get a changed red and
            // green, which gives sharp colour edges.
            if ((x / 16 + y / 16) % 5 == 0) { // a few hard-edged tiles
                r = 250 - r / 4;
                g = g / 3;
            }
            // Gradient, tile change and noise can push a channel outside 0 to 255, so each channel
            // is clamped.
            auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
            row[x] = 0xFF000000u | (std::uint32_t(clamp(r + noise)) << 16) |
                     (std::uint32_t(clamp(g + noise)) << 8) | std::uint32_t(clamp(b + noise));
        }
    }
    return image;
}

ImagePtr MakeFewColours(int width, int height) {
    ImagePtr image(CreateImage(width, height, 0));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(ImagePixels(image.get()) + y * width * 4);
        for (int x = 0; x < width; ++x) {
            // k repeats in blocks 3 pixels wide and 2 tall and stays in 0 to 199. Blue is 255 - k,
            // so each k gives a distinct colour; for example x = 4, y = 3 gives k = 1 + 7 = 8.
            const int k = (x / 3 + 7 * (y / 2)) % 200;
            row[x] = 0xFF000000u | (std::uint32_t(k * 37 % 256) << 16) |
                     (std::uint32_t(k * 11 % 256) << 8) | std::uint32_t(255 - k);
        }
    }
    return image;
}

// rgb must hold width × height values, row by row; alpha is forced opaque.
ImagePtr MakeFromRows(int width, int height, const std::uint32_t* rgb) {
    ImagePtr image(CreateImage(width, height, 0));
    auto* px = reinterpret_cast<std::uint32_t*>(ImagePixels(image.get()));
    for (int i = 0; i < width * height; ++i)
        px[i] = 0xFF000000u | rgb[i];
    return image;
}

std::uint32_t PixelAt(ImageHandle image, int x, int y) {
    const auto* px = reinterpret_cast<const std::uint32_t*>(ImagePixels(image));
    // x and y must lie inside the image; the mask drops alpha.
    return px[std::size_t(y) * GetImageWidth(image) + x] & 0xFFFFFF;
}

Difference Compare(ImageHandle a, ImageHandle b) {
    Difference d;
    // Different sizes or a zero width give sameSize false, with maxAbs and meanAbs left at 0.
    d.sameSize = GetImageWidth(a) == GetImageWidth(b) && GetImageHeight(a) == GetImageHeight(b) &&
                 GetImageWidth(a) > 0;
    if (!d.sameSize)
        return d;
    const std::size_t n = std::size_t(GetImageWidth(a)) * GetImageHeight(a) * 4;
    const std::uint8_t* pa = ImagePixels(a);
    const std::uint8_t* pb = ImagePixels(b);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Byte 3 of each pixel is alpha and is skipped.
        if (i % 4 == 3)
            continue;
        const int diff = std::abs(int(pa[i]) - int(pb[i]));
        d.maxAbs = std::max(d.maxAbs, diff);
        sum += diff;
    }
    // Averages over the colour bytes only, three quarters of n; a 2 × 1 picture has n = 8 and 6
    // colour bytes.
    d.meanAbs = sum / (double(n) * 3 / 4);
    return d;
}

Difference CompareRgb(ImageHandle a, const QByteArray& rgb) {
    Difference d;
    const std::size_t pixels = std::size_t(GetImageWidth(a)) * GetImageHeight(a);
    // ImageMagick's rgb:- output has 3 bytes per pixel, so a matching size is exactly pixels × 3.
    d.sameSize = pixels > 0 && std::size_t(rgb.size()) == pixels * 3;
    if (!d.sameSize)
        return d;
    const std::uint8_t* pa = ImagePixels(a);
    const auto* pb = reinterpret_cast<const std::uint8_t*>(rgb.constData());
    double sum = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        // Stored bytes come in B, G, R, A order and the triples in R, G, B order, so red is byte 2
        // against byte 0, and blue is byte 0 against byte 2.
        const int diffs[3] = {std::abs(pa[4 * i + 2] - pb[3 * i]),
                              std::abs(pa[4 * i + 1] - pb[3 * i + 1]),
                              std::abs(pa[4 * i] - pb[3 * i + 2])};
        for (int diff : diffs) {
            d.maxAbs = std::max(d.maxAbs, diff);
            sum += diff;
        }
    }
    d.meanAbs = sum / (double(pixels) * 3);
    return d;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray RunTool(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess p;
    p.start(program, arguments);
    // Waits up to 60 seconds. A program that fails to start or runs too long leaves finished
    // false, and ok only holds for a normal exit with code 0.
    const bool finished = p.waitForFinished(60000);
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return *ok ? p.readAllStandardOutput() : QByteArray();
}

} // namespace pixtest
