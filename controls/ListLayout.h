#pragma once
// Geometry of the skinned list: rows that snap to whole entries, entries laid out in columns,
// the scroll bar with its thumb, and where the drop-down list of a picker opens. Free of windows
// so that it tests on its own.
#include "platform/Geometry.h"

#include <QString>
#include <functional>
#include <vector>

namespace ListLayout {

// Rows that fit a window cy high, and the window height they snap it to.
int VisibleRows(int cy, int spacing, int itemHeight);
int SnappedHeight(int visibleRows, int spacing, int itemHeight);
// Rows that count entries take in `columns` columns (0 for none).
int RowCount(int count, int columns);
// The largest top row that still fills the window, and a top row kept within 0 .. that.
int MaxTopRow(int rows, int visibleRows);
int ClampTopRow(int topRow, int rows, int visibleRows);

// Half-up rounding of the scroll-bar arithmetic.
int RoundHalfUp(double value);

struct ScrollBar {
    bool shown = false;
    CRect up, down, track, thumb;
};
// The scroll bar of a client rectangle; rows is at least 1.
ScrollBar ScrollBarGeometry(const CRect& client, int rows, int visibleRows, int topRow, int spacing,
                            int itemHeight);
// The top row after the thumb moved dy pixels from where a drag began at dragTopRow.
int ThumbDragTopRow(int dragTopRow, int dy, int trackHeight, int rows, int visibleRows);

// What a click on the scroll bar does.
enum class ScrollHit { None, Up, Down, Thumb, PageUp, PageDown };
ScrollHit HitScrollBar(const ScrollBar& bar, const CPoint& point);
// The top row after a click that scrolls (Up, Down, PageUp, PageDown).
int ScrollTopRow(ScrollHit hit, int topRow, int rows, int visibleRows);

// One entry as it is laid out: its pictures' squares, where its text starts, and the rectangle
// that hit tests use.
struct EntryBox {
    int index = -1;
    std::vector<int> pictureIndexes;
    std::vector<CRect> pictures;
    CPoint textPos;
    CRect item;
};
struct EntryInput {
    QString text;
    int firstImage = -1;
    int lastImage = -1;
};
struct EntryMetrics {
    int columns = 1;
    int spacing = 5;
    int itemHeight = 30;
    int leftMargin = 5;
    int imageGap = 5;
    int textGap = 5;
    int textHeight = 0;
    int imageCount = 0;
};
using Measure = std::function<int(const QString&)>;
// The visible entries, first visible row topRow, visibleRows rows.
std::vector<EntryBox> LayoutEntries(const std::vector<EntryInput>& entries, int topRow,
                                    int visibleRows, const EntryMetrics& metrics,
                                    const Measure& textWidth);

// Where a picker's list opens, in its parent's coordinates: from the creation rectangle, and
// after a move from the client origin and window size.
CRect DropRectOnCreate(int x, int y, int cx, int cy, int dropHeight);
CRect DropRectOnMove(int clientX, int clientY, int width, int height, int dropHeight);
// The height the entries need, one row per entry.
int NeededDropHeight(int count, int spacing, int itemHeight);
// The client width that shows every entry whole beside the scroll bar (shown or not).
int NeededClientWidth(const std::vector<EntryInput>& entries, const EntryMetrics& metrics,
                      const Measure& textWidth);
// Where a picker's list of window height `height` opens inside area (both in the list's parent's
// coordinates): below the picker when it fits there, else above it when it fits there, else as
// low in the area as it fits, over the picker; as wide as the picker, or as width when wider,
// shifted left to stay inside. Never taller than the area.
CRect FitDropRect(const CRect& picker, int width, int height, const CRect& area);
// The window height of a list asked for `height`: it snaps to whole rows.
int SnappedDropHeight(int height, int spacing, int itemHeight);
// The largest window height of whole rows within room.
int HeightWithinRoom(int room, int spacing, int itemHeight);

// Position for a new text in a sorted list: after every entry that is not greater.
int SortedInsertPosition(const std::vector<QString>& texts, const QString& text);
// Comparison in the file encoding's byte order.
int CompareFileText(const QString& a, const QString& b);

} // namespace ListLayout
