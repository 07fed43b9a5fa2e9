#pragma once
// Reduction of a true-colour image to at most 256 colours for palette formats.
#include "outside/pixwerk/ImageBlock.h"

#include <cstdint>
#include <vector>

namespace pixwerk {

struct PalettedImage {
    std::vector<std::uint32_t> palette; // 0xXXRRGGBB, at most 256 entries
    std::vector<std::uint8_t> indexes;  // one per pixel, row by row
};

// Images with at most 256 colours keep them exactly; others get a median-cut palette and
// Floyd-Steinberg error diffusion. False when memory runs out.
bool QuantizeImage(const BitmapInfoHeader* image, PalettedImage& out);

} // namespace pixwerk
