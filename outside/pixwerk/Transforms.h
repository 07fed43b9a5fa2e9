#pragma once
// Transforms that leave their source as it is and give the result as a new block, for callers
// that keep the source (an editor turning its base picture afresh each time).
#include "outside/pixwerk/ImageBlock.h"

namespace pixwerk {

// A new image: source turned as RotateImage turns it; null when refused or out of memory.
ImageHandle RotatedCopy(const BitmapInfoHeader* source, double degrees, std::uint32_t fill);
// A new image: source with its brightness or contrast changed as AdjustImageBrightness and
// AdjustImageContrast change them, in one pass.
ImageHandle BrightenedCopy(const BitmapInfoHeader* source, int amount);
ImageHandle ContrastedCopy(const BitmapInfoHeader* source, int amount);

} // namespace pixwerk
