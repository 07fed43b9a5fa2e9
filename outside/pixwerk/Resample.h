#pragma once
// Resampling to any size: area averaging where a side shrinks, bilinear where it grows.
#include "outside/pixwerk/ImageBlock.h"

namespace pixwerk {

// The part of a source the picture really spans, in source pixels. A decoder that reduces by 8
// gives ceil(w / 8) pixels for w / 8 of picture, and a wavelet one centres its pixels on every
// 8th original pixel, not on the middle of each group of 8. Zero sizes mean the whole source.
struct SourceWindow {
    double x = 0, y = 0, width = 0, height = 0;
};

// A new image of width x height from source; null when cancelled, refused or out of memory.
ImageHandle Resample(const BitmapInfoHeader* source, int width, int height,
                     const std::atomic<bool>* cancel = nullptr, SourceWindow window = {});

// A new image: source scaled as ScaleImage scales it; null when refused or out of memory.
ImageHandle ScaledCopy(const BitmapInfoHeader* source, int percent);

} // namespace pixwerk
