/*
 * Pure geometry for the open book. Each function maps an album state (current page, page count,
 * hidden flags, layout, photo size) and rectangles to spread indices, page rectangles, sheet
 * stacks, slots, photo placement, caption scale, badges and turn strips.
 */
#include "browse/BookGeometry.h"

#include <algorithm>

namespace {
constexpr int kPageInset = 40;   // left, top and right margin of the pages
constexpr int kPageFoot = 20;    // bottom margin
constexpr int kSheetStep = 3;    // between stacked sheet edges
constexpr int kSlotGap = 15;     // between slots
constexpr int kSlotMargin = 30;  // left and top margin of the first slot
constexpr int kBadgeWidth = 60;
} // namespace

BookSpread OpenSpread(int currentPage, const std::vector<bool>& hidden) {
    const int count = int(hidden.size());
    BookSpread s;
    // The left page always has an odd index. For example, current page 4 gives the spread 3 / 4,
    // current 5 gives 5 / 6, and current 0 gives -1 / 0.
    s.left = currentPage % 2 != 0 ? currentPage : currentPage - 1;
    s.right = s.left + 1;
    // Hidden pages are skipped outward, the left side downward and the right side upward. For
    // example, with page 3 hidden, the spread 3 / 4 becomes 2 / 4.
    while (s.left >= 0 && s.left < count && hidden[size_t(s.left)])
        --s.left;
    while (s.right >= 0 && s.right < count && hidden[size_t(s.right)])
        ++s.right;
    return s;
}

PageRects BookPageRects(const CRect& client, int currentPage, int pageCount) {
    const int spine = SpineX(client);
    PageRects r;
    r.left = CRect(client.left + kPageInset, client.top + kPageInset, spine,
                   client.bottom - kPageFoot);
    r.right = CRect(spine, client.top + kPageInset, client.right - kPageInset,
                    client.bottom - kPageFoot);
    // Page 0 is the front cover and the last page is the back cover, so each has only one side.
    if (currentPage == 0)
        r.left = CRect();
    if (pageCount == currentPage + 1)
        r.right = CRect();
    return r;
}

StackCounts PageStackCounts(const BookSpread& spread, int pageCount) {
    StackCounts c;
    // One sheet for every two pages before the left page, at most 8. For example, a left page of 5
    // gives 3.
    c.left = spread.left < 0 ? 0 : std::min(kMaxStackedSheets, (spread.left + 1) / 2);
    // For example, 20 pages with a right page of 6 give (20 - 6) / 2 = 7; a right page past the
    // end clamps to 0.
    c.right = std::clamp((pageCount - spread.right) / 2, 0, kMaxStackedSheets);
    return c;
}

std::vector<CRect> LeftStackRects(const CRect& leftPage, int count) {
    std::vector<CRect> out;
    CRect r = leftPage;
    // The rectangle starts count steps up and left and moves back one step per sheet, so the last
    // rectangle equals the page. For example, count 2 gives offsets -6, then -3, then 0.
    r.OffsetRect(-kSheetStep * count, -kSheetStep * count);
    for (int i = 0; i < count; ++i) {
        r.OffsetRect(kSheetStep, kSheetStep);
        out.push_back(r);
    }
    return out;
}

std::vector<CRect> RightStackRects(const CRect& rightPage, int count) {
    std::vector<CRect> out;
    CRect r = rightPage;
    // This mirrors the left stack horizontally: the sheets step up and to the right.
    r.OffsetRect(kSheetStep * count, -kSheetStep * count);
    for (int i = 0; i < count; ++i) {
        r.OffsetRect(-kSheetStep, kSheetStep);
        out.push_back(r);
    }
    return out;
}

LayoutGrid GridOfLayout(int layout) {
    static constexpr LayoutGrid kGrids[] = {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {2, 4}, {4, 4}};
    return layout >= 0 && layout < int(std::size(kGrids)) ? kGrids[layout] : LayoutGrid{};
}

CRect SlotRect(const CRect& page, int layout, int slot) {
    const LayoutGrid g = GridOfLayout(layout);
    if (g.columns == 0)
        return CRect();
    // For example, a page 400 wide with 2 columns gives (400 - 30 - 45) / 2 = 162.
    const int w = (page.right - page.left - kSlotGap * g.columns - 45) / g.columns;
    const int h = (page.bottom - page.top - kSlotGap * g.rows - 65) / g.rows;
    // Slots are numbered row by row: in 2 columns, slot 3 is column 1 of row 1.
    const int x = page.left + (slot % g.columns) * (w + kSlotGap) + kSlotMargin;
    const int y = page.top + (slot / g.columns) * (h + kSlotGap) + kSlotMargin;
    return CRect(x, y, x + w, y + h);
}

CRect BackTurnZone(const CRect& leftPage) {
    return CRect(leftPage.left, leftPage.top,
                 int(leftPage.left + leftPage.Width() * (1.0 / 6.0)), leftPage.bottom);
}

CRect ForwardTurnZone(const CRect& rightPage) {
    return CRect(int(rightPage.right - rightPage.Width() * (1.0 / 6.0)), rightPage.top,
                 rightPage.right, rightPage.bottom);
}

PhotoFit FitPhotoInSlot(const CRect& slot, QSize image) {
    PhotoFit fit;
    const int left = slot.left + 1, top = slot.top + 1;
    const int w = slot.Width() - 2, h = slot.Height() - 2;
    if (w <= 0 || h <= 0 || image.width() <= 0 || image.height() <= 0)
        return fit;
    const double fx = double(image.width()) / w;
    const double fy = double(image.height()) / h;
    int dw = w, dh = h;
    // When fx > fy, the photo is relatively wider than the slot, so it fills the width and its
    // height shrinks, and the reverse when fy is the larger. For example, a 200 x 100 slot (198 x
    // 98 inside) and a 400 x 100 photo give dh = int(49.5 + 0.5) = 50, centred 24 pixels down.
    if (fx > fy)
        dh = int(image.height() / fx + 0.5);
    else
        dw = int(image.width() / fy + 0.5);
    const int x = left + (w - dw) / 2, y = top + (h - dh) / 2;
    fit.valid = dw > 0 && dh > 0;
    // The drawn rectangle is one pixel larger each way than the fitted size.
    fit.drawn = CRect(x, y, x + dw + 1, y + dh + 1);
    fit.fitted = QSize(dw, dh);
    return fit;
}

int ScaledCaptionHeight(int fontHeight, int drawnWidth, int photoWidth) {
    if (photoWidth <= 0 || drawnWidth <= 0)
        return 0;
    // The sign of a LOGFONT height is kept. For example, 40 on a photo 800 wide drawn 200 wide
    // gives 10; small results truncate to 0.
    return int(double(fontHeight) * drawnWidth / photoWidth);
}

CRect PageBadgeRect(const CRect& page) {
    const int x = page.left + (page.Width() - kBadgeWidth) / 2;
    // 20 pixels high, ending 5 pixels above the page's bottom edge.
    return CRect(x, page.bottom - 25, x + kBadgeWidth, page.bottom - 5);
}
