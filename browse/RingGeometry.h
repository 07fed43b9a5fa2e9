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

// A side lies flat at this state; smaller values cut the wire back over a lifted leaf.
inline constexpr int kRingFlat = 15;

// What the open book shows: which spread, how far each side's leaf is lifted (kRingFlat when
// flat) and whether the album's first or last page is hidden under a turning leaf.
struct RingState {
    enum Shown { FrontCover, BackCover, InnerSpread };
    Shown shown = InnerSpread;
    int left = kRingFlat;
    int right = kRingFlat;
    bool firstHidden = false;
    bool lastHidden = false;
};

// The holes and wires of the open book: a ring is the upper half of an ellipse around the spine
// through the two holes; where a side has no page it runs down to the spine's lower point.
std::vector<RingArc> BookRings(int spineX, int top, int bottom, const RingState& state);

// The rings of a closed book or a book open at its front cover: only the hole right of the
// spine, each wire running from its right end over the top down to the spine's lower point.
std::vector<RingArc> FrontCoverRings(int spineX, int top, int bottom);
