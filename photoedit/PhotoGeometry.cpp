/*
 * Works out where the photo view draws a photo and converts between view points and image pixels.
 * PlacePhoto keeps a 20-pixel margin inside the client area, fits the photo's proportions into
 * what remains, centres that fitted rectangle and puts a one-pixel frame around it. It also
 * decides whether the photo is narrow enough to draw 1:1 inside the frame or must be panned
 * instead. Every other function reads that PhotoPlacement: pan limits, the two mappings through
 * Origin and the pan (ignored when the photo fits), clamping, the dashed selection outline, and
 * caption positions kept as fractions of the image size.
 */
#include "photoedit/PhotoGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {

// round(a * b / c) for positive values, as "add a half and truncate".
int RoundedRatio(std::int64_t a, std::int64_t b, std::int64_t c) {
    // floor(a*b/c + 1/2) in 64-bit arithmetic, so 2*a*b cannot overflow for large images; e.g.
    // a=3, b=10, c=4 gives (60+4)/8 = 8 for 7.5.
    return int((2 * a * b + c) / (2 * c));
}

// Splits one straight edge into 3-pixel pieces that alternate black and white, starting black at
// 'from'; dx and dy are the step signs -1, 0 or 1. A 7-pixel edge gives black 3, white 3, black 1,
// and a zero-length edge adds nothing.
void AddEdge(std::vector<DashPiece>& pieces, CPoint from, CPoint to) {
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    const int length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    bool black = true;
    for (int pos = 0; pos < length; pos += 3) {
        const int n = std::min(3, length - pos);
        const CPoint a(from.x + dx * pos, from.y + dy * pos);
        pieces.push_back({a, CPoint(a.x + dx * n, a.y + dy * n), black});
        black = !black;
    }
}

} // namespace

PhotoPlacement PlacePhoto(const CRect& client, int w, int h) {
    PhotoPlacement p;
    CRect area = client;
    area.DeflateRect(20, 20);
    const int W = area.Width(), H = area.Height();
    // With no image or no room left after the margins, the default placement stays invalid, and
    // MaxPan and the caller treat it as nothing to show.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return p;
    p.valid = true;
    // Compares the aspect ratios by cross-multiplying, which avoids a division. In a 400x300 area
    // an 800x400 photo is wider (240000 > 160000), so it gets the full width and a height of
    // round(400*400/800) = 200.
    if (std::int64_t(w) * H > std::int64_t(h) * W)
        p.fitted = CSize(W, std::max(1, RoundedRatio(h, W, w)));
    else
        p.fitted = CSize(std::max(1, RoundedRatio(w, H, h)), H);
    const int x0 = area.left + (W - p.fitted.cx) / 2;
    const int y0 = area.top + (H - p.fitted.cy) / 2;
    p.frame = CRect(x0 - 1, y0 - 1, x0 + p.fitted.cx + 1, y0 + p.fitted.cy + 1);
    // Tests the width only; frame.Width() - 1 is fitted.cx + 1, so the photo fits when it is no
    // wider than the fitted rectangle.
    p.fits = w < p.frame.Width() - 1;
    if (p.fits) {
        // Centres the photo inside the frame's interior, which starts at frame.left + 1. With
        // fitted width 400 and w = 300, (401 - 300)/2 + 1 = 51 puts it 50 pixels into the
        // interior.
        const int x = p.frame.left + (p.frame.right - w - p.frame.left - 1) / 2 + 1;
        const int y = p.frame.top + (p.frame.bottom - h - p.frame.top - 1) / 2 + 1;
        p.image = CRect(x, y, x + w, y + h);
    } else {
        p.image = CRect(0, 0, w, h);
    }
    return p;
}

CSize MaxPan(const PhotoPlacement& placement, int w, int h) {
    if (!placement.valid || placement.fits)
        return CSize(0, 0);
    // With an 800x400 image shown in a 400x200 fitted rectangle, the pan can reach (400, 200), the
    // offset at which the image's far corner meets the interior's.
    return CSize(std::max(0, w - placement.fitted.cx), std::max(0, h - placement.fitted.cy));
}

CPoint ClampPan(const CPoint& pan, const PhotoPlacement& placement, int w, int h) {
    const CSize most = MaxPan(placement, w, h);
    return CPoint(std::clamp(pan.x, 0, int(most.cx)), std::clamp(pan.y, 0, int(most.cy)));
}

CPoint ViewToImage(const CPoint& view, const PhotoPlacement& placement, const CPoint& pan) {
    const CPoint o = placement.Origin();
    // A fitting photo is drawn whole, so any stored pan is ignored. Example: with origin (41, 71),
    // pan (10, 5) and view point (50, 80), the image pixel is (19, 14).
    const CPoint shift = placement.fits ? CPoint(0, 0) : pan;
    return CPoint(view.x - o.x + shift.x, view.y - o.y + shift.y);
}

CPoint ImageToView(const CPoint& image, const PhotoPlacement& placement, const CPoint& pan) {
    const CPoint o = placement.Origin();
    const CPoint shift = placement.fits ? CPoint(0, 0) : pan;
    return CPoint(image.x + o.x - shift.x, image.y + o.y - shift.y);
}

// Landing one pixel inside keeps an edge value off the frame line; because rectangles end before
// right and bottom, hi - 1 is the last pixel inside.
int ClampInside(int value, int lo, int hi) {
    if (value <= lo)
        return lo + 1;
    if (value >= hi)
        return hi - 1;
    return value;
}

CPoint ClampInside(const CPoint& p, const CRect& rect) {
    return CPoint(ClampInside(p.x, rect.left, rect.right), ClampInside(p.y, rect.top, rect.bottom));
}

// A drag in any direction gives the same rectangle.
CRect NormalizedSelection(const CRect& selection) {
    return CRect(std::min(selection.left, selection.right), std::min(selection.top, selection.bottom),
                 std::max(selection.left, selection.right),
                 std::max(selection.top, selection.bottom));
}

// Goes clockwise from the top-left corner. Each edge starts black at its own corner, and because
// no piece draws its end point b, no corner is drawn twice.
std::vector<DashPiece> SelectionDashes(const CRect& s) {
    std::vector<DashPiece> pieces;
    AddEdge(pieces, CPoint(s.left, s.top), CPoint(s.right, s.top));
    AddEdge(pieces, CPoint(s.right, s.top), CPoint(s.right, s.bottom));
    AddEdge(pieces, CPoint(s.right, s.bottom), CPoint(s.left, s.bottom));
    AddEdge(pieces, CPoint(s.left, s.bottom), CPoint(s.left, s.top));
    return pieces;
}

CPoint CaptionBoxPosition(float captionX, float captionY, int w, int h,
                          const PhotoPlacement& placement, const CPoint& pan) {
    const CPoint o = placement.Origin();
    const CPoint shift = placement.fits ? CPoint(0, 0) : pan;
    // Uses the same origin and pan as ImageToView but starts from fractions, and int() truncates.
    // Example: 0.25 of an 800-pixel width is 200; with origin 41 and pan 10 the box goes at x =
    // 231.
    return CPoint(int(float(w) * captionX - float(shift.x) + float(o.x)),
                  int(float(h) * captionY - float(shift.y) + float(o.y)));
}

void CaptionFractions(const CPoint& box, int w, int h, const PhotoPlacement& placement,
                      const CPoint& pan, float* captionX, float* captionY) {
    // Inverse of CaptionBoxPosition through ViewToImage; a zero image size gives fraction 0
    // instead of dividing by zero.
    const CPoint pixel = ViewToImage(box, placement, pan);
    *captionX = w > 0 ? float(pixel.x) / float(w) : 0.0f;
    *captionY = h > 0 ? float(pixel.y) / float(h) : 0.0f;
}
