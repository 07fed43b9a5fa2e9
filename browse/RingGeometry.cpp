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

} // namespace

int RingSpacing(int top, int bottom) {
    return int((bottom - top) * 0.0625 + 0.5);
}

std::vector<RingArc> FrontCoverRings(int spineX, int top, int bottom) {
    std::vector<RingArc> out;
    const int a = spineX;
    const int e = RingSpacing(top, bottom);
    for (int n = 1; n <= kRingCount; ++n) {
        const int y = top + n * e;
        AddHole(out, a + 18, y);
        for (int k = 0; k < kWireStrands; ++k) {
            const CRect box(a - 15 - k, y - 5 - k, a + 15 + k, y + 5 + k);
            out.push_back({box, CPoint(box.right, y), CPoint(a + 1, box.bottom), kWireShades[k]});
        }
    }
    return out;
}
