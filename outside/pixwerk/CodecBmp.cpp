// BMP: palette, 16/24/32-bit, bit fields and run-length files; we write 24-bit bottom-up.
#include "outside/pixwerk/Codecs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace pixwerk {

namespace {

// One colour channel of a bit-field pixel: where its mask starts and the largest value it holds,
// used to scale it to 0..255. For mask 0x03E0, shift is 5 and max is 31.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // A zero mask leaves shift and max at 0, so get then returns 0 for that channel.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    int get(std::uint32_t v) const {
        // Rounded scaling of the masked value to 0..255, with half of max added before dividing.
        // For a 5-bit value of 16: (16 * 255 + 15) / 31 = 132. The 64-bit product keeps a full
        // 32-bit mask from overflowing.
        return max ? int((std::uint64_t((v & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
};

// Runs of the RLE4 and RLE8 schemes; pixels not reached stay palette entry 0.
bool DecodeRle(const ByteReader& in, std::size_t pos, int w, int h, int bpp,
               const std::array<std::uint32_t, 256>& palette, ImageHandle image, bool topDown,
               const std::atomic<bool>* cancel) {
    // Every pixel starts as palette entry 0, because deltas, short lines and an early end of
    // bitmap leave pixels unwritten.
    for (int y = 0; y < h; ++y)
        std::fill_n(Row(image, y), w, palette[0]);
    // Coordinates outside the picture are dropped, so a run longer than its row or a delta below
    // the last row is clipped instead of written out of bounds. y counts rows in file order and is
    // flipped here for bottom-up files.
    auto put = [&](int x, int y, int index) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            Row(image, topDown ? y : h - 1 - y)[x] = palette[index & 0xFF];
    };
    int x = 0, y = 0;
    while (y < h) {
        if (!in.has(pos, 2))
            return false;
        // Each record is two bytes: a non-zero count repeats value count times, and a zero count
        // turns value into an escape code.
        const int count = in.u8(pos), value = in.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            // In RLE4 one byte holds two pixels that alternate, high nibble first: count 5 with
            // value 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i, ++x)
                put(x, y, bpp == 8 ? value : (i & 1) ? (value & 0x0F) : (value >> 4));
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
            // Cancellation is checked once per finished line.
            if (Cancelled(cancel))
                return false;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            if (!in.has(pos, 2))
                return false;
            // A delta moves right and down by two unsigned bytes. Clamping x to w makes any later
            // pixels on that row fall outside and be dropped by put.
            x += in.u8(pos);
            y += in.u8(pos + 1);
            pos += 2;
            if (x > w)
                x = w;
        } else { // absolute run
            // An absolute run stores value pixels literally, one byte each for RLE8 or two per
            // byte for RLE4, so 5 RLE4 pixels take 3 bytes.
            const std::size_t bytes = bpp == 8 ? std::size_t(value) : (std::size_t(value) + 1) / 2;
            if (!in.has(pos, bytes))
                return false;
            for (int i = 0; i < value; ++i, ++x) {
                const int b = in.u8(pos + (bpp == 8 ? i : i / 2));
                put(x, y, bpp == 8 ? b : (i & 1) ? (b & 0x0F) : (b >> 4));
            }
            // Literal runs are padded to an even length: 3 bytes advance pos by 4.
            pos += (bytes + 1) & ~std::size_t(1);
        }
    }
    // Running past the last row without an end-of-bitmap code still counts as success.
    return true;
}

// Everything the header says, read from its first bytes.
struct Layout {
    // Width and height are positive here; the sign of a stored height has moved into topDown.
    int w = 0, h = 0, bpp = 0;
    bool topDown = false;
    std::uint32_t compression = 0;
    std::uint32_t offBits = 0;
    // ParseHeader fills this with black before reading any entries, so indexes beyond the stored
    // palette decode as black.
    std::array<std::uint32_t, 256> palette;
    // Red, green and blue masks, in that order.
    std::uint32_t masks[3] = {0, 0, 0};

    // Stored rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, rounded
    // up to 96 bits, which is 12 bytes.
    std::uint64_t stride() const { return ((std::uint64_t(w) * bpp + 31) / 32) * 4; }
    // ParseHeader accepts compression 1 only with 8 bits and 2 only with 4 bits, so these are RLE8
    // and RLE4.
    bool runLength() const { return compression == 1 || compression == 2; }
};

// The header, bit fields and palette all lie within this many bytes from the start.
constexpr std::size_t kHeadBytes = 14 + 256 + 12 + 256 * 4;

// Reads the 14-byte file header (pixel offset at 10) and the info header at 14. It fails on any
// header size, depth or compression outside the set handled by RowConverter and DecodeRle.
bool ParseHeader(const ByteReader& in, Layout& l) {
    if (!in.has(0, 18) || in.u8(0) != 'B' || in.u8(1) != 'M')
        return false;
    l.offBits = in.le32(10);
    const std::uint32_t headerSize = in.le32(14);
    std::int64_t width, height;
    std::uint32_t colours = 0;
    std::size_t paletteEntry = 4;
    // The core header has 16-bit sizes and 3-byte palette entries. Only its height is signed.
    if (headerSize == 12) { // the old core header
        if (!in.has(14, 12))
            return false;
        width = in.le16(18);
        height = std::int16_t(in.le16(20));
        l.bpp = in.le16(24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 256) {
        if (!in.has(14, headerSize))
            return false;
        width = std::int32_t(in.le32(18));
        height = std::int32_t(in.le32(22));
        l.bpp = in.le16(28);
        l.compression = in.le32(30);
        colours = in.le32(46);
    } else {
        return false;
    }
    // A negative height marks a top-down file; the picture's height is its magnitude.
    l.topDown = height < 0;
    if (l.topDown)
        height = -height;
    // The 64-bit width and height are narrowed to int only after SizeAllowed has accepted them.
    if (!SizeAllowed(width, height))
        return false;
    l.w = int(width);
    l.h = int(height);

    // Bit fields follow a 40-byte header, or sit inside a longer one.
    const bool bitFields = l.compression == 3 || l.compression == 6;
    const int bpp = l.bpp;
    if (bitFields) {
        if (bpp != 16 && bpp != 32)
            return false;
        // The three masks sit right after the 40-byte header, which is also where a longer header
        // stores them.
        const std::size_t at = 14 + 40;
        if (!in.has(at, 12))
            return false;
        l.masks[0] = in.le32(at);
        l.masks[1] = in.le32(at + 4);
        l.masks[2] = in.le32(at + 8);
    } else if (l.compression == 0) {
        // Uncompressed 16- and 32-bit files use fixed masks: 5-5-5 bits and 8-8-8 bits.
        if (bpp == 16) {
            l.masks[0] = 0x7C00;
            l.masks[1] = 0x03E0;
            l.masks[2] = 0x001F;
        } else if (bpp == 32) {
            l.masks[0] = 0xFF0000;
            l.masks[1] = 0x00FF00;
            l.masks[2] = 0x0000FF;
        } else if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
            return false;
        }
    } else if (!(l.compression == 1 && bpp == 8) && !(l.compression == 2 && bpp == 4)) {
        return false;
    }

    l.palette.fill(Pack(0, 0, 0));
    if (bpp <= 8) {
        const std::size_t max = std::size_t(1) << bpp;
        // A colour count of 0 means a full palette; larger counts are capped, so an 8-bit file
        // that claims 300 colours reads 256.
        std::size_t count = colours == 0 ? max : std::min<std::size_t>(colours, max);
        std::size_t at = 14 + std::size_t(headerSize);
        if (bitFields)
            at += 12;
        // Entries are stored blue, green, red. Reading stops where the data ends, and the
        // remaining entries stay black.
        for (std::size_t i = 0; i < count && in.has(at + i * paletteEntry, 3); ++i) {
            const std::size_t p = at + i * paletteEntry;
            l.palette[i] = Pack(in.u8(p + 2), in.u8(p + 1), in.u8(p));
        }
    }
    return true;
}

// Turns one stored row into 32-bit pixels, using the palette or the mask-derived channels from the
// layout. It keeps a reference, so the Layout must outlive it.
struct RowConverter {
    const Layout& l;
    Channel r, g, b;

    explicit RowConverter(const Layout& layout)
        : l(layout), r(layout.masks[0]), g(layout.masks[1]), b(layout.masks[2]) {}

    void operator()(const std::uint8_t* src, std::uint32_t* dst) const {
        const int w = l.w;
        switch (l.bpp) {
        case 1:
        case 4:
        case 8: {
            // Indexed pixels are packed leftmost first in the high bits: at 4 bits, x = 3 is the
            // low nibble of byte 1.
            const int bpp = l.bpp, perByte = 8 / bpp, mask = (1 << bpp) - 1;
            for (int x = 0; x < w; ++x) {
                const int shift = 8 - bpp * (x % perByte + 1);
                dst[x] = l.palette[(src[x / perByte] >> shift) & mask];
            }
            break;
        }
        case 16:
            for (int x = 0; x < w; ++x) {
                // 16- and 32-bit pixels are little-endian words, split by the layout's masks.
                const std::uint32_t v = src[2 * x] | (src[2 * x + 1] << 8);
                dst[x] = Pack(r.get(v), g.get(v), b.get(v));
            }
            break;
        case 24:
            // 24-bit pixels are stored blue, green, red.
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

    // The image row stored at position i in the file.
    int target(int i) const { return l.topDown ? i : l.h - 1 - i; }
};

// Reads exactly size bytes, first from what is left of the head, then from the source.
class PixelReader {
public:
    // head holds bytes already read from the source; read uses them up before asking the source
    // for more.
    PixelReader(const std::uint8_t* head, std::size_t headSize, ByteSource& in)
        : m_head(head), m_left(headSize), m_in(in) {}
    bool read(std::uint8_t* out, std::size_t size) {
        const std::size_t fromHead = std::min(size, m_left);
        if (fromHead > 0) {
            std::memcpy(out, m_head, fromHead);
            m_head += fromHead;
            m_left -= fromHead;
        }
        for (std::size_t done = fromHead; done < size;) {
            // A read of zero bytes means the source ended early, so the whole read fails.
            const std::size_t n = m_in.read(out + done, size - done);
            if (n == 0)
                return false;
            done += n;
        }
        return true;
    }
    bool skip(std::size_t size) {
        // Skipping goes through read in 4 KB pieces, so bytes still in the head are used up first.
        std::uint8_t scratch[4096];
        while (size > 0) {
            const std::size_t n = std::min(size, sizeof scratch);
            if (!read(scratch, n))
                return false;
            size -= n;
        }
        return true;
    }

private:
    const std::uint8_t* m_head;
    std::size_t m_left;
    ByteSource& m_in;
};

} // namespace

// The whole file is in memory. Run-length data is decoded by DecodeRle; other files must hold
// stride * h bytes from offBits. ImagePtr frees the image on every failing return, and release
// hands it to the caller.
ImageHandle DecodeBmp(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    const ByteReader in(data, size);
    Layout l;
    if (!ParseHeader(in, l) || l.offBits >= size)
        return nullptr;
    ImagePtr image(AllocateImage(l.w, l.h));
    if (!image)
        return nullptr;
    if (l.runLength())
        return DecodeRle(in, l.offBits, l.w, l.h, l.bpp, l.palette, image.get(), l.topDown,
                         ctx.cancel)
                   ? image.release()
                   : nullptr;
    const std::uint64_t stride = l.stride();
    // For example, 100 x 50 pixels at 24 bits have a 300-byte stride and need 15000 bytes after
    // offBits.
    if (!in.has(l.offBits, stride * std::uint64_t(l.h)))
        return nullptr;
    const RowConverter convert(l);
    for (int i = 0; i < l.h; ++i) {
        if (Cancelled(ctx.cancel))
            return nullptr;
        convert(data + l.offBits + stride * std::uint64_t(i), Row(image.get(), convert.target(i)));
    }
    return image.release();
}

// Streaming form: it reads only the first kHeadBytes for ParseHeader, then converts pixel rows in
// strips as they arrive.
ImageHandle DecodeBmp(ByteSource& in, std::uint64_t fileSize, DecodeContext& ctx) {
    std::uint8_t head[kHeadBytes];
    const std::size_t headSize = std::size_t(std::min<std::uint64_t>(fileSize, kHeadBytes));
    // The head starts out empty, so this first read fills it straight from the source.
    PixelReader reader(head, 0, in);
    if (!reader.read(head, headSize))
        return nullptr;
    Layout l;
    if (!ParseHeader(ByteReader(head, headSize), l) || l.offBits >= fileSize)
        return nullptr;
    const std::uint64_t stride = l.stride();
    // The whole-file path caps the allocation at 2 GiB and leaves the final checks to the
    // in-memory decoder, which refuses a file too short for its rows.
    if (l.runLength() || fileSize - l.offBits < stride * std::uint64_t(l.h)) {
        // Runs jump about the picture; they (and short files) take the whole file.
        if (fileSize > std::uint64_t(1) << 31)
            return nullptr;
        std::vector<std::uint8_t> whole(static_cast<std::size_t>(fileSize));
        std::memcpy(whole.data(), head, headSize);
        PixelReader rest(nullptr, 0, in);
        if (!rest.read(whole.data() + headSize, whole.size() - headSize))
            return nullptr;
        return DecodeBmp(whole.data(), whole.size(), ctx);
    }
    ImagePtr image(AllocateImage(l.w, l.h));
    if (!image)
        return nullptr;
    // Pixel bytes already read into the head are used first. With headSize 1306 and offBits 54,
    // the first 1252 pixel bytes come from the head.
    PixelReader pixels(head + std::min<std::size_t>(l.offBits, headSize),
                       headSize - std::min<std::size_t>(l.offBits, headSize), in);
    // When pixels start beyond the head, the gap is read and discarded.
    if (l.offBits > headSize && !pixels.skip(l.offBits - headSize))
        return nullptr;
    const RowConverter convert(l);
    // A strip is about 256 KB, clamped to 1..256 rows: a 300-byte stride gives 873, capped at 256;
    // a stride above 256 KB gives 1.
    const int rowsPerStrip = int(std::clamp<std::uint64_t>((256 * 1024) / stride, 1, 256));
    std::vector<std::uint8_t> strip(std::size_t(stride) * std::size_t(rowsPerStrip));
    for (int first = 0; first < l.h; first += rowsPerStrip) {
        if (Cancelled(ctx.cancel))
            return nullptr;
        const int rows = std::min(rowsPerStrip, l.h - first);
        if (!pixels.read(strip.data(), std::size_t(stride) * std::size_t(rows)))
            return nullptr;
        for (int i = 0; i < rows; ++i)
            convert(strip.data() + std::size_t(stride) * std::size_t(i),
                    Row(image.get(), convert.target(first + i)));
    }
    return image.release();
}

namespace {

// One row as 24-bit BGR: each pixel stored as four bytes, the fourth overwritten by the next
// pixel, which compilers turn into plain word moves.
void PackRow(const std::uint32_t* src, int w, std::uint8_t* dst) {
    for (int x = 0; x + 1 < w; ++x)
        std::memcpy(dst + 3 * x, src + x, 4);
    // The last pixel is written byte by byte, so nothing is stored past its three bytes.
    const std::uint32_t last = src[w - 1];
    dst[3 * (w - 1)] = std::uint8_t(Blue(last));
    dst[3 * (w - 1) + 1] = std::uint8_t(Green(last));
    dst[3 * (w - 1) + 2] = std::uint8_t(Red(last));
}

// Stores the low bytes of v, least significant first.
void PutLe(std::uint8_t* at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = std::uint8_t(v >> (8 * i));
}

} // namespace

// Writes a 54-byte header (14-byte file header and 40-byte info header), then uncompressed 24-bit
// rows padded to four bytes; a 5-pixel row takes 16 bytes.
bool EncodeBmp(const BitmapInfoHeader* image, ByteSink& out) {
    const int w = Width(image), h = Height(image);
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    const std::uint64_t pixelBytes = std::uint64_t(stride) * std::uint64_t(h);
    // The file size field is 32 bits, so larger pictures fail before anything is written.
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
    // The image's resolution is kept when it is set, otherwise 3780 pixels per metre (about 96 per
    // inch).
    PutLe(header + 38, std::uint32_t(image->xPelsPerMeter > 0 ? image->xPelsPerMeter : 3780), 4);
    PutLe(header + 42, std::uint32_t(image->yPelsPerMeter > 0 ? image->yPelsPerMeter : 3780), 4);
    if (!out.write(header, sizeof header))
        return false;
    // Rows go out bottom first, a strip at a time.
    const int rowsPerStrip = int(std::clamp<std::size_t>((256 * 1024) / stride, 1, 256));
    // The buffer is zero-filled and PackRow never touches the padding bytes, so every row's
    // padding goes out as zeros.
    std::vector<std::uint8_t> strip(stride * std::size_t(std::min(rowsPerStrip, h)) + 1, 0);
    // bottom walks up from the last image row. With h = 300 and 256 rows per strip, the strips
    // hold rows 299..44, then 43..0.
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
