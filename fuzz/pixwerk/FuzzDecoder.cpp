// Feeds arbitrary bytes to one decoder. Built once per format (PIXWERK_FUZZ_<format>).
#include "outside/pixwerk/Codecs.h"

#include <cstdint>

namespace {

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
    if (!image)
        return 0;
    // Every pixel must be there and opaque: a short block shows up here under the sanitizer.
    const int w = GetImageWidth(image.get()), h = GetImageHeight(image.get());
    if (w <= 0 || h <= 0 || !IsValidImage(image.get()))
        __builtin_trap();
    const auto* px = reinterpret_cast<const std::uint32_t*>(ImagePixels(image.get()));
    for (std::int64_t i = 0; i < std::int64_t(w) * h; ++i)
        if ((px[i] >> 24) != 0xFF)
            __builtin_trap();
    return 0;
}
