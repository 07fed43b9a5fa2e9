// Feeds arbitrary bytes to one decoder. Built once per format (PIXWERK_FUZZ_<format>).
#include "outside/pixwerk/Codecs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Hands out the bytes in short, uneven pieces, as a file read may.
class PieceSource final : public pixwerk::ByteSource {
public:
    PieceSource(const std::uint8_t* data, std::size_t size) : m_data(data), m_left(size) {}
    std::size_t read(void* out, std::size_t size) override {
        const std::size_t n = std::min({size, m_left, std::size_t(997)});
        if (n > 0)
            std::memcpy(out, m_data, n);
        m_data += n;
        m_left -= n;
        return n;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_left;
};

// The decoders that also read a buffer at a time; null for the others.
ImageHandle DecodeStreamed(const std::uint8_t* data, std::size_t size,
                           pixwerk::DecodeContext& ctx) {
    PieceSource in(data, size);
#if defined(PIXWERK_FUZZ_bmp)
    return pixwerk::DecodeBmp(in, size, ctx);
#elif defined(PIXWERK_FUZZ_jpeg)
    return pixwerk::DecodeJpeg(in, ctx);
#else
    (void)in;
    (void)ctx;
    return nullptr;
#endif
}

constexpr bool kStreamed =
#if defined(PIXWERK_FUZZ_bmp) || defined(PIXWERK_FUZZ_jpeg)
    true;
#else
    false;
#endif

ImageHandle Decode(const std::uint8_t* data, std::size_t size, pixwerk::DecodeContext& ctx) {
#if defined(PIXWERK_FUZZ_bmp)
    return pixwerk::DecodeBmp(data, size, ctx);
#elif defined(PIXWERK_FUZZ_tga)
    return pixwerk::DecodeTga(data, size, ctx);
#elif defined(PIXWERK_FUZZ_pcx)
    return pixwerk::DecodePcx(data, size, ctx);
#elif defined(PIXWERK_FUZZ_gif)
    return pixwerk::DecodeGif(data, size, ctx);
#elif defined(PIXWERK_FUZZ_png)
    return pixwerk::DecodePng(data, size, ctx);
#elif defined(PIXWERK_FUZZ_tiff)
    return pixwerk::DecodeTiff(data, size, ctx);
#elif defined(PIXWERK_FUZZ_jpeg)
    return pixwerk::DecodeJpeg(data, size, ctx);
#elif defined(PIXWERK_FUZZ_jp2)
    return pixwerk::DecodeJp2(data, size, ctx);
#else
#error "no format chosen"
#endif
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Smaller pictures keep every run quick; the size checks are the same code.
    pixwerk::SetPixelLimit(std::int64_t(1) << 22);
    SetImageThreadCount(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pixwerk::DecodeContext ctx;
    ctx.ignoreChecksums = true;
    if (size & 1)
        ctx.bound = QSize(37, 23); // the reduced decoding for display copies
    ImagePtr image(Decode(data, size, ctx));
    if (!image) {
        pixwerk::DecodeContext again;
        again.ignoreChecksums = true;
        again.bound = ctx.bound;
        if (kStreamed && ImagePtr(DecodeStreamed(data, size, again)))
            __builtin_trap(); // what is refused whole must be refused in pieces too
        return 0;
    }
    // Every pixel must be there and opaque: a short block shows up here under the sanitizer.
    const int w = GetImageWidth(image.get()), h = GetImageHeight(image.get());
    if (w <= 0 || h <= 0 || !IsValidImage(image.get()))
        __builtin_trap();
    const auto* px = reinterpret_cast<const std::uint32_t*>(ImagePixels(image.get()));
    for (std::int64_t i = 0; i < std::int64_t(w) * h; ++i)
        if ((px[i] >> 24) != 0xFF)
            __builtin_trap();
    if (kStreamed) {
        // Read in pieces, the same bytes must give the same picture.
        pixwerk::DecodeContext again;
        again.ignoreChecksums = true;
        again.bound = ctx.bound;
        ImagePtr streamed(DecodeStreamed(data, size, again));
        if (!streamed || GetImageWidth(streamed.get()) != w ||
            GetImageHeight(streamed.get()) != h ||
            std::memcmp(ImagePixels(streamed.get()), px, std::size_t(w) * h * 4) != 0)
            __builtin_trap();
    }
    return 0;
}
