// The push button: faces by width and look, the click rules, sounds and keyboard.
#include "controls/SkinButton.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace guitest;

namespace {

constexpr UINT kId = 321;

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.Make(CRect(100, 100, 500, 300))); }
    // A button without caption, so that its middle shows nothing but the face.
    CSkinButton& Make(int width, const QString& caption = QString()) {
        button = std::make_unique<CSkinButton>();
        EXPECT_TRUE(button->Create(caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                   CRect(20, 20, 20 + width, 50), &window, kId));
        QApplication::processEvents();
        return *button;
    }
    QWidget* W() { return button->GetSafeHwnd(); }
    // The colour of the face a look and size class stretch to the button's pixel (x, y).
    COLORREF FacePixel(CStyle& s, int sizeClass, int look, int x, int y) {
        CBitmap* set = sizeClass == 1 ? s.m_bmpSmall : sizeClass == 3 ? s.m_bmpBig : s.m_bmpMiddle;
        const QImage& face = set[look == 1 ? 3 : look - 2].Image();
        CRect rc;
        button->GetClientRect(&rc);
        return FromQRgb(face.pixel(x * face.width() / rc.Width(), y * face.height() / rc.Height()));
    }
    COLORREF Shown(int x, int y) { return PixelAt(Shot(*button), x, y); }

    std::unique_ptr<CStyle> style = skinfixture::MakeStyle(1);
    skinfixture::RecordingHost host{style.get()};
    CommandWindow window;
    std::unique_ptr<CSkinButton> button;
};

} // namespace

TEST_F(SkinButtonTest, WidthChoosesTheFaces) {
    const int cases[][2] = {{40, 1}, {41, 2}, {60, 2}, {61, 3}};
    for (const auto& c : cases) {
        CSkinButton& b = Make(c[0]);
        EXPECT_EQ(b.GetSizeClass(), c[1]) << c[0];
        // Sample the middle row away from the rounded corners.
        for (int x : {8, c[0] / 2, c[0] - 9})
            EXPECT_EQ(Shown(x, 15), FacePixel(*style, c[1], 2, x, 15)) << c[0] << " x " << x;
    }
}

TEST_F(SkinButtonTest, OutlineIsRounded) {
    Make(60);
    // The corner pixel lies outside the rounded outline, the middle inside it.
    EXPECT_FALSE(button->WindowRgn().contains(QPoint(0, 0)));
    EXPECT_TRUE(button->WindowRgn().contains(QPoint(30, 15)));
    EXPECT_TRUE(button->WindowRgn().contains(QPoint(59, 15)));
}

TEST_F(SkinButtonTest, PressAndReleaseInsideClicksOnce) {
    Make(60);
    Hover(W(), QPoint(30, 15));
    EXPECT_EQ(button->GetState(), CSkinButton::kHover);
    EXPECT_EQ(Shown(30, 15), FacePixel(*style, 2, 3, 30, 15));
    Press(W(), QPoint(30, 15));
    EXPECT_EQ(button->GetState(), CSkinButton::kPressed);
    EXPECT_EQ(Shown(30, 15), FacePixel(*style, 2, 4, 30, 15));
    EXPECT_EQ(host.buttonSounds, 1);
    EXPECT_EQ(window.Count(kId), 0); // the click comes with the release
    Release(W(), QPoint(30, 15));
    EXPECT_EQ(window.Count(kId, BN_CLICKED), 1);
    EXPECT_EQ(button->GetState(), CSkinButton::kHover);
    // Leaving shows the normal face again.
    Hover(W(), QPoint(200, 100));
    EXPECT_EQ(button->GetState(), CSkinButton::kNormal);
    EXPECT_EQ(Shown(30, 15), FacePixel(*style, 2, 2, 30, 15));
}

TEST_F(SkinButtonTest, ReleaseOutsideSendsNoClick) {
    Make(60);
    Hover(W(), QPoint(30, 15));
    Press(W(), QPoint(30, 15));
    Drag(W(), QPoint(120, 15));
    EXPECT_EQ(button->GetState(), CSkinButton::kHover); // held, off the button
    Release(W(), QPoint(120, 15));
    EXPECT_EQ(window.Count(kId), 0);
    EXPECT_EQ(button->GetState(), CSkinButton::kNormal);
    EXPECT_EQ(Shown(30, 15), FacePixel(*style, 2, 2, 30, 15));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(SkinButtonTest, ComingBackWhileHeldClicks) {
    Make(60);
    Hover(W(), QPoint(30, 15));
    Press(W(), QPoint(30, 15));
    Drag(W(), QPoint(-30, 15));
    EXPECT_EQ(button->GetState(), CSkinButton::kHover);
    Drag(W(), QPoint(40, 10));
    EXPECT_EQ(button->GetState(), CSkinButton::kPressed);
    EXPECT_EQ(Shown(30, 15), FacePixel(*style, 2, 4, 30, 15));
    Release(W(), QPoint(40, 10));
    EXPECT_EQ(window.Count(kId, BN_CLICKED), 1);
}

TEST_F(SkinButtonTest, ReleaseOutsideTheRoundedCornerSendsNoClick) {
    Make(60);
    Hover(W(), QPoint(30, 15));
    Press(W(), QPoint(30, 15));
    Drag(W(), QPoint(1, 1)); // inside the rectangle, outside the outline
    Release(W(), QPoint(1, 1));
    EXPECT_EQ(window.Count(kId), 0);
}

TEST_F(SkinButtonTest, DoubleClickSendsTwoClicksAndOneSound) {
    Make(60);
    Hover(W(), QPoint(30, 15));
    Press(W(), QPoint(30, 15));
    Release(W(), QPoint(30, 15));
    QTest::mouseDClick(W(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 15));
    Release(W(), QPoint(30, 15));
    EXPECT_EQ(window.Count(kId, BN_CLICKED), 2);
    EXPECT_EQ(host.buttonSounds, 1);
}

TEST_F(SkinButtonTest, DisabledButtonShowsItsFaceAndIgnoresTheMouse) {
    Make(60, QStringLiteral("OK"));
    button->EnableWindow(FALSE);
    button->UpdateWindow();
    EXPECT_EQ(button->GetState(), CSkinButton::kDisabled);
    EXPECT_EQ(Shown(8, 15), FacePixel(*style, 2, 1, 8, 15));
    // The caption is drawn in the disabled text colour.
    const QImage shot = Shot(*button);
    bool disabledText = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 15; x < 45; ++x)
            disabledText |= PixelAt(shot, x, y) == style->m_crButtonText[3];
    EXPECT_TRUE(disabledText);

    Hover(W(), QPoint(30, 15));
    Press(W(), QPoint(30, 15));
    Release(W(), QPoint(30, 15));
    EXPECT_EQ(button->GetState(), CSkinButton::kDisabled);
    EXPECT_EQ(window.Count(kId), 0);
    EXPECT_EQ(host.buttonSounds, 0);

    // Enabled again, the next draw shows the normal face.
    button->EnableWindow(TRUE);
    button->UpdateWindow();
    EXPECT_EQ(button->GetState(), CSkinButton::kNormal);
    EXPECT_EQ(Shown(8, 15), FacePixel(*style, 2, 2, 8, 15));
}

TEST_F(SkinButtonTest, NewStyleShowsAtTheNextDrawWithTheSameSizeClass) {
    Make(61);
    auto other = skinfixture::MakeStyle(2);
    other->m_nButtonMiddleWidth = 100; // would make a new 61-pixel button middle-sized
    host.SetStyle(other.get());
    button->Invalidate();
    button->UpdateWindow();
    EXPECT_EQ(button->GetSizeClass(), CSkinButton::kBig);
    EXPECT_EQ(Shown(30, 15), FacePixel(*other, 3, 2, 30, 15));
    host.SetStyle(style.get());
}

TEST_F(SkinButtonTest, SpaceOnTheFocusedButtonClicks) {
    Make(60);
    button->SetFocus();
    QTest::keyPress(W(), Qt::Key_Space);
    EXPECT_EQ(button->GetState(), CSkinButton::kPressed);
    QTest::keyRelease(W(), Qt::Key_Space);
    EXPECT_EQ(window.Count(kId, BN_CLICKED), 1);
    EXPECT_EQ(button->GetState(), CSkinButton::kNormal);
}

TEST_F(SkinButtonTest, OwnerMayDeleteTheButtonWhileHandlingItsClick) {
    // A window that throws its button away on the click, as a bar rebuilt after a language
    // change does.
    class Owner : public CommandWindow {
    public:
        std::unique_ptr<CSkinButton> button;

    protected:
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
            CommandWindow::OnCommand(wParam, lParam);
            button.reset();
            return TRUE;
        }
    } owner;
    ASSERT_TRUE(owner.Make(CRect(100, 100, 300, 200)));
    owner.button = std::make_unique<CSkinButton>();
    ASSERT_TRUE(owner.button->Create(QStringLiteral("OK"), WS_CHILD | WS_VISIBLE,
                                     CRect(10, 10, 70, 40), &owner, 9));
    QPointer<QWidget> w = owner.button->GetSafeHwnd();
    Click(w, QPoint(30, 15));
    EXPECT_EQ(owner.Count(9, BN_CLICKED), 1);
    EXPECT_EQ(owner.button, nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(SkinButtonTest, ButtonThatSwitchesScreensKeepsNoPointerCapture) {
    // Two screens of one window, each with a button; a click on the first screen's button
    // hides that screen and shows the other, as the program's bars do. The next click on the
    // new screen must reach the new button, wherever it stands.
    class Screen : public CWnd {
    public:
        std::function<void(UINT)> clicked;

    protected:
        BOOL OnCommand(WPARAM wParam, LPARAM) override {
            if (HIWORD(wParam) == BN_CLICKED && clicked)
                clicked(LOWORD(wParam));
            return TRUE;
        }
    };
    const CRect places[] = {CRect(20, 20, 80, 50), CRect(150, 60, 210, 90)};
    for (const CRect& place : places) {
        Screen first, second;
        ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &window, 1));
        ASSERT_TRUE(second.Create(WS_CHILD, CRect(0, 0, 400, 200), &window, 2));
        CSkinButton away, next;
        ASSERT_TRUE(away.Create(QStringLiteral("Go"), WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 50),
                                &first, 11));
        ASSERT_TRUE(next.Create(QStringLiteral("Back"), WS_CHILD | WS_VISIBLE, place, &second, 12));
        std::vector<UINT> clicks;
        first.clicked = [&](UINT id) {
            clicks.push_back(id);
            first.ShowWindow(SW_HIDE);
            second.ShowWindow(SW_SHOW);
        };
        second.clicked = [&](UINT id) { clicks.push_back(id); };
        QApplication::processEvents();

        Click(away.GetSafeHwnd(), QPoint(30, 15));
        ASSERT_EQ(clicks, std::vector<UINT>{11}) << place.left;
        EXPECT_FALSE(away.IsWindowVisible());
        EXPECT_NE(CWnd::GetCapture(), &away) << place.left;

        // Pressed at once, before any move could tell the first button the pointer left.
        Press(next.GetSafeHwnd(), QPoint(30, 15));
        Release(next.GetSafeHwnd(), QPoint(30, 15));
        EXPECT_EQ(clicks, (std::vector<UINT>{11, 12})) << place.left;
        // Shown again, the first button looks untouched.
        second.ShowWindow(SW_HIDE);
        first.ShowWindow(SW_SHOW);
        EXPECT_EQ(away.GetState(), CSkinButton::kNormal) << place.left;
    }
}
