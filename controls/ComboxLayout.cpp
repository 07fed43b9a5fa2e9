/*
 * Works out every rectangle, triangle and page step of the album chooser by plain arithmetic on
 * width, row height and gap, so the window regions and the painting come from one place. The shape
 * functions give the window outline, and the paint functions give the rectangles actually drawn,
 * which differ from the shapes by a pixel or two.
 */
#include "controls/ComboxLayout.h"

#include <algorithm>

namespace ComboxLayout {

int RowCount(int entries) {
    return std::clamp(entries, 1, kMaxRows);
}

// With 8 rows, a row height of 24 and a gap of 6 this gives 30 * 9 = 270 pixels.
int DropHeight(int rowHeight, int gap, int rows) {
    return (rowHeight + gap) * (rows + 1);
}

// Index 11 with 8 rows gives a page start of 8; a zero row count gives 0 instead of dividing.
int PageStart(int index, int rows) {
    if (index < 0 || rows <= 0)
        return 0;
    return rows * (index / rows);
}

int RowTop(int gap, int rowHeight, int row) {
    return (gap + rowHeight) * row;
}

CRect LeftTabShape(int gap, int rowTop) {
    // The tab starts one pixel above its band, so row 0's tabs reach above the window and are
    // clipped there.
    return CRect(50, rowTop - 1, 70, rowTop + gap);
}

CRect RightTabShape(int width, int gap, int rowTop) {
    return CRect(width - 70, rowTop - 1, width - 50, rowTop + gap);
}

CRect PlateShape(int width, int gap, int rowHeight, int rowTop) {
    return CRect(0, rowTop + gap, width, rowTop + gap + rowHeight);
}

CRect LeftTabPaint(int gap, int rowTop) {
    return CRect(50, rowTop - 2, 71, rowTop + gap + 2);
}

CRect RightTabPaint(int width, int gap, int rowTop) {
    return CRect(width - 70, rowTop - 2, width - 49, rowTop + gap + 2);
}

CRect PlatePaint(int width, int gap, int rowHeight, int rowTop) {
    return CRect(1, rowTop + gap + 1, width - 2, rowTop + gap + rowHeight - 1);
}

CRect EntryArea(int width, int gap, int rowHeight, int rowTop) {
    // Same as PlatePaint but 5 pixels narrower at the right.
    return CRect(1, rowTop + gap + 1, width - 7, rowTop + gap + rowHeight - 1);
}

int ArrowTop(int gap, int rowHeight, int rows) {
    // With a gap of 6, a row height of 24 and 8 rows this gives 30 * 8 - 1 = 239, one pixel above
    // the last plate's bottom edge.
    return (gap + rowHeight) * rows - 1;
}

CRect UpStem(int arrowTop, int gap) {
    return CRect(59, arrowTop, 61, arrowTop + gap);
}

CRect DownStem(int width, int arrowTop, int gap) {
    return CRect(width - 61, arrowTop, width - 59, arrowTop + gap);
}

int ArrowLayers(int rowHeight) {
    return std::max(1, rowHeight / 4);
}

// Layer i moves the tip down by i, moves the base up by i and narrows the half-width h / 3 by i;
// for a height of 24, layer 0 has its base at arrowTop + gap + 12 and a half-width of 8.
Triangle UpArrow(int arrowTop, int gap, int rowHeight, int i) {
    const int h = rowHeight;
    const int tip = arrowTop + gap - 1 + i;
    const int base = arrowTop + gap + h / 2 - i;
    return {POINT{kUpStemX, tip}, POINT{kUpStemX - h / 3 + i, base},
            POINT{kUpStemX + h / 3 - i, base}};
}

Triangle DownArrow(int width, int arrowTop, int gap, int rowHeight, int i) {
    const int h = rowHeight;
    const int cx = DownStemX(width);
    const int base = arrowTop + gap - 1 + i;
    return {POINT{cx - h / 3 + i, base}, POINT{cx + h / 3 - i, base},
            POINT{cx, arrowTop + gap + h / 2 - i}};
}

Triangle DropArrow(int width, int height, int i) {
    // A 20-pixel-high arrow centred in height: a height of 30 gives t = 5, top corners at width -
    // 25 and width - 5, and the apex at width - 15, y 25; each layer pulls all three in by i.
    const int t = (height - 20) / 2;
    const int r = width;
    return {POINT{r - 25 + i, t + i}, POINT{r - 5 - i, t + i}, POINT{r - 15, t + 20 - i}};
}

int PageUp(int first, int rows) {
    // A first entry of 5 with 8 rows goes to 0; a first entry of 0 stays.
    return first > 0 ? std::max(0, first - rows) : first;
}

int PageDown(int first, int rows, int entries) {
    // A first entry of 8 with 8 rows and 20 entries gives 16; with 16 entries there is no later
    // page, so it stays at 8.
    return CanPageDown(first, rows, entries) ? first + rows : first;
}

bool CanPageUp(int first) {
    return first > 0;
}

bool CanPageDown(int first, int rows, int entries) {
    return first + rows < entries;
}

EntryPlacement PlaceEntry(const CRect& area, int pictureCount, bool hasText, int leftMargin,
                          int imageGap, int textGap, int textHeight) {
    EntryPlacement out;
    int x = area.left + leftMargin;
    // Pictures are squares whose side is the area height minus 10, placed 4 pixels below the top;
    // a 30-high area gives 20-pixel squares.
    const int s = area.Height() - 10;
    for (int k = 0; k < pictureCount; ++k) {
        out.pictures.push_back(CRect(x, area.top + 4, x + s, area.top + 4 + s));
        x += s;
        // The image gap goes only between pictures; after the last one comes the text gap, if text
        // follows.
        if (k + 1 < pictureCount)
            x += imageGap;
        else if (hasText)
            x += textGap;
    }
    // The text is centred vertically by its height and runs to the area's right edge.
    if (hasText)
        out.text = CRect(x, area.top + (area.Height() - textHeight) / 2, area.right, area.bottom);
    return out;
}

std::vector<int> EntryPictures(int firstImage, int lastImage, int imageCount) {
    // (3, 1, 2) gives just {1}; a negative first starts at 0, and an imageCount of 0 gives
    // nothing.
    if (lastImage < firstImage)
        std::swap(firstImage, lastImage);
    std::vector<int> out;
    for (int k = std::max(0, firstImage); k <= lastImage && k < imageCount; ++k)
        out.push_back(k);
    return out;
}

} // namespace ComboxLayout
