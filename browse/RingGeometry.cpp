#include "browse/RingGeometry.h"

namespace {

constexpr int kHoleSteps = 7;
constexpr int kWireStrands = 7;
constexpr int kWireShades[kWireStrands] = {0, -30, -60, -90, -90, -60, -30};

// A hole: concentric full ellipses growing from the point (x, y - 1), darker outwards.
void AddHole(std::vector<RingArc>& out, int x, int y) {
    for (int k = 1; k <= kHoleSteps; ++k) {
        const CRect box(x - k, y - 1 - k, x + k, y - 1 + k);
        const CPoint rightMiddle(box.right, y - 1);
        out.push_back({box, rightMiddle, rightMiddle, -10 * (k - 1)});
    }
}

// Which holes show: a side's hole while its leaf lies flat, none on a cover's empty side, and
// none while the last page is hidden under a leaf and the right side lies flat.
void AddHoles(std::vector<RingArc>& out, int a, int y, const RingState& s) {
    const bool rightFlat = s.right == kRingFlat, leftFlat = s.left == kRingFlat;
    switch (s.shown) {
    case RingState::FrontCover:
        if (rightFlat)
            AddHole(out, a + 18, y);
        return;
    case RingState::BackCover:
        if (leftFlat)
            AddHole(out, a - 18, y);
        return;
    case RingState::InnerSpread:
        if (rightFlat && s.lastHidden)
            return;
        if (rightFlat)
            AddHole(out, a + 18, y);
        if (leftFlat && !s.firstHidden)
            AddHole(out, a - 18, y);
        return;
    }
}

void AddWire(std::vector<RingArc>& out, int a, int y, int k, const RingState& s) {
    const CRect box(a - 15 - k, y - 5 - k, a + 15 + k, y + 5 + k);
    const int shade = kWireShades[k];
    const CPoint rightEnd(box.right, y), leftEnd(box.left, y), spineFoot(a + 1, box.bottom);
    // Over a lifted leaf the wire ends short of the hole, in proportion to the leaf's width.
    const CPoint leftCut(box.left + kRingFlat - s.left, box.top);
    const CPoint rightCut(a + s.right + k, box.top);
    const auto arc = [&](CPoint from, CPoint to) { out.push_back({box, from, to, shade}); };
    if (s.right < kRingFlat) {
        arc(rightCut, s.shown == RingState::FrontCover ? spineFoot : leftEnd);
        return;
    }
    if (s.left < kRingFlat) {
        arc(s.shown == RingState::BackCover ? spineFoot : rightEnd, leftCut);
        return;
    }
    switch (s.shown) {
    case RingState::FrontCover:
        arc(rightEnd, spineFoot);
        return;
    case RingState::BackCover:
        arc(spineFoot, leftEnd);
        return;
    case RingState::InnerSpread:
        if (s.firstHidden)
            arc(rightEnd, spineFoot);
        if (s.lastHidden)
            arc(spineFoot, leftEnd);
        arc(rightEnd, leftEnd);
        return;
    }
}

} // namespace

int RingSpacing(int top, int bottom) {
    return int((bottom - top) * 0.0625 + 0.5);
}

std::vector<RingArc> BookRings(int spineX, int top, int bottom, const RingState& state) {
    std::vector<RingArc> out;
    const int e = RingSpacing(top, bottom);
    for (int n = 1; n <= kRingCount; ++n) {
        const int y = top + n * e;
        AddHoles(out, spineX, y, state);
        for (int k = 0; k < kWireStrands; ++k)
            AddWire(out, spineX, y, k, state);
    }
    return out;
}

std::vector<RingArc> FrontCoverRings(int spineX, int top, int bottom) {
    RingState front;
    front.shown = RingState::FrontCover;
    return BookRings(spineX, top, bottom, front);
}
