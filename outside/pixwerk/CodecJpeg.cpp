// JPEG through libjpeg-turbo: decoding straight into the block's rows (reduced by the DCT when a
// display-size copy is wanted), orientation tags applied; encoding from the rows.
#include "outside/pixwerk/Codecs.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace pixwerk {

namespace {

// Progressive files with more scans than this are refused: real ones have about ten, and each
// scan can cost a pass over the whole picture.
constexpr int kMaxScans = 500;

// Rows asked for per read: libjpeg hands out at most a band of 16 at a time.
constexpr int kRowsPerRead = 16;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    const std::atomic<bool>* cancel;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
    // Data that ends early is a broken file, not a picture with a grey bottom.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (Cancelled(err->cancel))
        std::longjmp(err->jump, 1);
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        std::longjmp(err->jump, 1);
}

// The orientation tag (1..8) from an Exif block, 1 when there is none.
int ReadOrientation(j_decompress_ptr cinfo) {
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 ||
            std::memcmp(m->data, "Exif\0\0", 6) != 0)
            continue;
        const ByteReader tiff(m->data + 6, m->data_length - 6);
        const bool little = tiff.u8(0) == 'I' && tiff.u8(1) == 'I';
        const bool big = tiff.u8(0) == 'M' && tiff.u8(1) == 'M';
        if (!little && !big)
            continue;
        auto u16 = [&](std::size_t o) { return little ? tiff.le16(o) : tiff.be16(o); };
        auto u32 = [&](std::size_t o) { return little ? tiff.le32(o) : tiff.be32(o); };
        const std::size_t ifd = u32(4);
        if (!tiff.has(ifd, 2))
            continue;
        const int entries = u16(ifd);
        for (int i = 0; i < entries; ++i) {
            const std::size_t e = ifd + 2 + std::size_t(i) * 12;
            if (!tiff.has(e, 12))
                break;
            if (u16(e) == 0x0112 && u16(e + 2) == 3) {
                const int v = u16(e + 8);
                return v >= 1 && v <= 8 ? v : 1;
            }
        }
    }
    return 1;
}

constexpr std::size_t kBufferBytes = 64 * 1024;

// Reads the file a buffer at a time. At the end it hands libjpeg an end marker after warning
// that the data ended early, which OnMessage turns into a failure.
struct StreamSource {
    jpeg_source_mgr pub;
    ByteSource* in;
    JOCTET buffer[kBufferBytes];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    std::size_t n = src->in->read(src->buffer, kBufferBytes);
    if (n == 0) {
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        n = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<StreamSource*>(cinfo->src);
    while (count > long(src->pub.bytes_in_buffer)) {
        count -= long(src->pub.bytes_in_buffer);
        FillInput(cinfo);
    }
    if (count > 0) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
    }
}

void UseStream(j_decompress_ptr cinfo, StreamSource& src, ByteSource& in) {
    src.in = &in;
    src.pub.init_source = InitSource;
    src.pub.fill_input_buffer = FillInput;
    src.pub.skip_input_data = SkipInput;
    src.pub.resync_to_restart = jpeg_resync_to_restart;
    src.pub.term_source = TermSource;
    src.pub.bytes_in_buffer = 0;
    src.pub.next_input_byte = nullptr;
    cinfo->src = &src.pub;
}

// Writes a buffer at a time to the sink.
struct StreamDestination {
    jpeg_destination_mgr pub;
    ByteSink* out;
    JOCTET buffer[kBufferBytes];
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferBytes;
}

boolean EmptyOutput(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    if (!dest->out->write(dest->buffer, kBufferBytes))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    InitDestination(cinfo);
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<StreamDestination*>(cinfo->dest);
    if (!dest->out->write(dest->buffer, kBufferBytes - dest->pub.free_in_buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct DecodeJob {
    const std::uint8_t* data; // the whole file in memory, or null to read from `in`
    std::size_t size;
    ByteSource* in;
    DecodeContext* ctx;
    ImageHandle image = nullptr;
    StreamSource* stream = nullptr;
    std::vector<std::uint8_t>* cmykRow = nullptr;
    int orientation = 1;
};

// Plain C-style frame for setjmp: nothing here has a destructor to skip.
bool RunDecode(DecodeJob& job) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.pub.output_message = OnOutput;
    err.cancel = job.ctx->cancel;
    progress.progress_monitor = OnProgress;
    // Second return from setjmp. Every failure after this point lands here, whether from libjpeg,
    // a callback or an explicit OnError call. It destroys the libjpeg state, frees any image
    // already allocated and clears job.image, so Decode never sees a half-filled block.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        FreeImage(job.image);
        job.image = nullptr;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    // Keeps APP1 markers up to the largest marker length so ReadOrientation can look for the Exif
    // block after the header is read.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (job.data)
        jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    else
        UseStream(&cinfo, *job.stream, *job.in);
    // With require_image TRUE, a stream without an image is already a libjpeg error; anything else
    // that is not HEADER_OK is turned into a failure here.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height))
        OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    // Orientations 5 to 8 swap width and height, so fullSize and the display-size fit are worked
    // out for the picture as it will look after turning.
    job.orientation = ReadOrientation(&cinfo);
    const bool turned = job.orientation >= 5;
    const QSize full = turned ? QSize(int(cinfo.image_height), int(cinfo.image_width))
                              : QSize(int(cinfo.image_width), int(cinfo.image_height));
    job.ctx->fullSize = full;
    // Tries the strongest reduction first. Example: a 4000x3000 file with a 500x375 target gives
    // 500x375 at 1/8, which covers the target, so scale 1/8 and reduction 8. A 1000x750 target
    // fails 1/8 and takes 1/4. If no denominator works, the scale stays 1/1 and reduction is left
    // untouched.
    if (job.ctx->bound.isValid()) {
        // The smallest DCT scale whose output still covers the display size.
        QSize target = FitImageSize(full, job.ctx->bound);
        // The target was fitted to the turned size; transposing it compares it against the stored,
        // unturned dimensions.
        if (turned)
            target.transpose();
        for (unsigned denom : {8u, 4u, 2u}) {
            // Rounds up, as libjpeg does for scaled output, so a 4001-pixel width at 1/8 counts as
            // 501.
            if ((cinfo.image_width + denom - 1) / denom >= unsigned(target.width()) &&
                (cinfo.image_height + denom - 1) / denom >= unsigned(target.height())) {
                cinfo.scale_num = 1;
                cinfo.scale_denom = denom;
                job.ctx->reduction = int(denom);
                break;
            }
        }
    }
    // CMYK and YCCK come out as four-byte CMYK and are converted row by row below; every other
    // colour space decodes straight into the block as BGRA.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // With alpha rather than a filler byte, libjpeg-turbo writes the fourth byte opaque itself.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo.dct_method = JDCT_ISLOW;
    // Fills output_width and output_height for the chosen scale, so the block can be allocated
    // before decompression starts.
    jpeg_calc_output_dimensions(&cinfo);
    if (!SizeAllowed(cinfo.output_width, cinfo.output_height))
        OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    job.image = AllocateImage(int(cinfo.output_width), int(cinfo.output_height));
    if (!job.image)
        OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    // Unit 1 is dots per inch and unit 2 dots per centimetre. For inches the factor is about
    // 39.37, so 72 dpi becomes int(2834.6 + 0.5) = 2835 per metre.
    if (cinfo.density_unit == 1 || cinfo.density_unit == 2) {
        const double perMetre = cinfo.density_unit == 1 ? 10000.0 / 254.0 : 100.0;
        job.image->xPelsPerMeter = int(cinfo.X_density * perMetre + 0.5);
        job.image->yPelsPerMeter = int(cinfo.Y_density * perMetre + 0.5);
    }
    jpeg_start_decompress(&cinfo);
    // The block was sized from jpeg_calc_output_dimensions; rows are written straight into it, so
    // any other output size after start would overrun it.
    if (cinfo.output_width != unsigned(Width(job.image)) ||
        cinfo.output_height != unsigned(Height(job.image)))
        OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    // Photoshop writes CMYK inverted, and says so with its Adobe marker.
    const bool inverted = cinfo.saw_Adobe_marker;
    // The scratch row is four bytes per output pixel. A failed resize is caught and sent through
    // the usual error path, so no exception leaves RunDecode.
    if (cmyk) {
        bool sized = true;
        try {
            job.cmykRow->resize(std::size_t(cinfo.output_width) * 4);
        } catch (...) {
            sized = false;
        }
        if (!sized)
            OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        if (Cancelled(job.ctx->cancel))
            OnError(reinterpret_cast<j_common_ptr>(&cinfo));
        const int y = int(cinfo.output_scanline);
        if (!cmyk) {
            // Straight into the block, as many rows as libjpeg has ready.
            JSAMPROW rows[kRowsPerRead];
            // The last band can be short. Example: output height 100 with y = 96 asks for 4 rows.
            const int count = std::min<int>(kRowsPerRead, int(cinfo.output_height) - y);
            for (int i = 0; i < count; ++i)
                rows[i] = reinterpret_cast<JSAMPROW>(Row(job.image, y + i));
            // libjpeg may fill fewer rows than asked; output_scanline advances by what it gave,
            // and the loop asks again for the rest. No rows at all means no progress, which is
            // treated as failure.
            if (jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count)) == 0)
                OnError(reinterpret_cast<j_common_ptr>(&cinfo));
            continue;
        }
        JSAMPROW row = job.cmykRow->data();
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            OnError(reinterpret_cast<j_common_ptr>(&cinfo));
        {
            std::uint32_t* dst = Row(job.image, y);
            const std::uint8_t* s = job.cmykRow->data();
            for (unsigned x = 0; x < cinfo.output_width; ++x, s += 4) {
                int c = s[0], m = s[1], ye = s[2], k = s[3];
                // Without the Adobe marker, the values are taken as ink amounts and inverted so
                // that 255 means no ink, matching the inverted form. Each channel is then scaled
                // by k. Example: no cyan (255) with k = 128 gives 255 * 128 / 255 = 128.
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    ye = 255 - ye;
                    k = 255 - k;
                }
                dst[x] = Pack(c * k / 255, m * k / 255, ye * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct EncodeJob {
    const BitmapInfoHeader* image;
    int quality;
    StreamDestination* dest;
};

// Same error scheme as RunDecode, but without a progress hook or cancel check; an encode runs to
// the end or fails.
bool RunEncode(EncodeJob& job) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.pub.output_message = OnOutput;
    err.cancel = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    job.dest->pub.init_destination = InitDestination;
    job.dest->pub.empty_output_buffer = EmptyOutput;
    job.dest->pub.term_destination = TermDestination;
    cinfo.dest = &job.dest->pub;
    cinfo.image_width = JDIMENSION(Width(job.image));
    cinfo.image_height = JDIMENSION(Height(job.image));
    // Rows are read as four-byte pixels; JCS_EXT_BGRX makes libjpeg ignore the fourth byte.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantisation values within baseline limits.
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    // Optimised Huffman tables cost an extra pass over the data in exchange for a smaller file.
    cinfo.optimize_coding = TRUE;
    // Pixels per metre times 0.0254 gives dots per inch, for example 2835 becomes 72. The value is
    // capped at 65535 to fit the 16-bit density fields.
    if (job.image->xPelsPerMeter > 0 && job.image->yPelsPerMeter > 0) {
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(std::min(65535.0, job.image->xPelsPerMeter * 0.0254 + 0.5));
        cinfo.Y_density = UINT16(std::min(65535.0, job.image->yPelsPerMeter * 0.0254 + 0.5));
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The const_cast is only there because libjpeg's row type is not const.
        JSAMPROW row = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(Row(job.image, int(cinfo.next_scanline))));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

namespace {

// Owns the scratch CMYK row, so the vector is destroyed outside RunDecode's setjmp frame. After a
// successful decode it applies the Exif orientation. OrientImage may replace the handle, so the
// result is read back from image, and on failure that handle is freed.
ImageHandle Decode(DecodeJob& job) {
    std::vector<std::uint8_t> cmykRow;
    job.cmykRow = &cmykRow;
    if (!RunDecode(job))
        return nullptr;
    ImageHandle image = job.image;
    if (!OrientImage(&image, job.orientation)) {
        FreeImage(image);
        return nullptr;
    }
    return image;
}

} // namespace

ImageHandle DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    // jpeg_mem_src takes an unsigned long length, so larger sizes are refused rather than
    // truncated. Fewer than 4 bytes are refused before libjpeg is started.
    if (size < 4 || size > 0xFFFFFFFFu)
        return nullptr;
    DecodeJob job{data, size, nullptr, &ctx};
    return Decode(job);
}

ImageHandle DecodeJpeg(ByteSource& in, DecodeContext& ctx) {
    // StreamSource holds a 64 KiB buffer, so it lives on the heap. It stays alive until Decode
    // returns, because libjpeg points into it throughout.
    auto stream = std::make_unique<StreamSource>();
    DecodeJob job{nullptr, 0, &in, &ctx};
    job.stream = stream.get();
    return Decode(job);
}

bool EncodeJpeg(const BitmapInfoHeader* image, ByteSink& out, int quality) {
    // Sizes over libjpeg's own limit are refused before any libjpeg state is created.
    if (Width(image) > JPEG_MAX_DIMENSION || Height(image) > JPEG_MAX_DIMENSION)
        return false;
    auto dest = std::make_unique<StreamDestination>();
    dest->out = &out;
    EncodeJob job{image, quality, dest.get()};
    return RunEncode(job);
}

} // namespace pixwerk
