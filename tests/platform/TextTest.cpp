// Fonts from descriptions, text extents, transparent text and DrawText placement.
#include "Canvas.h"
#include "platform/Application.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {
// The box around the inked pixels.
CRect InkBox(const Canvas& c, COLORREF background) {
    CRect box(1 << 20, 1 << 20, -1, -1);
    for (const auto& [x, y] : c.Inked(background)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
    }
    return box;
}
} // namespace

TEST(Text, FontHeightsFollowTheDescription) {
    for (int h : {12, 16, 18, 30}) {
        LOGFONT lf;
        lf.lfHeight = -h;
        lf.lfFaceName = QStringLiteral("宋体");
        EXPECT_EQ(CFont::MakeQFont(lf).pixelSize(), h);
        // A positive height is the cell: ascent + descent never exceeds it.
        lf.lfHeight = h;
        const QFontMetrics fm(CFont::MakeQFont(lf));
        EXPECT_LE(fm.ascent() + fm.descent(), h);
        EXPECT_GE(fm.ascent() + fm.descent(), h - 3);
    }
    LOGFONT bold;
    bold.lfHeight = 18;
    bold.lfWeight = FW_BOLD;
    bold.lfItalic = 1;
    const QFont f = CFont::MakeQFont(bold);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
}

TEST(Text, ACellHeightOfAFaceTheRuleNamesIsItsCharacterSize) {
    // A family with much room above and below its characters: as a cell it comes out small.
    LOGFONT lf;
    lf.lfHeight = 14;
    lf.lfFaceName = QStringLiteral("Noto Serif CJK SC");
    EXPECT_LT(CFont::MakeQFont(lf).pixelSize(), 14);
    SetCellHeightRule(
        [](const QString& face) { return face == QStringLiteral("Noto Serif CJK SC"); });
    EXPECT_EQ(CFont::MakeQFont(lf).pixelSize(), 14);
    lf.lfFaceName = QStringLiteral("DejaVu Sans");
    EXPECT_LT(CFont::MakeQFont(lf).pixelSize(), 14); // other faces keep the cell
    SetCellHeightRule(nullptr);
}

TEST(Text, TransparentTextTouchesOnlyItsGlyphs) {
    Canvas c(200, 40, RGB(0, 128, 0));
    LOGFONT lf;
    lf.lfHeight = 20;
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.SetTextColor(RGB(255, 255, 255));
    const CSize extent = c.dc.GetTextExtent(QStringLiteral("Vellora"));
    c.dc.TextOut(10, 5, QStringLiteral("Vellora"));
    const CRect ink = InkBox(c, RGB(0, 128, 0));
    EXPECT_GE(ink.left, 9);
    EXPECT_LE(ink.right, 10 + extent.cx + 2);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + extent.cy);
    // Most of the box stays the background colour.
    EXPECT_LT(c.Inked(RGB(0, 128, 0)).size(), size_t(extent.cx * extent.cy / 2));

    // Opaque text fills its whole extent with the background colour.
    Canvas o(200, 40, RGB(0, 128, 0));
    o.dc.SelectObject(&font);
    o.dc.SetBkColor(RGB(255, 0, 0));
    o.dc.TextOut(10, 5, QStringLiteral("Vellora"));
    EXPECT_EQ(o.At(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(o.At(10 + extent.cx - 1, 5 + extent.cy - 1), RGB(255, 0, 0));
    EXPECT_EQ(o.At(10 + extent.cx, 5), RGB(0, 128, 0));
}

TEST(Text, DrawTextPlacesAndMeasures) {
    LOGFONT lf;
    lf.lfHeight = -14;
    CFont font;
    font.CreateFontIndirect(&lf);
    const QString text = QStringLiteral("确 定");
    Canvas c(120, 60);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    const CSize extent = c.dc.GetTextExtent(text);

    // Measuring a single line gives its extent.
    RECT calc{5, 5, 5, 5};
    EXPECT_EQ(c.dc.DrawText(text, &calc, DT_SINGLELINE | DT_CALCRECT), extent.cy);
    EXPECT_EQ(CRect(calc), CRect(5, 5, 5 + extent.cx, 5 + extent.cy));
    EXPECT_EQ(c.Inked().size(), 0u);

    // Centred both ways in a box.
    RECT box{0, 0, 120, 60};
    c.dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CRect ink = InkBox(c, RGB(255, 255, 255));
    const int cellLeft = (120 - extent.cx) / 2, cellTop = (60 - extent.cy) / 2;
    EXPECT_GE(ink.left, cellLeft - 1);
    EXPECT_LE(ink.right, cellLeft + extent.cx + 1);
    EXPECT_GE(ink.top, cellTop);
    EXPECT_LE(ink.bottom, cellTop + extent.cy);

    // Word breaking wraps within the width and grows the measured height.
    RECT wrap{0, 0, 60, 0};
    const int h =
        c.dc.DrawText(QStringLiteral("one two three four five"), &wrap, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(h, 3 * extent.cy);
    EXPECT_EQ(wrap.bottom, h);
    EXPECT_GE(wrap.right, 60);
}
