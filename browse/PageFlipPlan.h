#pragma once
// The decisions and numbers of a page turn: whether GoToPage animates and which way, which
// pages the turning leaf covers, where the leaf stands in each frame and how its edge curls.
// Free of windows so that it tests on its own.
#include <vector>

inline constexpr int kMinFlipSpeed = 3;
inline constexpr int kMaxFlipSpeed = 30;
inline constexpr int kDefaultFlipSpeed = 8;
int ClampFlipSpeed(int speed);

struct GoToDecision {
    enum Kind { Nothing, SameSpread, Forward, Backward };
    Kind kind = Nothing;
    int target = 0; // the page that becomes current
};
GoToDecision DecideGoToPage(int current, int target, int pageCount);

// The pages a leaf covers on its way, lowest first.
struct HiddenRun {
    int first = 0;
    int count = 0;
};
HiddenRun ForwardRun(int current, int target);
HiddenRun BackwardRun(int current, int target);

// The leaf's positions relative to the spine, one per frame, in the order they are shown:
// forward from +span down to -span, backward from -span up to +span, `step` apart. Empty when
// the step is zero (a page narrower than the speed): no animation then.
struct FlipFrames {
    int step = 0;
    int span = 0;
    std::vector<int> positions;
};
FlipFrames PlanFlipFrames(int pageWidth, int speed, bool forward);

// How high the outer edge of a leaf at position x rises (0 flat, 50 upright).
int CurlHeight(int x, int span);
// The top y of the leaf's column k pixels from the spine, for a leaf `width` wide with curl h.
int LeafColumnTop(int k, int width, int curl);
// The wire's cut for a leaf of that width: 15 flat, smaller while lifted.
int LiftedRingState(int width, int span);
