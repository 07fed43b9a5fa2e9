/*
 * Computes the page-turn plan without windows: whether to animate, which pages the leaf hides, its
 * per-frame positions, its curl and the rings' lift.
 */
#include "browse/PageFlipPlan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kPageTop = 40;
constexpr int kMaxCurl = 50;
constexpr int kFlatRing = 15;
} // namespace

int ClampFlipSpeed(int speed) {
    return std::clamp(speed, kMinFlipSpeed, kMaxFlipSpeed);
}

// Nothing is decided with no pages, when going back from page 0, or when going forward from the
// last page. An even page shares a spread with the page before it and an odd page with the page
// after it, so c 4 to t 3 is SameSpread.
GoToDecision DecideGoToPage(int c, int t, int n) {
    GoToDecision d;
    if (n <= 0 || (c == 0 && t <= 0) || (c == n - 1 && t >= c))
        return d;
    if ((c % 2 == 0 && t == c - 1) || (c % 2 != 0 && t == c + 1)) {
        d.kind = GoToDecision::SameSpread;
        d.target = t;
    } else if (t > c) {
        d.kind = GoToDecision::Forward;
        d.target = std::min(t, n - 1);
    } else if (t < c) {
        d.kind = GoToDecision::Backward;
        d.target = std::max(t, 0);
    }
    return d;
}

// For c 2 and t 5: even, f = (3 + 1) / 2 = 2, so pages 2 to 5 are hidden.
HiddenRun ForwardRun(int c, int t) {
    const bool odd = c % 2 != 0;
    const int f = odd ? (t - c) / 2 : (t - c + 1) / 2;
    return {odd ? c + 1 : c, std::max(0, 2 * f)};
}

HiddenRun BackwardRun(int c, int t) {
    const bool odd = t % 2 != 0;
    const int f = odd ? (c - t) / 2 : (c - t + 1) / 2;
    return {odd ? t + 1 : t, std::max(0, 2 * f)};
}

// Width 405 at speed 8 gives step 50 and span 400, so there are 17 positions from 400 down to -400
// when going forward.
FlipFrames PlanFlipFrames(int pageWidth, int speed, bool forward) {
    FlipFrames f;
    if (pageWidth <= 0 || speed <= 0)
        return f;
    f.step = pageWidth / speed;
    if (f.step <= 0)
        return f;
    f.span = pageWidth - pageWidth % f.step;
    for (int x = -f.span; x <= f.span; x += f.step)
        f.positions.push_back(forward ? -x : x);
    return f;
}

// The curl follows a quarter circle: 50 at x 0 and 0 at ±span.
int CurlHeight(int x, int span) {
    if (span <= 0 || std::abs(x) >= span)
        return 0;
    return int(kMaxCurl * std::sqrt(double(span) * span - double(x) * x) / span);
}

int LeafColumnTop(int k, int width, int curl) {
    if (width <= 0)
        return kPageTop;
    return int(kPageTop - std::sqrt(double(k) / width) * curl);
}

// The ring state grows linearly with width, reaching 15 at the full span.
int LiftedRingState(int width, int span) {
    return span > 0 ? int(double(width) / span * kFlatRing) : kFlatRing;
}
