#include "outside/pixwerk/Resample.h"
#include "outside/pixwerk/Parallel.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace pixwerk {

namespace {

// For every destination index, the run of source indexes it reads and their weights (sum 1).
struct Filter {
    int taps = 0; // weights per destination index (padded with zeros)
    std::vector<int> first;
    std::vector<float> weights; // taps per destination index
};

// The picture spans source pixels [origin, origin + extent).
Filter MakeFilter(int source, int target, double origin, double extent) {
    Filter f;
    f.first.resize(target);
    if (extent <= 0) {
        origin = 0;
        extent = source;
    }
    if (target < extent) {
        // Area averaging: each destination pixel covers `scale` source pixels.
        const double scale = extent / target;
        f.taps = int(std::ceil(scale)) + 1;
        f.weights.assign(std::size_t(target) * f.taps, 0.0f);
        for (int j = 0; j < target; ++j) {
            const double lo = std::clamp(origin + j * scale, 0.0, double(source));
            const double hi = std::clamp(origin + (j + 1) * scale, lo, double(source));
            const int i0 = std::min(int(std::floor(lo)), source - 1);
            f.first[j] = i0;
            float total = 0;
            for (int k = 0; k < f.taps && i0 + k < source; ++k) {
                const double a = std::max(lo, double(i0 + k)), b = std::min(hi, double(i0 + k + 1));
                if (b > a) {
                    f.weights[std::size_t(j) * f.taps + k] = float(b - a);
                    total += float(b - a);
                }
            }
            if (total <= 0) { // only when the window lies outside: take the nearest pixel
                f.weights[std::size_t(j) * f.taps] = 1;
                total = 1;
            }
            for (int k = 0; k < f.taps; ++k)
                f.weights[std::size_t(j) * f.taps + k] /= total;
        }
    } else {
        // Bilinear between the two nearest source centres.
        f.taps = 2;
        f.weights.assign(std::size_t(target) * 2, 0.0f);
        const double scale = extent / target;
        for (int j = 0; j < target; ++j) {
            double c = origin + (j + 0.5) * scale - 0.5;
            c = std::clamp(c, 0.0, double(source - 1));
            int i0 = std::min(int(c), source - 1);
            double t = c - i0;
            if (i0 + 1 >= source) {
                i0 = source - 1;
                t = 0;
            }
            f.first[j] = i0;
            f.weights[std::size_t(j) * 2] = float(1.0 - t);
            f.weights[std::size_t(j) * 2 + 1] = float(t);
        }
    }
    return f;
}

inline std::uint8_t ToByte(float v) {
    const int i = int(v + 0.5f);
    return std::uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

} // namespace

ImageHandle Resample(const BitmapInfoHeader* source, int width, int height,
                     const std::atomic<bool>* cancel, SourceWindow window) {
    const int sw = Width(source), sh = Height(source);
    ImageHandle out = AllocateImage(width, height);
    if (!out)
        return nullptr;
    const bool whole = window.width <= 0 && window.height <= 0;
    if (width == sw && height == sh && whole) {
        std::memcpy(Row(out, 0), Row(source, 0), std::size_t(sw) * sh * 4);
        return out;
    }
    Filter fx, fy;
    try {
        fx = MakeFilter(sw, width, window.x, window.width);
        fy = MakeFilter(sh, height, window.y, window.height);
    } catch (...) {
        FreeImage(out);
        return nullptr;
    }
    std::atomic<bool> failed{false};
    const std::int64_t workPerRow = std::int64_t(sw) * fy.taps + std::int64_t(width) * fx.taps;
    ParallelFor(height, workPerRow, [&](int begin, int end) {
        // One row of the vertical pass, four floats (B, G, R, X) per source pixel, so that the
        // loops run over plain contiguous arrays.
        std::vector<float> column;
        try {
            column.resize(std::size_t(sw) * 4);
        } catch (...) {
            failed = true;
            return;
        }
        const std::size_t n4 = std::size_t(sw) * 4;
        for (int y = begin; y < end; ++y) {
            if (failed.load(std::memory_order_relaxed) || Cancelled(cancel)) {
                failed = true;
                return;
            }
            // Vertical pass: weighted sum of the source rows under this destination row.
            float* col = column.data();
            const float* wy = &fy.weights[std::size_t(y) * fy.taps];
            bool first = true;
            for (int k = 0; k < fy.taps; ++k) {
                const float w = wy[k];
                const int sy = fy.first[y] + k;
                if (w == 0.0f || sy >= sh)
                    continue;
                const auto* src = reinterpret_cast<const std::uint8_t*>(Row(source, sy));
                if (first) {
                    for (std::size_t i = 0; i < n4; ++i)
                        col[i] = w * float(src[i]);
                    first = false;
                } else {
                    for (std::size_t i = 0; i < n4; ++i)
                        col[i] += w * float(src[i]);
                }
            }
            if (first)
                std::fill(column.begin(), column.end(), 0.0f);
            // Horizontal pass.
            auto* dst = reinterpret_cast<std::uint8_t*>(Row(out, y));
            for (int x = 0; x < width; ++x) {
                const float* wx = &fx.weights[std::size_t(x) * fx.taps];
                const float* c = col + std::size_t(fx.first[x]) * 4;
                const int n = std::min(fx.taps, sw - fx.first[x]);
                float acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < n; ++k)
                    for (int ch = 0; ch < 4; ++ch)
                        acc[ch] += wx[k] * c[4 * k + ch];
                dst[4 * x] = ToByte(acc[0]);
                dst[4 * x + 1] = ToByte(acc[1]);
                dst[4 * x + 2] = ToByte(acc[2]);
                dst[4 * x + 3] = 255;
            }
        }
    });
    if (failed) {
        FreeImage(out);
        return nullptr;
    }
    return out;
}

} // namespace pixwerk

using namespace pixwerk;

QSize FitImageSize(QSize image, QSize bound) {
    if (image.width() <= 0 || image.height() <= 0 || bound.width() <= 0 || bound.height() <= 0)
        return image;
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    const double rx = double(image.width()) / bound.width();
    const double ry = double(image.height()) / bound.height();
    if (rx > ry)
        return QSize(bound.width(), std::max(1, int(std::lround(image.height() / rx))));
    return QSize(std::max(1, int(std::lround(image.width() / ry))), bound.height());
}

bool ResizeImage(ImageHandle* image, int width, int height, const std::atomic<bool>* cancel) {
    if (!image || !IsValidImage(*image) || !SizeAllowed(width, height))
        return false;
    if (width == Width(*image) && height == Height(*image))
        return true;
    ImageHandle out = Resample(*image, width, height, cancel);
    if (!out)
        return false;
    Replace(image, out);
    return true;
}

bool ScaleImage(ImageHandle* image, int percent) {
    if (!image || !IsValidImage(*image) || percent <= 0 || percent > 10000)
        return false;
    const int w = std::max(1, int(std::lround(Width(*image) * (percent / 100.0))));
    const int h = std::max(1, int(std::lround(Height(*image) * (percent / 100.0))));
    return ResizeImage(image, w, h);
}
