// Pixel transforms on blocks: turns, mirrors, tone curves and regions.
#include "outside/pixwerk/Codecs.h"
#include "outside/pixwerk/ImageBlock.h"
#include "outside/pixwerk/Parallel.h"
#include "outside/pixwerk/Resample.h"
#include "outside/pixwerk/Transforms.h"

#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixwerk {

namespace {

// Reverses each row in place, turning the image left to right.
void MirrorRows(ImageHandle image) {
    const int w = Width(image);
    ParallelFor(Height(image), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::reverse(Row(image, y), Row(image, y) + w);
    });
}

// Swaps row y with row h - 1 - y for the top half; with an odd height the middle row stays where
// it is.
void FlipRows(ImageHandle image) {
    const int w = Width(image), h = Height(image);
    // h / 2 swaps per image; ParallelFor hands them out in chunks, and no two of them touch the
    // same row.
    ParallelFor(h / 2, w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::swap_ranges(Row(image, y), Row(image, y) + w, Row(image, h - 1 - y));
    });
}

// A new image with rows and columns exchanged, in cache-sized tiles.
ImageHandle Transpose(const BitmapInfoHeader* image) {
    // Source column x becomes destination row x, so the new block is h wide and w high.
    const int w = Width(image), h = Height(image);
    ImageHandle out = AllocateImage(h, w);
    if (!out)
        return nullptr;
    // Each band covers 64 source columns and is walked in 64-row tiles, so the destination rows
    // being written stay few while source rows are read across.
    constexpr int kTile = 64;
    const int bands = (w + kTile - 1) / kTile;
    // One work item per band of columns, each costing about kTile * h pixel copies.
    ParallelFor(bands, std::int64_t(kTile) * h, [&](int begin, int end) {
        for (int band = begin; band < end; ++band) {
            const int x0 = band * kTile, x1 = std::min(w, x0 + kTile);
            for (int y0 = 0; y0 < h; y0 += kTile) {
                const int y1 = std::min(h, y0 + kTile);
                for (int x = x0; x < x1; ++x) {
                    std::uint32_t* dst = Row(out, x);
                    for (int y = y0; y < y1; ++y)
                        dst[y] = Row(image, y)[x];
                }
            }
        }
    });
    return out;
}

using Curve = std::array<std::uint8_t, 256>;

// target may be source itself.
void ApplyCurve(const BitmapInfoHeader* source, ImageHandle target, const Curve& curve) {
    // Maps channels 0-2 through the table and copies byte 3 unchanged.
    const int w = Width(source);
    ParallelFor(Height(source), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(Row(source, y));
            auto* q = reinterpret_cast<std::uint8_t*>(Row(target, y));
            // Each pixel is read before it is written at the same place, which is why target may
            // be source.
            for (int x = 0; x < w; ++x, p += 4, q += 4) {
                q[0] = curve[p[0]];
                q[1] = curve[p[1]];
                q[2] = curve[p[2]];
                q[3] = p[3];
            }
        }
    });
}

void ApplyCurve(ImageHandle image, const Curve& curve) {
    ApplyCurve(image, image, curve);
}

// Rounds to the nearest integer, halves away from zero, then clamps into 0..255.
std::uint8_t Clamp255(double v) {
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// Two 8-bit lanes (bits 0-7 and 16-23) blended at once, t in 256ths.
inline std::uint32_t Lerp2(std::uint32_t a, std::uint32_t b, std::uint32_t t) {
    // Keeps two channels whose 16-bit products cannot carry into each other: each lane is at most
    // 255 * 256 + 128, below 65536.
    const std::uint32_t la = a & 0x00FF00FFu, lb = b & 0x00FF00FFu;
    // Example: a = 0, b = 255, t = 128 gives (255 * 128 + 128) >> 8 = 128 in that lane.
    return ((la * (256 - t) + lb * t + 0x00800080u) >> 8) & 0x00FF00FFu;
}

// p00 p10 over p01 p11: across by tx first, then down by ty, each step rounded.
inline std::uint32_t Blend4(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01,
                            std::uint32_t p11, std::uint32_t tx, std::uint32_t ty) {
    // R and B, in bits 16-23 and 0-7, go through one pair of Lerp2 steps.
    const std::uint32_t rb = Lerp2(Lerp2(p00, p10, tx), Lerp2(p01, p11, tx), ty);
    // Shifting by 8 moves green into bits 0-7; alpha lands in bits 16-23 and is dropped by the
    // mask below.
    const std::uint32_t g = Lerp2(Lerp2(p00 >> 8, p10 >> 8, tx), Lerp2(p01 >> 8, p11 >> 8, tx), ty);
    // The result is always opaque, whatever the four alphas were.
    return 0xFF000000u | rb | ((g & 0xFF) << 8);
}

// The same blend of the pixel pairs at r0 and r1, four channels in 16-bit lanes at once.
inline std::uint32_t Blend4At(const std::uint32_t* r0, const std::uint32_t* r1, std::uint32_t tx,
                              std::uint32_t ty) {
#if defined(__SSE2__)
    // Reads r0[0], r0[1], r1[0] and r1[1], so both pairs must lie inside the image.
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
    const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1));
    // Interleaving the two 32-bit pairs puts the left column (p00, p01) in the low half and the
    // right column (p10, p11) in the high half.
    const __m128i pairs = _mm_unpacklo_epi32(top, bottom); // p00 p01 p10 p11
    // Widened to 16 bits: left holds p00 and p01, right holds p10 and p11.
    const __m128i left = _mm_unpacklo_epi8(pairs, zero), right = _mm_unpackhi_epi8(pairs, zero);
    // Horizontal blend in 256ths; products stay at most 65280 and the +128 still fits, so the
    // logical shift gives rounded bytes.
    const __m128i across = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(left, _mm_set1_epi16(short(256 - tx))),
                                    _mm_mullo_epi16(right, _mm_set1_epi16(short(tx)))),
                      round),
        8); // upper row in lanes 0-3, lower row in 4-7
    // Vertical blend of the upper-row lanes with the lower-row lanes, which are shifted down by 8
    // bytes.
    const __m128i down = _mm_srli_epi16(
        _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(across, _mm_set1_epi16(short(256 - ty))),
                          _mm_mullo_epi16(_mm_srli_si128(across, 8), _mm_set1_epi16(short(ty)))),
            round),
        8);
    // Packs to bytes and takes the low 32 bits, the one blended pixel; alpha is forced opaque as
    // in Blend4.
    return 0xFF000000u | std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(down, down)));
#else
    // Without SSE2 the scalar Blend4 does the same two-step rounded blend.
    return Blend4(r0[0], r0[1], r1[0], r1[1], tx, ty);
#endif
}

// Bilinear turn by an arbitrary angle onto a canvas that holds the whole picture.
ImageHandle RotateFree(const BitmapInfoHeader* image, double degrees, std::uint32_t fill) {
    // Turns about the image centre onto a canvas sized to the rotated bounding box, filling
    // uncovered pixels with fill. Pixels inside the source are bilinear, and pixels on its rim are
    // blended with fill.
    const int w = Width(image), h = Height(image);
    const double rad = degrees * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // Bounding box of the turned rectangle. Example: 100x50 at 30 degrees gives 86.6 + 25 = 111.6
    // and 50 + 43.3 = 93.3, hence a 112x94 canvas.
    const double ow = std::abs(w * c) + std::abs(h * s), oh = std::abs(w * s) + std::abs(h * c);
    // Subtracting 1e-6 stops a size that is a whole number apart from rounding error from growing
    // by one pixel.
    const std::int64_t outW = std::max<std::int64_t>(1, std::llround(std::ceil(ow - 1e-6)));
    const std::int64_t outH = std::max<std::int64_t>(1, std::llround(std::ceil(oh - 1e-6)));
    if (!SizeAllowed(outW, outH))
        return nullptr;
    ImageHandle out = AllocateImage(int(outW), int(outH));
    if (!out)
        return nullptr;
    // Canvas centre, and source centre with pixel centres at integers, so the two centres map onto
    // each other.
    const double cx = outW / 2.0, cy = outH / 2.0;
    // Source centre with pixel centres at integer coordinates: pixel 0's centre is at 0.
    const double sx0 = w / 2.0 - 0.5, sy0 = h / 2.0 - 0.5;
    // Turning counter-clockwise on screen (y down): a destination offset (dx, dy) reads the
    // source at (dx cos - dy sin, dx sin + dy cos). Positions step in 32.32 fixed point; the
    // blend weights are 8-bit.
    constexpr double kOne = 4294967296.0; // 2^32
    // The per-pixel source step along a destination row: (cos, sin) in 32.32 fixed point.
    const std::int64_t stepX = std::llround(c * kOne), stepY = std::llround(s * kOne);
    // A destination row reads along a slanted line through hundreds of source rows, each on
    // pages of its own; strips of columns keep what a run of rows reads in the caches.
    constexpr int kStrip = 256;
    // Rows are split among workers; each worker walks its rows strip by strip.
    ParallelFor(int(outH), outW * 4, [&](int begin, int end) {
        // For each strip of 256 columns, every row of the chunk is done before the next strip.
        for (int x0 = 0; x0 < int(outW); x0 += kStrip)
        for (int y = begin; y < end; ++y) {
            std::uint32_t* dst = Row(out, y);
            const double dy = y + 0.5 - cy;
            // The source position of the first pixel centre of the row, advanced to the start of
            // the strip by x0 steps.
            std::int64_t fx = std::llround(((0.5 - cx) * c - dy * s + sx0) * kOne) + x0 * stepX;
            std::int64_t fy = std::llround(((0.5 - cx) * s + dy * c + sy0) * kOne) + x0 * stepY;
            const int x1 = std::min(int(outW), x0 + kStrip);
            for (int x = x0; x < x1; ++x, fx += stepX, fy += stepY) {
                // The arithmetic shift gives the integer part, floored for negative positions too.
                const std::int64_t ix = fx >> 32, iy = fy >> 32; // floor
                // The top 8 fractional bits are the blend weights in 256ths.
                const std::uint32_t tx = std::uint32_t(fx >> 24) & 0xFF;
                const std::uint32_t ty = std::uint32_t(fy >> 24) & 0xFF;
                // All four neighbours inside: the fast blend, which reads r0 + 1 and the row
                // below.
                if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
                    const std::uint32_t* r0 = Row(image, int(iy)) + ix;
                    dst[x] = Blend4At(r0, r0 + w, tx, ty);
                } else if (ix < -1 || iy < -1 || ix >= w || iy >= h) {
                    dst[x] = fill;
                } else { // along the edge the fill colour stands in for what lies outside
                    // Neighbours outside the source read as fill, so the rim fades into the fill
                    // colour.
                    auto at = [&](std::int64_t px, std::int64_t py) -> std::uint32_t {
                        return (px >= 0 && py >= 0 && px < w && py < h) ? Row(image, int(py))[px]
                                                                        : fill;
                    };
                    // The scalar blend, since some of the four pixels are fill.
                    dst[x] = Blend4(at(ix, iy), at(ix + 1, iy), at(ix, iy + 1), at(ix + 1, iy + 1),
                                    tx, ty);
                }
            }
        }
    });
    return out;
}

} // namespace

// Codes 1-8: 1 leaves the image as is, 2 mirrors, 3 turns by a half turn, 4 flips, and 5-8
// transpose, then mirror (6, 7) and/or flip (7, 8). False for a null image, any other code, or a
// failed transpose.
bool OrientImage(ImageHandle* image, int orientation) {
    if (!image || !*image)
        return false;
    switch (orientation) {
    case 1:
        return true;
    // Codes 2-4 change *image in place without a new block.
    case 2:
        MirrorRows(*image);
        return true;
    case 3:
        MirrorRows(*image);
        FlipRows(*image);
        return true;
    case 4:
        FlipRows(*image);
        return true;
    // These four exchange the axes, so a new block is needed.
    case 5:
    case 6:
    case 7:
    case 8: {
        ImageHandle t = Transpose(*image);
        if (!t)
            return false;
        // Code 6 mirrors the transposed rows, code 7 mirrors and flips, code 8 only flips.
        if (orientation == 6 || orientation == 7)
            MirrorRows(t);
        if (orientation == 8 || orientation == 7)
            FlipRows(t);
        // The axes exchange, so the horizontal and vertical resolutions swap too.
        t->xPelsPerMeter = (*image)->yPelsPerMeter;
        t->yPelsPerMeter = (*image)->xPelsPerMeter;
        Replace(image, t);
        return true;
    }
    default:
        return false;
    }
}

} // namespace pixwerk

using namespace pixwerk;

bool GrayImage(ImageHandle image) {
    if (!IsValidImage(image))
        return false;
    const int w = Width(image);
    ParallelFor(Height(image), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint32_t* p = Row(image, y);
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = p[x];
                // Rec. 601 luma in 8.8 fixed point.
                const std::uint32_t l = (Red(v) * 77u + Green(v) * 150u + Blue(v) * 29u + 128) >> 8;
                // The weights 77 + 150 + 29 sum to 256, so white stays 255; the same level goes to
                // all three channels and alpha is set opaque.
                p[x] = 0xFF000000u | (l << 16) | (l << 8) | l;
            }
        }
    });
    return true;
}

// XOR with 0x00FFFFFF inverts R, G and B and leaves the top byte as it was.
bool InvertImage(ImageHandle image) {
    if (!IsValidImage(image))
        return false;
    const int w = Width(image);
    ParallelFor(Height(image), w, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint32_t* p = Row(image, y);
            for (int x = 0; x < w; ++x)
                p[x] ^= 0x00FFFFFFu;
        }
    });
    return true;
}

// Direction 1 flips top to bottom and 2 mirrors left to right; any other value returns false and
// changes nothing.
bool FlipImage(ImageHandle* image, int direction) {
    if (!image || !IsValidImage(*image))
        return false;
    if (direction == 1)
        FlipRows(*image);
    else if (direction == 2)
        MirrorRows(*image);
    else
        return false;
    return true;
}

namespace {

// The turn within [0, 360); *quarters is 0..3 when it is a whole number of quarter turns, else -1.
bool NormalTurn(double degrees, double* turn, int* quarters) {
    // NaN and infinities are refused.
    if (!std::isfinite(degrees))
        return false;
    *turn = std::fmod(degrees, 360.0);
    // fmod keeps the sign of degrees, so negative turns are moved up into [0, 360). Example: -450
    // gives -90, then 270, which is 3 quarters.
    if (*turn < 0)
        *turn += 360.0;
    // Quarters are matched within 1e-9; a turn just under 360 rounds to 4, which % 4 makes 0.
    const double q = *turn / 90.0;
    const double nearest = std::round(q);
    *quarters = std::abs(q - nearest) < 1e-9 ? int(nearest) % 4 : -1;
    return true;
}

// The colour reference is 0x00BBGGRR; pixels are 0xXXRRGGBB.
std::uint32_t FillPixel(std::uint32_t fill) {
    // Reorders the reference's red, green and blue bytes into Pack's arguments.
    return Pack(int(fill & 0xFF), int((fill >> 8) & 0xFF), int((fill >> 16) & 0xFF));
}

} // namespace

// Whole quarter turns go through OrientImage without resampling; other angles replace *image with
// a larger block and keep the argument in fill.
bool RotateImage(ImageHandle* image, double degrees, std::uint32_t fill) {
    double turn = 0;
    int quarters = 0;
    if (!image || !IsValidImage(*image) || !NormalTurn(degrees, &turn, &quarters))
        return false;
    if (quarters >= 0) {
        // Quarter counts 0..3 (counter-clockwise) map to codes 1 (none), 8 (transpose and flip), 3
        // (half turn) and 6 (transpose and mirror).
        static constexpr int kOrientation[] = {1, 8, 3, 6};
        return OrientImage(image, kOrientation[quarters]);
    }
    // The normalised angle in [0, 360) is passed, not the raw degrees.
    ImageHandle out = RotateFree(*image, turn, FillPixel(fill));
    if (!out)
        return false;
    Replace(image, out);
    return true;
}

// Leaves source untouched and returns a new image, or null when the angle is refused or memory
// runs out.
ImageHandle pixwerk::RotatedCopy(const BitmapInfoHeader* source, double degrees,
                                 std::uint32_t fill) {
    double turn = 0;
    int quarters = 0;
    ImageHandle image = const_cast<ImageHandle>(source); // read only
    if (!IsValidImage(image) || !NormalTurn(degrees, &turn, &quarters))
        return nullptr;
    // Free angles make a new canvas anyway.
    if (quarters < 0)
        return RotateFree(source, turn, FillPixel(fill));
    if (quarters == 0 || quarters == 2) {
        // A half turn duplicates the source and then turns the copy in place, since no axes
        // exchange.
        ImageHandle copy = DuplicateImage(image);
        if (copy && quarters == 2)
            OrientImage(&copy, 3);
        return copy;
    }
    // A quarter turn makes a new block anyway: turn straight from the source.
    ImageHandle turned = Transpose(source);
    if (!turned)
        return nullptr;
    // Transpose followed by a flip turns counter-clockwise, the same as code 8; by a mirror, the
    // same as code 6.
    if (quarters == 1)
        FlipRows(turned); // counter-clockwise
    else
        MirrorRows(turned);
    // Axes exchanged, so the resolutions swap as in OrientImage.
    turned->xPelsPerMeter = source->yPelsPerMeter;
    turned->yPelsPerMeter = source->xPelsPerMeter;
    return turned;
}

namespace {

// Brightening moves every level the same share of the way to white, darkening to black, so no
// detail is clipped away.
Curve BrightnessCurve(int amount) {
    Curve curve;
    // Example: +50 takes level 100 to 100 + 155 * 0.5 = 177.5, rounded to 178; -50 takes it to 50.
    // +100 makes every level 255, -100 makes every level 0.
    for (int v = 0; v < 256; ++v)
        curve[v] = amount > 0 ? Clamp255(v + (255 - v) * amount / 100.0)
                              : Clamp255(v * (100 + amount) / 100.0);
    return curve;
}

// Stretch (or squeeze) the levels about the middle grey; +100 is a hard threshold, -100 grey.
Curve ContrastCurve(int amount) {
    // Positive amounts give factor 100 / (100 - amount), so 50 doubles distances from 127.5: level
    // 200 goes to 272.5, clamped to 255, and 100 to 72.5, rounded to 73. At 100 the factor of 256
    // sends 0..127 to 0 and 128..255 to 255. At -100 the factor is 0 and every level becomes 128.
    const double factor =
        amount > 0 ? (amount == 100 ? 256.0 : 100.0 / (100 - amount)) : (100 + amount) / 100.0;
    Curve curve;
    for (int v = 0; v < 256; ++v)
        curve[v] = Clamp255(127.5 + (v - 127.5) * factor);
    return curve;
}

// A new block of the same size with the source's resolution and the curve applied; the source is
// only read.
ImageHandle CurvedCopy(const BitmapInfoHeader* source, const Curve& curve) {
    if (!IsValidImage(const_cast<ImageHandle>(source)))
        return nullptr;
    ImageHandle out = AllocateImage(Width(source), Height(source));
    if (!out)
        return nullptr;
    out->xPelsPerMeter = source->xPelsPerMeter;
    out->yPelsPerMeter = source->yPelsPerMeter;
    ApplyCurve(source, out, curve);
    return out;
}

} // namespace

bool AdjustImageBrightness(ImageHandle* image, int amount) {
    if (!image || !IsValidImage(*image))
        return false;
    // Amounts outside -100..100 are clamped, and 0 changes nothing yet still returns true.
    amount = std::clamp(amount, -100, 100);
    if (amount != 0)
        ApplyCurve(*image, BrightnessCurve(amount));
    return true;
}

bool AdjustImageContrast(ImageHandle* image, int amount) {
    if (!image || !IsValidImage(*image))
        return false;
    amount = std::clamp(amount, -100, 100);
    if (amount != 0)
        ApplyCurve(*image, ContrastCurve(amount));
    return true;
}

// Same clamping as AdjustImageBrightness, but always a new block, even for 0.
ImageHandle pixwerk::BrightenedCopy(const BitmapInfoHeader* source, int amount) {
    return CurvedCopy(source, BrightnessCurve(std::clamp(amount, -100, 100)));
}

ImageHandle pixwerk::ContrastedCopy(const BitmapInfoHeader* source, int amount) {
    return CurvedCopy(source, ContrastCurve(std::clamp(amount, -100, 100)));
}

// The rectangle is clipped to the image first. Example: x = -10 and width 30 on a 100-wide image
// copies columns 0..19. Null when nothing overlaps or on allocation failure.
ImageHandle CopyImageRegion(ImageHandle image, int x, int y, int width, int height) {
    if (!IsValidImage(image) || width <= 0 || height <= 0)
        return nullptr;
    // 64-bit coordinates keep x + width from overflowing int.
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + width, Width(image));
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + height, Height(image));
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    ImageHandle out = AllocateImage(int(x1 - x0), int(y1 - y0));
    if (!out)
        return nullptr;
    // Copies row by row, since the source rows are wider than the copy.
    for (std::int64_t row = y0; row < y1; ++row)
        std::memcpy(Row(out, int(row - y0)), Row(image, int(row)) + x0, std::size_t(x1 - x0) * 4);
    return out;
}

// source is scaled to width x height and blended at (x, y) with opacity in percent; only the part
// that overlaps the image is written.
bool PasteImageRegion(ImageHandle* image, int x, int y, ImageHandle source, int width, int height,
                      int opacity) {
    if (!image || !IsValidImage(*image) || !IsValidImage(source) || width <= 0 || height <= 0 ||
        !SizeAllowed(width, height))
        return false;
    // Opacity is clamped to 0..100 before the nothing-to-do check, so values of 0 or below paste
    // nothing.
    opacity = std::clamp(opacity, 0, 100);
    ImageHandle target = *image;
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + width, Width(target));
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(y) + height, Height(target));
    // Returns true before resampling when nothing would change.
    if (x1 <= x0 || y1 <= y0 || opacity == 0)
        return true; // nothing of it lands on the image
    // The whole requested rectangle is resampled, even when only part of it overlaps.
    ImagePtr scaled(Resample(source, width, height));
    if (!scaled)
        return false;
    const int a = opacity, b = 100 - opacity;
    ParallelFor(int(y1 - y0), x1 - x0, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            const int ty = int(y0) + row;
            // Offset into the scaled block: row ty - y and column x0 - x, both positive when the
            // rectangle starts above or left of the image.
            const std::uint32_t* src = Row(scaled.get(), int(ty - std::int64_t(y))) + (x0 - x);
            std::uint32_t* dst = Row(target, ty) + x0;
            for (std::int64_t i = 0; i < x1 - x0; ++i) {
                // At full opacity the source pixel, alpha byte included, replaces the destination.
                if (a == 100) {
                    dst[i] = src[i];
                    continue;
                }
                const std::uint32_t s = src[i], d = dst[i];
                auto mix = [&](int shift) {
                    // Rounded per-channel mix. Example: s = 200, d = 100, opacity 30 gives (6000 +
                    // 7000 + 50) / 100 = 130.
                    const int v =
                        (int((s >> shift) & 0xFF) * a + int((d >> shift) & 0xFF) * b + 50) / 100;
                    return std::uint32_t(v) << shift;
                };
                // Blended pixels are written opaque.
                dst[i] = 0xFF000000u | mix(16) | mix(8) | mix(0);
            }
        }
    });
    return true;
}
