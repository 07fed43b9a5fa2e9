#pragma once
// Colour steps of the shaded bands, triangles and arrows the skinned controls draw.
#include "outside/utilo/Utilo.h"
#include "platform/Types.h"

#include <algorithm>

// Each channel moved by step and kept within 5..255.
inline COLORREF ShadeBy(COLORREF color, int step) {
    int r = 0, g = 0, b = 0;
    ShadeColor(color, r, g, b, step, 5, 255);
    return RGB(r, g, b);
}

// Each channel raised by step, at most 255.
inline COLORREF LightenBy(COLORREF color, int step) {
    return RGB(std::min(255, GetRValue(color) + step), std::min(255, GetGValue(color) + step),
               std::min(255, GetBValue(color) + step));
}
