// Geometry of the album chooser, the list and the slider, without windows.
#include "controls/ComboxLayout.h"
#include "controls/ListLayout.h"
#include "controls/SkinMenu.h"
#include "controls/SliderLayout.h"

#include <gtest/gtest.h>

namespace {
// Compares two POINTs field by field, so each triangle corner can be checked with EXPECT_TRUE one
// at a time.
bool Same(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace

// RowCount caps the open list at 8 rows and gives one row even for zero entries. DropHeight adds
// the 10-pixel gap to the 38-pixel box, so each row is 48 pixels, and it counts one row more than
// asked: 48 × 9 = 432.
TEST(ComboxLayout, RowsAndHeightOfTheOpenList) {
    struct Case {
        int entries, rows;
    } cases[] = {{0, 1}, {1, 1}, {7, 7}, {8, 8}, {20, 8}};
    // Each case prints its entry count on failure so the failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(ComboxLayout::RowCount(c.entries), c.rows) << c.entries;
    // One extra row holds the arrows: the album bar's 38-pixel box with 8 rows.
    EXPECT_EQ(ComboxLayout::DropHeight(38, 10, 8), 48 * 9);
}

// With 20 entries and 8 rows, paging steps a whole page at a time and stops on the page that holds
// the last entry.
TEST(ComboxLayout, TwentyEntriesPageByEight) {
    using namespace ComboxLayout;
    const int rows = RowCount(20);
    int first = 0;
    EXPECT_FALSE(CanPageUp(first));
    std::vector<int> starts{first};
    // Records every page start reachable by repeated PageDown; the loop ends once CanPageDown
    // turns false on the page from 16.
    while (CanPageDown(first, rows, 20)) {
        first = PageDown(first, rows, 20);
        starts.push_back(first);
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 8, 16}));
    // On the last page PageDown returns its argument unchanged instead of stepping past the end.
    EXPECT_EQ(PageDown(16, rows, 20), 16);
    // After the loop first is 16, so the last page shows entries 16 to 19 and the other 4 of its 8
    // plates stay empty.
    EXPECT_EQ(20 - first, 4); // the last page: 4 entries and 4 empty plates
    EXPECT_EQ(PageUp(16, rows), 8);
    EXPECT_EQ(PageUp(8, rows), 0);
    // PageUp clamps at the first page rather than going negative.
    EXPECT_EQ(PageUp(0, rows), 0);
    // Opening with entry 11 current shows the page from 8.
    EXPECT_EQ(PageStart(11, rows), 8);
    // No current entry (-1) opens on the first page.
    EXPECT_EQ(PageStart(-1, rows), 0);
}

// The range is inclusive and its ends may come in either order (3..1 gives 1, 2, 3). Indices below
// zero or at or beyond the count are dropped (-2..1 with 5 gives 0, 1; 1..4 with 3 gives 1, 2),
// and an all-negative range or a zero count gives nothing.
TEST(ComboxLayout, EntryPicturesSwapAndSkipMissingOnes) {
    struct Case {
        int first, last, count;
        std::vector<int> want;
    } cases[] = {
        {3, 1, 10, {1, 2, 3}}, {1, 3, 10, {1, 2, 3}}, {-2, 1, 5, {0, 1}},
        {1, 4, 3, {1, 2}},     {-1, -1, 5, {}},       {2, 2, 0, {}},
    };
    // Failures print the range so the failing case is visible.
    for (const Case& c : cases)
        EXPECT_EQ(ComboxLayout::EntryPictures(c.first, c.last, c.count), c.want)
            << c.first << ".." << c.last;
}

// The area is 210 - kArrowSpace wide, so the text's right edge, 186, is where the entry area ends.
TEST(ComboxLayout, EntryPlacesPicturesThenText) {
    // The box of the album bar: 210 x 38, the entry area ends 24 before the right edge.
    const CRect area(0, 0, 210 - ComboxLayout::kArrowSpace, 38);
    // With two pictures starting at 15, each picture is 28 × 28 from y 4 to 32. The second begins
    // 5 after the first (43 + 5 = 48), and the text begins 5 after the last picture (76 + 5 = 81).
    const auto two = ComboxLayout::PlaceEntry(area, 2, true, 15, 5, 5, 12);
    ASSERT_EQ(two.pictures.size(), 2u);
    EXPECT_EQ(two.pictures[0], CRect(15, 4, 43, 32));
    EXPECT_EQ(two.pictures[1], CRect(48, 4, 76, 32));
    EXPECT_EQ(two.text, CRect(81, 13, 186, 38));
    // Without pictures the text takes the left margin of 15 that the first picture would have
    // used.
    const auto textOnly = ComboxLayout::PlaceEntry(area, 0, true, 15, 5, 5, 12);
    EXPECT_EQ(textOnly.text.left, 15);
    // With false in the fourth argument the text rectangle comes back null: nothing is reserved
    // for text.
    const auto pictureOnly = ComboxLayout::PlaceEntry(area, 1, false, 15, 5, 5, 12);
    EXPECT_TRUE(pictureOnly.text.IsRectNull());
}

// The arrow row starts one pixel above the end of the 8 rows (48 × 8 - 1 = 383), so it overlaps
// the last row's bottom line.
TEST(ComboxLayout, ArrowsHangBelowTheLastRow) {
    using namespace ComboxLayout;
    const int y = ArrowTop(10, 38, 8);
    EXPECT_EQ(y, 48 * 8 - 1);
    // The up arrow points up: its tip is at x 60, 9 below the row top, and its base runs 12 either
    // side at y + 29.
    const Triangle up = UpArrow(y, 10, 38);
    EXPECT_TRUE(Same(up[0], {60, y + 9}));
    EXPECT_TRUE(Same(up[1], {60 - 12, y + 10 + 19}));
    EXPECT_TRUE(Same(up[2], {60 + 12, y + 10 + 19}));
    // The down arrow mirrors it: it is centred at 150, which is 60 from the right edge of the
    // 210-wide box, with its base on top and its tip at y + 29.
    const Triangle down = DownArrow(210, y, 10, 38);
    EXPECT_TRUE(Same(down[0], {150 - 12, y + 9}));
    EXPECT_TRUE(Same(down[1], {150 + 12, y + 9}));
    EXPECT_TRUE(Same(down[2], {150, y + 10 + 19}));
    // Painted layers shrink towards the tip.
    const Triangle inner = UpArrow(y, 10, 38, 2);
    EXPECT_TRUE(Same(inner[0], {60, y + 11}));
    EXPECT_TRUE(Same(inner[1], {60 - 12 + 2, y + 29 - 2}));
    // A 38-pixel box is painted with 9 such layers.
    EXPECT_EQ(ArrowLayers(38), 9);
    // The closed chooser's arrow is 20 wide, from 185 to 205 in the 210-wide box, and points down
    // to (195, 29).
    const Triangle drop = DropArrow(210, 38, 0);
    EXPECT_TRUE(Same(drop[0], {185, 9}));
    EXPECT_TRUE(Same(drop[1], {205, 9}));
    EXPECT_TRUE(Same(drop[2], {195, 29}));
}

// Each case asks for height cy and expects a row count and the height those rows really take. With
// spacing 5 and item 30, 110 becomes 3 rows, and 3 × 35 + 10 = 115; 149 becomes 4 rows and 150.
// Even 12 pixels keeps one row, 45 tall.
TEST(ListLayout, HeightSnapsToWholeRows) {
    struct Case {
        int cy, spacing, item, rows, snapped;
    } cases[] = {
        {110, 5, 30, 3, 115}, {115, 5, 30, 3, 115}, {149, 5, 30, 4, 150},
        {30, 5, 15, 1, 30},   {50, 5, 15, 2, 50},   {12, 5, 30, 1, 45},
    };
    // The loop also feeds each snapped height back in, so snapping twice never changes the row
    // count.
    for (const Case& c : cases) {
        const int rows = ListLayout::VisibleRows(c.cy, c.spacing, c.item);
        EXPECT_EQ(rows, c.rows) << c.cy;
        EXPECT_EQ(ListLayout::SnappedHeight(rows, c.spacing, c.item), c.snapped) << c.cy;
        // A snapped height keeps its rows.
        EXPECT_EQ(ListLayout::VisibleRows(c.snapped, c.spacing, c.item), rows) << c.cy;
    }
}

// RowCount rounds up (5 entries in 2 columns need 3 rows), and unlike the chooser's RowCount it
// gives 0 rows for 0 entries.
TEST(ListLayout, ColumnsFillRowsLeftToRight) {
    EXPECT_EQ(ListLayout::RowCount(4, 2), 2);
    EXPECT_EQ(ListLayout::RowCount(5, 2), 3);
    EXPECT_EQ(ListLayout::RowCount(0, 1), 0);
    std::vector<ListLayout::EntryInput> entries(4);
    for (int i = 0; i < 4; ++i)
        entries[std::size_t(i)] = {QString(i + 1, QLatin1Char('w')), i, i};
    // Only columns, image count and text height are set; the other metrics keep their defaults,
    // which give the 30-pixel pictures and 5-pixel gaps checked below.
    ListLayout::EntryMetrics m;
    m.columns = 2;
    m.imageCount = 4;
    m.textHeight = 10;
    // The measuring lambda makes every character 7 pixels wide, so text widths are predictable
    // without fonts.
    const auto boxes = ListLayout::LayoutEntries(
        entries, 0, 3, m, [](const QString& t) { return 7 * int(t.size()); });
    ASSERT_EQ(boxes.size(), 4u);
    // Entry 0: picture (5,5)-(35,35), text gap 5, text 7 wide plus the image gap.
    EXPECT_EQ(boxes[0].pictures[0], CRect(5, 5, 35, 35));
    EXPECT_EQ(boxes[0].textPos, CPoint(40, 15));
    EXPECT_EQ(boxes[0].item, CRect(5, 5, 52, 35));
    // Entry 0 ends at 52, and entry 1 starts 5 later at 57.
    EXPECT_EQ(boxes[1].item.left, 57); // the next entry of the row, one image gap later
    EXPECT_EQ(boxes[2].item.left, 5);  // entry 2 starts the second row
    // The second row starts 5 + 30 + 5 = 40 down.
    EXPECT_EQ(boxes[2].item.top, 40);
    // Scrolled by a row, entry 2 is drawn in the first row.
    const auto scrolled = ListLayout::LayoutEntries(
        entries, 1, 3, m, [](const QString& t) { return 7 * int(t.size()); });
    ASSERT_EQ(scrolled.size(), 2u);
    EXPECT_EQ(scrolled[0].index, 2);
    EXPECT_EQ(scrolled[0].item.top, 5);
}

// The client is 200 × 110, 12 rows with 3 visible, spacing 5 and item height 30. The bar takes the
// rightmost 20 pixels, buttons are 20 × 20 at each end, and the track is the 70 pixels between
// them.
TEST(ListLayout, ScrollBarAndThumb) {
    const CRect client(0, 0, 200, 110);
    const auto fits = ListLayout::ScrollBarGeometry(client, 3, 3, 0, 5, 30);
    // When every row fits, shown is false and the bar is left out.
    EXPECT_FALSE(fits.shown);
    const auto bar = ListLayout::ScrollBarGeometry(client, 12, 3, 0, 5, 30);
    ASSERT_TRUE(bar.shown);
    EXPECT_EQ(bar.up, CRect(180, 0, 200, 20));
    EXPECT_EQ(bar.down, CRect(180, 90, 200, 110));
    EXPECT_EQ(bar.track, CRect(180, 20, 200, 90));
    // The thumb is inset 2 pixels on each side of the 20-pixel bar.
    EXPECT_EQ(bar.thumb, CRect(182, 20, 198, 38)); // 70 * 3 / 12 = 17.5 rounds up
    const auto lower = ListLayout::ScrollBarGeometry(client, 12, 3, 9, 5, 30);
    // With row 9 on top, the thumb keeps its 18-pixel height and starts 53 pixels down the track.
    EXPECT_EQ(lower.thumb.top, 20 + 53); // 70 * 9 / 12 = 52.5
    EXPECT_EQ(lower.thumb.bottom, 73 + 18);
    // A thumb is at least 3 pixels tall.
    const auto tiny = ListLayout::ScrollBarGeometry(client, 1000, 3, 0, 5, 30);
    // With 1000 rows the share would be 70 × 3 / 1000 = 0.21 pixels, so the minimum applies.
    EXPECT_EQ(tiny.thumb.Height(), 3);
}

// With the top row at 0 the thumb covers y 20 to 38. A point on the track below it is PageDown,
// and any point left of x 180 is None.
TEST(ListLayout, ClicksOnTheScrollBar) {
    using ListLayout::ScrollHit;
    const CRect client(0, 0, 200, 110);
    const auto bar = ListLayout::ScrollBarGeometry(client, 12, 3, 0, 5, 30);
    EXPECT_EQ(ListLayout::HitScrollBar(bar, CPoint(190, 5)), ScrollHit::Up);
    EXPECT_EQ(ListLayout::HitScrollBar(bar, CPoint(190, 100)), ScrollHit::Down);
    EXPECT_EQ(ListLayout::HitScrollBar(bar, CPoint(190, 30)), ScrollHit::Thumb);
    EXPECT_EQ(ListLayout::HitScrollBar(bar, CPoint(190, 60)), ScrollHit::PageDown);
    EXPECT_EQ(ListLayout::HitScrollBar(bar, CPoint(100, 60)), ScrollHit::None);
    // Each case is hit kind, current top row and expected top row for 12 rows with 3 visible.
    // Pages move by 3 and buttons by 1, and the result is clamped to 0..9 (12 - 3).
    struct Case {
        ScrollHit hit;
        int top, want;
    } cases[] = {
        {ScrollHit::PageDown, 0, 3}, {ScrollHit::PageDown, 8, 9}, {ScrollHit::PageDown, 9, 9},
        {ScrollHit::PageUp, 9, 6},   {ScrollHit::PageUp, 2, 0},   {ScrollHit::Up, 0, 0},
        {ScrollHit::Up, 5, 4},       {ScrollHit::Down, 8, 9},     {ScrollHit::Down, 9, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListLayout::ScrollTopRow(c.hit, c.top, 12, 3), c.want) << c.top;
}

// The arguments are the start row, the pixel distance, a 70-pixel track, 12 rows and 3 visible.
// Rows moved are dy × 12 / 70 rounded to nearest: 35 gives 6, 2 gives 0.34 → 0, 3 gives 0.51 → 1,
// -10 gives -1.71 → -2, so 6 becomes 4. The result is clamped to 0..9.
TEST(ListLayout, ThumbDragMovesByTheShareOfTheTrack) {
    struct Case {
        int start, dy, want;
    } cases[] = {
        {0, 35, 6}, {0, 2, 0}, {0, 3, 1}, {6, -10, 4}, {6, 1000, 9}, {3, -1000, 0}, {4, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListLayout::ThumbDragTopRow(c.start, c.dy, 70, 12, 3), c.want)
            << c.start << " " << c.dy;
}

// The drop rect starts one pixel right of the picker's left edge at its bottom (10 + 1, 20 + 26),
// ends at its right edge 150, and is 100 tall.
TEST(ListLayout, DropRectFollowsThePicker) {
    // Creation at (10, 20), 140 x 26, and the same picker reported by its client origin after a
    // move (3 pixels of frame) give the same place.
    const CRect created = ListLayout::DropRectOnCreate(10, 20, 140, 26, 100);
    EXPECT_EQ(created, CRect(11, 46, 150, 146));
    // Passing the client origin (13, 23) of a picker with a 3-pixel frame lands on the same
    // rectangle, so creating and moving agree.
    EXPECT_EQ(ListLayout::DropRectOnMove(13, 23, 140, 26, 100), created);
    // NeededDropHeight gives rows × (item + spacing) plus one spacing: 3 × 20 + 5 = 65, and 5 for
    // no rows.
    EXPECT_EQ(ListLayout::NeededDropHeight(3, 5, 15), 65);
    EXPECT_EQ(ListLayout::NeededDropHeight(0, 5, 15), 5);
}

// The insert position is the index of the first element that sorts after the new text.
TEST(ListLayout, SortedInsertionOrdersByTheFileEncoding) {
    const std::vector<QString> words{QStringLiteral("apple"), QStringLiteral("cherry")};
    EXPECT_EQ(ListLayout::SortedInsertPosition(words, QStringLiteral("banana")), 1);
    EXPECT_EQ(ListLayout::SortedInsertPosition(words, QStringLiteral("zebra")), 2);
    const std::vector<QString> equal{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"),
                                     QStringLiteral("c")};
    // An equal text goes after all existing equals: "b" lands at 3, behind both "b"s.
    EXPECT_EQ(ListLayout::SortedInsertPosition(equal, QStringLiteral("b")), 3);
    // In code-page order 啊 (B0A1) comes before 中 (D6D0), unlike their Unicode order.
    EXPECT_LT(ListLayout::CompareFileText(QStringLiteral("啊"), QStringLiteral("中")), 0);
    // ASCII sorts before the double-byte characters.
    EXPECT_LT(ListLayout::CompareFileText(QStringLiteral("Z"), QStringLiteral("啊")), 0);
    EXPECT_EQ(ListLayout::CompareFileText(QStringLiteral("宋体"), QStringLiteral("宋体")), 0);
}

// Track(200, 80) leaves 21 pixels on the left and 20 on the right and spans y 50 to 70. Its
// sensitive area reaches one pixel further right.
TEST(SliderLayout, ValueUnderThePointer) {
    const CRect track = SliderLayout::Track(200, 80);
    EXPECT_EQ(track, CRect(21, 50, 180, 70));
    EXPECT_EQ(SliderLayout::SensitiveArea(track), CRect(21, 50, 181, 70));
    struct Case {
        int x, want;
    } cases[] = {{21, 3}, {180, 30}, {100, 16}, {27, 4}, {26, 3}, {0, 3}, {400, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(SliderLayout::ValueAt(c.x, track, 3, 30), c.want) << c.x;
    // When min equals max every x gives that value.
    EXPECT_EQ(SliderLayout::ValueAt(100, track, 5, 5), 5);
}

// The thumb runs from x 21 at min to 179 at max, one pixel short of the track's right edge; 16
// lands at 97. A min equal to max puts it at the left end.
TEST(SliderLayout, ThumbNeverReachesTheRightEnd) {
    const CRect track = SliderLayout::Track(200, 80);
    struct Case {
        int pos, min, max, want;
    } cases[] = {{3, 3, 30, 21}, {30, 3, 30, 179}, {16, 3, 30, 97}, {7, 7, 7, 21}};
    for (const Case& c : cases)
        EXPECT_EQ(SliderLayout::ThumbX(c.pos, track, c.min, c.max), c.want) << c.pos;
    // The thumb is a triangle with its tip at mid-track height (60) and a 10-pixel base on the
    // track's bottom edge 70.
    const auto tip = SliderLayout::ThumbTriangle(100, track, 0);
    EXPECT_TRUE(Same(tip[0], {100, 60}));
    EXPECT_TRUE(Same(tip[1], {95, 70}));
    EXPECT_TRUE(Same(tip[2], {105, 70}));
}

TEST(SliderLayout, LabelsStayInside) {
    const CRect track = SliderLayout::Track(200, 80);
    // A 20-wide left label is centred on x 21 (21 - 10 = 11); a 40-wide one would start at 1 and
    // is held at 4.
    EXPECT_EQ(SliderLayout::LeftTextX(track, 20), 11);
    EXPECT_EQ(SliderLayout::LeftTextX(track, 40), 4);
    // A 20-wide right label is centred on x 180 (170); a 60-wide one is held at 133, so it ends at
    // 193 inside the 200-wide control.
    EXPECT_EQ(SliderLayout::RightTextX(track, 20, 200), 170);
    EXPECT_EQ(SliderLayout::RightTextX(track, 60, 200), 133);
    // The value label is centred on the track's middle: 100 - 10 = 90.
    EXPECT_EQ(SliderLayout::ValueTextX(track, 20), 90);
    EXPECT_EQ(SliderLayout::LabelY(track, 12), 28);
}

// With true, the three labels are the numbers followed by "%". With false, the two given words are
// used and the value label stays empty.
TEST(SliderLayout, LabelTexts) {
    const auto values = SliderLayout::MakeLabels(0, 100, 40, true, "%", "%");
    EXPECT_EQ(values.left, "0%");
    EXPECT_EQ(values.right, "100%");
    EXPECT_EQ(values.value, "40%");
    const auto plain = SliderLayout::MakeLabels(3, 30, 8, false, "slow", "fast");
    EXPECT_EQ(plain.left, "slow");
    EXPECT_EQ(plain.right, "fast");
    EXPECT_TRUE(plain.value.isEmpty());
    // Negative bounds keep their sign, and an empty suffix leaves the bare number.
    EXPECT_EQ(SliderLayout::MakeLabels(-100, 100, 0, true, "", "").left, "-100");
}

// A 25-pixel item gets all 12 bands, darkening by 12 per band to -132, and the innermost covers
// rows 11 to 13. A 6-pixel separator asking for 20 gets only 3 bands, darkening by 20 to -40, with
// the innermost 2 rows tall.
TEST(MenuBands, ItemAndSeparatorBands) {
    const auto item = MenuBands(CRect(0, 0, 90, 25), 12);
    ASSERT_EQ(item.size(), 12u);
    EXPECT_EQ(item.front().shade, 0);
    EXPECT_EQ(item.back().shade, -132);
    EXPECT_EQ(item.back().rect, CRect(0, 11, 90, 14));
    const auto separator = MenuBands(CRect(0, 0, 90, 6), 20);
    ASSERT_EQ(separator.size(), 3u);
    EXPECT_EQ(separator.back().shade, -40);
    EXPECT_EQ(separator.back().rect, CRect(0, 2, 90, 4));
}
