/*
 * Resamples a 32-bit image to a new size by one of two routes chosen per call. When neither axis
 * shrinks, Enlarge runs integer bilinear: each source row is spread across once into 256ths, and
 * each destination row blends the two spread rows around it. Otherwise a float path uses the
 * MakeFilter weights for a vertical weighted sum into a row buffer, then a horizontal pass. Rows
 * are split among ParallelFor workers, each with its own buffers; an allocation failure in any
 * worker or a cancel request frees the output and returns null. FitImageSize, ResizeImage and the
 * percent helpers work out sizes and pass them to Resample.
 */
#include "outside/pixwerk/Resample.h"
#include "outside/pixwerk/Parallel.h"

#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixwerk {

namespace {

// For every destination index, the run of source indexes it reads and their weights (sum 1).
struct Filter {
    // Both branches of MakeFilter set this: ceil(scale) + 1 for area averaging, so that a window
    // starting part-way into a pixel still fits, and 2 for bilinear.
    int taps = 0; // weights per destination index (padded with zeros)
    // Per destination index, the lowest source index read; later taps read first + k.
    std::vector<int> first;
    std::vector<float> weights; // taps per destination index
    // Bilinear filters only: the share of the second source pixel in 256ths.
    std::vector<std::uint16_t> share;
};

// The fixed-point unit of the bilinear shares: a share t weights the second pixel by t/256 and the
// first by (256 - t)/256.
constexpr int kShareOne = 256;

// The picture spans source pixels [origin, origin + extent).
Filter MakeFilter(int source, int target, double origin, double extent) {
    Filter f;
    // Every destination index gets an entry in first in both branches, so first.size() is the
    // target size that SpreadRow reads back.
    f.first.resize(target);
    // A window with no width falls back to the whole source axis.
    if (extent <= 0) {
        origin = 0;
        extent = source;
    }
    // Area averaging only when the picture shrinks along this axis; equal or larger targets take
    // the bilinear branch, which is also the only branch that fills share.
    if (target < extent) {
        // Area averaging: each destination pixel covers `scale` source pixels.
        const double scale = extent / target;
        // Example: source 10, target 4 gives scale 2.5 and 4 taps. Destination 1 covers [2.5, 5):
        // i0 = 2, with overlaps 0.5, 1, 1, 0, so the weights are 0.2, 0.4, 0.4 and 0 after
        // dividing by 2.5.
        f.taps = int(std::ceil(scale)) + 1;
        f.weights.assign(std::size_t(target) * f.taps, 0.0f);
        for (int j = 0; j < target; ++j) {
            // Both ends are clamped to the source, and hi is never below lo, so a window reaching
            // past the edges never yields negative overlaps.
            const double lo = std::clamp(origin + j * scale, 0.0, double(source));
            const double hi = std::clamp(origin + (j + 1) * scale, lo, double(source));
            // With lo == source, floor would point one past the end; the min keeps i0 on the last
            // pixel.
            const int i0 = std::min(int(std::floor(lo)), source - 1);
            f.first[j] = i0;
            float total = 0;
            // Taps that would run past the source edge are left at zero weight.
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
            // Normalising makes the weights sum to 1 even when the window is clipped at an edge.
            for (int k = 0; k < f.taps; ++k)
                f.weights[std::size_t(j) * f.taps + k] /= total;
        }
    } else {
        // Bilinear between the two nearest source centres.
        f.taps = 2;
        f.weights.assign(std::size_t(target) * 2, 0.0f);
        f.share.resize(target);
        const double scale = extent / target;
        for (int j = 0; j < target; ++j) {
            // The centre of destination pixel j, mapped into source coordinates with pixel centres
            // at integers. Example: source 4, target 8 gives scale 0.5; j = 3 yields c = 1.25, so
            // i0 = 1 with t = 0.25 and a share of 64.
            double c = origin + (j + 0.5) * scale - 0.5;
            // Clamping makes the outermost destination pixels copy the edge pixels rather than
            // blend with something outside the source.
            c = std::clamp(c, 0.0, double(source - 1));
            int i0 = std::min(int(c), source - 1);
            double t = c - i0;
            // On the last source pixel there is no second one, so t becomes 0 and the whole weight
            // stays on i0.
            if (i0 + 1 >= source) {
                i0 = source - 1;
                t = 0;
            }
            f.first[j] = i0;
            f.weights[std::size_t(j) * 2] = float(1.0 - t);
            f.weights[std::size_t(j) * 2 + 1] = float(t);
            // t in 256ths, rounded; values of 255.5 or more round to 256 and are handled just
            // below.
            int share = int(std::lround(t * kShareOne));
            if (share == kShareOne) { // t rounds up to the next pixel (which exists: t > 0)
                f.first[j] = i0 + 1;
                share = 0;
            }
            f.share[j] = std::uint16_t(share);
        }
    }
    return f;
}

// Rounds half up and saturates to 0..255; small negatives from float error truncate to 0.
inline std::uint8_t ToByte(float v) {
    const int i = int(v + 0.5f);
    return std::uint8_t(i < 0 ? 0 : i > 255 ? 255 : i);
}

// One source row resampled across, each channel times 256 (alpha as 255 so that it stays 255).
void SpreadRow(const std::uint8_t* src, int sourceWidth, const Filter& fx, std::uint16_t* out) {
    // The destination width, taken from the filter rather than passed in.
    const int width = int(fx.first.size());
    int x = 0;
#if defined(__SSE2__)
    // Both pixels of a pair in one load, four channels of each in 16-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    // Keeps lanes 0-2 (B, G, R) of the sum and clears lane 3, which alpha replaces.
    const __m128i keep = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1);
    // 255 * 256 in lane 3, so that Enlarge's final >> 16 gives alpha 255.
    const __m128i alpha = _mm_set_epi16(0, 0, 0, 0, short(255 * kShareOne), 0, 0, 0);
    // The vector loop needs both pixels of the pair inside the row, since it loads 8 bytes; any
    // other index drops to the scalar loop.
    for (; x < width && fx.first[x] + 1 < sourceWidth; ++x) {
        const unsigned t = fx.share[x], u = kShareOne - t;
        // Lanes 0-3 hold the first pixel's channels, lanes 4-7 the second's, widened to 16 bits.
        const __m128i pair = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + 4 * fx.first[x])), zero);
        const __m128i weights =
            _mm_unpacklo_epi64(_mm_set1_epi16(short(u)), _mm_set1_epi16(short(t)));
        // Each product is at most 255 * 256 = 65280, so the 16-bit multiply does not lose bits.
        const __m128i products = _mm_mullo_epi16(pair, weights);
        // Adds the second pixel's weighted channels (upper half shifted down) to the first's, so
        // lanes 0-3 hold a*u + b*t.
        const __m128i sum = _mm_add_epi16(products, _mm_srli_si128(products, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * x),
                         _mm_or_si128(_mm_and_si128(sum, keep), alpha));
    }
#endif
    // Scalar tail; it also handles every pixel when SSE2 is unavailable.
    for (; x < width; ++x) {
        const int i = fx.first[x];
        // When first is the last pixel the share is 0, so reading the same pixel twice changes
        // nothing.
        const int next = std::min(i + 1, sourceWidth - 1);
        const unsigned t = fx.share[x], u = kShareOne - t;
        const std::uint8_t* a = src + 4 * i;
        const std::uint8_t* b = src + 4 * next;
        out[4 * x] = std::uint16_t(a[0] * u + b[0] * t);
        out[4 * x + 1] = std::uint16_t(a[1] * u + b[1] * t);
        out[4 * x + 2] = std::uint16_t(a[2] * u + b[2] * t);
        out[4 * x + 3] = 255 * kShareOne;
    }
}

// Where both sides grow: bilinear in integers. Each source row is spread across once (and kept
// while the destination rows between it and the next need it); a destination row blends the
// two spread rows above and below it, a loop over plain arrays the compiler vectorises.
bool Enlarge(const BitmapInfoHeader* source, ImageHandle out, const Filter& fx, const Filter& fy,
             const std::atomic<bool>* cancel) {
    // Only the bilinear parts of fx and fy are used here, the shares and firsts.
    const int sw = Width(source), width = Width(out), height = Height(out);
    std::atomic<bool> failed{false};
    ParallelFor(height, std::int64_t(width) * 3, [&](int begin, int end) {
        const std::size_t n = std::size_t(width) * 4;
        // Two spread-row slots per worker. Within a run of rows sy only grows, so the row still
        // needed is usually in a slot already.
        std::vector<std::uint16_t> spread[2];
        // The source row held by each slot; -1 marks a slot not yet filled.
        int held[2] = {-1, -1};
        try {
            spread[0].resize(n);
            spread[1].resize(n);
        } catch (...) {
            failed = true;
            return;
        }
        // The spread row of source row sy, made in the slot not holding `keep`.
        auto rowOf = [&](int sy, int keep) -> const std::uint16_t* {
            for (int k = 0; k < 2; ++k)
                if (held[k] == sy)
                    return spread[k].data();
            // Overwrites the slot that does not hold keep, so the row paired with this one in the
            // current blend stays valid.
            const int k = held[0] == keep ? 1 : 0;
            SpreadRow(reinterpret_cast<const std::uint8_t*>(Row(source, sy)), sw, fx,
                      spread[k].data());
            held[k] = sy;
            return spread[k].data();
        };
        for (int y = begin; y < end; ++y) {
            if (failed.load(std::memory_order_relaxed) || Cancelled(cancel)) {
                failed = true;
                return;
            }
            // sy is the upper source row and t the share of the row below it.
            const int sy = fy.first[y];
            const std::uint32_t t = fy.share[y], u = kShareOne - t;
            const std::uint16_t* a = rowOf(sy, sy + 1);
            // With a zero share the lower row is not read at all, so at the last source row sy + 1
            // is never spread.
            const std::uint16_t* b = t ? rowOf(sy + 1, sy) : a;
            auto* dst = reinterpret_cast<std::uint8_t*>(Row(out, y));
            // a and b hold channel * 256; times u + t = 256 that is channel * 65536, and adding
            // 32768 before >> 16 rounds to the nearest byte. Alpha comes out as 255.
            for (std::size_t i = 0; i < n; ++i)
                dst[i] = std::uint8_t((a[i] * u + b[i] * t + 32768u) >> 16);
        }
    });
    return !failed;
}

} // namespace

// On null the output block has already been freed, whether the failure came from filter
// allocation, a worker or cancellation.
ImageHandle Resample(const BitmapInfoHeader* source, int width, int height,
                     const std::atomic<bool>* cancel, SourceWindow window) {
    const int sw = Width(source), sh = Height(source);
    ImageHandle out = AllocateImage(width, height);
    if (!out)
        return nullptr;
    // The untouched-copy shortcut below applies only when neither window side is given.
    const bool whole = window.width <= 0 && window.height <= 0;
    // Same size and whole source: a straight copy of all sw * sh pixels.
    if (width == sw && height == sh && whole) {
        std::memcpy(Row(out, 0), Row(source, 0), std::size_t(sw) * sh * 4);
        return out;
    }
    Filter fx, fy;
    try {
        // MakeFilter allocates its vectors, so memory failure arrives as an exception and is
        // turned into a null result.
        fx = MakeFilter(sw, width, window.x, window.width);
        fy = MakeFilter(sh, height, window.y, window.height);
    } catch (...) {
        FreeImage(out);
        return nullptr;
    }
    // share is filled only by the bilinear branch, so this takes the integer path only when
    // neither axis shrinks.
    if (!fx.share.empty() && !fy.share.empty()) {
        if (!Enlarge(source, out, fx, fy, cancel)) {
            FreeImage(out);
            return nullptr;
        }
        return out;
    }
    std::atomic<bool> failed{false};
    // The work per destination row: sw * fy.taps products in the vertical pass plus width *
    // fx.taps in the horizontal one.
    const std::int64_t workPerRow = std::int64_t(sw) * fy.taps + std::int64_t(width) * fx.taps;
    ParallelFor(height, workPerRow, [&](int begin, int end) {
        // One row of the vertical pass, four floats (B, G, R, X) per source pixel, so that the
        // loops run over plain contiguous arrays.
        std::vector<float> column;
        try {
            // The buffer belongs to one ParallelFor call, so workers never share it.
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
            // The fy.taps vertical weights of destination row y.
            const float* wy = &fy.weights[std::size_t(y) * fy.taps];
            bool first = true;
            for (int k = 0; k < fy.taps; ++k) {
                const float w = wy[k];
                const int sy = fy.first[y] + k;
                // Zero-weight padding taps and rows past the bottom edge are skipped, so the loop
                // reads only existing rows.
                if (w == 0.0f || sy >= sh)
                    continue;
                const auto* src = reinterpret_cast<const std::uint8_t*>(Row(source, sy));
                // The first contributing row assigns and later rows add, which saves a separate
                // clearing pass.
                if (first) {
                    for (std::size_t i = 0; i < n4; ++i)
                        col[i] = w * float(src[i]);
                    first = false;
                } else {
                    for (std::size_t i = 0; i < n4; ++i)
                        col[i] += w * float(src[i]);
                }
            }
            // No row contributed, so the column is cleared rather than left holding the previous
            // row's sums.
            if (first)
                std::fill(column.begin(), column.end(), 0.0f);
            // Horizontal pass.
            auto* dst = reinterpret_cast<std::uint8_t*>(Row(out, y));
            for (int x = 0; x < width; ++x) {
                const float* wx = &fx.weights[std::size_t(x) * fx.taps];
                // Start of the source columns under destination x, four floats per pixel.
                const float* c = col + std::size_t(fx.first[x]) * 4;
                // Taps are cut off at the right edge of the column buffer, whose zero-weight
                // padding could otherwise read past its end.
                const int n = std::min(fx.taps, sw - fx.first[x]);
                float acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < n; ++k)
                    for (int ch = 0; ch < 4; ++ch)
                        acc[ch] += wx[k] * c[4 * k + ch];
                dst[4 * x] = ToByte(acc[0]);
                dst[4 * x + 1] = ToByte(acc[1]);
                dst[4 * x + 2] = ToByte(acc[2]);
                // Alpha is set opaque whatever the fourth source byte was.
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

// Shrinks to fit inside bound while keeping the aspect ratio, and never enlarges. Example:
// 4000x3000 in 800x800 gives rx = 5 and ry = 3.75, so the width is bound and the height is 3000 /
// 5 = 600. Sizes that are not positive come back unchanged.
QSize FitImageSize(QSize image, QSize bound) {
    if (image.width() <= 0 || image.height() <= 0 || bound.width() <= 0 || bound.height() <= 0)
        return image;
    // Already fits: returned as is.
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    // The axis with the larger ratio is the one that limits; the other side is rounded and kept at
    // least 1.
    const double rx = double(image.width()) / bound.width();
    const double ry = double(image.height()) / bound.height();
    if (rx > ry)
        return QSize(bound.width(), std::max(1, int(std::lround(image.height() / rx))));
    return QSize(std::max(1, int(std::lround(image.width() / ry))), bound.height());
}

// On success *image is replaced through Replace; on any failure it is left unchanged.
bool ResizeImage(ImageHandle* image, int width, int height, const std::atomic<bool>* cancel) {
    if (!image || !IsValidImage(*image) || !SizeAllowed(width, height))
        return false;
    // Same size: nothing to do, and no new block is made.
    if (width == Width(*image) && height == Height(*image))
        return true;
    ImageHandle out = Resample(*image, width, height, cancel);
    if (!out)
        return false;
    Replace(image, out);
    return true;
}

namespace {

// Example: 250x100 at 33 percent gives 82.5 and 33, which lround makes 83x33. Percent must be in
// 1..10000, each side is at least 1, and the result must pass SizeAllowed.
bool ScaledSize(const BitmapInfoHeader* image, int percent, int* width, int* height) {
    if (!IsValidImage(const_cast<ImageHandle>(image)) || percent <= 0 || percent > 10000)
        return false;
    *width = std::max(1, int(std::lround(Width(image) * (percent / 100.0))));
    *height = std::max(1, int(std::lround(Height(image) * (percent / 100.0))));
    return SizeAllowed(*width, *height);
}

} // namespace

// Null on a bad percent or a refused size as well as when Resample fails.
ImageHandle pixwerk::ScaledCopy(const BitmapInfoHeader* source, int percent) {
    int w = 0, h = 0;
    return ScaledSize(source, percent, &w, &h) ? Resample(source, w, h) : nullptr;
}

// Scales by percent in place through ResizeImage, which leaves the image untouched when the size
// comes out unchanged.
bool ScaleImage(ImageHandle* image, int percent) {
    int w = 0, h = 0;
    if (!image || !ScaledSize(*image, percent, &w, &h))
        return false;
    return ResizeImage(image, w, h);
}
