#pragma once
// The closed book of the album list: the cover's place in the view, the sheets stacked behind
// it, and where the cover texts go. Free of windows so that it tests on its own.
#include "platform/Geometry.h"

#include <functional>
#include <vector>

struct ClosedBook {
    bool valid = false; // false when the view is too small for a book
    CRect cover;        // the cover picture
    CRect book;         // the cover with its 1-pixel border: the hit area of the view
};

// The cover keeps the proportions 480 : 640, leaves at least 60 pixels on every side, sits
// centred vertically and 30 pixels right of centre. A client area of at most 120 pixels in
// either direction has no book.
ClosedBook ClosedBookGeometry(const CRect& client);

// Sheets shown behind a closed book: one per leaf, at most 8.
int StackEdgeCount(int pageCount);
// The outlines of the sheets, back to front, 3 pixels apart towards the upper right; the last
// one is the book itself. Empty for an album without leaves.
std::vector<CRect> StackEdgeRects(const CRect& book, int pageCount);

// The largest text height from 30 down to 2 at which widthAt(height) fits into maxWidth; 2 when
// none does.
int FitTextHeight(const std::function<int(int height)>& widthAt, int maxWidth);

// Vertical places of the cover texts, relative to the cover picture's top y.
struct CoverTextRows {
    int name = 0;
    int date = 0;
    int creator = 0;
};
CoverTextRows CoverTextRowsFor(int coverTop, int nameHeight);

// Left x of a text centred by its own width on an area.
inline int CentredX(int left, int width, int textWidth) {
    return left + (width - textWidth) / 2;
}

// Tops of the description lines, bottom-anchored at z: the block's first line starts at
// z - sum(height + 2) and each line advances by its height + 2. A single line is instead placed
// at z - lift - height (lift 22 on the closed book, 2 on the book view's open cover).
std::vector<int> DescriptionLineTops(const std::vector<int>& lineHeights, int z, int singleLift);
