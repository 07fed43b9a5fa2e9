/*
 * Pure arithmetic for the skinned list and its drop-down: rows and snapped heights, clamped top
 * rows, scroll-bar rectangles and hit tests, entry boxes, drop-down placement, and a byte-order
 * text comparison. The results chain from one function to the next. RowCount and VisibleRows give
 * the figures that ClampTopRow, ScrollBarGeometry and LayoutEntries take. HitScrollBar's result
 * feeds ScrollTopRow, and the drop-height helpers rest on SnappedHeight.
 */
#include "controls/ListLayout.h"

#include "controls/ComboxLayout.h"
#include "outside/utilo/Utilo.h"

#include <algorithm>
#include <cmath>

namespace ListLayout {

// A step of zero or less gives 1, so there is no division by zero. With spacing 5 and item 30, cy
// 160 gives (160 - 12) / 35 + 1 = 5 rows.
int VisibleRows(int cy, int spacing, int itemHeight) {
    const int step = spacing + itemHeight;
    if (step <= 0)
        return 1;
    return std::max(1, (cy - spacing - 7) / step + 1);
}

int SnappedHeight(int visibleRows, int spacing, int itemHeight) {
    // The reverse of VisibleRows: 5 rows with spacing 5 and item 30 give 35 * 5 + 10 = 185, and
    // VisibleRows(185) returns 5 again.
    return (spacing + itemHeight) * visibleRows + spacing + 5;
}

int RowCount(int count, int columns) {
    if (count <= 0)
        return 0;
    // Ceiling division: 7 entries in 3 columns take 3 rows. A column count below 1 counts as 1.
    return (count - 1) / std::max(1, columns) + 1;
}

int MaxTopRow(int rows, int visibleRows) {
    return std::max(0, rows - visibleRows);
}

int ClampTopRow(int topRow, int rows, int visibleRows) {
    return std::clamp(topRow, 0, MaxTopRow(rows, visibleRows));
}

int RoundHalfUp(double value) {
    return int(std::floor(value + 0.5));
}

ScrollBar ScrollBarGeometry(const CRect& client, int rows, int visibleRows, int topRow, int spacing,
                            int itemHeight) {
    ScrollBar bar;
    rows = std::max(1, rows);
    // No bar when every row fits with its spacing. The bar then comes back with shown false and
    // empty rectangles, which HitScrollBar treats as None.
    if (client.Height() >= rows * itemHeight + spacing * (rows + 1))
        return bar;
    bar.shown = true;
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    // The bar is a 20 px column at the right edge: a 20 px arrow square at the top and at the
    // bottom, with the track between them.
    bar.up = CRect(r - 20, t, r, t + 20);
    bar.down = CRect(r - 20, b - 20, r, b);
    bar.track = CRect(r - 20, t + 20, r, b - 20);
    (void)l;
    const double trackHeight = bar.track.Height();
    // The thumb's offset and length are the track scaled by topRow / rows and visibleRows / rows.
    // A 200 px track with rows 10, topRow 3 and 4 visible puts the thumb 60 px down and 80 px
    // long. It is never shorter than 3 px and is inset 2 px from each side.
    const int thumbTop = bar.track.top + RoundHalfUp(trackHeight * topRow / rows);
    int thumbBottom = thumbTop + RoundHalfUp(trackHeight * visibleRows / rows);
    thumbBottom = std::max(thumbBottom, thumbTop + 3);
    bar.thumb = CRect(bar.track.left + 2, thumbTop, bar.track.right - 2, thumbBottom);
    return bar;
}

int ThumbDragTopRow(int dragTopRow, int dy, int trackHeight, int rows, int visibleRows) {
    if (trackHeight <= 0)
        return ClampTopRow(dragTopRow, rows, visibleRows);
    const int sign = dy < 0 ? -1 : 1;
    // Pixels become rows on the same scale: dy -45 on a 200 px track with 10 rows is 2.25, which
    // rounds to 2 rows above the row where the drag began.
    const int step = RoundHalfUp(double(std::abs(dy)) / trackHeight * rows);
    return ClampTopRow(dragTopRow + sign * step, rows, visibleRows);
}

ScrollHit HitScrollBar(const ScrollBar& bar, const CPoint& p) {
    if (!bar.shown)
        return ScrollHit::None;
    if (bar.up.PtInRect(p))
        return ScrollHit::Up;
    if (bar.down.PtInRect(p))
        return ScrollHit::Down;
    if (bar.thumb.PtInRect(p))
        return ScrollHit::Thumb;
    // The thumb is tested before the track because it lies inside it. A click on the track above
    // the thumb pages up; a click below it pages down.
    if (bar.track.PtInRect(p))
        return p.y < bar.thumb.top ? ScrollHit::PageUp : ScrollHit::PageDown;
    return ScrollHit::None;
}

int ScrollTopRow(ScrollHit hit, int topRow, int rows, int visibleRows) {
    switch (hit) {
    case ScrollHit::Up:
        return std::max(0, topRow - 1);
    case ScrollHit::Down:
        // Down moves only while a full window remains below, and Up stops at 0. Neither uses
        // ClampTopRow.
        return topRow + 1 <= rows - visibleRows ? topRow + 1 : topRow;
    case ScrollHit::PageUp:
        return ClampTopRow(topRow - visibleRows, rows, visibleRows);
    case ScrollHit::PageDown:
        return ClampTopRow(topRow + visibleRows, rows, visibleRows);
    default:
        return topRow;
    }
}

std::vector<EntryBox> LayoutEntries(const std::vector<EntryInput>& entries, int topRow,
                                    int visibleRows, const EntryMetrics& m,
                                    const Measure& textWidth) {
    std::vector<EntryBox> out;
    const int columns = std::max(1, m.columns);
    const int count = int(entries.size());
    const int first = columns * topRow;
    // first is the first entry of topRow, so the loop starts on a row start and sets y on its
    // first pass. last ends at the visible rows or at the last entry, whichever comes first.
    const int last = std::min(count - 1, (visibleRows + topRow) * columns - 1);
    int x = m.leftMargin, y = m.spacing;
    for (int e = std::max(0, first); e <= last; ++e) {
        const EntryInput& in = entries[std::size_t(e)];
        if (e % columns == 0) {
            // y comes from the row's offset from topRow, so the first visible row always sits
            // spacing pixels from the top.
            y = m.spacing + ((e - first) / columns) * (m.spacing + m.itemHeight);
            x = m.leftMargin;
        }
        EntryBox box;
        box.index = e;
        const int x0 = x;
        box.pictureIndexes = ComboxLayout::EntryPictures(in.firstImage, in.lastImage, m.imageCount);
        const bool hasText = !in.text.isEmpty();
        const int n = int(box.pictureIndexes.size());
        // Each picture is a square itemHeight wide. imageGap separates pictures, and textGap
        // follows the last picture only when text comes after it.
        for (int k = 0; k < n; ++k) {
            box.pictures.push_back(CRect(x, y, x + m.itemHeight, y + m.itemHeight));
            x += m.itemHeight;
            if (k + 1 < n)
                x += m.imageGap;
            else if (hasText)
                x += m.textGap;
        }
        // The text is centred vertically in the row.
        box.textPos = CPoint(x, y + (m.itemHeight - m.textHeight) / 2);
        if (hasText)
            x += m.imageGap + (textWidth ? textWidth(in.text) : 0);
        // item covers this entry's pictures and text. The imageGap added after it separates the
        // entry from the next one in the same row.
        box.item = CRect(x0, y, x, y + m.itemHeight);
        x += m.imageGap;
        out.push_back(box);
    }
    return out;
}

CRect DropRectOnCreate(int x, int y, int cx, int cy, int dropHeight) {
    return CRect(x + 1, y + cy, x + cx, y + cy + dropHeight);
}

CRect DropRectOnMove(int clientX, int clientY, int width, int height, int dropHeight) {
    const int top = clientY + height - 3;
    return CRect(clientX - 2, top, clientX + width - 3, top + dropHeight);
}

int NeededDropHeight(int count, int spacing, int itemHeight) {
    // One row per entry, with spacing above each row and below the last: 3 entries of 30 with
    // spacing 5 need 110.
    return (spacing + itemHeight) * std::max(0, count) + spacing;
}

int NeededClientWidth(const std::vector<EntryInput>& entries, const EntryMetrics& metrics,
                      const Measure& textWidth) {
    constexpr int kScrollBarWidth = 20;
    const int rows = RowCount(int(entries.size()), metrics.columns);
    int right = metrics.leftMargin;
    // Lays out every row from the top and keeps the widest right edge plus its gap. It then adds
    // the 20 px bar column whether or not the bar will show.
    for (const EntryBox& box : LayoutEntries(entries, 0, rows, metrics, textWidth))
        right = std::max(right, box.item.right + metrics.imageGap);
    return right + kScrollBarWidth;
}

int SnappedDropHeight(int height, int spacing, int itemHeight) {
    return SnappedHeight(VisibleRows(height, spacing, itemHeight), spacing, itemHeight);
}

int HeightWithinRoom(int room, int spacing, int itemHeight) {
    const int step = std::max(1, spacing + itemHeight);
    // Rounds down to whole rows but never below one row. Room 200 with spacing 5 and item 30 gives
    // (200 - 10) / 35 = 5 rows, which is 185 px.
    return SnappedHeight(std::max(1, (room - spacing - 5) / step), spacing, itemHeight);
}

CRect FitDropRect(const CRect& picker, int width, int height, const CRect& area) {
    // The width is at least the picker's, and neither width nor height exceeds the area's. left is
    // pulled back so the right edge stays inside the area, but never past area.left.
    const int w = std::min(std::max(width, picker.Width()), area.Width());
    const int h = std::min(height, area.Height());
    const int left = std::max(area.left, std::min(picker.left, area.right - w));
    int top = picker.bottom;
    if (picker.bottom + h > area.bottom)
        top = picker.top - h >= area.top ? picker.top - h : area.bottom - h;
    return CRect(left, top, left + w, top + h);
}

int CompareFileText(const QString& a, const QString& b) {
    const QByteArray x = ToFileText(a), y = ToFileText(b);
    const int n = std::min(x.size(), y.size());
    for (int i = 0; i < n; ++i) {
        // Bytes are compared unsigned, so bytes above 0x7F sort after ASCII. When one text is a
        // prefix of the other, the shorter one sorts first.
        const auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

int SortedInsertPosition(const std::vector<QString>& texts, const QString& text) {
    // A linear scan for the first greater text, so an equal text goes after the ones already
    // there. The result keeps the list sorted only if it was already sorted by CompareFileText.
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (CompareFileText(texts[i], text) > 0)
            return int(i);
    return int(texts.size());
}

} // namespace ListLayout
