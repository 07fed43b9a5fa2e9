// PNG through libpng, every colour type and depth, transparency put over white.
#include "outside/pixwerk/Codecs.h"

#include <csetjmp>
#include <png.h>

namespace pixwerk {

namespace {

// libpng's read callback. A request past the end of the data raises png_error, which unwinds to
// RunDecode's setjmp.
void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > src->Left())
        png_error(png, "truncated");
    src->Read(out, count);
}

// Every libpng error ends at the setjmp in RunDecode or RunEncode; warnings are ignored.
[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// A failed write becomes a libpng error, so RunEncode returns false.
void WriteBytes(png_structp png, png_bytep data, png_size_t count) {
    if (!static_cast<ByteSink*>(png_get_io_ptr(png))->write(data, count))
        png_error(png, "cannot write");
}
void FlushBytes(png_structp) {}

struct DecodeJob {
    MemorySource source;
    DecodeContext* ctx;
    ImageHandle image = nullptr;
};

bool RunDecode(DecodeJob& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Any libpng error after this point lands here, frees the block if it was allocated and clears
    // job.image.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        FreeImage(job.image);
        job.image = nullptr;
        return false;
    }
    png_set_read_fn(png, &job.source, ReadBytes);
    // With ignoreChecksums set, chunks with bad CRCs are used without complaint, for both critical
    // and ancillary chunks.
    if (job.ctx->ignoreChecksums)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    // Lifts libpng's own width and height limits, leaving SizeAllowed to decide. A single chunk
    // allocation is capped at 16 MiB.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(png, 16u << 20);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    if (!SizeAllowed(w, h))
        png_error(png, "too large");
    // These transforms turn every colour type and depth into 8-bit BGRA. 16-bit samples are
    // scaled, palettes and low-depth grey are expanded, tRNS becomes alpha and grey becomes RGB.
    // The filler adds an opaque fourth byte only where there is no alpha.
    if (depth == 16)
        png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Returns 7 for Adam7 interlacing and 1 otherwise. Each pass reads every row into the block,
    // and libpng merges that pass's pixels into the rows already there.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Checks that the transforms give exactly 4 bytes per pixel, since rows are read straight into
    // the block.
    if (png_get_rowbytes(png, info) != png_size_t(w) * 4)
        png_error(png, "unexpected layout");
    job.image = AllocateImage(int(w), int(h));
    if (!job.image)
        png_error(png, "no memory");
    png_uint_32 xres = 0, yres = 0;
    int unit = 0;
    // Only metre units are taken, and only values that fit the signed 32-bit fields.
    if (png_get_pHYs(png, info, &xres, &yres, &unit) && unit == PNG_RESOLUTION_METER &&
        xres < 0x7FFFFFFF && yres < 0x7FFFFFFF) {
        job.image->xPelsPerMeter = std::int32_t(xres);
        job.image->yPelsPerMeter = std::int32_t(yres);
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < h; ++y) {
            if (Cancelled(job.ctx->cancel))
                png_error(png, "cancelled");
            png_read_row(png, reinterpret_cast<png_bytep>(Row(job.image, int(y))), nullptr);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct EncodeJob {
    const BitmapInfoHeader* image;
    ByteSink* out;
};

// Writes 8-bit RGB without alpha and without interlacing, carrying over the resolution when both
// values are positive.
bool RunEncode(EncodeJob& job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job.out, WriteBytes, FlushBytes);
    const int w = Width(job.image), h = Height(job.image);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.image->xPelsPerMeter > 0 && job.image->yPelsPerMeter > 0)
        png_set_pHYs(png, info, png_uint_32(job.image->xPelsPerMeter),
                     png_uint_32(job.image->yPelsPerMeter), PNG_RESOLUTION_METER);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Tells libpng the rows are in BGR order with a fourth byte after each pixel, which it strips.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER); // drops the fourth byte on writing
    for (int y = 0; y < h; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(Row(job.image, y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Every chunk up to the end chunk must lie wholly inside the file. libpng sets aside a chunk's
// declared length before reading it, so a few bytes could otherwise ask for two gigabytes.
bool ChunksInsideFile(const std::uint8_t* data, std::size_t size) {
    // Starts after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the data
    // and a 4-byte CRC, so it needs 12 + length bytes. Example: IHDR with length 13 puts the next
    // chunk at 8 + 25 = 33. Running out of data before IEND returns false.
    const ByteReader in(data, size);
    std::size_t pos = 8;
    while (in.has(pos, 12)) {
        const std::uint32_t length = in.be32(pos);
        if (length > 0x7FFFFFFFu || !in.has(pos + 8, std::size_t(length) + 4))
            return false;
        if (in.be32(pos + 4) == 0x49454E44) // IEND
            return true;
        pos += 12 + std::size_t(length);
    }
    return false;
}

} // namespace

ImageHandle DecodePng(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    if (!ChunksInsideFile(data, size))
        return nullptr;
    DecodeJob job{{data, size, 0}, &ctx};
    if (!RunDecode(job))
        return nullptr;
    // Transparent pixels go over white.
    const int w = Width(job.image), h = Height(job.image);
    // Fully opaque pixels are kept as they are; all others are blended over white with OverWhite.
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = Row(job.image, y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            const int a = int(v >> 24);
            row[x] = a == 255 ? v : OverWhite(Red(v), Green(v), Blue(v), a);
        }
    }
    return job.image;
}

bool EncodePng(const BitmapInfoHeader* image, ByteSink& out) {
    EncodeJob job{image, &out};
    return RunEncode(job);
}

} // namespace pixwerk
