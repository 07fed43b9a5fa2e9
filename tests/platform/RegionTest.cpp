// Regions: shapes, combinations and point tests.
#include "platform/Gdi.h"

#include <gtest/gtest.h>

// The region is half-open: x 2..9 and y 3..7. A plain rectangle reports SIMPLEREGION, with a box
// equal to its creation rectangle.
TEST(Region, RectangleRegionExcludesRightAndBottomEdge) {
    CRgn r;
    r.CreateRectRgn(2, 3, 10, 8);
    EXPECT_TRUE(r.PtInRegion(2, 3));
    EXPECT_TRUE(r.PtInRegion(9, 7));
    EXPECT_FALSE(r.PtInRegion(10, 7));
    EXPECT_FALSE(r.PtInRegion(9, 8));
    RECT box;
    EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(CRect(box), CRect(2, 3, 10, 8));
}

// The rounded region made one larger has a box of exactly (0, 0, w, h). Its right and bottom edges
// fall outside, just like a pen-less fill. Corner radius 15 puts (3, 3) outside and (10, 10)
// inside.
TEST(Region, RoundRectangleOneLargerCoversTheWholeWindow) {
    // The window outline idiom: (0, 0, w + 1, h + 1) for a w x h window.
    const int w = 100, h = 60;
    CRgn r;
    r.CreateRoundRectRgn(0, 0, w + 1, h + 1, 30, 30);
    RECT box;
    r.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(0, 0, w, h));
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {w / 2, 0, true}, {w / 2, h - 1, true}, {0, h / 2, true},  {w - 1, h / 2, true},
        {0, 0, false},    {w - 1, 0, false},    {0, h - 1, false}, {w - 1, h - 1, false},
        {3, 3, false},    {10, 10, true},       {w, h / 2, false}, {w / 2, h, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(bool(r.PtInRegion(k.x, k.y)), k.inside) << k.x << "," << k.y;
}

// The region for box (0, 0, 21, 11) covers x 0..19 only.
TEST(Region, EllipseAndPolygon) {
    CRgn e;
    e.CreateEllipticRgn(0, 0, 21, 11);
    EXPECT_TRUE(e.PtInRegion(10, 5));
    EXPECT_TRUE(e.PtInRegion(1, 5));
    EXPECT_FALSE(e.PtInRegion(0, 0));
    EXPECT_FALSE(e.PtInRegion(20, 5)); // one pixel smaller than the box, like a pen-less fill

    // The base at y = 25 is excluded. At y = 12 the left edge, from (60, 9) to (50, 25), lies near
    // x = 58, so (52, 12) is outside.
    const POINT tri[] = {{60, 9}, {50, 25}, {70, 25}};
    CRgn t;
    t.CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(t.PtInRegion(60, 20));
    EXPECT_TRUE(t.PtInRegion(52, 24));
    EXPECT_FALSE(t.PtInRegion(52, 12));
    EXPECT_FALSE(t.PtInRegion(60, 25));
}

// a covers x 0..9 and b covers x 5..14. The test samples x = 2 (only in a), x = 7 (in both) and x
// = 12 (only in b). XOR leaves two pieces, so it reports COMPLEXREGION, and RGN_COPY returns a
// unchanged.
TEST(Region, CombineModes) {
    CRgn a, b;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 0, 15, 10);
    struct Case {
        int mode;
        int result;
        bool at2, at7, at12;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, false, true, false}, {RGN_OR, SIMPLEREGION, true, true, true},
        {RGN_XOR, COMPLEXREGION, true, false, true}, {RGN_DIFF, SIMPLEREGION, true, false, false},
        {RGN_COPY, SIMPLEREGION, true, true, false},
    };
    for (const Case& k : cases) {
        CRgn out;
        // The destination must exist before CombineRgn, so it starts as an empty rectangle.
        out.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(out.CombineRgn(&a, &b, k.mode), k.result) << k.mode;
        EXPECT_EQ(bool(out.PtInRegion(2, 5)), k.at2) << k.mode;
        EXPECT_EQ(bool(out.PtInRegion(7, 5)), k.at7) << k.mode;
        EXPECT_EQ(bool(out.PtInRegion(12, 5)), k.at12) << k.mode;
    }
    // A union of shapes built in place, as lists build their outlines.
    CRgn acc, tab;
    acc.CreateRectRgn(0, 0, 0, 0);
    tab.CreateRectRgn(50, 0, 70, 10);
    // The destination may also be a source. OR with an empty acc gives tab alone. Adding b then
    // gives the disjoint spans 5..14 and 50..69, so the result is COMPLEXREGION.
    EXPECT_EQ(acc.CombineRgn(&acc, &tab, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(acc.CombineRgn(&acc, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(acc.PtInRegion(60, 5));
    EXPECT_TRUE(acc.PtInRegion(6, 5));
    EXPECT_FALSE(acc.PtInRegion(30, 5));
    CRgn empty;
    // An uncreated destination combined with a null second source returns RGN_ERROR.
    EXPECT_EQ(empty.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
}

TEST(Region, OffsetAndEmpty) {
    CRgn r;
    r.CreateRoundRectRgn(0, 0, 26, 26, 20, 20);
    EXPECT_TRUE(r.PtInRegion(12, 12));
    // OffsetRgn moves the region itself, so the old centre (12, 12) is no longer inside.
    r.OffsetRgn(100, 50);
    EXPECT_TRUE(r.PtInRegion(112, 62));
    EXPECT_FALSE(r.PtInRegion(12, 12));
    CRgn none;
    // A round rectangle of zero size is empty: it contains no point and its box reports
    // NULLREGION.
    none.CreateRoundRectRgn(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(none.PtInRegion(0, 0));
    RECT box;
    EXPECT_EQ(none.GetRgnBox(&box), NULLREGION);
}
