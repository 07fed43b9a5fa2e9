/*
 * Builds small image files in many container layouts (BMP, TGA, PCX, PNG, GIF, TIFF, JPEG, JPEG
 * 2000), all encoded from the same source pixels, for tests that decode them. Pixels are read
 * through At, which treats the image as rows of four-byte blue-green-red pixels. Formats that need
 * a palette first go through IndexColours, which yields a palette in first-seen order and a
 * row-major index per pixel. The BMP, TGA and PCX writers assemble bytes by hand with the
 * little-endian helpers. PNG, GIF, TIFF, JPEG and JPEG 2000 are written through their libraries,
 * with output sent into a QByteArray (TIFF by way of a temporary file). MakeVariantFiles calls the
 * writers and labels each result.
 */
#include "tests/pixwerk/VariantFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <csetjmp>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <map>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

namespace pixtest {

namespace {

// Channels are held as int in 0..255 so the converters' arithmetic cannot wrap as it would in
// uint8.
struct Rgb {
    int r, g, b;
};

// Reads pixel (x, y) assuming rows of exactly width*4 bytes with no padding, stored blue, green,
// red; the fourth byte is never read. x and y must lie inside the image.
Rgb At(ImageHandle image, int x, int y) {
    const std::uint8_t* p = ImagePixels(image) + (std::size_t(y) * GetImageWidth(image) + x) * 4;
    return {p[2], p[1], p[0]};
}

// Integer luma whose weights sum to 256, so the shift keeps the result in 0..255: white gives
// 255*256 >> 8 = 255.
int Luma(Rgb c) {
    return (c.r * 77 + c.g * 150 + c.b * 29) >> 8;
}

// Appends v as two bytes, low byte first, the order BMP, TGA and PCX headers use.
void Le16(QByteArray& b, unsigned v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
// Little-endian 32-bit append made of two 16-bit halves, low half first.
void Le32(QByteArray& b, std::uint32_t v) {
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}

// Palette of the distinct colours of a picture (at most 256 assumed) and each pixel's index.
struct Indexed {
    // Colours in order of first appearance; the index values point into this vector.
    std::vector<Rgb> palette;
    // One palette index per pixel, row-major (y * width + x), width*height entries in all.
    std::vector<int> index;
};
// Walks pixels in row order and deduplicates them through a map keyed on packed 0xRRGGBB. With
// bits below 8 each colour is first replaced by one of 1 << bits synthetic shades derived from its
// luma, so the palette cannot exceed that count; with bits 8 the original colours are kept
// unchanged.
Indexed IndexColours(ImageHandle image, int bits) {
    Indexed out;
    std::map<std::uint32_t, int> seen;
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const int maxColours = 1 << bits;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c = At(image, x, y);
            if (bits < 8) { // squeeze into few colours by grey level
                // Quantises luma into maxColours levels, then spreads them back over 0..255. For
                // bits 4 and luma 128: level = 128*15/255 = 7, v = 7*255/15 = 119, colour {119,
                // 99, 136}. Because of integer division, only luma 255 reaches the top level.
                const int level = Luma(c) * (maxColours - 1) / 255;
                const int v = level * 255 / (maxColours - 1);
                c = {v, v / 2 + 40, 255 - v};
            }
            const std::uint32_t key = std::uint32_t(c.r << 16 | c.g << 8 | c.b);
            auto it = seen.find(key);
            if (it == seen.end()) {
                // A new colour takes the current palette size as its index before it is appended,
                // which keeps index and palette in step.
                it = seen.emplace(key, int(out.palette.size())).first;
                out.palette.push_back(c);
            }
            out.index.push_back(it->second);
        }
    return out;
}

// ---- BMP -------------------------------------------------------------------------------------

QByteArray BmpFile(int w, int h, int bpp, std::uint32_t compression, int headerSize,
                   const QByteArray& extra, const QByteArray& pixels, bool topDown = false) {
    // Assembles a complete BMP: the 14-byte file header, a header of headerSize bytes, then extra
    // (a palette or bit masks) and pixels, which the caller must already have laid out and padded.
    QByteArray b("BM");
    // Pixel data starts right after both headers and extra, and the file size adds the pixel
    // bytes. A 40-byte header with a 16-entry palette (64 bytes) gives 14 + 40 + 64 = 118.
    const std::uint32_t offBits = 14 + headerSize + std::uint32_t(extra.size());
    Le32(b, offBits + std::uint32_t(pixels.size()));
    Le32(b, 0);
    Le32(b, offBits);
    // A size of 12 selects the core header. Its width and height are 16-bit, and no compression or
    // size fields follow.
    if (headerSize == 12) {
        Le32(b, 12);
        Le16(b, unsigned(w));
        Le16(b, unsigned(h));
        Le16(b, 1);
        Le16(b, unsigned(bpp));
    } else {
        Le32(b, std::uint32_t(headerSize));
        Le32(b, std::uint32_t(w));
        // A negative height marks rows stored top row first.
        Le32(b, std::uint32_t(topDown ? -h : h));
        Le16(b, 1);
        Le16(b, unsigned(bpp));
        Le32(b, compression);
        // The image size field is the pixel byte count, which for RLE is the encoded length.
        Le32(b, std::uint32_t(pixels.size()));
        // Resolution in pixels per metre, both directions; the two zeros after it leave colours
        // used and colours important unrestricted.
        Le32(b, 2835);
        Le32(b, 2835);
        Le32(b, 0);
        Le32(b, 0);
        // Header sizes above 40 are padded with zero bytes so the pixel offset computed above
        // stays correct.
        while (b.size() < 14 + headerSize)
            b.append('\0');
    }
    return b + extra + pixels;
}

// Writes entries slots as blue, green, red, plus a zero reserved byte when entryBytes is 4. Slots
// beyond the real palette are black, so the table has the full count the bit depth implies.
QByteArray BmpPalette(const Indexed& ix, int entries, int entryBytes = 4) {
    QByteArray p;
    for (int i = 0; i < entries; ++i) {
        const Rgb c = i < int(ix.palette.size()) ? ix.palette[i] : Rgb{0, 0, 0};
        p.append(char(c.b));
        p.append(char(c.g));
        p.append(char(c.r));
        if (entryBytes == 4)
            p.append('\0');
    }
    return p;
}

// Packs 1-, 4- or 8-bit indices into bottom-up rows padded to 4 bytes, as an uncompressed file
// with a full 2^bpp palette.
QByteArray BmpPaletted(ImageHandle image, int bpp) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const Indexed ix = IndexColours(image, bpp);
    // Row length is rounded up to whole 32-bit words: w = 10 at 4 bpp is 40 bits, (40 + 31) / 32 =
    // 2 words, 8 bytes.
    const int stride = ((w * bpp + 31) / 32) * 4;
    QByteArray pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = ix.index[std::size_t(y) * w + x];
            // The last image row is stored first because the height is positive (bottom-up).
            auto& byte = pixels[(h - 1 - y) * stride + x * bpp / 8];
            // Pixels fill each byte from the high bits down: at 4 bpp, x = 0 shifts by 4 and x = 1
            // by 0; at 1 bpp, x = 0 shifts by 7. The buffer starts zeroed, so OR-ing is enough.
            byte = char(std::uint8_t(byte) | (v << (8 - bpp - (x * bpp) % 8)));
        }
    return BmpFile(w, h, bpp, 0, 40, BmpPalette(ix, 1 << bpp), pixels);
}

// Run-length encodes bottom-up rows as RLE8 (bpp 8) or RLE4 (bpp 4), mixing encoded runs with
// absolute stretches. Each row ends with 0,0 and the bitmap ends with 0,1.
QByteArray BmpRle(ImageHandle image, int bpp) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const Indexed ix = IndexColours(image, bpp);
    QByteArray data;
    for (int row = h - 1; row >= 0; --row) {
        const int* px = &ix.index[std::size_t(row) * w];
        int x = 0;
        while (x < w) {
            int run = 1;
            // A count byte holds at most 255 pixels, and a run never crosses the end of the row.
            const int limit = std::min(255, w - x);
            if (bpp == 8) {
                while (run < limit && px[x + run] == px[x])
                    ++run;
            } else {
                // In RLE4 an encoded run repeats one byte of two nibbles, so the pixels must
                // alternate between px[x] and px[x + 1]; run & 1 picks which of the two each later
                // pixel is compared with.
                while (run < limit && px[x + run] == px[x + (run & 1)])
                    ++run;
            }
            // Absolute mode needs at least three pixels, so short tails go out as encoded runs
            // even when run is 1 or 2.
            if (run >= 3 || w - x < 3) {
                data.append(char(run));
                // For RLE4 the byte holds px[x] in the high nibble and the next pixel in the low
                // one. On the row's last pixel the index is clamped so the read stays inside the
                // row.
                data.append(char(bpp == 8 ? px[x] : (px[x] << 4 | px[std::min(x + 1, w - 1)])));
                x += run;
            } else { // an absolute stretch of up to 40 pixels
                // The absolute stretch takes the next n pixels as they are, repeating or not,
                // after the escape bytes 0 and n.
                const int n = std::min(40, w - x);
                data.append('\0');
                data.append(char(n));
                QByteArray bytes;
                for (int i = 0; i < n; ++i) {
                    if (bpp == 8)
                        bytes.append(char(px[x + i]));
                    else if (i % 2 == 0)
                        bytes.append(char(px[x + i] << 4));
                    else
                        bytes[bytes.size() - 1] = char(std::uint8_t(bytes.back()) | px[x + i]);
                }
                // Absolute data must end on a 16-bit boundary: for RLE4 with n = 5, three bytes
                // are written, then one pad byte.
                if (bytes.size() % 2)
                    bytes.append('\0');
                data += bytes;
                x += n;
            }
        }
        data.append('\0');
        data.append('\0'); // end of line
    }
    data.append('\0');
    data.append('\1');
    // Compression 1 is RLE8 and 2 is RLE4.
    return BmpFile(w, h, bpp, bpp == 8 ? 1 : 2, 40, BmpPalette(ix, 1 << bpp), data);
}

// 16-bit bitfields file with red 5, green 6 and blue 5 bits. The three masks travel in extra,
// right after the 40-byte header.
QByteArray Bmp565(ImageHandle image) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const int stride = ((w * 16 + 31) / 32) * 4;
    QByteArray pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = At(image, x, y);
            // Drops the low bits of each channel: r = 255 becomes 31 << 11 = 0xF800, matching the
            // red mask.
            const unsigned v = unsigned((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
            pixels[(h - 1 - y) * stride + 2 * x] = char(v & 0xFF);
            pixels[(h - 1 - y) * stride + 2 * x + 1] = char(v >> 8);
        }
    QByteArray masks;
    Le32(masks, 0xF800);
    Le32(masks, 0x07E0);
    Le32(masks, 0x001F);
    return BmpFile(w, h, 16, 3, 40, masks, pixels);
}

// 32-bit uncompressed file written top row first. Each row is w * 4 bytes, already a multiple of
// 4, so it needs no padding; the negative height tells readers the row order.
QByteArray Bmp32TopDown(ImageHandle image) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    QByteArray pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = At(image, x, y);
            pixels.append(char(c.b));
            pixels.append(char(c.g));
            pixels.append(char(c.r));
            pixels.append('\0');
        }
    return BmpFile(w, h, 32, 0, 40, {}, pixels, true);
}

QByteArray BmpCore24(ImageHandle image) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    // 24-bit rows are rounded up to 4 bytes: w = 5 gives 15 + 3 = 18, masked down to 16.
    const int stride = (w * 3 + 3) & ~3;
    QByteArray pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = At(image, x, y);
            char* p = pixels.data() + (h - 1 - y) * stride + 3 * x;
            p[0] = char(c.b);
            p[1] = char(c.g);
            p[2] = char(c.r);
        }
    // Uses the 12-byte core header, whose 16-bit width and height fields bound the image size.
    return BmpFile(w, h, 24, 0, 12, {}, pixels);
}

// ---- TGA -------------------------------------------------------------------------------------

QByteArray TgaHeader(int type, int w, int h, int depth, int descriptor, int mapLength = 0,
                     int mapBits = 0) {
    // Builds the 18-byte TGA header followed by a 3-byte id. The fields are id length, colour-map
    // flag, image type, map start (0), map length, map entry bits, x and y origin (0), width,
    // height, pixel depth and descriptor. The map flag is set only when mapLength is nonzero.
    QByteArray b;
    b.append('\3'); // an id of three bytes
    b.append(char(mapLength ? 1 : 0));
    b.append(char(type));
    Le16(b, 0);
    Le16(b, unsigned(mapLength));
    b.append(char(mapBits));
    Le16(b, 0);
    Le16(b, 0);
    Le16(b, unsigned(w));
    Le16(b, unsigned(h));
    b.append(char(depth));
    // A descriptor of 0x20 marks a top-left origin, and the low four bits count alpha bits (8 in
    // Tga32Alpha); 0 means bottom-up with no alpha.
    b.append(char(descriptor));
    b.append("abc", 3);
    return b;
}

QByteArray TgaMapped(ImageHandle image) { // colour-mapped, raw, bottom-up
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const Indexed ix = IndexColours(image, 8);
    // Type 1 with a 24-bit map of exactly the palette's size. Indices are single bytes, so the
    // palette must fit in 256 entries.
    QByteArray b = TgaHeader(1, w, h, 8, 0, int(ix.palette.size()), 24);
    for (const Rgb& c : ix.palette) {
        b.append(char(c.b));
        b.append(char(c.g));
        b.append(char(c.r));
    }
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            b.append(char(ix.index[std::size_t(y) * w + x]));
    return b;
}

QByteArray TgaGreyRle(ImageHandle image) { // grey, run-length, runs across rows
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    // Type 11 is run-length grey; descriptor 0x20 makes rows top-down, matching the loop order
    // below.
    QByteArray b = TgaHeader(11, w, h, 8, 0x20);
    std::vector<int> grey;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey.push_back(Luma(At(image, x, y)) & 0xF0); // runs of equal levels
    // Runs go over the flat pixel list, so one packet may span the end of one row and the start of
    // the next.
    for (std::size_t i = 0; i < grey.size();) {
        std::size_t run = 1;
        while (i + run < grey.size() && run < 128 && grey[i + run] == grey[i])
            ++run;
        if (run > 1) {
            // A run packet is the high bit plus the repeat count minus one, up to 128 pixels,
            // followed by one grey value.
            b.append(char(0x80 | (run - 1)));
            b.append(char(grey[i]));
        } else {
            // A lone pixel is written as a raw packet of one (header 0); differing pixels are
            // never grouped together.
            b.append('\0');
            b.append(char(grey[i]));
        }
        i += run;
    }
    return b;
}

QByteArray Tga16(ImageHandle image) { // 5-5-5, raw, bottom-up
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    QByteArray b = TgaHeader(2, w, h, 16, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = At(image, x, y);
            // Packs 5-5-5 with the top bit set; red 255 becomes 31 << 10.
            Le16(b, unsigned(0x8000 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3)));
        }
    return b;
}

QByteArray Tga32Alpha(ImageHandle image) { // with alpha, raw, bottom-up
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    QByteArray b = TgaHeader(2, w, h, 32, 8);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = At(image, x, y);
            b.append(char(c.b));
            b.append(char(c.g));
            b.append(char(c.r));
            // Alpha ramps from 0 at the left edge to 255 at the right. max(1, w - 1) avoids
            // dividing by zero on one-pixel-wide images, and w = 5, x = 2 gives 127.
            b.append(char((x * 255) / std::max(1, w - 1)));
        }
    return b;
}

// ---- PCX -------------------------------------------------------------------------------------

QByteArray PcxHeader(int w, int h, int bits, int planes, int bytesPerLine, const Indexed* ega) {
    // A 128-byte PCX header, zero elsewhere: manufacturer 0x0A, version 5, encoding 1 (RLE), then
    // bits per pixel per plane. The window starts at 0,0, so the far corner is w-1, h-1.
    QByteArray b(128, '\0');
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = char(bits);
    b[8] = char((w - 1) & 0xFF);
    b[9] = char((w - 1) >> 8);
    b[10] = char((h - 1) & 0xFF);
    b[11] = char((h - 1) >> 8);
    // When ega is given, it fills the 16-entry header palette in red, green, blue order; entries
    // past 16 are ignored.
    if (ega)
        for (int i = 0; i < 16 && i < int(ega->palette.size()); ++i) {
            b[16 + 3 * i] = char(ega->palette[i].r);
            b[17 + 3 * i] = char(ega->palette[i].g);
            b[18 + 3 * i] = char(ega->palette[i].b);
        }
    // Colour planes, then bytes per line per plane, then palette info 1.
    b[65] = char(planes);
    b[66] = char(bytesPerLine & 0xFF);
    b[67] = char(bytesPerLine >> 8);
    b[68] = 1;
    return b;
}

// Run-length encodes one scan line: runs of up to 63 become 0xC0 | count followed by the value. A
// single value with both top bits set still needs a count byte, or it would be read as a count:
// 0xC5 alone becomes 0xC1 0xC5.
void PcxRle(QByteArray& out, const std::vector<std::uint8_t>& line) {
    for (std::size_t x = 0; x < line.size();) {
        std::size_t run = 1;
        while (x + run < line.size() && run < 63 && line[x + run] == line[x])
            ++run;
        if (run > 1 || (line[x] & 0xC0) == 0xC0)
            out.append(char(0xC0 | run));
        out.append(char(line[x]));
        x += run;
    }
}

QByteArray Pcx8(ImageHandle image) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const Indexed ix = IndexColours(image, 8);
    // Bytes per line must be even: w = 7 gives 8, and the extra byte stays index 0.
    const int bpl = (w + 1) & ~1;
    QByteArray b = PcxHeader(w, h, 8, 1, bpl, nullptr);
    for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> line(bpl, 0);
        for (int x = 0; x < w; ++x)
            line[x] = std::uint8_t(ix.index[std::size_t(y) * w + x]);
        PcxRle(b, line);
    }
    // 0x0C introduces the 768-byte palette after the image data, 256 entries in red, green, blue
    // order, padded with black.
    b.append('\x0C');
    for (int i = 0; i < 256; ++i) {
        const Rgb c = i < int(ix.palette.size()) ? ix.palette[i] : Rgb{0, 0, 0};
        b.append(char(c.r));
        b.append(char(c.g));
        b.append(char(c.b));
    }
    return b;
}

// Each encoded line holds all planes back to back, so PcxRle sees them as one vector and a run may
// join the end of one plane to the next.
QByteArray PcxPlanes(ImageHandle image, int planes) { // 1 bit per plane: mono or 16 colours
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const Indexed ix = IndexColours(image, planes == 1 ? 1 : 4);
    // Bytes per line are rounded to whole 16-bit words: w = 20 gives 2 words, 4 bytes.
    const int bpl = ((w + 15) / 16) * 2;
    Indexed blackWhite;
    blackWhite.palette = {{0, 0, 0}, {255, 255, 255}};
    // For mono the header carries black and white, while ix holds synthetic shades.
    QByteArray b = PcxHeader(w, h, 1, planes, bpl, planes == 1 ? &blackWhite : &ix);
    for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> line(std::size_t(bpl) * planes, 0);
        for (int x = 0; x < w; ++x) {
            int v = ix.index[std::size_t(y) * w + x];
            if (planes == 1) // mono files are black and white whatever the palette says
                v = Luma(ix.palette[v]) >= 128;
            for (int p = 0; p < planes; ++p)
                if (v >> p & 1)
                    line[std::size_t(p) * bpl + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
        PcxRle(b, line);
    }
    return b;
}

// ---- PNG -------------------------------------------------------------------------------------

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    // libpng hands encoded bytes to this callback, which appends them to the QByteArray set as the
    // io pointer.
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<char*>(data), qsizetype(n));
}
// Nothing is buffered outside the byte array, so flushing has nothing to do.
void PngFlush(png_structp) {}

// colourType: PNG_COLOR_TYPE_*; depth 4 (palette), 16 (grey) or 8 (RGBA).
QByteArray PngVariant(ImageHandle image, int colourType, int depth, bool interlace) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng longjmps here on error; the partial output is dropped and an empty array returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colourType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    Indexed ix;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // At depth 4, IndexColours yields at most 16 shades, which fits the palette.
        ix = IndexColours(image, depth);
        std::vector<png_color> colours;
        for (const Rgb& c : ix.palette)
            colours.push_back({png_byte(c.r), png_byte(c.g), png_byte(c.b)});
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        // tRNS covers only the first two palette entries, and PNG treats the rest as opaque.
        png_byte alpha[2] = {0, 128}; // first colour clear, second half seen
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    // Row size as libpng computes it for this depth and type, read after png_write_info. Rows
    // start zeroed so palette bits can be OR-ed in.
    const int rowBytes = int(png_get_rowbytes(png, info));
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = At(image, x, y);
            png_byte* r = rows[y].data();
            if (colourType == PNG_COLOR_TYPE_PALETTE) {
                const int v = ix.index[std::size_t(y) * w + x];
                // Same high-bits-first packing as the BMP writer: at depth 4, even x lands in the
                // upper nibble.
                r[x * depth / 8] |= png_byte(v << (8 - depth - (x * depth) % 8));
            } else if (colourType == PNG_COLOR_TYPE_GRAY) {
                // 16-bit grey whose low byte varies with x, stored high byte first as PNG
                // requires. Luma 100 at x = 3 gives 25703, bytes 0x64 then 0x67.
                const int v = Luma(c) * 257 + (x & 0xFF);
                r[2 * x] = png_byte(v >> 8);
                r[2 * x + 1] = png_byte(v);
            } else {
                r[4 * x] = png_byte(c.r);
                r[4 * x + 1] = png_byte(c.g);
                r[4 * x + 2] = png_byte(c.b);
                // Alpha falls from 255 on the top row to 0 on the bottom; max(1, h - 1) guards
                // one-row images.
                r[4 * x + 3] = png_byte(255 - (y * 255) / std::max(1, h - 1));
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    // All rows are passed at once, so libpng produces the Adam7 passes itself when interlacing is
    // on.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- GIF -------------------------------------------------------------------------------------

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
    // giflib output callback: appends to the QByteArray given to EGifOpen and reports every byte
    // as written.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
    return n;
}

// Interlaced, with a transparent colour, a local palette, drawn at an offset on a larger
// canvas, followed by a second frame that readers of the first must skip.
QByteArray GifVariant(ImageHandle image) {
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    const Indexed ix = IndexColours(image, 8);
    // The local map always has 256 slots, unused ones black, since giflib maps take a power-of-two
    // size. The palette must have at most 256 colours to fit.
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < ix.palette.size(); ++i)
        colours[i] = {GifByteType(ix.palette[i].r), GifByteType(ix.palette[i].g),
                      GifByteType(ix.palette[i].b)};
    ColorMapObject* local = GifMakeMapObject(256, colours.data());
    // Two-colour global map; the screen's background index 0 refers to it.
    GifColorType grey[2] = {{90, 90, 90}, {200, 200, 200}};
    ColorMapObject* global = GifMakeMapObject(2, grey);
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    // Version 89a is needed for the graphic control extension written below.
    EGifSetGifVersion(gif, true);
    // The canvas is 6 wider and 4 taller than the picture, which is placed at (4, 2), leaving a
    // border around it.
    EGifPutScreenDesc(gif, w + 6, h + 4, 8, 0, global);
    // Disposal 0, no user input, no delay, transparent index 3.
    GraphicsControlBlock gcb{0, false, 0, 3};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(gif, 4, 2, w, h, true, local);
    // GIF interlace order: every 8th row from 0, every 8th from 4, every 4th from 2, then every
    // 2nd from 1. An interlaced image's lines must reach EGifPutLine in this order.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    std::vector<GifPixelType> line(w);
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < h; y += step[pass]) {
            for (int x = 0; x < w; ++x)
                line[x] = GifPixelType(ix.index[std::size_t(y) * w + x]);
            EGifPutLine(gif, line.data(), w);
        }
    EGifPutImageDesc(gif, 0, 0, 2, 2, false, global); // a map of its own: giflib frees it
    GifPixelType second[4] = {1, 1, 1, 1};
    // The 2x2 frame's four pixels, all index 1, go in one call.
    EGifPutLine(gif, second, 4);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(local);
    GifFreeMapObject(global);
    return out;
}

// ---- TIFF ------------------------------------------------------------------------------------

// libtiff writes to a file; these layouts come back as bytes.
QByteArray TiffVariant(ImageHandle image, const QString& kind) {
    // Writes one TIFF per kind; any kind not matched below falls to the last branch and becomes
    // plain contiguous RGB. Failure to open or to read back yields an empty array.
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    // The directory and its file are removed when dir goes out of scope, so the file is read back
    // before returning.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("v.tif"));
    // Null handlers keep libtiff from printing errors and warnings.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    // "b" selects big-endian byte order and "l" little-endian.
    TIFF* tif = TIFFOpen(path.constData(), kind == "big-endian" ? "wb" : "wl");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (kind == "palette") {
        const Indexed ix = IndexColours(image, 8);
        std::vector<std::uint16_t> r(256, 0), g(256, 0), b(256, 0);
        for (std::size_t i = 0; i < ix.palette.size(); ++i) {
            // TIFF colour maps are 16-bit, and multiplying by 257 maps 255 to 65535. All 256
            // entries are written, padded with black.
            r[i] = std::uint16_t(ix.palette[i].r * 257);
            g[i] = std::uint16_t(ix.palette[i].g * 257);
            b[i] = std::uint16_t(ix.palette[i].b * 257);
        }
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
        for (int y = 0; y < h; ++y) {
            std::vector<std::uint8_t> line(w);
            for (int x = 0; x < w; ++x)
                line[x] = std::uint8_t(ix.index[std::size_t(y) * w + x]);
            TIFFWriteScanline(tif, line.data(), y, 0);
        }
    } else if (kind == "grey16") {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        for (int y = 0; y < h; ++y) {
            std::vector<std::uint16_t> line(w);
            for (int x = 0; x < w; ++x)
                line[x] = std::uint16_t(Luma(At(image, x, y)) * 257);
            TIFFWriteScanline(tif, line.data(), y, 0);
        }
    } else if (kind == "tiled") {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        // Tiles are 16x16 RGB. The buffer is cleared for each tile, so parts of edge tiles beyond
        // the image stay zero.
        std::vector<std::uint8_t> tile(16 * 16 * 3);
        for (int ty = 0; ty < h; ty += 16)
            for (int tx = 0; tx < w; tx += 16) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(h, ty + 16); ++y)
                    for (int x = tx; x < std::min(w, tx + 16); ++x) {
                        const Rgb c = At(image, x, y);
                        std::uint8_t* p = &tile[((y - ty) * 16 + (x - tx)) * 3];
                        p[0] = std::uint8_t(c.r);
                        p[1] = std::uint8_t(c.g);
                        p[2] = std::uint8_t(c.b);
                    }
                // tx and ty are the pixel coordinates of the tile's corner.
                TIFFWriteTile(tif, tile.data(), std::uint32_t(tx), std::uint32_t(ty), 0, 0);
            }
    } else { // "big-endian", "bottom-up", "separate", "alpha"
        const bool alpha = kind == "alpha";
        const int spp = alpha ? 4 : 3;
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // Strips of five rows, so images taller than five rows span several strips.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 5);
        if (alpha) {
            // Unassociated alpha: the colour channels are not premultiplied.
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        if (kind == "bottom-up")
            TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
        const bool separate = kind == "separate";
        if (separate)
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
        for (int s = 0; s < (separate ? 3 : 1); ++s)
            for (int row = 0; row < h; ++row) {
                // For bottom-up, file row 0 holds the image's last row, matching
                // ORIENTATION_BOTLEFT.
                const int y = kind == "bottom-up" ? h - 1 - row : row;
                std::vector<std::uint8_t> line(std::size_t(w) * spp);
                for (int x = 0; x < w; ++x) {
                    const Rgb c = At(image, x, y);
                    // The fourth value is a left-to-right alpha ramp, used only when spp is 4.
                    const int v[4] = {c.r, c.g, c.b, (x * 255) / std::max(1, w - 1)};
                    if (separate)
                        line[x] = std::uint8_t(v[s]);
                    else
                        for (int k = 0; k < spp; ++k)
                            line[std::size_t(x) * spp + k] = std::uint8_t(v[k]);
                }
                // The last argument selects the plane when planes are separate and stays 0
                // otherwise.
                TIFFWriteScanline(tif, line.data(), std::uint32_t(row), std::uint16_t(s));
            }
    }
    TIFFClose(tif);
    QFile f(dir.filePath("v.tif"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- JPEG ------------------------------------------------------------------------------------

struct JpegError {
    // pub must stay the first member: libjpeg keeps only a pointer to it, and JpegFail casts that
    // pointer back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};
// Replaces libjpeg's default exit on error with a jump back into JpegVariant.
[[noreturn]] void JpegFail(j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
}

// kind: "progressive", "grey", "cmyk", "444"
QByteArray JpegVariant(ImageHandle image, const char* kindName) {
    const QString kind(kindName);
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    jpeg_compress_struct c;
    JpegError err;
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegFail;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Any libjpeg error after this point lands here; the compressor and any buffer already
    // allocated are released, and an empty array is returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&c);
    // libjpeg allocates buffer and sets size as it writes; the buffer is freed after copying.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    const bool grey = kind == "grey", cmyk = kind == "cmyk";
    c.input_components = grey ? 1 : cmyk ? 4 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and the options below
    // then override them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (kind == "progressive")
        jpeg_simple_progression(&c);
    if (kind == "444")
        for (int i = 0; i < c.num_components; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (cmyk)
        jpeg_set_colorspace(&c, JCS_CMYK); // writes the Adobe marker
    jpeg_start_compress(&c, TRUE);
    // Sized for four components, the widest case, and reused for every row.
    std::vector<JSAMPLE> line(std::size_t(w) * 4);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            const Rgb p = At(image, x, y);
            if (grey) {
                line[x] = JSAMPLE(Luma(p));
            } else if (cmyk) { // inverted, as Adobe writes it
                // k is the smallest complement, and stored values are 255 minus the usual C, M, Y
                // and K. Pure red (255, 0, 0) has k = 0 and is stored as 255, 0, 0, 255. Black
                // gives k = 255, and the guard avoids dividing by zero.
                const int k = std::min({255 - p.r, 255 - p.g, 255 - p.b});
                const auto inv = [k](int v) {
                    return k == 255 ? 255 : 255 - (255 - v - k) * 255 / (255 - k);
                };
                line[4 * x] = JSAMPLE(inv(p.r));
                line[4 * x + 1] = JSAMPLE(inv(p.g));
                line[4 * x + 2] = JSAMPLE(inv(p.b));
                line[4 * x + 3] = JSAMPLE(255 - k);
            } else {
                line[3 * x] = JSAMPLE(p.r);
                line[3 * x + 1] = JSAMPLE(p.g);
                line[3 * x + 2] = JSAMPLE(p.b);
            }
        }
        JSAMPROW row = line.data();
        // One row per call, in next_scanline order.
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

// ---- JPEG 2000 -------------------------------------------------------------------------------

OPJ_SIZE_T OpjWrite(void* data, OPJ_SIZE_T n, void* user) {
    // openjpeg write callback: appends to the QByteArray and reports all bytes as written.
    static_cast<QByteArray*>(user)->append(static_cast<const char*>(data), qsizetype(n));
    return n;
}
// Forward skips are filled with zero bytes.
OPJ_OFF_T OpjSkip(OPJ_OFF_T n, void* user) {
    auto* out = static_cast<QByteArray*>(user);
    out->append(QByteArray(qsizetype(n), '\0'));
    return n;
}
// Seeking is refused, so the encoder must write strictly forward.
OPJ_BOOL OpjSeek(OPJ_OFF_T, void*) {
    return OPJ_FALSE;
}

// A grey codestream of 12-bit samples, or RGB with half-resolution chroma-like planes.
QByteArray J2kVariant(ImageHandle image, bool subsampled) {
    // Either one 12-bit grey component, or three 8-bit ones where components 1 and 2 sample every
    // second pixel in both directions.
    const int w = GetImageWidth(image), h = GetImageHeight(image);
    opj_image_cmptparm_t p[3];
    std::memset(p, 0, sizeof p);
    const int n = subsampled ? 3 : 1;
    for (int i = 0; i < n; ++i) {
        // In the subsampled case components 1 and 2 step by 2, and their sizes round up: w = 9
        // gives 5 columns.
        const int d = subsampled && i > 0 ? 2 : 1;
        p[i].dx = p[i].dy = OPJ_UINT32(d);
        p[i].w = OPJ_UINT32((w + d - 1) / d);
        p[i].h = OPJ_UINT32((h + d - 1) / d);
        p[i].prec = subsampled ? 8 : 12;
    }
    opj_image_t* img =
        opj_image_create(OPJ_UINT32(n), p, subsampled ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    // The reference grid spans the full image, which the half-resolution components still cover.
    img->x1 = OPJ_UINT32(w);
    img->y1 = OPJ_UINT32(h);
    for (int i = 0; i < n; ++i)
        for (OPJ_UINT32 y = 0; y < p[i].h; ++y)
            for (OPJ_UINT32 x = 0; x < p[i].w; ++x) {
                // Each sample takes the source pixel at x*dx, y*dy, which the rounded-up sizes
                // keep inside the image.
                const Rgb c = At(image, int(x * p[i].dx), int(y * p[i].dy));
                // 12-bit grey is luma times 16, mapping 0..255 onto 0..4080.
                img->comps[i].data[y * p[i].w + x] = subsampled ? (i == 0   ? c.r
                                                                   : i == 1 ? c.g
                                                                            : c.b)
                                                                : Luma(c) * 16;
            }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    params.tcp_numlayers = 1;
    // One quality layer at rate 0, which openjpeg treats as lossless.
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    // Three resolution levels, that is, two wavelet decompositions.
    params.numresolution = 3;
    // Writes a raw J2K codestream, without JP2 boxes.
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    opj_setup_encoder(codec, &params, img);
    QByteArray out;
    // An output stream (OPJ_FALSE) with a 64 KiB buffer.
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
    opj_stream_set_user_data(stream, &out, nullptr);
    opj_stream_set_write_function(stream, OpjWrite);
    opj_stream_set_skip_function(stream, OpjSkip);
    opj_stream_set_seek_function(stream, OpjSeek);
    // Each step runs only if the previous one succeeded; any failure yields an empty array.
    const bool ok = opj_start_compress(codec, img, stream) && opj_encode(codec, stream) &&
                    opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(img);
    return ok ? out : QByteArray();
}

} // namespace

// Encodes each variant once and tags it with a label and an extension. few feeds the 8-bit palette
// writers, where IndexColours keeps the colours unchanged, so it must have at most 256 distinct
// colours; photo feeds the rest, including the 1- and 4-bit palettes that IndexColours reduces to
// 2 or 16 shades. A writer that fails still gets its entry, holding an empty byte array.
std::vector<VariantFile> MakeVariantFiles(ImageHandle photo, ImageHandle few) {
    return {
        {"bmp-1bit", "bmp", BmpPaletted(photo, 1), 0},
        {"bmp-4bit", "bmp", BmpPaletted(photo, 4), 0},
        {"bmp-8bit", "bmp", BmpPaletted(few, 8), 0},
        {"bmp-rle8", "bmp", BmpRle(few, 8), 0},
        {"bmp-rle4", "bmp", BmpRle(photo, 4), 0},
        {"bmp-565", "bmp", Bmp565(photo), 0.6},
        {"bmp-32-top-down", "bmp", Bmp32TopDown(photo), 0},
        {"bmp-core-24", "bmp", BmpCore24(photo), 0},
        {"tga-mapped", "tga", TgaMapped(few), 0},
        {"tga-grey-rle", "tga", TgaGreyRle(photo), 0},
        {"tga-16", "tga", Tga16(photo), 0.6},
        {"tga-32-alpha", "tga", Tga32Alpha(photo), 0.6},
        {"pcx-8bit", "pcx", Pcx8(few), 0},
        {"pcx-mono", "pcx", PcxPlanes(photo, 1), -1},
        {"pcx-16-colours", "pcx", PcxPlanes(photo, 4), 0},
        {"png-palette-4bit", "png", PngVariant(photo, PNG_COLOR_TYPE_PALETTE, 4, false), 0.6},
        {"png-grey-16", "png", PngVariant(photo, PNG_COLOR_TYPE_GRAY, 16, false), 0.6},
        {"png-rgba-interlaced", "png", PngVariant(photo, PNG_COLOR_TYPE_RGB_ALPHA, 8, true), 0.6},
        {"gif-interlaced-offset", "gif", GifVariant(few), 0},
        {"tif-palette", "tif", TiffVariant(few, "palette"), 0},
        {"tif-grey-16", "tif", TiffVariant(photo, "grey16"), 0.6},
        {"tif-tiled", "tif", TiffVariant(photo, "tiled"), 0},
        {"tif-big-endian", "tif", TiffVariant(photo, "big-endian"), 0},
        {"tif-bottom-up", "tif", TiffVariant(photo, "bottom-up"), 0},
        {"tif-separate", "tif", TiffVariant(photo, "separate"), 0},
        {"tif-alpha", "tif", TiffVariant(photo, "alpha"), 1.0},
        {"jpg-progressive", "jpg", JpegVariant(photo, "progressive"), 1.0},
        {"jpg-grey", "jpg", JpegVariant(photo, "grey"), 1.0},
        {"jpg-cmyk", "jpg", JpegVariant(photo, "cmyk"), 2.0},
        {"jpg-444", "jpg", JpegVariant(photo, "444"), 1.0},
        {"jpc-grey-12bit", "jpc", J2kVariant(photo, false), 0.6},
        {"jpc-subsampled", "jpc", J2kVariant(photo, true), 2.0},
    };
}

} // namespace pixtest
