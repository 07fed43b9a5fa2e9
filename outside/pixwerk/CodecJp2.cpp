// JPEG 2000 through OpenJPEG: JP2 files and bare codestreams, reduced by whole resolution
// levels when a display-size copy is wanted; written lossy at high quality.
#include "outside/pixwerk/Codecs.h"

#include <cmath>
#include <cstring>
#include <openjpeg.h>

namespace pixwerk {

namespace {

// The memory source plus the cancel flag that ReadProc checks.
struct Source : MemorySource {
    const std::atomic<bool>* cancel;
};

// (OPJ_SIZE_T)-1 is OpenJPEG's end-of-stream result; an exhausted source returns it too.
OPJ_SIZE_T ReadProc(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* s = static_cast<Source*>(user);
    // A cancel ends the data early, which stops the decoder at its next read.
    if (s->Left() == 0 || Cancelled(s->cancel))
        return OPJ_SIZE_T(-1);
    return s->Read(buffer, count);
}
// A negative skip, or one past the end, moves to the end and reports failure.
OPJ_OFF_T SkipProc(OPJ_OFF_T count, void* user) {
    auto* s = static_cast<Source*>(user);
    if (count < 0 || std::uint64_t(count) > s->size - s->pos) {
        s->pos = s->size;
        return -1;
    }
    s->pos += std::size_t(count);
    return count;
}
// Any offset from 0 up to the end itself is accepted.
OPJ_BOOL SeekProc(OPJ_OFF_T offset, void* user) {
    auto* s = static_cast<Source*>(user);
    if (offset < 0 || std::uint64_t(offset) > s->size)
        return OPJ_FALSE;
    s->pos = std::size_t(offset);
    return OPJ_TRUE;
}

// Output callbacks over a MemoryWriter, which can seek back over bytes already written.
OPJ_SIZE_T WriteProc(void* buffer, OPJ_SIZE_T count, void* user) {
    return static_cast<MemoryWriter*>(user)->write(buffer, std::int64_t(count)) ? count
                                                                                : OPJ_SIZE_T(-1);
}
// A skip is relative to the writer's current position.
OPJ_OFF_T WriterSkip(OPJ_OFF_T count, void* user) {
    auto* w = static_cast<MemoryWriter*>(user);
    return w->seek(w->position + count) ? count : -1;
}
OPJ_BOOL WriterSeek(OPJ_OFF_T offset, void* user) {
    return static_cast<MemoryWriter*>(user)->seek(offset) ? OPJ_TRUE : OPJ_FALSE;
}

void Quiet(const char*, void*) {}

// All library messages are discarded; failures are seen only through return values.
void Silence(opj_codec_t* codec) {
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_error_handler(codec, Quiet, nullptr);
}

// Frees whatever was created, on every return path, in reverse order of creation.
struct Resources {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Resources() {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

// One component sample scaled to 0..255 (rounded).
struct Plane {
    const opj_image_comp_t* comp;
    // Signed samples are shifted up by half their range, so 8-bit samples of -128..127 become
    // 0..255.
    std::int64_t offset; // added to signed samples
    // 2^prec - 1, so 255 for 8 bits.
    std::int64_t max;    // largest sample value
    bool valid() const { return comp && comp->data && comp->w > 0 && comp->h > 0; }
    int at(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) const {
        // Components may be subsampled: map proportionally, never beyond the plane.
        const std::uint32_t cx = std::uint32_t(std::uint64_t(x) * comp->w / width);
        const std::uint32_t cy = std::uint32_t(std::uint64_t(y) * comp->h / height);
        const std::int64_t v =
            std::clamp<std::int64_t>(comp->data[std::size_t(cy) * comp->w + cx] + offset, 0, max);
        // For a 12-bit sample of 2048: (2048 * 255 + 2047) / 4095 = 128.
        return int((v * 255 + max / 2) / max);
    }
};

Plane MakePlane(const opj_image_comp_t* comp) {
    // Precision is clamped to 1..31, so the shifts stay in range and max is never zero.
    const int prec = int(std::clamp<std::uint32_t>(comp->prec, 1, 31));
    return Plane{comp, comp->sgnd ? (std::int64_t(1) << (prec - 1)) : 0,
                 (std::int64_t(1) << prec) - 1};
}

// The codestream inside a JP2 file: the contents of its top-level 'jp2c' box.
std::size_t CodestreamOffset(const ByteReader& in) {
    std::size_t pos = 0;
    for (int boxes = 0; boxes < 64 && in.has(pos, 8); ++boxes) {
        std::uint64_t length = in.be32(pos);
        std::size_t header = 8;
        if (length == 1) {
            if (!in.has(pos, 16))
                return 0;
            length = (std::uint64_t(in.be32(pos + 8)) << 32) | in.be32(pos + 12);
            header = 16;
        }
        // The type is checked before the length, so a codestream box is found whatever length it
        // declares.
        if (in.be32(pos + 4) == 0x6A703263) // 'jp2c'
            return pos + header;
        // A box must cover its own header and end within the data, otherwise the walk gives up.
        if (length < header || length > in.size() - pos)
            return 0;
        pos += std::size_t(length);
    }
    return 0;
}

// Checks the image and tile sizes the codestream declares before the library sets up a
// structure per tile: a few bytes can otherwise declare tens of thousands of tiles.
bool DeclaredSizesAllowed(const ByteReader& in, std::size_t at) {
    // A codestream must open with the SOC marker (FF4F) followed by SIZ (FF51), and enough of the
    // SIZ segment must be present for every field read below.
    if (in.be16(at) != 0xFF4F || in.be16(at + 2) != 0xFF51 || !in.has(at + 4, 38))
        return false;
    // siz points at the capability field, so the reference grid size starts 2 bytes later.
    const std::size_t siz = at + 6;
    const std::int64_t x1 = in.be32(siz + 2), y1 = in.be32(siz + 6);
    const std::int64_t x0 = in.be32(siz + 10), y0 = in.be32(siz + 14);
    const std::int64_t tw = in.be32(siz + 18), th = in.be32(siz + 22);
    const std::int64_t tx0 = in.be32(siz + 26), ty0 = in.be32(siz + 30);
    const int components = in.be16(siz + 34);
    if (x1 <= x0 || y1 <= y0 || tw <= 0 || th <= 0 || tx0 > x0 || ty0 > y0 || components < 1 ||
        components > 4 || !SizeAllowed(x1 - x0, y1 - y0))
        return false;
    // Tiles needed to cover the grid from the tile origin. 4000 x 3000 pixels in 256-pixel tiles
    // need 16 * 12 = 192, against a limit of max(1024, 12000000 / 16384 = 732) = 1024.
    const std::int64_t tiles = ((x1 - tx0 + tw - 1) / tw) * ((y1 - ty0 + th - 1) / th);
    return tiles <= std::max<std::int64_t>(1024, (x1 - x0) * (y1 - y0) / (128 * 128));
}

} // namespace

// Checks the declared sizes before handing the data to OpenJPEG, reads the header, picks a
// resolution reduction when ctx.bound is set, decodes, then maps up to four components to 32-bit
// pixels.
ImageHandle DecodeJp2(const std::uint8_t* data, std::size_t size, DecodeContext& ctx) {
    const ImageFormat format = FormatFromSignature(data, size);
    if (format != ImageFormat::Jp2 && format != ImageFormat::J2k)
        return nullptr;
    const ByteReader in(data, size);
    if (!DeclaredSizesAllowed(in, format == ImageFormat::Jp2 ? CodestreamOffset(in) : 0))
        return nullptr;
    Resources res;
    res.codec = opj_create_decompress(format == ImageFormat::Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!res.codec)
        return nullptr;
    Silence(res.codec);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    if (!opj_setup_decoder(res.codec, &params))
        return nullptr;
    opj_decoder_set_strict_mode(res.codec, OPJ_TRUE);
    opj_codec_set_threads(res.codec, ImageThreadCount());
    Source source{{data, size}, ctx.cancel};
    // A 64 KB input stream buffer.
    res.stream = opj_stream_create(1 << 16, OPJ_TRUE);
    if (!res.stream)
        return nullptr;
    opj_stream_set_user_data(res.stream, &source, nullptr);
    // The total length tells the library where the data ends.
    opj_stream_set_user_data_length(res.stream, size);
    opj_stream_set_read_function(res.stream, ReadProc);
    opj_stream_set_skip_function(res.stream, SkipProc);
    opj_stream_set_seek_function(res.stream, SeekProc);
    if (!opj_read_header(res.stream, res.codec, &res.image) || !res.image)
        return nullptr;
    const opj_image_t* header = res.image;
    if (header->x1 <= header->x0 || header->y1 <= header->y0 || header->numcomps == 0 ||
        header->numcomps > 4)
        return nullptr;
    // The limit counts samples, so four components may cover only three quarters of the pixels
    // that three can.
    const std::int64_t fullW = std::int64_t(header->x1) - header->x0;
    const std::int64_t fullH = std::int64_t(header->y1) - header->y0;
    // The decoder holds four bytes per sample of every component.
    if (!SizeAllowed(fullW, fullH) || fullW * fullH * header->numcomps > PixelLimit() * 3)
        return nullptr;
    // The full size is reported before any reduction, so callers see the original dimensions.
    ctx.fullSize = QSize(int(fullW), int(fullH));
    if (ctx.bound.isValid()) {
        // Drop whole resolution levels while what is left still covers twice the display size:
        // the wavelet's own low-pass differs from area averaging, so the last halving is ours.
        const QSize target = FitImageSize(ctx.fullSize, ctx.bound);
        // The reduction is capped by the fewest levels of any component in the default tile;
        // without stream info, levels stays 0 and nothing is dropped.
        int levels = 0;
        if (opj_codestream_info_v2_t* info = opj_get_cstr_info(res.codec)) {
            levels = 32;
            for (std::uint32_t c = 0; c < info->nbcomps && info->m_default_tile_info.tccp_info; ++c)
                levels = std::min<int>(
                    levels, int(info->m_default_tile_info.tccp_info[c].numresolutions) - 1);
            opj_destroy_cstr_info(&info);
        }
        int factor = 0;
        // Size after f halvings, rounded up. For 4000 x 3000 fitted to 1000 x 750: f = 1 gives
        // 2000 x 1500, which covers twice the target; f = 2 gives 1000 x 750, which does not, so
        // factor stays 1.
        auto covers = [&](int f) {
            return ((fullW + (1 << f) - 1) >> f) >= 2 * target.width() &&
                   ((fullH + (1 << f) - 1) >> f) >= 2 * target.height();
        };
        while (factor < levels && covers(factor + 1))
            ++factor;
        if (factor > 0 && opj_set_decoded_resolution_factor(res.codec, OPJ_UINT32(factor))) {
            // reduction and cosited are set only when the library accepted the factor.
            ctx.reduction = 1 << factor;
            ctx.cosited = true;
        }
    }
    // Cancellation inside opj_decode only takes effect at its next read, so it is checked before
    // and after.
    if (Cancelled(ctx.cancel) || !opj_decode(res.codec, res.stream, res.image) ||
        !opj_end_decompress(res.codec, res.stream) || Cancelled(ctx.cancel))
        return nullptr;

    const opj_image_t* img = res.image;
    Plane planes[4] = {};
    const int count = int(std::min<std::uint32_t>(img->numcomps, 4));
    for (int i = 0; i < count; ++i)
        planes[i] = MakePlane(&img->comps[i]);
    // One or two components are grey, with a possible alpha plane; three or more are colour.
    const int colourPlanes = count >= 3 ? 3 : 1;
    for (int i = 0; i < colourPlanes; ++i)
        if (!planes[i].valid())
            return nullptr;
    // The output size comes from the first component, which is the reduced size after a reduction;
    // at() maps the other planes proportionally.
    const std::uint32_t w = img->comps[0].w, h = img->comps[0].h;
    if (!SizeAllowed(w, h))
        return nullptr;
    int alpha = -1;
    // An alpha flag counts only on a plane beyond the colour planes. Otherwise a single extra
    // plane (grey plus one, or colour plus one) is taken as alpha, except in CMYK.
    for (int i = 0; i < count; ++i)
        if (img->comps[i].alpha && planes[i].valid() && i >= colourPlanes)
            alpha = i;
    if (alpha < 0 && count == colourPlanes + 1 && planes[count - 1].valid() &&
        (count == 2 || count == 4) && img->color_space != OPJ_CLRSPC_CMYK)
        alpha = count - 1;
    // YCC is converted with full-range coefficients, with the chroma planes centred at 128.
    const bool ycc = colourPlanes == 3 &&
                     (img->color_space == OPJ_CLRSPC_SYCC || img->color_space == OPJ_CLRSPC_EYCC);
    const bool cmyk = img->color_space == OPJ_CLRSPC_CMYK && count == 4 && planes[3].valid();

    ImageHandle image = AllocateImage(int(w), int(h));
    if (!image)
        return nullptr;
    for (std::uint32_t y = 0; y < h; ++y) {
        if (Cancelled(ctx.cancel)) {
            FreeImage(image);
            return nullptr;
        }
        std::uint32_t* dst = Row(image, int(y));
        for (std::uint32_t x = 0; x < w; ++x) {
            int r, g, b;
            if (colourPlanes == 1) {
                r = g = b = planes[0].at(x, y, w, h);
            } else {
                r = planes[0].at(x, y, w, h);
                g = planes[1].at(x, y, w, h);
                b = planes[2].at(x, y, w, h);
                if (ycc) {
                    const double cb = g - 128.0, cr = b - 128.0, yy = r;
                    r = std::clamp(int(std::lround(yy + 1.402 * cr)), 0, 255);
                    g = std::clamp(int(std::lround(yy - 0.344136 * cb - 0.714136 * cr)), 0, 255);
                    b = std::clamp(int(std::lround(yy + 1.772 * cb)), 0, 255);
                } else if (cmyk) {
                    // k is the inverse of black, so C = 255 with K = 0 gives red 0, and K = 255
                    // gives black whatever the other planes hold.
                    const int k = 255 - planes[3].at(x, y, w, h);
                    r = (255 - r) * k / 255;
                    g = (255 - g) * k / 255;
                    b = (255 - b) * k / 255;
                }
            }
            // Alpha is composited over white. In CMYK the fourth plane is black, not alpha.
            dst[x] = alpha >= 0 && !cmyk ? OverWhite(r, g, b, planes[alpha].at(x, y, w, h))
                                         : Pack(r, g, b);
        }
    }
    return image;
}

// Builds three unsigned 8-bit sRGB planes at full resolution, encodes them into memory, then
// writes either a bare codestream or a JP2 file to out.
bool EncodeJp2(const BitmapInfoHeader* image, ByteSink& out, bool codestreamOnly) {
    const int w = Width(image), h = Height(image);
    opj_image_cmptparm_t comps[3];
    std::memset(comps, 0, sizeof comps);
    for (auto& c : comps) {
        c.dx = c.dy = 1;
        c.w = OPJ_UINT32(w);
        c.h = OPJ_UINT32(h);
        c.prec = 8;
        c.sgnd = 0;
    }
    Resources res;
    res.image = opj_image_create(3, comps, OPJ_CLRSPC_SRGB);
    if (!res.image)
        return false;
    res.image->x0 = res.image->y0 = 0;
    res.image->x1 = OPJ_UINT32(w);
    res.image->y1 = OPJ_UINT32(h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = Row(image, y);
        const std::size_t base = std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            res.image->comps[0].data[base + x] = Red(src[x]);
            res.image->comps[1].data[base + x] = Green(src[x]);
            res.image->comps[2].data[base + x] = Blue(src[x]);
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // Irreversible wavelet at a fixed quality of about 48 dB: visually lossless for photos.
    // Tiny pictures give the rate control too few samples; they are kept losslessly.
    params.tcp_numlayers = 1;
    // Applies the colour transform across the three planes.
    params.tcp_mct = 1;
    // The cut-off is 256 pixels, for example 16 x 16.
    if (std::int64_t(w) * h >= 256) {
        params.irreversible = 1;
        params.cp_fixed_quality = 1;
        params.tcp_distoratio[0] = 48;
    } else {
        params.tcp_rates[0] = 0; // lossless
        params.cp_disto_alloc = 1;
    }
    // One resolution more for each halving that keeps the shorter side at least 1, up to 6: a
    // shorter side of 10 gives 4.
    int levels = 1;
    while (levels < 6 && (std::min(w, h) >> levels) >= 1)
        ++levels;
    params.numresolution = levels;
    // Format 1 asks for the JP2 file format rather than a bare codestream.
    if (!codestreamOnly)
        params.cod_format = 1;
    res.codec = opj_create_compress(codestreamOnly ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    if (!res.codec)
        return false;
    Silence(res.codec);
    if (!opj_setup_encoder(res.codec, &params, res.image))
        return false;
    opj_codec_set_threads(res.codec, ImageThreadCount());
    MemoryWriter writer;
    // OPJ_FALSE makes this an output stream.
    res.stream = opj_stream_create(1 << 16, OPJ_FALSE);
    if (!res.stream)
        return false;
    opj_stream_set_user_data(res.stream, &writer, nullptr);
    opj_stream_set_write_function(res.stream, WriteProc);
    opj_stream_set_skip_function(res.stream, WriterSkip);
    opj_stream_set_seek_function(res.stream, WriterSeek);
    if (!opj_start_compress(res.codec, res.image, res.stream) ||
        !opj_encode(res.codec, res.stream) || !opj_end_compress(res.codec, res.stream))
        return false;
    // Cleared after destroying it, so Resources does not destroy it a second time.
    opj_stream_destroy(res.stream);
    res.stream = nullptr;
    // The library seeks back while writing, so the file is made in memory.
    return out.write(writer.bytes.constData(), std::size_t(writer.bytes.size()));
}

} // namespace pixwerk
