#pragma once
// Where the open book puts its pages, stacked sheet edges, slots, photos, badges and turn
// zones. Free of windows so that it tests on its own.
#include "platform/Geometry.h"

#include <QSize>
#include <vector>

// The open spread: the left and right page index after skipping pages hidden under a turning
// leaf. An index outside 0 .. count - 1 means no page on that side.
struct BookSpread {
    int left = -1;
    int right = 0;
};
// `hidden[i]` is page i's hidden-during-a-page-turn flag.
BookSpread OpenSpread(int currentPage, const std::vector<bool>& hidden);

struct PageRects {
    CRect left;  // all zero when there is no left page
    CRect right; // all zero when there is no right page
};
// The two page rectangles in a client rectangle, with the spine in the middle; the front cover
// has no left page, the back cover no right page.
PageRects BookPageRects(const CRect& client, int currentPage, int pageCount);
inline int SpineX(const CRect& client) {
    return (client.left + client.right) / 2;
}

inline constexpr int kMaxStackedSheets = 8;
struct StackCounts {
    int left = 0;
    int right = 0;
};
StackCounts PageStackCounts(const BookSpread& spread, int pageCount);
// The outlines of the stacked sheets, back to front, 3 pixels apart; the last is the page.
std::vector<CRect> LeftStackRects(const CRect& leftPage, int count);
std::vector<CRect> RightStackRects(const CRect& rightPage, int count);

// Columns and rows of a photo layout (0 .. 5); {0, 0} outside.
struct LayoutGrid {
    int columns = 0;
    int rows = 0;
};
LayoutGrid GridOfLayout(int layout);
// Slot s of a page, numbered row by row; all zero for a layout outside 0 .. 5.
CRect SlotRect(const CRect& page, int layout, int slot);

// The strips a sixth of a page wide along the outer edges that turn the page.
CRect BackTurnZone(const CRect& leftPage);
CRect ForwardTurnZone(const CRect& rightPage);

// A photo of its own size fitted into a slot (deflated by 1): `drawn` is where it goes, one
// pixel wider and higher than the fitted size, as the photo is drawn; `fitted` the fitted size
// itself, which places the caption. Empty when the slot or the photo has no area.
struct PhotoFit {
    bool valid = false;
    CRect drawn;
    QSize fitted;
};
PhotoFit FitPhotoInSlot(const CRect& slot, QSize image);

// A caption's font height (pixels of the photo at its own size) on the photo drawn `drawnWidth`
// wide; 0 means draw no caption.
int ScaledCaptionHeight(int fontHeight, int drawnWidth, int photoWidth);

// The page-number badge at the foot of a photo page.
CRect PageBadgeRect(const CRect& page);
