// Pens, brushes and shapes keep the pixel rules the windows are drawn by.
#include "Canvas.h"

#include <gtest/gtest.h>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
} // namespace

// Rectangle(2, 3, 10, 8) puts its outline on x 2..9 and y 3..7, so column 10 and row 8 stay white.
// With a one-pixel pen the red brush covers only the inside, x 3..8 and y 4..6.
TEST(Draw, RectangleOutlinesInsideAndExcludesRightAndBottom) {
    Canvas c(20, 20);
    CBrush red(kRed);
    c.dc.SelectObject(&red);
    c.dc.Rectangle(2, 3, 10, 8);
    struct Case {
        int x, y;
        COLORREF want;
    } cases[] = {
        {2, 3, kBlack},  {9, 3, kBlack}, {2, 7, kBlack}, {9, 7, kBlack}, // the corners
        {10, 3, kWhite}, {9, 8, kWhite}, {1, 3, kWhite}, {2, 2, kWhite}, // outside
        {3, 4, kRed},    {8, 6, kRed},                                   // the fill
    };
    // Each failure message carries the coordinates, so one broken case among the ten can be told
    // apart.
    for (const Case& k : cases)
        EXPECT_EQ(c.At(k.x, k.y), k.want) << k.x << "," << k.y;
}

// Without a pen the same call fills x 2..8 and y 3..6. The fill keeps the top-left corner but
// loses one column and one row at the right and bottom.
TEST(Draw, RectangleWithoutPenIsOnePixelSmaller) {
    Canvas c(20, 20);
    CBrush red(kRed);
    c.dc.SelectObject(&red);
    c.dc.SelectStockObject(NULL_PEN);
    c.dc.Rectangle(2, 3, 10, 8);
    EXPECT_EQ(c.At(2, 3), kRed);
    EXPECT_EQ(c.At(8, 6), kRed);
    EXPECT_EQ(c.At(9, 6), kWhite);
    EXPECT_EQ(c.At(8, 7), kWhite);
}

// The hollow brush leaves the inside untouched, so only the border pixels count: four sides of 10
// with each of the 4 corners shared by two sides.
TEST(Draw, HollowBrushDrawsOnlyTheOutline) {
    Canvas c(20, 20);
    c.dc.SelectStockObject(HOLLOW_BRUSH);
    c.dc.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(c.Inked().size(), 36u); // 4 * 10 - 4 border pixels
}

// An inverting pen shows a pixel written twice: it would come back white.
TEST(Draw, OutlineInvertsEachBorderPixelOnce) {
    // For w, h >= 2 the border is 2 * (w + h) - 4, for example 10x7 gives 2 * 17 - 4 = 30. A box
    // one pixel wide or high has coinciding sides, so it has just w * h pixels: 1, 5 or 5.
    struct Case {
        int w, h;
        size_t border;
    } cases[] = {{1, 1, 1}, {1, 5, 5}, {5, 1, 5}, {2, 2, 4}, {3, 3, 8}, {10, 7, 30}};
    for (const Case& k : cases) {
        // A width-1 PS_INSIDEFRAME pen must give exactly the same outline as PS_SOLID.
        for (const int style : {PS_SOLID, PS_INSIDEFRAME}) {
            Canvas c(16, 16);
            CPen pen(style, 1, kBlack);
            c.dc.SelectObject(&pen);
            c.dc.SelectStockObject(HOLLOW_BRUSH);
            // Under R2_NOT a pixel written twice turns back to white and drops out of Inked(). An
            // overlap at a corner would therefore lower the count below border.
            c.dc.SetROP2(R2_NOT);
            c.dc.Rectangle(2, 3, 2 + k.w, 3 + k.h);
            const auto inked = c.Inked();
            EXPECT_EQ(inked.size(), k.border) << k.w << "x" << k.h << " style " << style;
            for (const auto& [x, y] : inked) {
                // The box spans x 2..1 + w and y 3..2 + h, so every inked pixel has to lie on one
                // of these four lines.
                EXPECT_TRUE(x == 2 || y == 3 || x == 1 + k.w || y == 2 + k.h) << x << "," << y;
            }
        }
    }
}

// The clip keeps x 0..5. The outline from (2, 2) to (11, 11) may therefore show only x 2..5 of its
// top edge, and its right edge at x = 11 must never appear.
TEST(Draw, OutlineKeepsTheClip) {
    Canvas c(20, 20);
    c.dc.SelectStockObject(HOLLOW_BRUSH);
    c.dc.IntersectClipRect(0, 0, 6, 20);
    c.dc.Rectangle(2, 2, 12, 12);
    // The clip is removed before reading, because At reports pixels outside a selected clip as
    // CLR_INVALID (see ClipRegionLimitsDrawing).
    c.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(5, 2), kBlack);
    EXPECT_EQ(c.At(6, 2), kWhite);
    EXPECT_EQ(c.At(11, 5), kWhite);
}

// LineTo draws the start pixel but not the end pixel, so it marks exactly max(|dx|, |dy|) pixels.
// For (8, 8) to (1, 3) that is max(7, 5) = 7. The current position then moves to the end point, so
// a chained LineTo draws the joint only once.
TEST(Draw, LineToLeavesItsLastPoint) {
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {{1, 1, 8, 1}, {1, 1, 1, 8}, {1, 1, 8, 8}, {8, 8, 1, 3}};
    for (const Case& k : cases) {
        Canvas c(12, 12);
        c.dc.MoveTo(k.x0, k.y0);
        c.dc.LineTo(k.x1, k.y1);
        EXPECT_EQ(c.At(k.x0, k.y0), kBlack);
        EXPECT_EQ(c.At(k.x1, k.y1), kWhite) << k.x1 << "," << k.y1;
        const int longest = std::max(std::abs(k.x1 - k.x0), std::abs(k.y1 - k.y0));
        EXPECT_EQ(int(c.Inked().size()), longest);
        EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(k.x1, k.y1));
    }
}

// The column x = 12 is sampled in the middle of the line. Width 4 gives first = 8 and rows 8..11,
// width 3 gives rows 9..11, and width 2 gives rows 9..10.
TEST(Draw, WidePensAreCentredOnTheLine) {
    // A horizontal line at y = 10 covers 10 - w/2 .. 10 - w/2 + w - 1.
    for (int width : {2, 3, 4}) {
        Canvas c(30, 30);
        CPen pen(PS_SOLID, width, kBlue);
        c.dc.SelectObject(&pen);
        c.dc.MoveTo(5, 10);
        c.dc.LineTo(20, 10);
        const int first = 10 - width / 2;
        for (int y = 0; y < 30; ++y)
            EXPECT_EQ(c.At(12, y), (y >= first && y < first + width) ? kBlue : kWhite)
                << "width " << width << " y " << y;
    }
}

// With a box of 0..21 and an ellipse size of 10, the corners are quarter circles of radius 5. The
// outline runs along rows 0 and 20 and columns 0 and 20.
TEST(Draw, RoundRectRoundsItsCornersWithinTheBox) {
    Canvas c(30, 30);
    CBrush red(kRed);
    c.dc.SelectObject(&red);
    c.dc.RoundRect(0, 0, 21, 21, 10, 10);
    EXPECT_EQ(c.At(0, 0), kWhite);   // the corner is cut
    EXPECT_EQ(c.At(10, 0), kBlack);  // the straight part of the top edge
    EXPECT_EQ(c.At(0, 10), kBlack);  // left edge
    EXPECT_EQ(c.At(20, 10), kBlack); // right edge at r - 1
    EXPECT_EQ(c.At(10, 20), kBlack); // bottom edge at b - 1
    EXPECT_EQ(c.At(21, 10), kWhite); // outside
    EXPECT_EQ(c.At(10, 10), kRed);   // fill
    for (int x = 0; x <= 2; ++x)     // the top row starts after the curve
        EXPECT_EQ(c.At(x, 0), kWhite) << x;
    EXPECT_EQ(c.At(2, 1), kBlack); // on the curve (5 from the corner circle's centre)
}

// The ellipse in box (0, 0, 21, 11) reaches x 0 and 20 and y 0 and 10. Column 21 and row 11 never
// get ink.
TEST(Draw, EllipseTouchesItsBoxInsideTheRightAndBottomEdge) {
    Canvas c(30, 20);
    c.dc.SelectStockObject(HOLLOW_BRUSH);
    c.dc.Ellipse(0, 0, 21, 11);
    EXPECT_EQ(c.At(0, 5), kBlack);
    EXPECT_EQ(c.At(20, 5), kBlack);
    EXPECT_EQ(c.At(10, 0), kBlack);
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(10, 5), kWhite);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(c.At(21, y), kWhite);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(c.At(x, 11), kWhite);
}

// The box spans x 2..22 and y 2..12. The start and end points only give directions from the centre
// and need not lie on the ellipse: (30, 7) lies outside the box.
TEST(Draw, ArcRunsCounterClockwiseFromStartToEndPoint) {
    const int l = 2, t = 2, r = 23, b = 13; // centre (12, 7)
    // Upper half: from the right end to the left end, counter-clockwise on screen.
    {
        Canvas c(30, 20);
        // The arc starts from the ray pointing right, toward (30, 7), and ends at the ray pointing
        // left, toward (0, 7). Going counter-clockwise on screen passes over the top, through (12,
        // 2) and (22, 7).
        c.dc.Arc(l, t, r, b, 30, 7, 0, 7);
        const auto ink = c.Inked();
        ASSERT_FALSE(ink.empty());
        for (const auto& [x, y] : ink)
            EXPECT_LE(y, 7) << x << "," << y;
        EXPECT_TRUE(ink.count({12, 2}));
        EXPECT_TRUE(ink.count({22, 7}));
    }
    // Lower half: the same points the other way round.
    {
        Canvas c(30, 20);
        c.dc.Arc(l, t, r, b, 0, 7, 30, 7);
        const auto ink = c.Inked();
        for (const auto& [x, y] : ink)
            EXPECT_GE(y, 7) << x << "," << y;
        EXPECT_TRUE(ink.count({12, 12}));
    }
    // A quarter: from the top (start point above the centre) to the left.
    {
        Canvas c(30, 20);
        // The arc starts at the ray pointing straight up and ends at the ray pointing left, so
        // only the upper-left quarter gets ink.
        c.dc.Arc(l, t, r, b, 12, 0, 0, 7);
        for (const auto& [x, y] : c.Inked()) {
            EXPECT_LE(x, 12);
            EXPECT_LE(y, 7);
        }
    }
    // Equal points: the whole ellipse, the outline Ellipse draws.
    {
        Canvas arc(30, 20), ellipse(30, 20);
        // When start and end coincide, the arc is the full ellipse, and its pixel set must equal
        // Ellipse's hollow outline.
        arc.dc.Arc(l, t, r, b, 22, 7, 22, 7);
        ellipse.dc.SelectStockObject(HOLLOW_BRUSH);
        ellipse.dc.Ellipse(l, t, r, b);
        EXPECT_EQ(arc.Inked(), ellipse.Inked());
    }
}

// The background gives every pixel a different value, so an XOR step that runs twice or is missed
// on any pixel leaves a visible difference.
TEST(Draw, XorOutlinesDrawnTwiceLeaveNoTrace) {
    Canvas c(40, 40);
    // A busy background.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            c.dc.SetPixel(x, y, RGB(x * 6, y * 6, (x * y) % 256));
    // copy() takes a deep snapshot, so the later drawing cannot change the pixels this test
    // compares against.
    const QImage before = c.bitmap.Image().copy();
    CPen dotted(PS_DOT, 1, kBlack);
    c.dc.SelectObject(&dotted);
    c.dc.SelectStockObject(HOLLOW_BRUSH);
    c.dc.SetBkColor(kWhite);
    c.dc.SetROP2(R2_XORPEN);
    // The lambda runs twice. The second pass must undo the first pixel by pixel, which holds only
    // if no shape writes any pixel twice within one pass.
    auto outline = [&] {
        c.dc.Rectangle(3, 4, 30, 25);
        c.dc.MoveTo(5, 35);
        c.dc.LineTo(35, 30);
        c.dc.LineTo(20, 38);
        c.dc.Ellipse(10, 10, 20, 20);
    };
    outline();
    EXPECT_NE(c.bitmap.Image(), before);
    outline();
    EXPECT_EQ(c.bitmap.Image(), before);
}

// The three corners lie on the black outline, (15, 10) is inside the red fill, and (15, 22) lies
// below the lower vertex.
TEST(Draw, PolygonFillsInsideAndOutlinesThroughItsCorners) {
    Canvas c(30, 30);
    CBrush red(kRed);
    c.dc.SelectObject(&red);
    const POINT triangle[] = {{5, 5}, {25, 5}, {15, 20}};
    c.dc.Polygon(triangle, 3);
    EXPECT_EQ(c.At(5, 5), kBlack);
    EXPECT_EQ(c.At(25, 5), kBlack);
    EXPECT_EQ(c.At(15, 20), kBlack);
    EXPECT_EQ(c.At(15, 10), kRed);
    EXPECT_EQ(c.At(15, 22), kWhite);
}

// FillSolidRect takes a width and height: 3x4 from (2, 2) covers x 2..4 and y 2..5, which is 12
// pixels. The colour also stays behind as the background colour.
TEST(Draw, FillSolidRectExcludesRightAndBottomAndSetsTheBackgroundColour) {
    Canvas c(10, 10);
    c.dc.FillSolidRect(2, 2, 3, 4, kBlue);
    EXPECT_EQ(c.Inked().size(), 12u);
    EXPECT_EQ(c.At(4, 5), kBlue);
    EXPECT_EQ(c.At(5, 5), kWhite);
    EXPECT_EQ(c.dc.GetBkColor(), kBlue);
}

// SetPixel returns the colour it set. Reading or writing at a coordinate past either edge gives
// CLR_INVALID.
TEST(Draw, PixelsOutsideTheBitmapAreInvalid) {
    Canvas c(4, 4);
    EXPECT_EQ(c.dc.SetPixel(1, 1, kRed), kRed);
    EXPECT_EQ(c.At(1, 1), kRed);
    EXPECT_EQ(c.At(4, 0), CDC::CLR_INVALID);
    EXPECT_EQ(c.dc.SetPixel(-1, 0, kRed), CDC::CLR_INVALID);
}

// The clip region covers 5..9 in each axis, so the full-canvas fill reaches only 25 pixels. Points
// outside the clip read CLR_INVALID until the clip is removed.
TEST(Draw, ClipRegionLimitsDrawing) {
    Canvas c(20, 20);
    CRgn clip;
    clip.CreateRectRgn(5, 5, 10, 10);
    c.dc.SelectClipRgn(&clip);
    c.dc.FillSolidRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(c.At(5, 5), kRed);
    EXPECT_EQ(c.At(10, 10), CDC::CLR_INVALID); // outside the clip
    c.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(c.At(10, 10), kWhite);
    EXPECT_EQ(c.Inked().size(), 25u);
}

// Only the bitmap and the pen raise the live count, and the stock BLACK_PEN is what the first pen
// selection replaces. Both objects are destroyed while still selected into dc. Afterwards dc holds
// no bitmap, draws nowhere and reads CLR_INVALID.
TEST(Draw, DeletingSelectedObjectsIsSafe) {
    const int baseline = CGdiObject::LiveObjectCount();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    {
        CBitmap bmp;
        bmp.CreateBitmap(8, 8);
        CPen pen(PS_SOLID, 1, kRed);
        dc.SelectObject(&bmp);
        CPen* old = dc.SelectObject(&pen);
        EXPECT_EQ(old, GetStockObject(BLACK_PEN));
        EXPECT_EQ(CGdiObject::LiveObjectCount(), baseline + 2);
        // A bitmap belongs to one context at a time.
        CDC other;
        other.CreateCompatibleDC(nullptr);
        // Selecting a bitmap that another context already holds returns nullptr.
        EXPECT_EQ(other.SelectObject(&bmp), nullptr);
    }
    EXPECT_EQ(CGdiObject::LiveObjectCount(), baseline);
    EXPECT_EQ(dc.GetCurrentBitmap(), nullptr);
    dc.Rectangle(0, 0, 4, 4); // draws nowhere
    EXPECT_EQ(dc.GetPixel(0, 0), CDC::CLR_INVALID);
}
