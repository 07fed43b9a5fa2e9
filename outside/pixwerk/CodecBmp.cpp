// BMP: palette, 16/24/32-bit, bit fields and run-length files; we write 24-bit bottom-up.
#include "outside/pixwerk/Codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace pixwerk {

namespace {

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    int get(std::uint32_t v) const {
        return max ? int((std::uint64_t((v & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
};

// Runs of the RLE4 and RLE8 schemes; pixels not reached stay palette entry 0.
bool DecodeRle(const ByteReader& in, std::size_t pos, int w, int h, int bpp,
               const std::array<std::uint32_t, 256>& palette, ImageHandle image, bool topDown,
               const std::atomic<bool>* cancel) {
    for (int y = 0; y < h; ++y)
        std::fill_n(Row(image, y), w, palette[0]);
    auto put = [&](int x, int y, int index) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            Row(image, topDown ? y : h - 1 - y)[x] = palette[index & 0xFF];
    };
    int x = 0, y = 0;
    while (y < h) {
        if (!in.has(pos, 2))
            return false;
        const int count = in.u8(pos), value = in.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i, ++x)
                put(x, y, bpp == 8 ? value : (i & 1) ? (value & 0x0F) : (value >> 4));
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
            if (Cancelled(cancel))
                return false;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (!in.has(pos, 2))
                return false;
            x += in.u8(pos);
            y += in.u8(pos + 1);
            pos += 2;
            if (x > w)
                x = w;
        } else { // absolute run
            const std::size_t bytes = bpp == 8 ? std::size_t(value) : (std::size_t(value) + 1) / 2;
            if (!in.has(pos, bytes))
                return false;
            for (int i = 0; i < value; ++i, ++x) {
                const int b = in.u8(pos + (bpp == 8 ? i : i / 2));
                put(x, y, bpp == 8 ? b : (i & 1) ? (b & 0x0F) : (b >> 4));
            }
            pos += (bytes + 1) & ~std::size_t(1);
        }
    }
    return true;
}

} // namespace

ImageHandle DecodeBmp(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    const ByteReader in(data, size);
    if (!in.has(0, 18) || in.u8(0) != 'B' || in.u8(1) != 'M')
        return nullptr;
    const std::uint32_t offBits = in.le32(10);
    const std::uint32_t headerSize = in.le32(14);
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = 0, colours = 0;
    std::size_t paletteEntry = 4;
    if (headerSize == 12) { // the old core header
        if (!in.has(14, 12))
            return nullptr;
        width = in.le16(18);
        height = std::int16_t(in.le16(20));
        bpp = in.le16(24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 256) {
        if (!in.has(14, headerSize))
            return nullptr;
        width = std::int32_t(in.le32(18));
        height = std::int32_t(in.le32(22));
        bpp = in.le16(28);
        compression = in.le32(30);
        colours = in.le32(46);
    } else {
        return nullptr;
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!SizeAllowed(width, height))
        return nullptr;
    const int w = int(width), h = int(height);

    // Bit fields follow a 40-byte header, or sit inside a longer one.
    std::uint32_t masks[3] = {0, 0, 0};
    const bool bitFields = compression == 3 || compression == 6;
    if (bitFields) {
        if (bpp != 16 && bpp != 32)
            return nullptr;
        const std::size_t at = 14 + 40;
        if (!in.has(at, 12))
            return nullptr;
        masks[0] = in.le32(at);
        masks[1] = in.le32(at + 4);
        masks[2] = in.le32(at + 8);
    } else if (compression == 0) {
        if (bpp == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else if (bpp == 32) {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        } else if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
            return nullptr;
        }
    } else if (!(compression == 1 && bpp == 8) && !(compression == 2 && bpp == 4)) {
        return nullptr;
    }

    std::array<std::uint32_t, 256> palette;
    palette.fill(Pack(0, 0, 0));
    if (bpp <= 8) {
        const std::size_t max = std::size_t(1) << bpp;
        std::size_t count = colours == 0 ? max : std::min<std::size_t>(colours, max);
        std::size_t at = 14 + std::size_t(headerSize);
        if (bitFields)
            at += 12;
        for (std::size_t i = 0; i < count && in.has(at + i * paletteEntry, 3); ++i) {
            const std::size_t p = at + i * paletteEntry;
            palette[i] = Pack(in.u8(p + 2), in.u8(p + 1), in.u8(p));
        }
    } else if (bpp == 16) {
        // fine as is
    }

    if (offBits >= size)
        return nullptr;
    ImageHandle image = AllocateImage(w, h);
    if (!image)
        return nullptr;
    if (compression == 1 || compression == 2) {
        if (!DecodeRle(in, offBits, w, h, bpp, palette, image, topDown, ctx.cancel)) {
            FreeImage(image);
            return nullptr;
        }
        return image;
    }

    const std::uint64_t stride = ((std::uint64_t(w) * bpp + 31) / 32) * 4;
    if (!in.has(offBits, stride * std::uint64_t(h))) {
        FreeImage(image);
        return nullptr;
    }
    const Channel r(masks[0]), g(masks[1]), b(masks[2]);
    for (int y = 0; y < h; ++y) {
        if (Cancelled(ctx.cancel)) {
            FreeImage(image);
            return nullptr;
        }
        const std::uint8_t* src = data + offBits + stride * std::uint64_t(topDown ? y : h - 1 - y);
        std::uint32_t* dst = Row(image, y);
        switch (bpp) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / bpp, mask = (1 << bpp) - 1;
            for (int x = 0; x < w; ++x) {
                const int shift = 8 - bpp * (x % perByte + 1);
                dst[x] = palette[(src[x / perByte] >> shift) & mask];
            }
            break;
        }
        case 16:
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
                dst[x] = Pack(r.get(v), g.get(v), b.get(v));
            }
            break;
        case 24:
            for (int x = 0; x < w; ++x)
                dst[x] = Pack(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 32:
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = src[4 * x] | (src[4 * x + 1] << 8) |
                                        (src[4 * x + 2] << 16) |
                                        (std::uint32_t(src[4 * x + 3]) << 24);
                dst[x] = Pack(r.get(v), g.get(v), b.get(v));
            }
            break;
        }
    }
    return image;
}

namespace {

// One row as 24-bit BGR: each pixel stored as four bytes, the fourth overwritten by the next
// pixel, which compilers turn into plain word moves.
void PackRow(const std::uint32_t* src, int w, std::uint8_t* dst) {
    for (int x = 0; x + 1 < w; ++x)
        std::memcpy(dst + 3 * x, src + x, 4);
    const std::uint32_t last = src[w - 1];
    dst[3 * (w - 1)] = std::uint8_t(Blue(last));
    dst[3 * (w - 1) + 1] = std::uint8_t(Green(last));
    dst[3 * (w - 1) + 2] = std::uint8_t(Red(last));
}

void PutLe(std::uint8_t* at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

} // namespace

bool EncodeBmp(const BitmapInfoHeader* image, ByteSink& out) {
    const int w = Width(image), h = Height(image);
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    const std::uint64_t pixelBytes = std::uint64_t(stride) * std::uint64_t(h);
    if (pixelBytes + 54 > 0xFFFFFFFFull)
        return false;
    std::uint8_t header[54] = {'B', 'M'};
    PutLe(header + 2, std::uint32_t(54 + pixelBytes), 4);
    PutLe(header + 10, 54, 4);
    PutLe(header + 14, 40, 4);
    PutLe(header + 18, std::uint32_t(w), 4);
    PutLe(header + 22, std::uint32_t(h), 4); // positive: bottom-up, read by everything
    PutLe(header + 26, 1, 2);
    PutLe(header + 28, 24, 2);
    PutLe(header + 34, std::uint32_t(pixelBytes), 4);
    PutLe(header + 38, std::uint32_t(image->xPelsPerMeter > 0 ? image->xPelsPerMeter : 3780), 4);
    PutLe(header + 42, std::uint32_t(image->yPelsPerMeter > 0 ? image->yPelsPerMeter : 3780), 4);
    if (!out.write(header, sizeof header))
        return false;
    // Rows go out bottom first, a strip at a time.
    const int rowsPerStrip = int(std::clamp<std::size_t>((256 * 1024) / stride, 1, 256));
    std::vector<std::uint8_t> strip(stride * std::size_t(std::min(rowsPerStrip, h)) + 1, 0);
    for (int bottom = h - 1; bottom >= 0; bottom -= rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, bottom + 1);
        for (int i = 0; i < rows; ++i)
            PackRow(Row(image, bottom - i), w, strip.data() + stride * std::size_t(i));
        if (!out.write(strip.data(), stride * std::size_t(rows)))
            return false;
    }
    return true;
}

} // namespace pixwerk
