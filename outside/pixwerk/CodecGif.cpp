// GIF through giflib: the first frame over a white canvas; written with a quantised palette.
#include "outside/pixwerk/Codecs.h"
#include "outside/pixwerk/Quantize.h"

#include <gif_lib.h>
#include <vector>

namespace pixwerk {

namespace {

// giflib input callback: reads from the MemorySource in UserData, and a non-positive count reads
// nothing.
int ReadProc(GifFileType* gif, GifByteType* out, int count) {
    auto* s = static_cast<MemorySource*>(gif->UserData);
    return count <= 0 ? 0 : int(s->Read(out, std::size_t(count)));
}

// Returns the full count only when the sink took every byte, otherwise 0, which giflib treats as a
// failed write.
int WriteProc(GifFileType* gif, const GifByteType* data, int count) {
    auto* out = static_cast<ByteSink*>(gif->UserData);
    return count >= 0 && out->write(data, std::size_t(count)) ? count : 0;
}

// Closes the decoder on every return path after DGifOpen succeeds.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

} // namespace

ImageHandle DecodeGif(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    MemorySource source{data, size};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadProc, &error);
    if (!gif)
        return nullptr;
    GifCloser closer{gif};
    // Colour index from a graphics control extension, or -1 when there is none.
    int transparent = -1;
    // Records are walked until the first image descriptor. Extensions before it are read through,
    // and an end or an unknown record fails the decode.
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return nullptr;
        if (type == TERMINATE_RECORD_TYPE)
            return nullptr; // no image at all
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return nullptr;
            // In a graphics control block, byte 0 is its length, bit 0 of byte 1 the transparency
            // flag and byte 4 the index. A later block overrides an earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1))
                transparent = block[4];
            // The remaining sub-blocks must be consumed, so that the next record type is read from
            // the right place.
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return nullptr;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return nullptr;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return nullptr;
        break;
    }
    const GifImageDesc& frame = gif->Image;
    const int fw = frame.Width, fh = frame.Height;
    if (!SizeAllowed(fw, fh))
        return nullptr;
    // A zero-sized logical screen falls back to the frame's own extent from the origin.
    int cw = gif->SWidth, ch = gif->SHeight;
    if (cw <= 0 || ch <= 0) {
        cw = frame.Left + fw;
        ch = frame.Top + fh;
    }
    if (!SizeAllowed(cw, ch))
        return nullptr;
    // The frame's local table wins over the global one. With no table at all, index i becomes grey
    // level i; indexes past the table's end are black.
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    std::uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        if (map && map->Colors && i < map->ColorCount)
            palette[i] = Pack(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        else if (!map)
            palette[i] = Pack(i, i, i);
        else
            palette[i] = Pack(0, 0, 0);
    }
    // The draw loop skips zero values, so transparent pixels keep the canvas colour.
    if (transparent >= 0)
        palette[transparent] = 0; // marks "leave the canvas"

    // A white canvas, so areas the frame does not cover, and transparent pixels, stay white.
    ImageHandle image = CreateImage(cw, ch, 0xFFFFFFFF);
    if (!image)
        return nullptr;
    std::vector<GifPixelType> line;
    try {
        line.resize(std::size_t(fw));
    } catch (...) {
        FreeImage(image);
        return nullptr;
    }
    // Interlaced frames arrive in four passes.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    // Interlaced row order: pass 1 takes rows 0, 8, 16...; pass 2 rows 4, 12...; pass 3 rows 2, 6,
    // 10...; pass 4 the odd rows.
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = frame.Interlace ? kStart[pass] : 0;
        const int step = frame.Interlace ? kStep[pass] : 1;
        for (int y = start; y < fh; y += step) {
            if (Cancelled(ctx.cancel) || DGifGetLine(gif, line.data(), fw) == GIF_ERROR) {
                FreeImage(image);
                return nullptr;
            }
            // Frame rows and columns are shifted by the frame's position and clipped to the
            // canvas.
            const std::int64_t cy = std::int64_t(frame.Top) + y;
            if (cy < 0 || cy >= ch)
                continue;
            std::uint32_t* dst = Row(image, int(cy));
            for (int x = 0; x < fw; ++x) {
                const std::int64_t cx = std::int64_t(frame.Left) + x;
                const std::uint32_t v = palette[line[std::size_t(x)]];
                if (cx >= 0 && cx < cw && v)
                    dst[cx] = v;
            }
        }
    }
    return image;
}

bool EncodeGif(const BitmapInfoHeader* image, ByteSink& out) {
    const int w = Width(image), h = Height(image);
    // GIF stores sizes in 16-bit fields.
    if (w > 0xFFFF || h > 0xFFFF)
        return false;
    PalettedImage paletted;
    if (!QuantizeImage(image, paletted))
        return false;
    // The colour table must be a power of two of at least 2 entries: 5 colours take 8, padded with
    // black.
    int mapSize = 2;
    while (mapSize < int(paletted.palette.size()))
        mapSize *= 2;
    std::vector<GifColorType> colours(std::size_t(mapSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < paletted.palette.size(); ++i)
        colours[i] = GifColorType{GifByteType(Red(paletted.palette[i])),
                                  GifByteType(Green(paletted.palette[i])),
                                  GifByteType(Blue(paletted.palette[i]))};
    ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());
    if (!map)
        return false;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteProc, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    // false selects the GIF87a version string.
    EGifSetGifVersion(gif, false);
    // Colour resolution of 8 bits, background index 0, and the global map; then one non-interlaced
    // image covering the screen, with no local map.
    bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, paletted.indexes.data() + std::size_t(y) * w, w) == GIF_OK;
    // The file is closed even after a failed line, so the handle is always released; a failed
    // close also fails the encode.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok;
}

} // namespace pixwerk
