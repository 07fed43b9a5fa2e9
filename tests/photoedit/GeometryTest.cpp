// Placement of the photo in the view, the pixel mapping, the selection outline, the panel and
// bar layouts and the caption limits: rules without windows.
#include "photoedit/CaptionText.h"
#include "photoedit/PanelLayout.h"
#include "photoedit/PhotoGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(PhotoPlacementTest, FitsTheProportionsIntoTheClientLessTwentyAndCentresTheImage) {
    struct Case {
        int w, h;
        CSize fitted;
        CRect frame;
        bool fits;
        CRect image;
    } cases[] = {
        // Wider than the 960 x 560 area: the width sets the size.
        {4000, 1000, {960, 240}, {19, 179, 981, 421}, false, {0, 0, 4000, 1000}},
        // Taller: the height; 300 * 560 / 200 = 840.
        {300, 200, {840, 560}, {79, 19, 921, 581}, true, {350, 200, 650, 400}},
        // Rounded to nearest: 1000 * 560 / 3000 = 186.67 -> 187.
        {1000, 3000, {187, 560}, {405, 19, 594, 581}, false, {0, 0, 1000, 3000}},
        // Exactly as wide as the interior less one: still drawn 1:1.
        {960, 240, {960, 240}, {19, 179, 981, 421}, true, {20, 180, 980, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const PhotoPlacement p = PlacePhoto(CRect(0, 0, 1000, 600), c.w, c.h);
        ASSERT_TRUE(p.valid);
        EXPECT_EQ(p.fitted, c.fitted);
        EXPECT_EQ(p.frame, c.frame);
        EXPECT_EQ(p.fits, c.fits);
        EXPECT_EQ(p.image, c.image);
    }
    EXPECT_FALSE(PlacePhoto(CRect(0, 0, 30, 600), 100, 100).valid);
    EXPECT_FALSE(PlacePhoto(CRect(0, 0, 1000, 600), 0, 100).valid);
}

TEST(PhotoPlacementTest, MapsViewPointsToImagePixelsWithThePanAndBack) {
    const PhotoPlacement large = PlacePhoto(CRect(0, 0, 1000, 600), 4000, 1000);
    // The interior starts one pixel inside the frame line.
    EXPECT_EQ(large.Origin(), CPoint(20, 180));
    EXPECT_EQ(ViewToImage(CPoint(20, 180), large, CPoint(0, 0)), CPoint(0, 0));
    EXPECT_EQ(ViewToImage(CPoint(30, 190), large, CPoint(100, 50)), CPoint(110, 60));
    EXPECT_EQ(ImageToView(CPoint(110, 60), large, CPoint(100, 50)), CPoint(30, 190));
    // The pan stops where the image's far edge reaches the fitted size.
    EXPECT_EQ(MaxPan(large, 4000, 1000), CSize(3040, 760));
    EXPECT_EQ(ClampPan(CPoint(-5, 9000), large, 4000, 1000), CPoint(0, 760));
    // A photo that fits ignores the pan.
    const PhotoPlacement small = PlacePhoto(CRect(0, 0, 1000, 600), 300, 200);
    EXPECT_EQ(ViewToImage(CPoint(351, 202), small, CPoint(40, 40)), CPoint(1, 2));
    EXPECT_EQ(MaxPan(small, 300, 200), CSize(0, 0));
}

TEST(PhotoPlacementTest, KeepsPointsStrictlyInsideTheHitRectangle) {
    const CRect hit(10, 20, 110, 220);
    struct Case {
        CPoint in, out;
    } cases[] = {{{5, 5}, {11, 21}}, {{10, 20}, {11, 21}}, {{110, 220}, {109, 219}},
                 {{500, 100}, {109, 100}}, {{50, 60}, {50, 60}}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampInside(c.in, hit), c.out) << c.in.x << "," << c.in.y;
}

TEST(PhotoPlacementTest, CaptionFractionsAndBoxPositionAreInverse) {
    const PhotoPlacement p = PlacePhoto(CRect(0, 0, 1000, 600), 4000, 1000);
    const CPoint pan(200, 100);
    float x = 0, y = 0;
    CaptionFractions(CPoint(220, 280), 4000, 1000, p, pan, &x, &y);
    EXPECT_FLOAT_EQ(x, 400.0f / 4000.0f);
    EXPECT_FLOAT_EQ(y, 200.0f / 1000.0f);
    EXPECT_EQ(CaptionBoxPosition(x, y, 4000, 1000, p, pan), CPoint(220, 280));
}

TEST(SelectionOutlineTest, AlternatesThreeBlackAndThreeWhitePixelsFromEachCorner) {
    const auto dashes = SelectionDashes(CRect(10, 10, 17, 14));
    // Top edge 7 long: 3 black, 3 white, 1 black; right edge 4 long: 3 black, 1 white.
    ASSERT_GE(dashes.size(), 5u);
    EXPECT_EQ(dashes[0], (DashPiece{{10, 10}, {13, 10}, true}));
    EXPECT_EQ(dashes[1], (DashPiece{{13, 10}, {16, 10}, false}));
    EXPECT_EQ(dashes[2], (DashPiece{{16, 10}, {17, 10}, true}));
    EXPECT_EQ(dashes[3], (DashPiece{{17, 10}, {17, 13}, true}));
    EXPECT_EQ(dashes[4], (DashPiece{{17, 13}, {17, 14}, false}));
    // Bottom right to left, left bottom to top.
    EXPECT_EQ(dashes[5].a, CPoint(17, 14));
    EXPECT_EQ(dashes.back().b, CPoint(10, 10));
    EXPECT_EQ(NormalizedSelection(CRect(50, 40, 10, 5)), CRect(10, 5, 50, 40));
}

TEST(PhotoBarLayoutTest, PlacesThirteenButtonsFromTheLeftAndTwoAtTheRight) {
    const ButtonSizes sizes{40, 60, 80, 24};
    const auto rects = PhotoBar::ButtonRects(1200, 40, sizes);
    // (1200 - 13 * 60) / 14 = 30, at most 10.
    EXPECT_EQ(rects[0], CRect(10, 8, 70, 32));
    EXPECT_EQ(rects[12], CRect(10 + 12 * 70, 8, 10 + 12 * 70 + 60, 32));
    EXPECT_EQ(rects[14], CRect(1200 - 70, 8, 1190, 32));
    EXPECT_EQ(rects[13], CRect(1200 - 140, 8, 1200 - 80, 32));
    // A narrow bar makes the gaps smaller.
    EXPECT_EQ(PhotoBar::ButtonRects(850, 40, sizes)[1].left, 5 + 65);
    // A label wider than the middle width widens its button (a margin each side), the buttons
    // after it move along, and the gaps share what is left.
    std::array<int, PhotoBar::kButtonCount> labels{};
    labels[3] = 70;  // 603
    labels[14] = 48; // 614 fits as it is: 48 + 2 * 6 = 60
    const auto wide = PhotoBar::ButtonRects(900, 40, sizes, labels);
    // (900 - 12 * 60 - 82) / 14 = 7.
    EXPECT_EQ(wide[3], CRect(7 + 3 * 67, 8, 7 + 3 * 67 + 82, 32));
    EXPECT_EQ(wide[4].left, wide[3].right + 7);
    EXPECT_EQ(wide[14], CRect(900 - 67, 8, 893, 32));
    EXPECT_EQ(wide[13].right, wide[14].left - 7);
}

TEST(PhotoPanelLayoutTest, PlacesEachOperationsControls) {
    const ButtonSizes sizes{40, 60, 80, 24};
    const auto zh = PhotoPanel::ControlRects(136, sizes, false);
    EXPECT_EQ(zh.at(640), CRect(38, 100, 98, 124));
    EXPECT_EQ(zh.at(641), CRect(38, 134, 98, 158));
    EXPECT_EQ(zh.at(642), CRect(38, 243, 98, 267));
    EXPECT_EQ(zh.at(644), CRect(38, 208, 98, 233));
    EXPECT_EQ(zh.at(650), CRect(23, 120, 63, 144));
    EXPECT_EQ(zh.at(651), CRect(73, 120, 113, 144));
    EXPECT_EQ(zh.at(653), CRect(48, 254, 88, 278));
    EXPECT_EQ(zh.at(660), CRect(10, 120, 126, 200));
    EXPECT_EQ(zh.at(661), CRect(38, 210, 98, 234));
    EXPECT_EQ(zh.at(681), CRect(28, 210, 108, 234));
    EXPECT_EQ(zh.at(702), CRect(38, 244, 98, 268));
    EXPECT_EQ(zh.at(711), CRect(20, 165, 116, 195));
    EXPECT_EQ(zh.at(713), CRect(38, 100, 98, 125));
    EXPECT_EQ(zh.at(720), CRect(10, 80, 126, 280));
    // English: a wider rotate button, a middle contrast button.
    const auto en = PhotoPanel::ControlRects(136, sizes, true);
    EXPECT_EQ(en.at(640), CRect(23, 100, 113, 124));
    EXPECT_EQ(en.at(681), CRect(38, 210, 98, 234));
    EXPECT_EQ(PhotoPanel::OperationOf(702), 9);
    EXPECT_TRUE(PhotoPanel::ControlsOf(6).empty());
}

TEST(PhotoPanelLayoutTest, ShowsTheClipboardWholeWhenItFitsAndScaledOtherwise) {
    const CRect box = PhotoPanel::ClipboardBox(136, 722);
    EXPECT_EQ(box, CRect(5, 386, 131, 512));
    EXPECT_EQ(PhotoPanel::ClipboardPicture(box, 20, 10), CRect(58, 444, 78, 454));
    // 124 x 124 inside; 400 x 100 becomes 124 x 31.
    EXPECT_EQ(PhotoPanel::ClipboardPicture(box, 400, 100), CRect(6, 433, 130, 464));
}

TEST(CaptionTextTest, KeepsThreeLinesAndOneHundredBytes) {
    struct Case {
        const char* typed;
        const char* before;
        const char* after;
        const char* expected;
    } cases[] = {
        {"a\nb", "", "", "a\nb"},
        {"x\ny\nz\nw", "", "", "x\ny\nz"},  // a pasted fourth line stops at its break
        {"\n", "a\nb\nc", "", ""},          // Enter on the third line does nothing
        {"q\tr\x7f", "", "", "qr"},         // no tabs, no delete characters
        {"x\r\ny", "", "", "x\ny"},         // pasted "\r\n" is one break
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionText::FitInsertion(QString::fromUtf8(c.typed), QString::fromUtf8(c.before),
                                            QString::fromUtf8(c.after)),
                  QString::fromUtf8(c.expected))
            << c.typed;
    // Bytes in the file encoding, a line break counting two; never half a character.
    const QString chinese = QString(49, QChar(0x6C34)); // 98 bytes
    EXPECT_EQ(CaptionText::FitInsertion(QStringLiteral("\u6C34\u6C34"), chinese, QString()),
              QStringLiteral("\u6C34"));
    EXPECT_EQ(CaptionText::FitInsertion(QStringLiteral("\nab"), chinese, QString()), QString("\n"));
    EXPECT_FALSE(CaptionText::Fits(QStringLiteral("a\nb\nc\nd")));
    EXPECT_TRUE(CaptionText::Fits(QStringLiteral("a\nb\nc")));
}

} // namespace
