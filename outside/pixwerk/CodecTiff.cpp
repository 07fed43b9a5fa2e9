// TIFF through libtiff (first page, every layout libtiff's RGBA reader knows); we write RGB
// with LZW and the horizontal predictor.
#include "outside/pixwerk/Codecs.h"

#include <cstring>
#include <mutex>
#include <tiffio.h>
#include <vector>

namespace pixwerk {

namespace {

// Reads from the in-memory file. A zero or negative count reads nothing.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t count) {
    auto* s = static_cast<MemorySource*>(h);
    return count <= 0 ? 0 : tmsize_t(s->Read(buf, std::size_t(count)));
}
// The decoder opens read-only, so writes report zero bytes.
tmsize_t NoWrite(thandle_t, void*, tmsize_t) {
    return 0;
}
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<MemorySource*>(h);
    // SEEK_CUR counts from the position and SEEK_END from the size; any other whence counts from
    // 0.
    std::uint64_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    // Offsets or targets above 2^62 return -1, a failed seek. Since base is at most the size, base
    // + off cannot wrap.
    if (off > std::uint64_t(1) << 62 || base + off > std::uint64_t(1) << 62)
        return toff_t(-1);
    s->pos = std::size_t(base + off);
    return s->pos;
}
// The memory belongs to the caller, so closing releases nothing.
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t h) {
    return static_cast<MemorySource*>(h)->size;
}
// Refusing to map makes libtiff read through ReadProc.
int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff takes the full count as success and -1 as failure.
tmsize_t WriterWrite(thandle_t h, void* buf, tmsize_t count) {
    return static_cast<MemoryWriter*>(h)->write(buf, count) ? count : -1;
}
// Serves libtiff's reads of bytes it has already written, from the position to the end. At or past
// the end it returns none.
tmsize_t WriterRead(thandle_t h, void* buf, tmsize_t count) {
    auto* w = static_cast<MemoryWriter*>(h);
    if (count <= 0 || w->position >= w->bytes.size())
        return 0;
    const std::int64_t n = std::min<std::int64_t>(count, w->bytes.size() - w->position);
    std::memcpy(buf, w->bytes.constData() + w->position, std::size_t(n));
    w->position += n;
    return tmsize_t(n);
}
toff_t WriterSeek(thandle_t h, toff_t off, int whence) {
    auto* w = static_cast<MemoryWriter*>(h);
    const std::int64_t base = whence == SEEK_CUR   ? w->position
                              : whence == SEEK_END ? w->bytes.size()
                                                   : 0;
    // Offsets above 2^40 are refused, and so are negative targets through seek. A target past the
    // end is accepted.
    if (off > toff_t(1) << 40 || !w->seek(base + std::int64_t(off)))
        return toff_t(-1);
    return toff_t(w->position);
}
toff_t WriterSize(thandle_t h) {
    return toff_t(static_cast<MemoryWriter*>(h)->bytes.size());
}

// Takes every error and warning of one open file and prints nothing.
int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Clears the process-wide handlers. call_once makes only the first of any concurrent decoders or
// encoders do it.
void SilenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// Open options: quiet, and no single allocation beyond what the largest image needs.
struct Options {
    // Null when allocation fails; the callers then give up.
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    Options() {
        if (opts) {
            TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, nullptr);
            TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, nullptr);
            // Caps one allocation at 8 bytes per allowed pixel plus 1 MiB. A limit of 100 million
            // pixels allows 800 MB plus 1 MiB.
            TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(PixelLimit()) * 8 + (1 << 20));
        }
    }
    ~Options() { TIFFOpenOptionsFree(opts); }
};

} // namespace

ImageHandle DecodeTiff(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    SilenceGlobalHandlers();
    Options options;
    if (!options.opts)
        return nullptr;
    MemorySource source{data, size};
    // "r" reads, and "m" keeps libtiff from memory-mapping.
    TIFF* tif = TIFFClientOpenExt("memory", "rm", &source, ReadProc, NoWrite, SeekProc, CloseProc,
                                  SizeProc, MapProc, UnmapProc, options.opts);
    if (!tif)
        return nullptr;
    ImageHandle image = nullptr;
    std::uint32_t w = 0, h = 0;
    char message[1024];
    TIFFRGBAImage rgba;
    bool begun = false;
    // The chain stops at the first failure. begun records whether TIFFRGBAImageBegin succeeded.
    // Its stop-on-error argument 1 makes reading fail at the first error.
    bool ok = TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) &&
              TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) && SizeAllowed(w, h) &&
              TIFFRGBAImageOK(tif, message) &&
              (begun = TIFFRGBAImageBegin(&rgba, tif, 1, message)) != 0;
    if (ok) {
        // Asks for rows top-down, the order the block stores them.
        rgba.req_orientation = ORIENTATION_TOPLEFT;
        // The raster is exactly w × h pixels, so the reader's size must match the tags.
        ok = rgba.width == w && rgba.height == h && (image = AllocateImage(int(w), int(h)));
    }
    if (ok) {
        // In bands of whole strips or tiles, so that a cancel is seen while reading.
        std::uint32_t band = h;
        std::uint32_t unit = 0;
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
        // Bands are used only for top-left stored orientation and strips or tiles shorter than the
        // image. Otherwise band stays h and one call reads everything.
        if (orientation == ORIENTATION_TOPLEFT &&
            ((TIFFIsTiled(tif) && TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit)) ||
             (!TIFFIsTiled(tif) && TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit))) &&
            unit > 0 && unit < h)
            band = std::min<std::uint32_t>(h, unit * ((255 + unit) / unit));
        auto* raster = reinterpret_cast<std::uint32_t*>(Row(image, 0));
        for (std::uint32_t y = 0; ok && y < h; y += band) {
            if (Cancelled(ctx.cancel)) {
                ok = false;
                break;
            }
            const std::uint32_t rows = std::min(band, h - y);
            // row_offset tells libtiff which image row the band starts at. Its rows land at row y
            // of the raster, w pixels apart.
            rgba.row_offset = int(y);
            ok = TIFFRGBAImageGet(&rgba, raster + std::size_t(y) * w, w, rows) != 0;
        }
    }
    // End is called only after a successful Begin. The file is closed on both outcomes before the
    // result is judged.
    if (begun)
        TIFFRGBAImageEnd(&rgba);
    TIFFClose(tif);
    if (!ok) {
        FreeImage(image);
        return nullptr;
    }
    // libtiff gives R, G, B, A bytes with the colour already multiplied by alpha.
    const std::size_t total = std::size_t(w) * h;
    auto* px = reinterpret_cast<std::uint32_t*>(Row(image, 0));
    for (std::size_t i = 0; i < total; ++i) {
        const std::uint32_t v = px[i];
        const int r = int(TIFFGetR(v)), g = int(TIFFGetG(v)), b = int(TIFFGetB(v));
        const int a = int(TIFFGetA(v));
        // Premultiplied colour over white becomes c + 255 − a. r = 100 at a = 128 gives 227, and a
        // = 0 gives white; min keeps each channel at most 255.
        px[i] = a == 255 ? Pack(r, g, b)
                         : Pack(std::min(255, r + 255 - a), std::min(255, g + 255 - a),
                                std::min(255, b + 255 - a));
    }
    return image;
}

bool EncodeTiff(const BitmapInfoHeader* image, ByteSink& out) {
    SilenceGlobalHandlers();
    Options options;
    if (!options.opts)
        return false;
    MemoryWriter writer;
    // Writing mode. WriterRead lets libtiff read back what it wrote.
    TIFF* tif = TIFFClientOpenExt("memory", "w", &writer, WriterRead, WriterWrite, WriterSeek,
                                  CloseProc, WriterSize, MapProc, UnmapProc, options.opts);
    if (!tif)
        return false;
    const std::uint32_t w = std::uint32_t(Width(image)), h = std::uint32_t(Height(image));
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // A requested size of 0 lets libtiff choose the rows per strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (image->xPelsPerMeter > 0 && image->yPelsPerMeter > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
        // Pixels per metre become pixels per centimetre: 3780 gives 37.8.
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(image->xPelsPerMeter / 100.0));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(image->yPelsPerMeter / 100.0));
    }
    std::vector<std::uint8_t> line(std::size_t(w) * 3);
    bool ok = true;
    for (std::uint32_t y = 0; ok && y < h; ++y) {
        const std::uint32_t* src = Row(image, int(y));
        for (std::uint32_t x = 0; x < w; ++x) {
            line[3 * x] = std::uint8_t(Red(src[x]));
            line[3 * x + 1] = std::uint8_t(Green(src[x]));
            line[3 * x + 2] = std::uint8_t(Blue(src[x]));
        }
        // Each row is packed as R, G, B bytes with alpha dropped. The first failed write ends the
        // loop.
        ok = TIFFWriteScanline(tif, line.data(), y, 0) == 1;
    }
    // Flush must succeed before Close. The bytes reach out only when every step succeeded.
    ok = ok && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!ok)
        return false;
    // The library seeks back while writing, so the file is made in memory.
    return out.write(writer.bytes.constData(), std::size_t(writer.bytes.size()));
}

} // namespace pixwerk
