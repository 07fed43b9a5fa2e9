// TGA: colour-mapped, true-colour and grey images, raw or run-length; we write run-length 24-bit.
#include "outside/pixwerk/Codecs.h"

#include <vector>

namespace pixwerk {

namespace {

// Widens a 5-bit channel to 8 bits by repeating its top bits in the low three. 31 gives 248|7 =
// 255 and 16 gives 128|4 = 132, so full scale stays full.
int Expand5(int v) {
    return (v << 3) | (v >> 2);
}

// One stored pixel to colour plus alpha (0xAARRGGBB).
std::uint32_t ReadTruecolour(const std::uint8_t* p, int bytes) {
    // Stored pixels are blue first: 3 bytes are B, G, R and opaque, and 4 bytes add alpha last.
    // Any other width yields opaque black.
    switch (bytes) {
    case 2: {
        // The 16-bit form is 1-5-5-5 with the top bit as all-or-nothing alpha. For example, 0x8000
        // | (31 << 10) is opaque full red.
        const int v = p[0] | (p[1] << 8);
        return (std::uint32_t((v & 0x8000) ? 255 : 0) << 24) |
               (std::uint32_t(Expand5((v >> 10) & 31)) << 16) |
               (std::uint32_t(Expand5((v >> 5) & 31)) << 8) | std::uint32_t(Expand5(v & 31));
    }
    case 3:
        return 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    case 4:
        return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[1]) << 8) | p[0];
    }
    return 0xFF000000u;
}

} // namespace

ImageHandle DecodeTga(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    const ByteReader in(data, size);
    if (!in.has(0, 18))
        return nullptr;
    // The 18-byte header is read at fixed offsets. An image ID of idLength bytes follows it and is
    // skipped.
    const int idLength = in.u8(0);
    const int mapType = in.u8(1);
    const int type = in.u8(2);
    const int mapFirst = in.le16(3), mapLength = in.le16(5), mapBits = in.u8(7);
    const int w = in.le16(12), h = in.le16(14);
    const int depth = in.u8(16), descriptor = in.u8(17);
    // Types 9 to 11 are the run-length forms of 1 to 3, so the low three bits give the kind: 10 &
    // 7 = 2, true colour.
    const bool rle = type >= 9;
    const int kind = type & 7; // 1 mapped, 2 true colour, 3 grey
    if ((type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) ||
        mapType > 1 || !SizeAllowed(w, h))
        return nullptr;
    if (kind == 1 && (mapType != 1 || (depth != 8 && depth != 16)))
        return nullptr;
    if (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return nullptr;
    if (kind == 3 && depth != 8 && depth != 16)
        return nullptr;
    // The low four descriptor bits count alpha bits. Depths that cannot carry alpha clear the
    // count, and so does a colour map of 15 or 24 bits. With no alpha bits, every pixel is later
    // forced opaque.
    int alphaBits = descriptor & 15;
    if (depth == 15 || depth == 24 || (kind == 3 && depth == 8))
        alphaBits = 0;
    if (kind == 1 && mapBits != 32 && mapBits != 16)
        alphaBits = 0;

    std::size_t pos = 18 + std::size_t(idLength);
    std::vector<std::uint32_t> map;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return nullptr;
        // Map entries round up to whole bytes. A 15-bit entry takes 2 bytes and is read as
        // 1-5-5-5, like a 16-bit pixel.
        const int entryBytes = (mapBits + 7) / 8;
        if (!in.has(pos, std::size_t(mapLength) * entryBytes))
            return nullptr;
        map.resize(mapLength);
        for (int i = 0; i < mapLength; ++i)
            map[i] = ReadTruecolour(data + pos + std::size_t(i) * entryBytes, entryBytes);
        pos += std::size_t(mapLength) * entryBytes;
    }
    const int bytes = (depth + 7) / 8;

    ImageHandle image = AllocateImage(w, h);
    if (!image)
        return nullptr;
    auto fail = [&]() -> ImageHandle {
        FreeImage(image);
        return nullptr;
    };
    // Colour plus alpha per pixel into the block first, in stored order.
    auto convert = [&](const std::uint8_t* p) -> std::uint32_t {
        if (kind == 2)
            return ReadTruecolour(p, bytes);
        if (kind == 3) {
            // 16-bit grey carries its alpha in the second byte. The grey value is spread to all
            // three channels by multiplying by 0x010101.
            const std::uint32_t a = depth == 16 ? p[1] : 255;
            return (a << 24) | (std::uint32_t(p[0]) * 0x010101u);
        }
        // Indices are offset by the first map entry. An index outside the map, such as 300 against
        // 256 entries starting at 0, gives opaque black instead of failing.
        const int index = (bytes == 2 ? p[0] | (p[1] << 8) : p[0]) - mapFirst;
        return index >= 0 && index < int(map.size()) ? map[index] : 0xFF000000u;
    };
    // Pixels go into the block in stored order as one contiguous run, which works because its rows
    // are packed back to back. Orientation is fixed only at the end.
    const std::uint64_t total = std::uint64_t(w) * std::uint64_t(h);
    std::uint32_t* out = Row(image, 0);
    std::uint64_t done = 0;
    if (!rle) {
        // Uncompressed data must all be present before any pixel is read. Cancellation is polled
        // once per row.
        if (!in.has(pos, total * bytes))
            return fail();
        for (int y = 0; y < h; ++y) {
            if (Cancelled(ctx.cancel))
                return fail();
            for (int x = 0; x < w; ++x, ++done)
                out[done] = convert(data + pos + done * bytes);
        }
    } else {
        // Packets may cross row ends, so cancellation is polled whenever another row's worth of
        // pixels has been written.
        std::uint64_t nextCheck = std::uint64_t(w);
        while (done < total) {
            if (!in.has(pos, 1))
                return fail();
            const int header = in.u8(pos++);
            // The low seven bits give the count minus one, 1 to 128. The count is clamped to the
            // pixels left, so a packet overshooting the last pixel is trimmed and cannot write
            // past the block.
            const std::uint64_t count = std::min<std::uint64_t>((header & 0x7F) + 1, total - done);
            // Bit 7 marks a run packet: one stored pixel repeated count times. Otherwise count
            // pixels are stored one after another.
            if (header & 0x80) {
                if (!in.has(pos, bytes))
                    return fail();
                const std::uint32_t v = convert(data + pos);
                pos += bytes;
                std::fill_n(out + done, count, v);
            } else {
                if (!in.has(pos, count * bytes))
                    return fail();
                for (std::uint64_t i = 0; i < count; ++i, pos += bytes)
                    out[done + i] = convert(data + pos);
            }
            done += count;
            if (done >= nextCheck) {
                if (Cancelled(ctx.cancel))
                    return fail();
                nextCheck = done + std::uint64_t(w);
            }
        }
    }

    // An alpha channel of all zeros is a common writer's slip: the picture is then opaque.
    bool anyAlpha = false;
    if (alphaBits) {
        for (std::uint64_t i = 0; i < total && !anyAlpha; ++i)
            anyAlpha = (out[i] >> 24) != 0;
    }
    // When some alpha is non-zero, each pixel goes through OverWhite with its alpha. Otherwise the
    // alpha byte is simply forced to 0xFF.
    for (std::uint64_t i = 0; i < total; ++i) {
        const std::uint32_t v = out[i];
        out[i] = anyAlpha ? OverWhite(Red(v), Green(v), Blue(v), int(v >> 24)) : (v | 0xFF000000u);
    }
    // Stored order: bottom-up unless bit 5, right-to-left when bit 4.
    if (!(descriptor & 0x20))
        OrientImage(&image, 4);
    if (descriptor & 0x10)
        OrientImage(&image, 2);
    return image;
}

bool EncodeTga(const BitmapInfoHeader* image, ByteSink& sink) {
    const int w = Width(image), h = Height(image);
    // Width and height are stored in 16 bits, so larger images cannot be written.
    if (w > 0xFFFF || h > 0xFFFF)
        return false;
    // Type 10 is run-length true colour. Bytes 12 to 15 hold width and height little-endian, byte
    // 16 the depth, and descriptor bit 5 marks rows as stored top-down.
    const char header[18] = {0,
                             0,
                             10,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             char(w & 0xFF),
                             char(w >> 8),
                             char(h & 0xFF),
                             char(h >> 8),
                             24,
                             0x20 /* top-down */};
    StripBuffer strips(sink);
    QByteArray& out = strips.bytes();
    out.append(header, 18);
    // Packets stay within a row, as readers expect.
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = Row(image, y);
        int x = 0;
        auto pixel = [&](std::uint32_t v) {
            // Written as B, G, R; the alpha byte is dropped.
            const char p[3] = {char(Blue(v)), char(Green(v)), char(Red(v))};
            out.append(p, 3);
        };
        while (x < w) {
            int run = 1;
            // Counts identical pixels from x, at most 128, the largest a packet header can
            // express.
            while (x + run < w && run < 128 && row[x + run] == row[x])
                ++run;
            if (run >= 2) {
                out.append(char(0x80 | (run - 1)));
                pixel(row[x]);
                x += run;
                continue;
            }
            int raw = 1;
            // A raw packet grows until the next two pixels are equal, so a run can start there.
            // For A B C C D it takes A B, then C C becomes a run (header 0x81), and D becomes a
            // raw packet of one (header 0).
            while (x + raw < w && raw < 128 &&
                   !(x + raw + 1 < w && row[x + raw] == row[x + raw + 1]))
                ++raw;
            out.append(char(raw - 1));
            for (int i = 0; i < raw; ++i)
                pixel(row[x + i]);
            x += raw;
        }
        // Each finished row is offered to the strip buffer, which passes bytes on once enough have
        // gathered. A refused write ends encoding.
        if (!strips.flush())
            return false;
    }
    // The version 2 footer, without extension or developer areas.
    PutLe32(out, 0);
    PutLe32(out, 0);
    // The 18 bytes include the terminating nul of the literal.
    out.append("TRUEVISION-XFILE.", 18);
    // The forced flush hands the footer and any remaining rows to the sink.
    return strips.flush(true);
}

} // namespace pixwerk
