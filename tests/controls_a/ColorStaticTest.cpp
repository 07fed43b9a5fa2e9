// The colour label: a framed box of its colour; a click reaches the owner.
#include "controls/ColorStatic.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"

#include <gtest/gtest.h>

using namespace guitest;

TEST(ColorStatic, DrawsAFramedBoxAndReportsClicks) {
    auto style = skinfixture::MakeStyle(1);
    skinfixture::RecordingHost host(style.get());
    CommandWindow window;
    ASSERT_TRUE(window.Make(CRect(100, 100, 300, 200)));
    CColorStatic label;
    ASSERT_TRUE(label.Create(QString(), WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 50, 40),
                             &window, 77));
    label.SetColor(RGB(10, 200, 30));
    label.Invalidate();
    label.UpdateWindow();
    const QImage shot = Shot(label);
    // An outer frame of the edit border colour, an inner black one, the colour inside.
    EXPECT_EQ(PixelAt(shot, 0, 15), style->m_crEditBorder);
    EXPECT_EQ(PixelAt(shot, 39, 15), style->m_crEditBorder);
    EXPECT_EQ(PixelAt(shot, 20, 0), style->m_crEditBorder);
    EXPECT_EQ(PixelAt(shot, 1, 15), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(shot, 20, 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(shot, 37, 15), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(shot, 20, 15), RGB(10, 200, 30));

    Click(label.GetSafeHwnd(), QPoint(20, 15));
    EXPECT_EQ(window.Count(77, STN_CLICKED), 1);
}
