#pragma once
// Inner helpers shared by the codecs and transforms: block allocation, pixel access and the
// guard on sizes.
#include "outside/pixwerk/Pixwerk.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pixwerk {

// The largest image a decoder accepts; the fuzz targets lower it to stay fast.
std::int64_t PixelLimit();
void SetPixelLimit(std::int64_t pixels);

// True when width x height is positive and within the limit (no overflow on the way).
bool SizeAllowed(std::int64_t width, std::int64_t height);

// A block with uninitialised pixels (possibly those of an image freed a moment ago: the caller
// writes every one); null when the size is refused or memory runs out.
ImageHandle AllocateImage(int width, int height);

// Large freed blocks are kept for a short while for the next image of about their size; these
// give them back to the system now, and say how much is kept.
void TrimImageBlocks();
std::size_t KeptImageBlocks();
std::size_t KeptImageBytes();

inline std::uint32_t* Row(ImageHandle image, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(image) +
                                            sizeof(BitmapInfoHeader)) +
           std::int64_t(y) * image->width;
}
inline const std::uint32_t* Row(const BitmapInfoHeader* image, int y) {
    return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(image) +
                                                  sizeof(BitmapInfoHeader)) +
           std::int64_t(y) * image->width;
}
inline int Width(const BitmapInfoHeader* image) {
    return image->width;
}
inline int Height(const BitmapInfoHeader* image) {
    return -image->height;
}

// Pixels are 0xXXRRGGBB in a uint32 (bytes B, G, R, X in memory); X is always 255.
constexpr std::uint32_t Pack(int r, int g, int b) {
    return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}
constexpr int Red(std::uint32_t p) {
    return int((p >> 16) & 0xFF);
}
constexpr int Green(std::uint32_t p) {
    return int((p >> 8) & 0xFF);
}
constexpr int Blue(std::uint32_t p) {
    return int(p & 0xFF);
}

// Puts a colour with straight alpha over white.
constexpr std::uint32_t OverWhite(int r, int g, int b, int a) {
    auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return Pack(mix(r), mix(g), mix(b));
}

inline bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Replaces *target by replacement (freeing the old block).
inline void Replace(ImageHandle* target, ImageHandle replacement) {
    FreeImage(*target);
    *target = replacement;
}

} // namespace pixwerk
