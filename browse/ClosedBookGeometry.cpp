/*
 * Computes the closed book's layout: a 3:4 cover fitted into the client, the offset stacked edges,
 * fitted text heights and the rows of the cover texts.
 */
#include "browse/ClosedBookGeometry.h"

#include <algorithm>

ClosedBook ClosedBookGeometry(const CRect& client) {
    ClosedBook out;
    const int width = client.Width();
    const int height = client.Height();
    if (width <= 120 || height <= 120)
        return out;
    // The 480×640 shape is scaled to fit the client minus 120 pixels on the tighter axis: 720×520
    // gives fx 0.8 and fy 1.6, so f is 1.6 and the cover 300×400, shifted 30 right of centre.
    const double fx = 480.0 / (width - 120);
    const double fy = 640.0 / (height - 120);
    const double f = std::max(fx, fy);
    const int w = int(480.0 / f + 0.5);
    const int h = int(640.0 / f + 0.5);
    const int x = client.left + (width - w) / 2 + 30;
    const int y = client.top + (height - h) / 2;
    out.valid = true;
    out.cover = CRect(x, y, x + w, y + h);
    out.book = CRect(x - 1, y - 1, x + w + 1, y + h + 1);
    return out;
}

int StackEdgeCount(int pageCount) {
    return std::clamp(pageCount / 2, 0, 8);
}

std::vector<CRect> StackEdgeRects(const CRect& book, int pageCount) {
    const int n = StackEdgeCount(pageCount);
    std::vector<CRect> out;
    CRect r = book;
    // Starts n steps up and right, then each edge steps 3 down and left, so the last edge lies on
    // the book itself; one edge per two pages, at most 8.
    r.OffsetRect(3 * n, -3 * n);
    for (int i = 0; i < n; ++i) {
        r.OffsetRect(-3, 3);
        out.push_back(r);
    }
    return out;
}

int FitTextHeight(const std::function<int(int height)>& widthAt, int maxWidth) {
    // Tries heights from 30 down to 3 and falls back to 2 when none fits.
    for (int height = 30; height > 2; --height)
        if (widthAt(height) <= maxWidth)
            return height;
    return 2;
}

CoverTextRows CoverTextRowsFor(int coverTop, int nameHeight) {
    return {coverTop + 50, coverTop + 2 * nameHeight + 50, coverTop + 2 * nameHeight + 66};
}

std::vector<int> DescriptionLineTops(const std::vector<int>& lineHeights, int z, int singleLift) {
    std::vector<int> tops;
    // A single line sits singleLift above z; several lines stack upward with 2-pixel gaps, so the
    // last one ends 2 above z.
    if (lineHeights.size() == 1) {
        tops.push_back(z - singleLift - lineHeights.front());
        return tops;
    }
    int y = z;
    for (int h : lineHeights)
        y -= h + 2;
    for (int h : lineHeights) {
        tops.push_back(y);
        y += h + 2;
    }
    return tops;
}
