/*
 * Reduces an opaque 32-bit image to at most 256 palette colours plus one index byte per pixel,
 * stored in out. When the image holds at most 256 distinct colours, ExactPalette returns them as
 * they are, with no dithering. Otherwise every pixel is counted into a histogram of 64 levels per
 * channel. Greedy median cut splits boxes of cells into up to 256 boxes, and each box's mean
 * colour becomes a palette entry. Floyd-Steinberg dithering then maps the pixels, and
 * NearestColour looks up colours in the finished palette by reference, so the palette must be
 * complete before it is built.
 */
#include "outside/pixwerk/Quantize.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace pixwerk {

namespace {

// Six bits give 64 levels per channel and 64^3 = 262,144 cells; the low two bits of each channel
// are dropped.
constexpr int kBits = 6; // histogram resolution per channel
constexpr int kSide = 1 << kBits;
constexpr int kCells = kSide * kSide * kSide;

// Example: (255, 128, 0) gives levels 63, 32 and 0, so the cell is 63 * 4096 + 32 * 64 + 0 =
// 260096.
inline int Cell(int r, int g, int b) {
    return ((r >> (8 - kBits)) << (2 * kBits)) | ((g >> (8 - kBits)) << kBits) | (b >> (8 - kBits));
}

// The sums keep full 8-bit precision at index cell * 3 + channel, so a box mean is the true mean
// of its pixels, not a cell centre.
struct Histogram {
    std::vector<std::uint32_t> count;
    std::vector<std::uint64_t> sum; // r, g, b sums per cell
};

struct Box {
    int lo[3], hi[3]; // inclusive cell bounds
    std::uint64_t pixels = 0;
    double error = 0; // summed squared distance to the box mean
    int axis = 0;     // channel of widest spread
    double mean[3] = {0, 0, 0};
};

// Accumulates count, channel sums and count * mean^2 per cell, then tightens the bounds to
// occupied cells. A box with no pixels keeps its old bounds and error.
void Measure(const Histogram& h, Box& box) {
    std::uint64_t n = 0;
    double s[3] = {0, 0, 0}, sq[3] = {0, 0, 0};
    int lo[3] = {kSide, kSide, kSide}, hi[3] = {-1, -1, -1};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int c = (r << (2 * kBits)) | (g << kBits) | b;
                const std::uint32_t k = h.count[c];
                if (!k)
                    continue;
                n += k;
                const int at[3] = {r, g, b};
                for (int i = 0; i < 3; ++i) {
                    const double v = double(h.sum[std::size_t(c) * 3 + i]);
                    s[i] += v;
                    // v * v / k equals k times the squared cell mean, so spread inside a cell is
                    // ignored.
                    sq[i] += v * v / k; // cell colours treated as their mean
                    lo[i] = std::min(lo[i], at[i]);
                    hi[i] = std::max(hi[i], at[i]);
                }
            }
    box.pixels = n;
    if (!n)
        return;
    double best = -1;
    box.error = 0;
    for (int i = 0; i < 3; ++i) {
        box.lo[i] = lo[i];
        box.hi[i] = hi[i];
        box.mean[i] = s[i] / double(n);
        // Example: one pixel with red 0 and one with red 100 in different cells give 10000 - 100 *
        // 100 / 2 = 5000.
        const double var = sq[i] - s[i] * s[i] / double(n);
        box.error += var;
        // Only a channel spanning more than one cell can be the split axis.
        if (hi[i] > lo[i] && var > best) {
            best = var;
            box.axis = i;
        }
    }
    if (best < 0)
        box.error = 0; // a single cell: nothing to split
}

// Splits at the population median along the box's axis; false when it cannot be split.
bool Split(const Histogram& h, Box& box, Box& other) {
    const int axis = box.axis;
    if (box.hi[axis] <= box.lo[axis])
        return false;
    // Pixel count of each layer of cells along the axis, starting at lo.
    std::vector<std::uint64_t> slab(std::size_t(box.hi[axis] - box.lo[axis] + 1), 0);
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int at[3] = {r, g, b};
                slab[std::size_t(at[axis] - box.lo[axis])] +=
                    h.count[(r << (2 * kBits)) | (g << kBits) | b];
            }
    std::uint64_t acc = 0;
    int cut = box.lo[axis];
    // Stops at the first layer where the running count reaches half, but never at the last layer,
    // so both halves keep at least one layer. Counts 1, 1, 10 cut after the second layer; 10, 1, 1
    // cut after the first.
    for (std::size_t i = 0; i + 1 < slab.size(); ++i) {
        acc += slab[i];
        cut = box.lo[axis] + int(i);
        if (acc * 2 >= box.pixels)
            break;
    }
    // Both halves are re-measured, which shrinks them to their occupied cells and sets their new
    // axis and error.
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    Measure(h, box);
    Measure(h, other);
    return true;
}

// Each answer is cached per histogram cell, so every colour in a cell gets the index found for the
// first one asked. Green weighs most, blue least.
class NearestColour {
public:
    explicit NearestColour(const std::vector<std::uint32_t>& palette)
        : m_palette(palette), m_cache(kCells, -1) {}
    int find(int r, int g, int b) {
        const int c = Cell(r, g, b);
        if (m_cache[c] < 0) {
            int best = 0, bestDistance = 1 << 30;
            for (std::size_t i = 0; i < m_palette.size(); ++i) {
                const std::uint32_t p = m_palette[i];
                const int dr = Red(p) - r, dg = Green(p) - g, db = Blue(p) - b;
                // The largest distance, 9 * 255^2 = 585225, stays below the starting 1 << 30.
                const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = int(i);
                }
            }
            // int16 holds any index up to 255, leaving -1 to mean not looked up yet.
            m_cache[c] = std::int16_t(best);
        }
        return m_cache[c];
    }

private:
    const std::vector<std::uint32_t>& m_palette;
    std::vector<std::int16_t> m_cache;
};

// Palette order is first appearance in row-major order. Failing at the 257th distinct colour
// leaves out partly filled.
bool ExactPalette(const BitmapInfoHeader* image, PalettedImage& out) {
    const int w = Width(image), h = Height(image);
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    index.reserve(512);
    out.indexes.resize(std::size_t(w) * h);
    std::size_t i = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = Row(image, y);
        for (int x = 0; x < w; ++x, ++i) {
            // The X byte is forced to 255, so colours that differ only there share one entry.
            const std::uint32_t v = row[x] | 0xFF000000u;
            auto it = index.find(v);
            if (it == index.end()) {
                if (out.palette.size() == 256)
                    return false;
                it = index.emplace(v, std::uint8_t(out.palette.size())).first;
                out.palette.push_back(v);
            }
            out.indexes[i] = it->second;
        }
    }
    return true;
}

} // namespace

bool QuantizeImage(const BitmapInfoHeader* image, PalettedImage& out) {
    try {
        out = {};
        if (ExactPalette(image, out))
            return true;
        // Clears what the failed ExactPalette left behind.
        out = {};
        const int w = Width(image), h = Height(image);
        Histogram hist;
        hist.count.assign(kCells, 0);
        hist.sum.assign(std::size_t(kCells) * 3, 0);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = Row(image, y);
            for (int x = 0; x < w; ++x) {
                const int r = Red(row[x]), g = Green(row[x]), b = Blue(row[x]);
                const int c = Cell(r, g, b);
                ++hist.count[c];
                hist.sum[std::size_t(c) * 3] += r;
                hist.sum[std::size_t(c) * 3 + 1] += g;
                hist.sum[std::size_t(c) * 3 + 2] += b;
            }
        }
        // Greedy median cut: always split the box with the largest squared error.
        std::vector<Box> boxes(1);
        // The first box covers the whole cube; Measure then shrinks it to the occupied cells.
        boxes[0].lo[0] = boxes[0].lo[1] = boxes[0].lo[2] = 0;
        boxes[0].hi[0] = boxes[0].hi[1] = boxes[0].hi[2] = kSide - 1;
        Measure(hist, boxes[0]);
        // Ends at 256 boxes, or when the largest remaining error is zero.
        while (boxes.size() < 256) {
            auto worst =
                std::max_element(boxes.begin(), boxes.end(),
                                 [](const Box& a, const Box& b) { return a.error < b.error; });
            if (worst->error <= 0)
                break;
            Box other;
            // Setting the error to 0 keeps max_element from picking this box again, which would
            // otherwise loop forever.
            if (!Split(hist, *worst, other)) {
                worst->error = 0;
                continue;
            }
            // An empty half is dropped; the other half already replaced the old box in place.
            if (other.pixels)
                boxes.push_back(other);
        }
        // The palette can end up with fewer than 256 entries. Means are rounded to nearest by
        // adding 0.5.
        for (const Box& box : boxes)
            if (box.pixels)
                out.palette.push_back(
                    Pack(int(box.mean[0] + 0.5), int(box.mean[1] + 0.5), int(box.mean[2] + 0.5)));

        // Floyd-Steinberg, serpentine, errors in 1/16 units.
        NearestColour nearest(out.palette);
        out.indexes.resize(std::size_t(w) * h);
        // Error rows are padded with one slot at each end, so slot x + 1 belongs to pixel x. The
        // neighbours at x - 1 and x + 1 stay in bounds at the edges.
        std::vector<int> current(std::size_t(w + 2) * 3, 0), next(std::size_t(w + 2) * 3, 0);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = Row(image, y);
            std::fill(next.begin(), next.end(), 0);
            // Even rows run left to right and odd rows right to left. dir decides which neighbour
            // receives the 7/16 share.
            const bool forward = (y & 1) == 0;
            for (int step = 0; step < w; ++step) {
                const int x = forward ? step : w - 1 - step;
                const int dir = forward ? 1 : -1;
                int* e = &current[std::size_t(x + 1) * 3];
                // Errors are stored in sixteenths, and adding 8 before dividing rounds them back.
                // Example: an error of 16 passes 7 * 16 = 112 on, which adds (112 + 8) / 16 = 7.
                const int want[3] = {std::clamp(Red(row[x]) + (e[0] + 8) / 16, 0, 255),
                                     std::clamp(Green(row[x]) + (e[1] + 8) / 16, 0, 255),
                                     std::clamp(Blue(row[x]) + (e[2] + 8) / 16, 0, 255)};
                const int k = nearest.find(want[0], want[1], want[2]);
                // Indexes are stored row-major whatever the scan direction.
                out.indexes[std::size_t(y) * w + x] = std::uint8_t(k);
                const std::uint32_t got = out.palette[k];
                const int err[3] = {want[0] - Red(got), want[1] - Green(got), want[2] - Blue(got)};
                for (int c = 0; c < 3; ++c) {
                    // The four weights 7, 3, 5 and 1 sum to 16, so the whole error is passed on.
                    current[std::size_t(x + 1 + dir) * 3 + c] += err[c] * 7;
                    next[std::size_t(x + 1 - dir) * 3 + c] += err[c] * 3;
                    next[std::size_t(x + 1) * 3 + c] += err[c] * 5;
                    next[std::size_t(x + 1 + dir) * 3 + c] += err[c];
                }
            }
            // The row just filled becomes the current one; the old current row is zeroed at the
            // top of the next pass.
            std::swap(current, next);
        }
        return true;
    } catch (...) {
        // Failures such as allocation errors give false, and out may be left partly filled.
        return false;
    }
}

} // namespace pixwerk
