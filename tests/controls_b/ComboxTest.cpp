// The album chooser driven by the mouse and the keyboard.
#include "Fixture.h"
#include "controls/ComboxLayout.h"
#include "controls/ComboxWnd.h"
#include "controls/SkinEdit.h"
#include "controls/SkinShade.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <gtest/gtest.h>

using namespace ctlb;

namespace {

// The box's control ID; the tests expect the drop window to carry it and the WM_COMMAND
// notifications to name it.
constexpr UINT kId = 550;

// Inside the plate of visible row i, clear of its outline.
CRect Inside(int row) {
    // Visible rows sit 48 apart (a 38-pixel row plus 10), starting 10 down, so this rectangle
    // stays within row i's plate.
    return CRect(20, 48 * row + 14, 180, 48 * row + 44);
}

// The box lives in a bar that is offset inside a top-level frame, and a six-picture image list is
// attached to it.
class Combox : public ::testing::Test {
protected:
    void SetUp() override {
        style = MakeStyle(1);
        host = std::make_unique<Host>(style.get());
        ASSERT_TRUE(frame.MakeTop(CRect(100, 40, 700, 660)));
        // The frame must be the active window before focus and capture can be checked.
        QApplication::setActiveWindow(frame.GetSafeHwnd());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetSafeHwnd()));
        // The bar does not sit at the frame's origin: the list must still open under the box.
        ASSERT_TRUE(bar.MakeChild(&frame, CRect(20, 30, 460, 90)));
        FillPictures(images, 50, 6);
        // The box is 210 x 38; the list's width and row height below come from these numbers.
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(10, 5, 220, 43), &bar, kId));
        box.SetRound(30);
        box.SetImageList(&images);
    }
    void Fill(int count) {
        box.RemoveAllItems();
        for (int i = 0; i < count; ++i)
            box.AddItem(QStringLiteral("Album %1").arg(i), i % 6, i % 6);
    }
    void Open() {
        // This point is inside the box, left of the arrow, and halfway down its 38-pixel height.
        Click(box, CPoint(60, 19));
        ASSERT_NE(box.GetDropWnd(), nullptr);
        ASSERT_TRUE(box.GetDropWnd()->IsWindowVisible());
    }
    CComboxDropWnd& Drop() { return *box.GetDropWnd(); }
    // A point on the plate of visible row i, and on the arrows.
    CPoint Row(int i) const { return CPoint(105, 48 * i + 10 + 19); }
    CPoint UpArrow() const {
        // x 60 lies on the up arrow and x 150 on the down arrow; the pixel checks at x 59 and 149
        // read their colours.
        return CPoint(60, ComboxLayout::ArrowTop(10, 38, Drop().GetRows()) + 20);
    }
    CPoint DownArrow() const {
        return CPoint(150, ComboxLayout::ArrowTop(10, 38, Drop().GetRows()) + 15);
    }
    // This const overload lets the const arrow helpers reach the drop window.
    CComboxDropWnd& Drop() const { return *box.GetDropWnd(); }

    std::unique_ptr<CStyle> style;
    std::unique_ptr<Host> host;
    // bar is the box's parent, so it is the window that receives the WM_COMMAND notifications
    // counted below.
    RecordingWnd frame, bar;
    CImageList images;
    CComboxTopWnd box;
};

} // namespace

TEST_F(Combox, OpensUnderTheBoxAsAChildOfTheFrame) {
    Fill(20);
    box.SetCurSel(0);
    Open();
    CComboxDropWnd& drop = Drop();
    // The list is parented to the frame rather than the bar, yet it keeps the box's ID.
    EXPECT_EQ(drop.GetParent(), &frame);
    EXPECT_EQ(drop.GetDlgCtrlID(), kId);
    CRect boxRect, listRect;
    box.GetWindowRect(&boxRect);
    drop.GetWindowRect(&listRect);
    EXPECT_EQ(listRect.left, boxRect.left);
    // The list overlaps the box's bottom edge by 3 pixels.
    EXPECT_EQ(listRect.top, boxRect.bottom - 3);
    EXPECT_EQ(listRect.Width(), 210);
    // Nine slots of 48: eight rows plus one for the arrows.
    EXPECT_EQ(listRect.Height(), (38 + 10) * 9);
    EXPECT_EQ(drop.GetRows(), 8);
    EXPECT_EQ(drop.GetRowHeight(), 38);
    // Capture and focus move to the list, so outside clicks and keys reach it while it is open.
    EXPECT_EQ(CWnd::GetCapture(), &drop);
    EXPECT_EQ(CWnd::GetFocus(), &drop);
    // The first tabs hang from the box; nothing shows above the list's own top.
    const QImage shot = Shot(frame);
    CRect inFrame = listRect;
    frame.ScreenToClient(&inFrame);
    for (int x = inFrame.left + 50; x < inFrame.left + 70; ++x)
        EXPECT_EQ(At(shot, x, inFrame.top - 1), style->m_crComboBorder) << x;
}

TEST_F(Combox, TwentyEntriesShowPagesOfEight) {
    Fill(20);
    box.SetCurSel(0);
    Open();
    CComboxDropWnd& drop = Drop();
    const int y = ComboxLayout::ArrowTop(10, 38, 8);
    QImage shot = Shot(drop);
    // On the first page, the up arrow shows the "off" colour and the down arrow the "on" colour.
    EXPECT_EQ(At(shot, 59, y + 2), style->m_crComboScrollOff); // nothing above the first page
    EXPECT_EQ(At(shot, 149, y + 2), style->m_crComboScrollOn);

    std::vector<int> firsts{drop.GetFirst()};
    for (int i = 0; i < 3; ++i) {
        Click(drop, DownArrow());
        firsts.push_back(drop.GetFirst());
        EXPECT_TRUE(drop.IsWindowVisible()); // the arrows keep the list open
    }
    // Twenty entries in pages of eight start at 0, 8 and 16; the third click stays at 16 because
    // no entries remain past the last page.
    EXPECT_EQ(firsts, (std::vector<int>{0, 8, 16, 16}));
    shot = Shot(drop);
    EXPECT_EQ(At(shot, 59, y + 2), style->m_crComboScrollOn);
    EXPECT_EQ(At(shot, 149, y + 2), style->m_crComboScrollOff);
    // The last page holds 4 entries; the 4 plates below them are empty and not hot.
    Hover(drop.GetSafeHwnd(), Row(3).ToQPoint());
    // Row 3 on the page starting at 16 is entry 19. Hovering the empty row 5 leaves the hot entry
    // unchanged.
    EXPECT_EQ(drop.GetHot(), 19);
    Hover(drop.GetSafeHwnd(), Row(5).ToQPoint());
    EXPECT_EQ(drop.GetHot(), 19);
    EXPECT_EQ(CountColour(Shot(drop), Inside(5), style->m_crComboText), 0);
    Click(drop, UpArrow());
    EXPECT_EQ(drop.GetFirst(), 8);
    EXPECT_EQ(bar.Count(WM_COMMAND), 0);
}

TEST_F(Combox, ChoosingNotifiesOnlyAChange) {
    Fill(20);
    box.SetCurSel(2);
    Open();
    Click(Drop(), Row(5));
    EXPECT_FALSE(Drop().IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(box.GetCurSel(), 5);
    // Exactly one CBN_SELCHANGE reaches the bar, and its lParam identifies the drop window.
    ASSERT_EQ(bar.Count(WM_COMMAND, kId, CBN_SELCHANGE), 1);
    EXPECT_EQ(bar.got.back().from, Drop().AsLParam());
    // The current entry again: closes without a word.
    Open();
    Click(Drop(), Row(5));
    EXPECT_FALSE(Drop().IsWindowVisible());
    EXPECT_EQ(bar.Count(WM_COMMAND), 1);
    // A click outside the list closes it too.
    Open();
    // The list holds the capture, so this click on the frame outside it closes the list without
    // changing the selection.
    Click(frame, CPoint(500, 500));
    EXPECT_FALSE(Drop().IsWindowVisible());
    EXPECT_EQ(box.GetCurSel(), 5);
    EXPECT_EQ(bar.Count(WM_COMMAND), 1);
}

TEST_F(Combox, OpensOnThePageOfTheCurrentEntry) {
    Fill(20);
    box.SetCurSel(11);
    Open();
    // Entry 11 is on the page starting at 8, in visible row 11-8=3.
    EXPECT_EQ(Drop().GetFirst(), 8);
    EXPECT_EQ(Drop().GetHot(), 11);
    const QImage shot = Shot(Drop());
    auto inRow = [](int i) { return Inside(i); };
    // The selected row is filled with m_crComboSelItem, and its text is not drawn in the normal
    // m_crComboText.
    EXPECT_GT(CountColour(shot, inRow(3), style->m_crComboSelItem), 0);
    EXPECT_EQ(CountColour(shot, inRow(2), style->m_crComboSelItem), 0);
    EXPECT_EQ(CountColour(shot, inRow(3), style->m_crComboText), 0);
    EXPECT_GT(CountColour(shot, inRow(2), style->m_crComboText), 0);
}

TEST_F(Combox, EmptyBoxOpensOnePlateAndClosesOnAnyClick) {
    Fill(0);
    box.SetCurSel(3);
    // Selecting in an empty list leaves no selection (-1).
    EXPECT_EQ(box.GetCurSel(), -1);
    Open();
    CComboxDropWnd& drop = Drop();
    EXPECT_EQ(drop.GetRows(), 1);
    CRect r;
    drop.GetWindowRect(&r);
    // One plate plus the arrow slot.
    EXPECT_EQ(r.Height(), 48 * 2);
    const QImage shot = Shot(drop);
    EXPECT_EQ(At(shot, 59, 48 + 1), style->m_crComboScrollOff);
    EXPECT_EQ(At(shot, 149, 48 + 1), style->m_crComboScrollOff);
    // With no entries, a click on an arrow closes the list instead of paging.
    Click(drop, UpArrow());
    EXPECT_FALSE(drop.IsWindowVisible());
    EXPECT_EQ(bar.Count(WM_COMMAND), 0);
}

TEST_F(Combox, KeyboardMovesChoosesAndCloses) {
    Fill(20);
    box.SetCurSel(6);
    Open();
    Key(Drop(), Qt::Key_Down);
    Key(Drop(), Qt::Key_Down);
    // Two steps down from 6 reach 8, which is past the first page's last entry, 7.
    EXPECT_EQ(Drop().GetHot(), 8);
    EXPECT_EQ(Drop().GetFirst(), 8); // moving on turns the page
    Key(Drop(), Qt::Key_End);
    EXPECT_EQ(Drop().GetHot(), 19);
    EXPECT_EQ(Drop().GetFirst(), 16);
    Key(Drop(), Qt::Key_PageUp);
    // PageUp moves the hot entry back eight, from 19 to 11.
    EXPECT_EQ(Drop().GetHot(), 11);
    Key(Drop(), Qt::Key_Escape);
    EXPECT_FALSE(Drop().IsWindowVisible());
    // Escape keeps the selection from before the list opened and sends nothing.
    EXPECT_EQ(box.GetCurSel(), 6);
    EXPECT_EQ(bar.Count(WM_COMMAND), 0);
    Open();
    Key(Drop(), Qt::Key_Home);
    Key(Drop(), Qt::Key_Return);
    EXPECT_FALSE(Drop().IsWindowVisible());
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_EQ(bar.Count(WM_COMMAND, kId, CBN_SELCHANGE), 1);
}

TEST_F(Combox, HelpModeShowsTheDescriptionInstead) {
    Fill(3);
    host->helpMode = true;
    Click(box, CPoint(60, 19));
    // In help mode, the click only shows the description and never creates the list.
    EXPECT_EQ(box.GetDropWnd(), nullptr);
    ASSERT_EQ(host->helpTexts.size(), 1);
    EXPECT_EQ(host->helpTexts[0], Res::LoadString(Ids::kAlbumListHelp));
}

TEST_F(Combox, BoxDrawsFrameArrowPicturesAndText) {
    box.RemoveAllItems();
    box.AddItem(QStringLiteral("Three pictures"), 3, 1);
    // An entry with -1 for both picture arguments and a 60-character text.
    box.AddItem(QString(60, QLatin1Char('W')), -1, -1);
    box.SetCurSel(0);
    box.Invalidate();
    box.UpdateWindow();
    QImage shot = Shot(box);
    EXPECT_EQ(At(shot, 1, 19), style->m_crComboBorder);
    EXPECT_EQ(At(shot, 3, 19), style->m_crComboClient);
    EXPECT_EQ(At(shot, 100, 33), style->m_crComboClient);
    // The innermost of the ten arrow layers, the darkest.
    const int t = (38 - 20) / 2;
    // Each layer's shade is 20 darker than the one before, so the innermost layer reaches -180.
    EXPECT_EQ(At(shot, 210 - 15, t + 10), ShadeBy(style->m_crComboBorder, -180));
    EXPECT_EQ(At(shot, 190, t), ShadeBy(style->m_crComboBorder, 0));
    EXPECT_EQ(At(shot, 190, t + 1), ShadeBy(style->m_crComboBorder, -20));
    // Pictures 1, 2 and 3 in 28-pixel squares from x = 15, 5 apart.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(At(shot, 15 + 33 * k + 14, 18), FromQRgb(PictureColour(k + 1).rgb())) << k;
    // A long text ends in an ellipsis before the arrow's space.
    style->m_crComboText = RGB(1, 2, 3);
    box.SetCurSel(1);
    box.Invalidate();
    box.UpdateWindow();
    shot = Shot(box);
    EXPECT_GT(CountColour(shot, CRect(15, 5, 186, 33), style->m_crComboText), 0);
    // No text pixels fall in x 186 to 210, the space kept for the arrow.
    EXPECT_EQ(CountColour(shot, CRect(186, 5, 210, 33), style->m_crComboText), 0);
}

TEST_F(Combox, ClosingGivesTheFocusBack) {
    Fill(5);
    CSkinEdit search;
    ASSERT_TRUE(
        search.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(240, 10, 400, 35), &bar, 9));
    // The focus starts on a separate edit in the bar before the list is opened.
    search.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &search);
    Open();
    EXPECT_EQ(CWnd::GetFocus(), &Drop());
    Key(Drop(), Qt::Key_Escape);
    // Escape hands the focus back to the edit that held it before the list opened.
    EXPECT_EQ(CWnd::GetFocus(), &search);
}
