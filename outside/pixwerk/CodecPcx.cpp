// PCX: 1-bit, 16-colour (planar or packed), 256-colour and 24-bit files; we write 24-bit.
#include "outside/pixwerk/Codecs.h"

#include <array>
#include <vector>

namespace pixwerk {

namespace {

// Fallback 16-colour table, used when the header carries no palette or its palette bytes are all
// zero.
constexpr std::uint8_t kEgaPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

} // namespace

ImageHandle DecodePcx(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    const ByteReader in(data, size);
    // The header is 128 bytes. Byte 0 must be 0x0A, and byte 2, the encoding, may be only 0 (raw)
    // or 1 (run-length).
    if (!in.has(0, 128) || in.u8(0) != 0x0A || in.u8(2) > 1)
        return nullptr;
    const int version = in.u8(1);
    const bool encoded = in.u8(2) == 1;
    const int bits = in.u8(3);
    const int xMin = in.le16(4), yMin = in.le16(6), xMax = in.le16(8), yMax = in.le16(10);
    const int planes = in.u8(65);
    const int bytesPerLine = in.le16(66);
    if (xMax < xMin || yMax < yMin)
        return nullptr;
    // The bounds are inclusive, so 0..639 gives a width of 640.
    const int w = xMax - xMin + 1, h = yMax - yMin + 1;
    if (!SizeAllowed(w, h))
        return nullptr;
    const bool supported = (bits == 1 && planes >= 1 && planes <= 4) ||
                           (bits == 2 && planes == 1) || (bits == 4 && planes == 1) ||
                           (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    // Each plane line must hold w * bits bits. Example: 640 pixels at 1 bit need at least 80 bytes
    // per line.
    if (!supported || std::int64_t(bytesPerLine) * 8 < std::int64_t(w) * bits)
        return nullptr;

    std::array<std::uint32_t, 256> palette;
    palette.fill(Pack(0, 0, 0));
    if (bits == 8 && planes == 1) {
        // The 256 colours trail the file after a 12 marker; without them, grey levels.
        if (size >= 128 + 769 && in.u8(size - 769) == 0x0C) {
            for (int i = 0; i < 256; ++i) {
                const std::size_t p = size - 768 + std::size_t(i) * 3;
                palette[i] = Pack(in.u8(p), in.u8(p + 1), in.u8(p + 2));
            }
        } else {
            for (int i = 0; i < 256; ++i)
                palette[i] = Pack(i, i, i);
        }
    } else if (bits == 1 && planes == 1) {
        palette[0] = Pack(0, 0, 0);
        palette[1] = Pack(255, 255, 255);
    } else {
        // Versions 0 and 3 never use the 48 header palette bytes at offsets 16..63. Other versions
        // from 2 up use them, unless they are all zero.
        bool headerPalette = version >= 2 && version != 3;
        if (headerPalette) {
            bool allZero = true;
            for (int i = 16; i < 64 && allZero; ++i)
                allZero = in.u8(i) == 0;
            headerPalette = !allZero;
        }
        for (int i = 0; i < 16; ++i)
            palette[i] = headerPalette
                             ? Pack(in.u8(16 + 3 * i), in.u8(17 + 3 * i), in.u8(18 + 3 * i))
                             : Pack(kEgaPalette[i][0], kEgaPalette[i][1], kEgaPalette[i][2]);
    }

    ImageHandle image = AllocateImage(w, h);
    if (!image)
        return nullptr;
    // One decoded line is every plane's bytes back to back, each plane bytesPerLine long, padding
    // included.
    const std::size_t lineBytes = std::size_t(bytesPerLine) * planes;
    std::vector<std::uint8_t> line(lineBytes);
    std::size_t pos = 128;
    // The run state lives outside the row loop, so a run started at the end of one line fills the
    // start of the next.
    int runLeft = 0;
    std::uint8_t runValue = 0;
    for (int y = 0; y < h; ++y) {
        if (Cancelled(ctx.cancel)) {
            FreeImage(image);
            return nullptr;
        }
        // Runs may carry on from one line into the next.
        for (std::size_t i = 0; i < lineBytes; ++i) {
            if (runLeft == 0) {
                if (!in.has(pos, 1)) {
                    FreeImage(image);
                    return nullptr;
                }
                const std::uint8_t b = in.u8(pos++);
                // A byte with its top two bits set holds a count in its low six bits, and the next
                // byte is repeated that many times. In a raw file every byte is a literal.
                if (encoded && (b & 0xC0) == 0xC0) {
                    if (!in.has(pos, 1)) {
                        FreeImage(image);
                        return nullptr;
                    }
                    runLeft = b & 0x3F;
                    runValue = in.u8(pos++);
                    // A zero count uses up two input bytes and stores nothing. Stepping i back
                    // makes the loop fill the same slot again.
                    if (runLeft == 0) {
                        --i; // an empty run carries nothing
                        continue;
                    }
                } else {
                    runLeft = 1;
                    runValue = b;
                }
            }
            line[i] = runValue;
            --runLeft;
        }
        std::uint32_t* dst = Row(image, y);
        const std::uint8_t* l = line.data();
        // Three or four planes of 8 bits are red, green and blue planes; a fourth plane is read
        // but not used.
        if (bits == 8 && planes >= 3) {
            for (int x = 0; x < w; ++x)
                dst[x] = Pack(l[x], l[bytesPerLine + x], l[2 * bytesPerLine + x]);
        } else if (bits == 8) {
            for (int x = 0; x < w; ++x)
                dst[x] = palette[l[x]];
        } else if (bits == 1) {
            // Planar: bit x of each plane gives one bit of the palette index, with plane 0 as the
            // lowest bit. Example: plane bits 1, 0, 1, 1 give index 13.
            for (int x = 0; x < w; ++x) {
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((l[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                dst[x] = palette[index];
            }
        } else { // 2 or 4 bits packed
            // Packed: the leftmost pixel sits in the high bits. Example: at 2 bits, x = 1 shifts
            // by 8 - 2 * 2 = 4.
            const int perByte = 8 / bits, mask = (1 << bits) - 1;
            for (int x = 0; x < w; ++x)
                dst[x] = palette[(l[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask];
        }
    }
    return image;
}

// Always writes version 5, run-length encoded, 8 bits in three planes. The header stores w - 1 and
// h - 1 in 16 bits, hence the 0xFFFF limit.
bool EncodePcx(const BitmapInfoHeader* image, ByteSink& sink) {
    const int w = Width(image), h = Height(image);
    if (w > 0xFFFF || h > 0xFFFF)
        return false;
    // Example: a width of 101 gives 102 bytes per plane line; the extra byte is zeroed below.
    const int bytesPerLine = (w + 1) & ~1; // even, as the format asks
    QByteArray header(128, '\0');
    auto* hd = reinterpret_cast<std::uint8_t*>(header.data());
    hd[0] = 0x0A;
    hd[1] = 5;
    hd[2] = 1;
    hd[3] = 8;
    hd[8] = std::uint8_t((w - 1) & 0xFF);
    hd[9] = std::uint8_t((w - 1) >> 8);
    hd[10] = std::uint8_t((h - 1) & 0xFF);
    hd[11] = std::uint8_t((h - 1) >> 8);
    hd[12] = 96; // 96 dpi
    hd[14] = 96;
    hd[65] = 3;
    hd[66] = std::uint8_t(bytesPerLine & 0xFF);
    hd[67] = std::uint8_t(bytesPerLine >> 8);
    hd[68] = 1; // colour
    StripBuffer strips(sink);
    QByteArray& out = strips.bytes();
    out.append(header);
    std::vector<std::uint8_t> plane(bytesPerLine);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = Row(image, y);
        for (int p = 0; p < 3; ++p) {
            const int shift = 16 - 8 * p; // red, green, blue planes
            for (int x = 0; x < w; ++x)
                plane[x] = std::uint8_t((row[x] >> shift) & 0xFF);
            if (bytesPerLine > w)
                plane[w] = 0;
            // Runs stop at the end of each plane line.
            for (int x = 0; x < bytesPerLine;) {
                int run = 1;
                // Runs stop at 63 because the count has only six bits.
                while (x + run < bytesPerLine && run < 63 && plane[x + run] == plane[x])
                    ++run;
                // A single byte with its top two bits set must go out as a run of one, or a reader
                // would take it for a count. Example: 0xC5 is written as C1 C5.
                if (run > 1 || (plane[x] & 0xC0) == 0xC0)
                    out.append(char(0xC0 | run));
                out.append(char(plane[x]));
                x += run;
            }
        }
        // Each finished row is handed to the sink before the next row is encoded; the last call is
        // made with true.
        if (!strips.flush())
            return false;
    }
    return strips.flush(true);
}

} // namespace pixwerk
