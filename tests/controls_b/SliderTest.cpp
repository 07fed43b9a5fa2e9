// The slider's value mapping, notifications and look.
#include "Fixture.h"
#include "controls/SkinShade.h"
#include "controls/SkinSlider.h"

#include <gtest/gtest.h>

using namespace ctlb;

namespace {

// Control id passed to Create; the scroll filter below matches the sending window, not this id.
constexpr UINT kId = 890;

// Each test gets a fresh top-level frame, a recording child panel that collects what the slider
// sends its parent, and a slider with range 3 to 30 at position 8.
class Slider : public ::testing::Test {
protected:
    void SetUp() override {
        style = MakeStyle(2);
        host = std::make_unique<Host>(style.get());
        ASSERT_TRUE(frame.MakeTop(CRect(100, 40, 500, 400)));
        QApplication::setActiveWindow(frame.GetSafeHwnd());
        // Waiting until the frame is really active lets later focus and key input reach this
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetSafeHwnd()));
        ASSERT_TRUE(panel.MakeChild(&frame, CRect(20, 20, 320, 220)));
        ASSERT_TRUE(
            slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 210, 90), &panel, kId));
        slider.m_strTitle = QStringLiteral("Speed");
        slider.m_bShowValues = FALSE;
        slider.SetLeftText(QStringLiteral("slow"));
        slider.SetRightText(QStringLiteral("fast"));
        // TBM_SETRANGE takes the minimum in the low word and the maximum in the high word, so the
        // range is 3 to 30.
        slider.SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(3, 30));
        // No value the tests click or key is 8, so each change must produce a notification.
        slider.SendMessage(TBM_SETPOS, TRUE, 8);
    }
    // Scroll notifications as (code, position).
    std::vector<std::pair<UINT, UINT>> Scrolls() const {
        std::vector<std::pair<UINT, UINT>> out;
        // Only horizontal scroll messages sent by this slider count; anything else the panel
        // recorded is skipped.
        for (const Received& r : panel.got)
            if (r.message == WM_HSCROLL && r.from == slider.AsLParam())
                out.emplace_back(r.id, r.code);
        return out;
    }
    std::unique_ptr<CStyle> style;
    std::unique_ptr<Host> host;
    RecordingWnd frame, panel;
    CSkinSlider slider;
};

using Scroll = std::pair<UINT, UINT>;

} // namespace

TEST_F(Slider, ClicksOnTheTrackSetTheValueUnderThePointer) {
    // The track spans x 21 to 180 inclusive, and a position is 3 + (x - 21) * 27 / 159 rounded
    // down, so x = 100 gives 3 + 2133 / 159 = 3 + 13 = 16.
    EXPECT_EQ(slider.GetTrackRect(), CRect(21, 50, 180, 70));
    EXPECT_EQ(slider.SendMessage(TBM_GETPOS), 8);
    Click(slider, CPoint(21, 60));
    EXPECT_EQ(slider.GetPos(), 3);
    Click(slider, CPoint(180, 60));
    EXPECT_EQ(slider.GetPos(), 30);
    Click(slider, CPoint(100, 55));
    EXPECT_EQ(slider.GetPos(), 16);
    Click(slider, CPoint(100, 40)); // above the track: nothing
    Click(slider, CPoint(181, 60)); // just past its end: nothing
    EXPECT_EQ(slider.GetPos(), 16);
    // Each accepted click yields exactly one SB_THUMBPOSITION, and the two ignored clicks add
    // nothing.
    EXPECT_EQ(Scrolls(),
              (std::vector<Scroll>{
                  {SB_THUMBPOSITION, 3}, {SB_THUMBPOSITION, 30}, {SB_THUMBPOSITION, 16}}));
    // A click must not leave the mouse captured.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(Slider, DraggingTracksAndKeepsTheLastValueInside) {
    QWidget* w = slider.GetSafeHwnd();
    Hover(w, QPoint(21, 60));
    Press(w, QPoint(21, 60));
    // Pressing on the track captures the mouse so drags keep reaching the slider, and the press
    // itself reports 3 as SB_THUMBPOSITION.
    EXPECT_EQ(CWnd::GetCapture(), &slider);
    Drag(w, QPoint(100, 62));
    // x = 178 gives 3 + 157 * 27 / 159 = 3 + 26 = 29, not 30, because the division rounds down.
    Drag(w, QPoint(178, 62));
    Drag(w, QPoint(260, 62)); // beyond the end
    Drag(w, QPoint(150, 90)); // below the track
    // Points off the track neither move the value nor notify, so the last value on the track, 29,
    // remains.
    EXPECT_EQ(slider.GetPos(), 29);
    Release(w, QPoint(150, 90));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Hover(w, QPoint(60, 60));
    EXPECT_EQ(slider.GetPos(), 29);
    // Dragging reports SB_THUMBTRACK, and the release adds no notification of its own.
    EXPECT_EQ(Scrolls(), (std::vector<Scroll>{
                             {SB_THUMBPOSITION, 3}, {SB_THUMBTRACK, 16}, {SB_THUMBTRACK, 29}}));
}

TEST_F(Slider, KeysStepTheValue) {
    slider.SetFocus();
    // Right steps by one from 8, while End and Home jump to the ends of the range.
    Key(slider, Qt::Key_Right);
    EXPECT_EQ(slider.GetPos(), 9);
    Key(slider, Qt::Key_End);
    EXPECT_EQ(slider.GetPos(), 30);
    Key(slider, Qt::Key_Right); // already at the end: no word
    Key(slider, Qt::Key_Home);
    EXPECT_EQ(slider.GetPos(), 3);
    EXPECT_EQ(Scrolls(),
              (std::vector<Scroll>{
                  {SB_THUMBPOSITION, 9}, {SB_THUMBPOSITION, 30}, {SB_THUMBPOSITION, 3}}));
}

TEST_F(Slider, DrawsPanelTrackMarksAndThumb) {
    // The maximum puts the thumb against the track's right edge, which the tip checks below rely
    // on.
    slider.SetPos(30);
    const QImage shot = Shot(slider);
    // Top row of the track rect.
    const int t = 50;
    EXPECT_EQ(At(shot, 100, 1), style->m_crSliderBorder);
    EXPECT_EQ(At(shot, 100, 30), style->m_crSliderBack);
    // Track bands: lightest at the edges, darkest in the middle.
    EXPECT_EQ(At(shot, 100, t), style->m_crSliderTrack);
    EXPECT_EQ(At(shot, 100, t + 1), ShadeBy(style->m_crSliderTrack, -10));
    EXPECT_EQ(At(shot, 100, t + 4), ShadeBy(style->m_crSliderTrack, -40));
    EXPECT_EQ(At(shot, 100, t + 9), style->m_crSliderTrack);
    // Tick marks sit five rows above the track at both ends of its span.
    EXPECT_EQ(At(shot, 22, t - 5), style->m_crSliderTick);
    EXPECT_EQ(At(shot, 179, t - 5), style->m_crSliderTick);
    // At the maximum the thumb's tip is drawn at R - 1, never at R.
    EXPECT_EQ(At(shot, 179, t + 10), style->m_crSliderTrack);
    EXPECT_EQ(At(shot, 180, t + 10), style->m_crSliderBack);
    // Column 179 shows the thumb's darkest shade lower down.
    EXPECT_EQ(At(shot, 179, t + 14), ShadeBy(style->m_crSliderTrack, -60));
    // Labels and title in the text colour.
    EXPECT_GT(CountColour(shot, CRect(2, 2, 80, 20), style->m_crSliderText), 0);
    EXPECT_GT(CountColour(shot, CRect(2, 20, 60, 45), style->m_crSliderText), 0);
    EXPECT_GT(CountColour(shot, CRect(150, 20, 200, 45), style->m_crSliderText), 0);
}
