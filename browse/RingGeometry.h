#pragma once
// The binding rings of a book: fifteen rings along the spine, each a punched hole beside the
// spine and a wire of seven shaded strands arching over it. Every piece is an Arc (bounding box,
// start and end point, counter-clockwise) drawn with a 1-pixel pen of the book-edge colour
// shaded by `shade`. Free of windows so that it tests on its own.
#include "platform/Geometry.h"

#include <vector>

struct RingArc {
    CRect box;
    CPoint start;
    CPoint end;
    int shade = 0;
};

inline constexpr int kRingCount = 15;

// Ring spacing for a spine from top to bottom: a sixteenth of its length, rounded.
int RingSpacing(int top, int bottom);

// The rings of a closed book or a book open at its front cover: only the hole right of the
// spine, each wire running from its right end over the top down to the spine's lower point.
std::vector<RingArc> FrontCoverRings(int spineX, int top, int bottom);
