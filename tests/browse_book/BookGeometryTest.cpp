// The open book's window-free rules: spreads with hidden pages, page and slot rectangles, the
// stacked sheets, the rings, the photo fit and caption scale, GoToPage and the page-turn plan,
// the book bar's layout and the picture cache.
#include "browse/BookBarLayout.h"
#include "browse/BookGeometry.h"
#include "browse/PageFlipPlan.h"
#include "browse/PhotoImageCache.h"
#include "browse/RingGeometry.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Prints a CRect as (left, top, right, bottom), so gtest can show the rectangles that EXPECT_EQ
// compares when a check fails.
std::ostream& operator<<(std::ostream& os, const CRect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Builds count flags that are all false except at the indices in hidden. Each index must lie in
// [0, count), since operator[] does no bounds check.
std::vector<bool> HiddenFlags(int count, std::set<int> hidden) {
    std::vector<bool> flags(static_cast<size_t>(count));
    for (int i : hidden)
        flags[size_t(i)] = true;
    return flags;
}

// Each case pairs an odd left page with the even page after it. Page 0 has nothing on its left
// (-1), and the last page of 8 pairs with 8, one past the end, which means nothing on the right.
// Hidden pages are passed over, so the spread shown is the nearest one that has a visible page.
TEST(BookSpread, PairsOddLeftWithEvenRightAndSkipsHiddenPages) {
    struct Case {
        int current;
        std::set<int> hidden;
        int left, right;
    } cases[] = {
        {0, {}, -1, 0},          // front cover alone on the right
        {1, {}, 1, 2},           {2, {}, 1, 2},
        {7, {}, 7, 8},           // back cover (of 8 pages) alone on the left
        {1, {2, 3}, 1, 4},       // forward from (1, 2) to 4
        {3, {0, 1, 2, 3}, -1, 4}, // backward from (3, 4) to the front cover
        {5, {6, 7}, 5, 8},       // forward onto the back cover: nothing on the right
        {0, {0, 1}, -1, 2},
    };
    for (const Case& c : cases) {
        // Every case uses an 8-page book, so pages 0 and 7 are the covers.
        const BookSpread s = OpenSpread(c.current, HiddenFlags(8, c.hidden));
        EXPECT_EQ(s.left, c.left) << c.current;
        EXPECT_EQ(s.right, c.right) << c.current;
    }
}

// On a 1001-pixel client the pages leave 40 pixels at the outer sides and the top and 20 at the
// bottom (700 - 20 = 680). They meet at x = 500. The left page is null on page 0 and the right
// page is null on the last page.
TEST(BookPages, SitBesideTheSpineAndVanishOnTheCovers) {
    const CRect client(0, 0, 1001, 700); // spine at 500
    const PageRects inner = BookPageRects(client, 3, 8);
    EXPECT_EQ(inner.left, CRect(40, 40, 500, 680));
    EXPECT_EQ(inner.right, CRect(500, 40, 961, 680));
    const PageRects front = BookPageRects(client, 0, 8);
    EXPECT_TRUE(front.left.IsRectNull());
    EXPECT_EQ(front.right, inner.right);
    const PageRects back = BookPageRects(client, 7, 8);
    EXPECT_EQ(back.left, inner.left);
    EXPECT_TRUE(back.right.IsRectNull());
}

// In these cases the left stack holds (left + 1) / 2 sheets and the right stack (count - right) /
// 2, and each is capped at eight. For example, spread (33, 34) of 40 gives 17 on the left, capped
// to 8, and (40 - 34) / 2 = 3 on the right.
TEST(BookPages, StacksShowOneSheetPerLeafUpToEight) {
    struct Case {
        BookSpread spread;
        int count;
        int left, right;
    } cases[] = {
        {{-1, 0}, 8, 0, 4},   {{1, 2}, 8, 1, 3},    {{7, 8}, 8, 4, 0},
        {{1, 2}, 40, 1, 8},   {{33, 34}, 40, 8, 3}, {{-1, 4}, 8, 0, 2},
    };
    for (const Case& c : cases) {
        const StackCounts s = PageStackCounts(c.spread, c.count);
        EXPECT_EQ(s.left, c.left) << c.spread.left;
        EXPECT_EQ(s.right, c.right) << c.spread.right;
    }
    // The back-most stacked sheet sits 6 pixels up and outwards: left for the left stack, right
    // for the right stack. The last sheet is the page itself, and a count of 0 gives no
    // rectangles.
    const CRect page(100, 100, 400, 500);
    const std::vector<CRect> left = LeftStackRects(page, 3);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0], CRect(94, 94, 394, 494));
    EXPECT_EQ(left[2], page);
    const std::vector<CRect> right = RightStackRects(page, 3);
    EXPECT_EQ(right[0], CRect(106, 94, 406, 494));
    EXPECT_EQ(right[2], page);
    EXPECT_TRUE(LeftStackRects(page, 0).empty());
}

// On a 460 x 640 page the photo area is inset 30 pixels at the left, top and right and 50 at the
// bottom, which gives 400 x 560. Cells are separated by 15-pixel gaps and their size is truncated.
// For example, layout 3 has rows of (560 - 2 * 15) / 3 = 176, so its last row starts at 70 + 2 *
// 191 = 452. Layouts outside 0..5 give an empty rectangle.
TEST(BookSlots, FollowTheGridOfEachLayout) {
    const CRect page(40, 40, 500, 680);
    struct Case {
        int layout, slot;
        CRect rect;
    } cases[] = {
        {0, 0, {70, 70, 470, 630}},   {1, 0, {70, 70, 470, 342}},   {1, 1, {70, 357, 470, 629}},
        {2, 0, {70, 70, 262, 342}},   {2, 3, {277, 357, 469, 629}}, {3, 0, {70, 70, 262, 246}},
        {3, 5, {277, 452, 469, 628}}, {4, 0, {70, 70, 262, 198}},   {4, 7, {277, 499, 469, 627}},
        {5, 0, {70, 70, 158, 198}},   {5, 15, {379, 499, 467, 627}},
        {6, 0, {}},                   {-1, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlotRect(page, c.layout, c.slot), c.rect) << c.layout << "/" << c.slot;
}

// Left page width 460 gives a back zone 76 wide at its left edge, and right page width 461 gives a
// forward zone 77 wide at its right edge. The badge is 60 x 20, centred across the page, with its
// bottom 5 pixels above the page's bottom.
TEST(BookPages, TurnZonesAreASixthOfAPageAtTheOuterEdges) {
    EXPECT_EQ(BackTurnZone(CRect(40, 40, 500, 680)), CRect(40, 40, 116, 680));
    EXPECT_EQ(ForwardTurnZone(CRect(500, 40, 961, 680)), CRect(884, 40, 961, 680));
    EXPECT_EQ(PageBadgeRect(CRect(500, 40, 961, 680)), CRect(700, 655, 760, 675));
}

// The image is scaled to fill whichever side of the 200 x 100 inner area limits it, and it is
// centred on the other side. When the aspect ratios are equal, the height decides.
TEST(PhotoFit, FillsTheLimitingSideAndGivesTiesToTheHeight) {
    const CRect slot(10, 20, 212, 122); // 200 x 100 inside
    struct Case {
        QSize image;
        CRect drawn;
    } cases[] = {
        {{400, 100}, {11, 46, 212, 97}},  // wide: full width, 50 high
        {{100, 100}, {61, 21, 162, 122}}, // tall: full height, 100 wide
        {{200, 100}, {11, 21, 212, 122}}, // same proportions: the tie fills the height
        {{3, 1000}, {111, 21, 112, 122}}, // 0.3 pixels wide rounds to 0: nothing but the edge
    };
    for (const Case& c : cases) {
        const PhotoFit fit = FitPhotoInSlot(slot, c.image);
        EXPECT_EQ(fit.drawn, c.drawn) << c.image.width() << "x" << c.image.height();
    }
    // A drawn width that rounds to zero makes the fit invalid, so nothing is drawn.
    EXPECT_FALSE(FitPhotoInSlot(slot, QSize(3, 1000)).valid);
    // Slots without room after the 1-pixel deflation draw nothing (no division by zero).
    EXPECT_FALSE(FitPhotoInSlot(CRect(0, 0, 2, 50), QSize(100, 100)).valid);
    // A negative slot height is also rejected.
    EXPECT_FALSE(FitPhotoInSlot(CRect(0, 0, 50, -10), QSize(100, 100)).valid);
    // A null image size has no aspect ratio, so nothing is fitted.
    EXPECT_FALSE(FitPhotoInSlot(slot, QSize()).valid);
}

// The height scales as caption * drawn / own and truncates toward zero, so the sign of a negative
// height is kept. A photo width of 0 gives 0 instead of dividing.
TEST(PhotoFit, CaptionScalesByTheDrawnWidthOverThePhotosOwnWidth) {
    // A 4000-pixel photo drawn 400 wide: a 100-pixel caption becomes 10, whatever copy is drawn.
    EXPECT_EQ(ScaledCaptionHeight(100, 400, 4000), 10);
    EXPECT_EQ(ScaledCaptionHeight(-100, 400, 4000), -10);
    // 9 * 400 / 4000 = 0.9 truncates to 0.
    EXPECT_EQ(ScaledCaptionHeight(9, 400, 4000), 0); // too small to draw: no caption
    EXPECT_EQ(ScaledCaptionHeight(40, 400, 0), 0);
}

// The spine is at x = 500 and the rings run from 40 to 680. Holes are the arcs whose start equals
// their end, counted at 18 pixels either side of the spine. In these cases a side loses its holes
// when its cover or hidden-page flag applies, or when its lift value drops below 15. Each case
// also fixes the total number of arcs.
TEST(Rings, DrawHolesAndWiresByTheSpreadAndTheLift) {
    const int a = 500, top = 40, bottom = 680; // spacing 40
    // Counts the arcs that are holes (start == end) whose box is centred at column x.
    const auto holesAt = [](const std::vector<RingArc>& arcs, int x) {
        return std::count_if(arcs.begin(), arcs.end(), [&](const RingArc& arc) {
            return arc.start == arc.end && arc.box.CenterPoint().x == x;
        });
    };
    struct Case {
        const char* name;
        RingState state;
        long leftHoles, rightHoles;
        size_t arcs;
    } cases[] = {
        {"front", {RingState::FrontCover, 15, 15, false, false}, 0, 105, 210},
        {"back", {RingState::BackCover, 15, 15, false, false}, 105, 0, 210},
        {"inner", {RingState::InnerSpread, 15, 15, false, false}, 105, 105, 315},
        {"first hidden", {RingState::InnerSpread, 15, 15, true, false}, 0, 105, 315},
        {"last hidden", {RingState::InnerSpread, 15, 15, false, true}, 0, 0, 210},
        {"right lifted", {RingState::InnerSpread, 15, 7, false, false}, 105, 0, 210},
        {"left lifted", {RingState::InnerSpread, 3, 15, false, false}, 0, 105, 210},
    };
    for (const Case& c : cases) {
        const std::vector<RingArc> arcs = BookRings(a, top, bottom, c.state);
        EXPECT_EQ(holesAt(arcs, a - 18), c.leftHoles) << c.name;
        EXPECT_EQ(holesAt(arcs, a + 18), c.rightHoles) << c.name;
        EXPECT_EQ(arcs.size(), c.arcs) << c.name;
    }
    // The outer strand of the first ring (y = 80): ends as the spread and the lift say.
    const auto strand = [&](const RingState& s) {
        // Looks for the strand of the ring centred at (500, 80), whose box is 42 x 22. It returns
        // a pair of default points if that arc is absent.
        for (const RingArc& arc : BookRings(a, top, bottom, s))
            if (arc.start != arc.end && arc.box == CRect(479, 69, 521, 91))
                return std::make_pair(arc.start, arc.end);
        return std::make_pair(CPoint(), CPoint());
    };
    using P = std::pair<CPoint, CPoint>;
    // On an inner spread the strand runs from the right edge of its box to the left edge at
    // mid-height. On a cover, or with one side lifted, one end moves to the bottom or top of the
    // box.
    EXPECT_EQ(strand({RingState::InnerSpread, 15, 15}), P({521, 80}, {479, 80}));
    EXPECT_EQ(strand({RingState::FrontCover, 15, 15}), P({521, 80}, {501, 91}));
    EXPECT_EQ(strand({RingState::BackCover, 15, 15}), P({501, 91}, {479, 80}));
    EXPECT_EQ(strand({RingState::InnerSpread, 15, 4}), P({510, 69}, {479, 80}));
    EXPECT_EQ(strand({RingState::FrontCover, 5, 15}), P({521, 80}, {489, 69}));
    EXPECT_EQ(strand({RingState::BackCover, 15, 4}), P({510, 69}, {479, 80}));
    // The closed book's rings are those of a book open at its front cover.
    const std::vector<RingArc> closed = FrontCoverRings(a, top, bottom);
    const std::vector<RingArc> front = BookRings(a, top, bottom, {RingState::FrontCover});
    ASSERT_EQ(closed.size(), front.size());
    // The arcs must match field by field, including the shade, and in the same order.
    for (size_t i = 0; i < closed.size(); ++i)
        EXPECT_TRUE(closed[i].box == front[i].box && closed[i].start == front[i].start &&
                    closed[i].end == front[i].end && closed[i].shade == front[i].shade);
}

// Targets outside 0..count-1 are clamped first. A clamped target that equals the current page does
// nothing, as in 0 -> -2 and 7 -> 9. A target in the same spread, such as 2 -> 1 in (1, 2),
// changes the page without a turn. Moving to another spread turns forward or backward, and 6 -> 8
// lands on page 7. An empty book does nothing.
TEST(GoToPage, AnimatesOnlyBetweenSpreadsAndStopsAtTheCovers) {
    using K = GoToDecision;
    struct Case {
        int current, target, count;
        GoToDecision::Kind kind;
        int page;
    } cases[] = {
        {0, 0, 8, K::Nothing, 0},     {0, -2, 8, K::Nothing, 0},    {7, 9, 8, K::Nothing, 0},
        {7, 7, 8, K::Nothing, 0},     {3, 3, 8, K::Nothing, 0},     {2, 1, 8, K::SameSpread, 1},
        {1, 2, 8, K::SameSpread, 2},  {2, 3, 8, K::Forward, 3},     {0, 2, 8, K::Forward, 2},
        {6, 8, 8, K::Forward, 7},     {1, -1, 8, K::Backward, 0},   {3, 0, 8, K::Backward, 0},
        {0, 5, 0, K::Nothing, 0},
    };
    for (const Case& c : cases) {
        const GoToDecision d = DecideGoToPage(c.current, c.target, c.count);
        EXPECT_EQ(d.kind, c.kind) << c.current << " -> " << c.target;
        // The target is only meaningful when something happens.
        if (d.kind != K::Nothing) {
            EXPECT_EQ(d.target, c.page) << c.current << " -> " << c.target;
        }
    }
}

// A forward turn hides the pages from the current spread's right page up to the target spread's
// left page. For 1 -> 4 that is (1, 2) -> (3, 4), so pages 2 and 3. A backward turn hides the
// pages from the target spread's right page up to the current spread's left page. For 7 -> 5 that
// is pages 6 and 7.
TEST(PageFlip, HidesTheRunOfPagesTheLeafCovers) {
    struct Case {
        bool forward;
        int current, target;
        int first, count;
    } cases[] = {
        {true, 1, 4, 2, 2},   {true, 2, 4, 2, 2},   // (1, 2) -> 4: pages 2 and 3
        {true, 5, 7, 6, 2},   {true, 6, 7, 6, 2},   // onto the back cover
        {true, 0, 12, 0, 12},                       // six spreads at once: one leaf
        {false, 3, 0, 0, 4},  {false, 4, 0, 0, 4},  // (3, 4) -> front cover
        {false, 1, 0, 0, 2},  {false, 2, 0, 0, 2},
        {false, 7, 5, 6, 2},
    };
    for (const Case& c : cases) {
        const HiddenRun run =
            c.forward ? ForwardRun(c.current, c.target) : BackwardRun(c.current, c.target);
        EXPECT_EQ(run.first, c.first) << c.current << " -> " << c.target;
        EXPECT_EQ(run.count, c.count) << c.current << " -> " << c.target;
    }
}

// The step is width / speed and the span is step * (width / step). Positions run from +span to
// -span in steps, which gives 2 * (width / step) + 1 frames. For 300 at speed 8: step 37, 300 / 37
// = 8, so 17 frames. A step of 0, as with 29 / 30, gives no frames.
TEST(PageFlip, FrameCountsFollowTheSpeed) {
    struct Case {
        int width, speed;
        size_t frames;
    } cases[] = {
        {300, 8, 17}, {300, 3, 7}, {300, 30, 61}, {457, 3, 7}, {457, 8, 17}, {457, 30, 61},
        {29, 30, 0},  // narrower than the speed: no animation
    };
    for (const Case& c : cases) {
        const FlipFrames f = PlanFlipFrames(c.width, c.speed, true);
        EXPECT_EQ(f.positions.size(), c.frames) << c.width << "/" << c.speed;
        if (c.frames) {
            // Cross-checks each frame count against the step the plan reports.
            EXPECT_EQ(f.positions.size(), size_t(2 * (c.width / f.step) + 1));
        }
    }
    const FlipFrames forward = PlanFlipFrames(300, 8, true);
    EXPECT_EQ(forward.step, 37);
    EXPECT_EQ(forward.span, 296);
    EXPECT_EQ(forward.positions.front(), 296);
    EXPECT_EQ(forward.positions[8], 0); // the upright leaf is the middle frame
    EXPECT_EQ(forward.positions.back(), -296);
    // A backward turn visits the same positions in reverse, from -span to +span.
    const FlipFrames backward = PlanFlipFrames(300, 8, false);
    EXPECT_EQ(backward.positions.front(), -296);
    EXPECT_EQ(backward.positions.back(), 296);

    // The curl is 50 with the leaf upright and 0 when the leaf lies flat at either end. At half
    // the span it is 50 * sqrt(1 - 0.25) = 43.3.
    EXPECT_EQ(CurlHeight(0, 296), 50);
    EXPECT_EQ(CurlHeight(296, 296), 0);
    EXPECT_EQ(CurlHeight(-148, 296), 43); // 50 * sqrt(3) / 2
    // A column's top starts at 40 at x = 0 and rises by the whole curl by x = 200 (40 - 43 = -3).
    EXPECT_EQ(LeafColumnTop(0, 200, 43), 40);
    EXPECT_EQ(LeafColumnTop(200, 200, 43), -3);
    EXPECT_EQ(LeafColumnTop(50, 200, 43), 18); // 40 - 0.5 * 43 = 18.5
    // The lift is 15 * position / span, truncated: 15 * 148 / 296 = 7.5 gives 7.
    EXPECT_EQ(LiftedRingState(296, 296), 15);
    EXPECT_EQ(LiftedRingState(148, 296), 7);

    // Speeds are held to the range 3..30.
    EXPECT_EQ(ClampFlipSpeed(0), 3);
    EXPECT_EQ(ClampFlipSpeed(-5), 3);
    EXPECT_EQ(ClampFlipSpeed(31), 30);
    EXPECT_EQ(ClampFlipSpeed(8), 8);
}

TEST(BookBarLayout, PlacesTheSelectorAndTenButtons) {
    // mw 70, bw 100, bh 30 on a 1200 x 50 bar: gap min(10, (1200 - 200 - 560 - 130) / 15 = 20).
    const BookBarLayout l = LayoutBookBar(CRect(0, 0, 1200, 50), 70, 100, 30);
    // The selector is 130 wide and inset 10 from the left and 5 from the top and bottom. Buttons
    // are 30 high, centred in the 50-pixel bar. Buttons 571 and 572 are the two big ones. The
    // wider spaces before 573 and before 558 are three gaps each, and 558 ends 10 pixels from the
    // right edge.
    EXPECT_EQ(l.gap, 10);
    EXPECT_EQ(l.selector, CRect(10, 5, 140, 45));
    EXPECT_EQ(l.Button(571), CRect(150, 10, 250, 40));
    EXPECT_EQ(l.Button(572), CRect(260, 10, 360, 40));
    EXPECT_EQ(l.Button(573), CRect(390, 10, 460, 40));
    EXPECT_EQ(l.Button(574), CRect(470, 10, 540, 40));
    EXPECT_EQ(l.Button(579), CRect(870, 10, 940, 40));
    EXPECT_EQ(l.Button(558), CRect(1120, 10, 1190, 40));
    // A narrow bar shrinks the gap.
    EXPECT_EQ(LayoutBookBar(CRect(0, 0, 950, 50), 70, 100, 30).gap, 4);
}

TEST(BookBarLayout, WidensAButtonWhoseLabelNeedsIt) {
    // A label width of zero leaves a button at its style width.
    std::array<int, BookBarLayout::kButtonCount> labels{};
    labels[1] = 110; // Delete page: 110 + 2 x 6 is wider than the big 100
    labels[9] = 40;  // Save fits its 70
    const BookBarLayout l = LayoutBookBar(CRect(0, 0, 1200, 50), 70, 100, 30, labels);
    EXPECT_EQ(l.Button(571), CRect(150, 10, 250, 40));
    // Button 572 grows to 110 + 12 = 122, and the buttons after it move right by 22. Because the
    // gap is already capped at 10, button 558 stays at the right edge.
    EXPECT_EQ(l.Button(572), CRect(260, 10, 382, 40));
    EXPECT_EQ(l.Button(573), CRect(412, 10, 482, 40));
    EXPECT_EQ(l.Button(558), CRect(1120, 10, 1190, 40));
    // The widening comes out of the gaps' room: (950 - 782 - 130) / 15.
    EXPECT_EQ(LayoutBookBar(CRect(0, 0, 950, 50), 70, 100, 30, labels).gap, 2);
}

// ---- The picture cache ----

QImage Filled(int w, int h) {
    // Gives a solid red 32-bit image. Its byte size serves as the cache's unit of budget.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// The budget holds exactly three 100 x 100 images.
TEST(PhotoImageCache, DropsTheLeastRecentlyUsedBeyondItsBudget) {
    const std::size_t one = std::size_t(Filled(100, 100).sizeInBytes());
    PhotoImageCache cache(3 * one);
    // All entries share one stamp, so only the name and the size tell them apart.
    const FileStamp s{true, 1, 1};
    for (const char* name : {"a", "b", "c"})
        cache.Insert(name, s, QSize(100, 100), Filled(100, 100));
    EXPECT_FALSE(cache.Find("a", s, QSize(100, 100)).isNull()); // a is now the most recent
    // Inserting a fourth image evicts b, which has been least recently used since a was found.
    cache.Insert("d", s, QSize(100, 100), Filled(100, 100));
    EXPECT_TRUE(cache.Find("b", s, QSize(100, 100)).isNull());
    EXPECT_FALSE(cache.Find("a", s, QSize(100, 100)).isNull());
    EXPECT_FALSE(cache.Find("c", s, QSize(100, 100)).isNull());
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_LE(cache.Bytes(), 3 * one);
    // Larger than the whole budget: not kept, nothing else lost.
    cache.Insert("huge", s, QSize(400, 400), Filled(400, 400));
    EXPECT_EQ(cache.Count(), 3);
    // Another size of the same file is another entry.
    EXPECT_TRUE(cache.Find("a", s, QSize(50, 50)).isNull());
}

// A Find whose stamp differs from the stored one drops every cached size of that file, not only
// the size asked for.
TEST(PhotoImageCache, ForgetsAFileThatChanged) {
    PhotoImageCache cache;
    const FileStamp before{true, 1000, 5}, after{true, 2000, 5};
    cache.Insert("p", before, QSize(10, 10), Filled(10, 10));
    cache.Insert("p", before, QSize(20, 20), Filled(20, 20));
    EXPECT_TRUE(cache.Find("p", after, QSize(10, 10)).isNull());
    EXPECT_EQ(cache.Count(), 0); // both sizes of the old version went
    cache.Insert("p", before, QSize(10, 10), Filled(10, 10));
    // Inserting under a new stamp also drops the entries of the old one, so only the 20 x 20 image
    // remains.
    cache.Insert("p", after, QSize(20, 20), Filled(20, 20));
    EXPECT_EQ(cache.Count(), 1);
}

// OwnSize reports the dimensions stored in the file for the given stamp. A file that does not
// exist gives a stamp with exists false and an invalid size.
TEST(PhotoImageCache, ReadsThePhotosOwnSizeAndItsChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(Filled(640, 480).save(path));
    PhotoImageCache cache;
    const FileStamp first = StampOfFile(path);
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(cache.OwnSize(path, first), QSize(640, 480));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(Filled(300, 200).save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the modification time 5 seconds ahead keeps the rewritten file's time from matching
    // the first file's. The next check requires the two stamps to differ.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    const FileStamp second = StampOfFile(path);
    EXPECT_FALSE(second == first);
    EXPECT_EQ(cache.OwnSize(path, second), QSize(300, 200));
    EXPECT_FALSE(StampOfFile(dir.filePath("none.png")).exists);
    EXPECT_FALSE(cache.OwnSize(dir.filePath("none.png"), FileStamp{}).isValid());
}

} // namespace
