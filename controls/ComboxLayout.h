#pragma once
// Geometry of the album chooser: the closed box with its drop arrow, and the open list of
// rounded plates hanging from two tabs each, with the page arrows below the last plate. All in
// window coordinates of the window that draws it; free of windows so that it tests on its own.
#include "platform/Geometry.h"

#include <array>
#include <vector>

namespace ComboxLayout {

inline constexpr int kMaxRows = 8;

using Triangle = std::array<POINT, 3>;

// Rows of the open list: the number of entries, at least 1 and at most 8.
int RowCount(int entries);
// Height of the open list: one extra row holds the arrows.
int DropHeight(int rowHeight, int gap, int rows);
// First entry of the page that shows index (pages of `rows` entries); 0 for a negative index.
int PageStart(int index, int rows);
// Top of row i's band (the tabs start here, the plate gap pixels lower).
int RowTop(int gap, int rowHeight, int row);

// The two tabs and the plate of a row as they shape the window.
CRect LeftTabShape(int gap, int rowTop);
CRect RightTabShape(int width, int gap, int rowTop);
// Rounded-rectangle bounds of the plate's region.
CRect PlateShape(int width, int gap, int rowHeight, int rowTop);

// The tabs and the plate as they are painted (2-pixel outline inside these).
CRect LeftTabPaint(int gap, int rowTop);
CRect RightTabPaint(int width, int gap, int rowTop);
CRect PlatePaint(int width, int gap, int rowHeight, int rowTop);
// Where a row's entry is drawn.
CRect EntryArea(int width, int gap, int rowHeight, int rowTop);

// The arrows below the last row: y is the top of their stems.
int ArrowTop(int gap, int rowHeight, int rows);
CRect UpStem(int arrowTop, int gap);
CRect DownStem(int width, int arrowTop, int gap);
// The arrow as it shapes the window, and its i-th painted layer (0 to rowHeight / 4 - 1).
Triangle UpArrow(int arrowTop, int gap, int rowHeight, int layer = 0);
Triangle DownArrow(int width, int arrowTop, int gap, int rowHeight, int layer = 0);
int ArrowLayers(int rowHeight);
// x of the three stem lines of each arrow.
inline constexpr int kUpStemX = 60;
inline int DownStemX(int width) {
    return width - 60;
}

// The i-th (0 to 9) of the nested triangles of the closed box's drop arrow.
Triangle DropArrow(int width, int height, int layer);
inline constexpr int kDropArrowLayers = 10;
// Width the closed box keeps free for its arrow at the right.
inline constexpr int kArrowSpace = 24;

// Paging: the first entry after a page up or down; unchanged when it cannot move.
int PageUp(int first, int rows);
int PageDown(int first, int rows, int entries);
bool CanPageUp(int first);
bool CanPageDown(int first, int rows, int entries);

// Where the pictures and the text of an entry go in an area. imageIndexes are the pictures
// that exist, in drawing order; the last one is followed by the text gap when there is text.
struct EntryPlacement {
    std::vector<CRect> pictures;
    CRect text; // empty when there is no text
};
EntryPlacement PlaceEntry(const CRect& area, int pictureCount, bool hasText, int leftMargin,
                          int imageGap, int textGap, int textHeight);

// The picture indexes an entry shows: first to last (exchanged when reversed), only those from
// 0 to imageCount - 1.
std::vector<int> EntryPictures(int firstImage, int lastImage, int imageCount);

} // namespace ComboxLayout
