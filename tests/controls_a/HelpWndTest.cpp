// The help window: wrapped and justified text near the pointer, inside the frame, gone with
// the next click.
#include "controls/HelpWnd.h"
#include "controls/SkinLayout.h"
#include "controls/TextLayout.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace guitest;

namespace {

const QString kText = QStringLiteral(
    "Lists all albums, up to 8 on a page. When there are more than 8 albums, the up and down "
    "triangles below the list scroll a page at a time.\r\nThe album you click becomes the "
    "current album.");

class HelpWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Make(CRect(40, 30, 760, 570)));
        ASSERT_TRUE(help.Create(&frame));
        host.onEndHelp = [this] { help.ShowWindow(SW_HIDE); };
    }
    // Puts the pointer at a point of the screen.
    void PointerAt(int x, int y) {
        CRect rc;
        frame.GetWindowRect(&rc);
        Hover(frame.GetSafeHwnd(), QPoint(x - rc.left, y - rc.top));
    }

    std::unique_ptr<CStyle> style = skinfixture::MakeStyle(1);
    skinfixture::RecordingHost host{style.get()};
    CommandWindow frame;
    CHelpWnd help;
};

} // namespace

TEST_F(HelpWndTest, ShowsJustifiedLinesBelowThePointer) {
    EXPECT_FALSE(help.IsWindowVisible());
    EXPECT_EQ(help.GetDlgCtrlID(), CHelpWnd::kDefaultId);
    PointerAt(300, 200);
    help.ShowHelp(kText);
    ASSERT_TRUE(help.IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), &help);

    const QStringList lines = help.Lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("    Lists")));
    const int second = int(lines.indexOf(QRegularExpression(QStringLiteral("^    The album.*"))));
    EXPECT_GT(second, 0) << "the second paragraph starts indented";

    // Height: the lines, 2 apart, and 20 more; width 320; 30 below and centred on the pointer.
    CClientDC dc(&help);
    CFont font;
    LOGFONT lf;
    lf.lfHeight = 14;
    lf.lfFaceName = QStringLiteral("宋体");
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    int height = 20;
    for (const QString& line : lines)
        height += dc.GetTextExtent(line).cy + 2;
    CRect rc;
    help.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(140, 230, 460, 230 + height));

    // Every line but the very last is spread to 300 pixels, paragraph ends included.
    for (int k = 0; k + 1 < lines.size(); ++k) {
        const auto pieces = LayoutTextLine(lines.at(k), 300, 0, MeasureWith(&dc));
        if (pieces.size() > 1) {
            EXPECT_EQ(pieces.back().x + dc.GetTextExtent(pieces.back().text).cx, 300) << k;
        }
    }

    // The border, the black outline of the client area and its background.
    help.UpdateWindow();
    const QImage shot = Shot(help);
    EXPECT_EQ(PixelAt(shot, 0, height / 2), style->m_crHelpBorder);
    EXPECT_EQ(PixelAt(shot, 319, height / 2), style->m_crHelpBorder);
    EXPECT_EQ(PixelAt(shot, 2, height / 2), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(shot, 4, 4), style->m_crHelpClient);
}

TEST_F(HelpWndTest, StaysInsideTheFrameAndTheScreen) {
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    struct Case {
        CPoint pointer;
        int left;
    };
    const Case cases[] = {
        {CPoint(45, 100), 50},                           // the frame's left edge + 10
        {CPoint(740, 100), std::min(760, screen) - 330}, // the frame's (or screen's) right edge
    };
    for (const Case& c : cases) {
        PointerAt(c.pointer.x, c.pointer.y);
        help.ShowHelp(QStringLiteral("短的说明。"));
        CRect rc;
        help.GetWindowRect(&rc);
        EXPECT_EQ(rc.left, c.left) << c.pointer.x;
        EXPECT_EQ(rc.Width(), kHelpWindowWidth);
        ReleaseCapture();
    }
    // Low down it goes above the pointer, 10 inside the frame's bottom.
    PointerAt(300, 560);
    help.ShowHelp(QStringLiteral("短的说明。"));
    CRect rc;
    help.GetWindowRect(&rc);
    EXPECT_EQ(rc.bottom, 560);
}

TEST_F(HelpWndTest, AnyClickEndsHelpMode) {
    host.helpMode = true;
    PointerAt(300, 200);
    help.ShowHelp(kText);
    // The click lands far from the window; the window holds the mouse.
    Press(frame.GetSafeHwnd(), QPoint(600, 400));
    EXPECT_EQ(host.helpEnds, 1);
    EXPECT_FALSE(help.IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Release(frame.GetSafeHwnd(), QPoint(600, 400));

    // Outside help mode it simply goes away.
    PointerAt(300, 200);
    help.ShowHelp(kText);
    Press(frame.GetSafeHwnd(), QPoint(10, 10));
    EXPECT_EQ(host.helpEnds, 1);
    EXPECT_FALSE(help.IsWindowVisible());
    Release(frame.GetSafeHwnd(), QPoint(10, 10));
}
