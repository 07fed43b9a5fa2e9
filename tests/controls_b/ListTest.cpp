// The list and the picker driven by the mouse and the keyboard.
#include "Fixture.h"
#include "controls/SkinDropList.h"
#include "res/FontFamily.h"

#include <QFontDatabase>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace ctlb;

namespace {

// The list's control id; notifications are counted by this id on the panel.
constexpr UINT kListId = 720;
// The picker's id; its open list reports under this same id.
constexpr UINT kPickerId = 752;

// A 600 × 600 top frame is made active and waited for so that keys and focus reach its children.
// The panel sits away from the frame's origin so mixed-up panel and frame coordinates show up as
// wrong positions.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        style = MakeStyle(1);
        host = std::make_unique<Host>(style.get());
        ASSERT_TRUE(frame.MakeTop(CRect(100, 40, 700, 640)));
        QApplication::setActiveWindow(frame.GetSafeHwnd());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetSafeHwnd()));
        // A panel away from the frame's origin, as the dialogs and bars are.
        ASSERT_TRUE(panel.MakeChild(&frame, CRect(30, 40, 430, 500)));
    }
    // Members are destroyed in reverse order, so the windows go before the host, and the host
    // before the style it was given.
    std::unique_ptr<CStyle> style;
    std::unique_ptr<Host> host;
    RecordingWnd frame, panel;
};

// A list 200 × 110 at (20, 20) in the panel holds 12 entries, so with 3 visible rows it needs a
// scroll bar.
class List : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 220, 130), &panel,
                                kListId));
        for (int i = 0; i < 12; ++i)
            list.AddString(QStringLiteral("Entry %1").arg(i));
        // The layout is built once, after all entries are added and before any test reads rows,
        // rectangles or the bar.
        list.UpdateLayout();
    }
    // Client points of the scroll bar (client 195 x 110).
    static CPoint Track(int y) { return CPoint(185, y); }
    // Declared in the derived fixture, so it is destroyed before the panel it is a child of.
    CSkinListBox list;
};

} // namespace

// The requested 110 is snapped to (5 + 30) × 3 + 5 + 5 = 115, and the client is 5 pixels smaller
// each way.
TEST_F(List, HeightSnapsToWholeRows) {
    CRect r;
    list.GetWindowRect(&r);
    EXPECT_EQ(list.GetVisibleRows(), 3);
    EXPECT_EQ(r.Height(), (5 + 30) * 3 + 5 + 5);
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 195, 110));
}

// With the 195-wide client the bar spans x 175..195 and the track y 20..90, as ListLayout
// computes.
TEST_F(List, ScrollBarButtonsAndPages) {
    ASSERT_TRUE(list.HasScrollBar());
    EXPECT_EQ(list.GetTrackRect(), CRect(175, 20, 195, 90));
    // Below the thumb: a page of 3 rows at a time, never beyond row 9 (12 - 3).
    std::vector<int> tops;
    // y 85 stays below the thumb at every top row, so each click pages down by 3 until the clamp
    // at 9.
    for (int i = 0; i < 4; ++i) {
        Click(list, Track(85));
        tops.push_back(list.GetTopRow());
    }
    EXPECT_EQ(tops, (std::vector<int>{3, 6, 9, 9}));
    // From 9 the up button gives 8; two clicks on the down button stop at 9.
    Click(list, Track(5)); // up button
    EXPECT_EQ(list.GetTopRow(), 8);
    Click(list, Track(105)); // down button
    Click(list, Track(105));
    EXPECT_EQ(list.GetTopRow(), 9);
    // At row 9 the thumb starts 53 pixels down the track, so y 25 is above it and pages up by 3.
    Click(list, Track(25)); // above the thumb
    EXPECT_EQ(list.GetTopRow(), 6);
    // Scrolling never changes the choice, so no notification reaches the panel.
    EXPECT_EQ(panel.Count(WM_COMMAND), 0);
}

// The press lands on the thumb at row 0, and each drag is measured from that press point.
TEST_F(List, ThumbDragMovesByTheShareOfTheTrack) {
    QWidget* w = list.GetSafeHwnd();
    const QPoint thumb(185 + 2, 25 + 2); // client to window: 2 pixels of frame
    Hover(w, thumb);
    Press(w, thumb);
    Drag(w, thumb + QPoint(0, 35)); // half the 70-pixel track: half of 12 rows
    EXPECT_EQ(list.GetTopRow(), 6);
    // 60 pixels would be 12 × 60 / 70 ≈ 10 rows, clamped to 9.
    Drag(w, thumb + QPoint(0, 60));
    EXPECT_EQ(list.GetTopRow(), 9);
    Drag(w, thumb + QPoint(0, 80)); // off the track: nothing happens
    EXPECT_EQ(list.GetTopRow(), 9);
    // 12 pixels give 12 × 12 / 70 ≈ 2.06, so row 2.
    Drag(w, thumb + QPoint(0, 12));
    EXPECT_EQ(list.GetTopRow(), 2);
    Release(w, thumb + QPoint(0, 12));
    Hover(w, thumb + QPoint(0, 50));
    EXPECT_EQ(list.GetTopRow(), 2); // the drag ended with the button
}

// Sends one wheel event with the given vertical delta to the list, at a point inside it.
TEST_F(List, WheelScrollsByRows) {
    auto wheel = [this](int delta) {
        QWidget* w = list.GetSafeHwnd();
        const QPoint at(50, 50);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    // Each 120 units scrolls one row; negative deltas scroll down.
    wheel(-120);
    EXPECT_EQ(list.GetTopRow(), 1);
    wheel(-360);
    EXPECT_EQ(list.GetTopRow(), 4);
    // 20 rows' worth is clamped at 9, the last top row.
    wheel(-2400);
    EXPECT_EQ(list.GetTopRow(), 9);
    wheel(120);
    EXPECT_EQ(list.GetTopRow(), 8);
}

// Clicks go to the middle of entry 1's rectangle as laid out by the list.
TEST_F(List, ClickingAnEntryNotifiesEvenWhenAlreadyChosen) {
    ListItem first;
    ASSERT_TRUE(list.GetItem(1, first));
    const CPoint inside = first.rcItem.CenterPoint();
    Click(list, inside);
    EXPECT_EQ(list.GetCurSel(), 1);
    // The second click on the already chosen entry still sends LBN_SELCHANGE, so 2 notifications.
    Click(list, inside);
    ASSERT_EQ(panel.Count(WM_COMMAND, kListId, LBN_SELCHANGE), 2);
    EXPECT_EQ(panel.got.back().from, list.AsLParam());
    // The keyboard moves the choice and says so.
    Key(list, Qt::Key_Down);
    EXPECT_EQ(list.GetCurSel(), 2);
    // End chooses the last entry and scrolls so it is in view: top row 12 - 3 = 9.
    Key(list, Qt::Key_End);
    EXPECT_EQ(list.GetCurSel(), 11);
    EXPECT_EQ(list.GetTopRow(), 9);
    // Two clicks and two keys, each sending one notification.
    EXPECT_EQ(panel.Count(WM_COMMAND, kListId, LBN_SELCHANGE), 4);
}

// Hovering converts client to window coordinates with the 2-pixel frame offset.
TEST_F(List, DrawsFrameBodyHotOutlineAndScrollBar) {
    ListItem entry;
    ASSERT_TRUE(list.GetItem(0, entry));
    Hover(list.GetSafeHwnd(), (entry.rcItem.CenterPoint() + CPoint(2, 2)).ToQPoint());
    EXPECT_EQ(list.GetHot(), 0);
    const QImage shot = Shot(list);
    const CPoint o(2, 2); // client origin in the window
    // Columns 0, 1 and 199 are the 2-pixel border of the 200-wide window.
    EXPECT_EQ(At(shot, 0, 50), style->m_crListBorder);
    EXPECT_EQ(At(shot, 1, 50), style->m_crListBorder);
    EXPECT_EQ(At(shot, 199, 50), style->m_crListBorder);
    EXPECT_EQ(At(shot, o.x + 2, o.y + 60), style->m_crListBody);
    // The hot entry: a 2-pixel outline 2 pixels outside its rectangle.
    EXPECT_EQ(At(shot, o.x + entry.rcItem.left - 2, o.y + entry.rcItem.top + 10),
              style->m_crListSelItem);
    // Scroll bar: buttons in the border colour with body-coloured arrows, track and thumb.
    EXPECT_EQ(At(shot, o.x + 176, o.y + 1), style->m_crListBorder);
    // y 12 and y 100 lie inside the up and down buttons, where the arrows are drawn in the body
    // colour.
    EXPECT_EQ(At(shot, o.x + 185, o.y + 12), style->m_crListBody);
    EXPECT_EQ(At(shot, o.x + 185, o.y + 100), style->m_crListBody);
    // With top row 0 the thumb ends at 38, so y 80 shows bare track and y 25 the thumb.
    EXPECT_EQ(At(shot, o.x + 185, o.y + 80), style->m_crListScrollBack);
    EXPECT_EQ(At(shot, o.x + 185, o.y + 25), style->m_crListScrollThumb);
    // x 176 is outside the thumb's 2-pixel inset, so the track colour shows there.
    EXPECT_EQ(At(shot, o.x + 176, o.y + 25), style->m_crListScrollBack);
}

// The list is built without the List fixture so that item height, columns and pictures can be set
// before Create.
TEST_F(ListFixture, ColumnsAndPictures) {
    CImageList pictures;
    FillPictures(pictures, 50, 4);
    CSkinListBox list;
    list.SetItemHeight(50);
    list.SetColumns(2);
    list.SetImageList(&pictures);
    // The entries are added and the layout is built only after creation.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(10, 80, 250, 280), &panel, kListId));
    for (int i = 0; i < 4; ++i)
        list.AddItem(QString(), i, i);
    list.UpdateLayout();
    EXPECT_EQ(list.GetRowCount(), 2);
    ListItem second, third;
    ASSERT_TRUE(list.GetItem(1, second));
    ASSERT_TRUE(list.GetItem(2, third));
    // 50-pixel pictures with 5-pixel gaps put entry 1 at 5 + 50 + 5 = 60 in the first row and
    // entry 2 at the start of the second row, 60 down.
    EXPECT_EQ(second.rcItem, CRect(60, 5, 110, 55));
    EXPECT_EQ(third.rcItem, CRect(5, 60, 55, 110));
    const QImage shot = Shot(list);
    // Window x 87 is client x 85, inside entry 1's picture, which shows picture 1's colour.
    EXPECT_EQ(At(shot, 2 + 85, 2 + 30), FromQRgb(PictureColour(1).rgb()));
    // Client x 57 is 3 pixels left of entry 1's picture at 60 and shows black.
    EXPECT_EQ(At(shot, 2 + 59, 2 + 30), RGB(0, 0, 0)); // the frame around each picture
}

namespace {

// A 140 × 26 picker at (20, 20) in the panel; its list rows are 15 tall and it carries a help text
// for help mode.
class Picker : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        ASSERT_TRUE(
            picker.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 160, 46), &panel, kPickerId));
        picker.SetItemHeight(15);
        picker.SetHelpText(QStringLiteral("pick a face"));
    }
    // Clears the picker first so each test knows the exact entry count.
    void Fill(int count) {
        picker.RemoveAll();
        for (int i = 0; i < count; ++i)
            picker.AddString(QStringLiteral("Face %1").arg(i));
    }
    // A click on the closed picker's body opens its list.
    void Open() {
        Click(picker, CPoint(60, 10));
        ASSERT_TRUE(picker.IsDropped());
    }
    // Refreshes the open list's layout before reading an entry rectangle, so the point matches
    // what is on screen.
    CPoint Entry(int i) {
        picker.GetList().UpdateLayout();
        ListItem item;
        picker.GetList().GetItem(i, item);
        return item.rcItem.CenterPoint();
    }
    CSkinDropList picker;
};

} // namespace

// The current entry is set before opening so the open list can be checked for showing it as hot.
TEST_F(Picker, OpensBelowItselfInItsParent) {
    Fill(12);
    picker.SetCurSel(1);
    Open();
    CSkinListBox& list = picker.GetList();
    // The list is created in the picker's own parent with the picker's id, so notifications look
    // like they come from the picker.
    EXPECT_EQ(list.GetParent(), &panel);
    EXPECT_EQ(list.GetDlgCtrlID(), kPickerId);
    // DropRectOnCreate for (20, 20, 140, 26, 100): left 20 + 1, top 20 + 26, right 160, height
    // 100.
    EXPECT_EQ(picker.GetDropRect(), CRect(21, 46, 160, 146));
    CRect r;
    list.GetWindowRect(&r);
    panel.ScreenToClient(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(21, 46));
    EXPECT_EQ(r.Width(), 139);
    // 100 pixels fit 5 rows of 15 + 5; snapped, that is 5 × 20 + 10 = 110.
    EXPECT_EQ(r.Height(), 110); // 100 snapped to 5 rows of 20
    EXPECT_EQ(list.GetHot(), 1);
    // The open list holds the mouse so a click anywhere reaches it.
    EXPECT_EQ(CWnd::GetCapture(), &list);
}

// Choosing closes the list, releases the mouse and gives focus back to the picker.
TEST_F(Picker, ChoosingNotifiesTheParentEveryTime) {
    Fill(12);
    Open();
    Click(picker.GetList(), Entry(2));
    EXPECT_FALSE(picker.IsDropped());
    EXPECT_EQ(picker.GetCurSel(), 2);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), &picker);
    Open();
    // Choosing entry 2 again still notifies, so 2 notifications in all.
    Click(picker.GetList(), Entry(2));
    ASSERT_EQ(panel.Count(WM_COMMAND, kPickerId, LBN_SELCHANGE), 2);
    // The notification carries the open list as sender, under the picker's id.
    EXPECT_EQ(panel.got.back().from, picker.GetList().AsLParam());
    // A second click on the open picker closes the list without a choice.
    Open();
    // The click is on the picker itself, not on its list.
    Click(picker, CPoint(60, 10));
    EXPECT_FALSE(picker.IsDropped());
    EXPECT_EQ(panel.Count(WM_COMMAND), 2);
}

// Three entries need 3 × 20 + 5 = 65 pixels, less than the usual 100.
TEST_F(Picker, FewEntriesOpenAShorterList) {
    Fill(3);
    Open();
    EXPECT_EQ(picker.GetDropRect().Height(), 65);
    CRect r;
    picker.GetList().GetWindowRect(&r);
    // The window gets the snapped height for 3 rows, 3 × 20 + 10 = 70. All rows fit, so there is
    // no bar.
    EXPECT_EQ(r.Height(), 70);
    EXPECT_FALSE(picker.GetList().HasScrollBar());
}

// While the list is open, keys move only the hot entry; the choice changes on Return.
TEST_F(Picker, KeysMoveChooseAndCloseBeforeTheDialogSeesThem) {
    Fill(12);
    picker.SetCurSel(0);
    Open();
    Key(picker.GetList(), Qt::Key_Down);
    Key(picker.GetList(), Qt::Key_Down);
    EXPECT_EQ(picker.GetList().GetHot(), 2);
    // Escape closes and keeps choice 0.
    Key(picker.GetList(), Qt::Key_Escape);
    EXPECT_FALSE(picker.IsDropped());
    EXPECT_EQ(picker.GetCurSel(), 0);
    Open();
    Key(picker.GetList(), Qt::Key_End);
    Key(picker.GetList(), Qt::Key_Return);
    EXPECT_FALSE(picker.IsDropped());
    EXPECT_EQ(picker.GetCurSel(), 11);
    // Only Return chose, so there is one notification.
    EXPECT_EQ(panel.Count(WM_COMMAND, kPickerId, LBN_SELCHANGE), 1);
    // Neither window counted a dialog key, so the open list handled every key itself.
    EXPECT_EQ(panel.dialogKeys + frame.dialogKeys, 0);
    // On the closed picker the arrows step through the entries.
    Key(picker, Qt::Key_Up);
    EXPECT_EQ(picker.GetCurSel(), 10);
    EXPECT_EQ(panel.Count(WM_COMMAND, kPickerId, LBN_SELCHANGE), 2);
}

// With SetGrandParent the list goes into the frame, but it is still placed in screen terms one
// pixel in and directly under the picker.
TEST_F(Picker, GrandParentListOpensInTheOuterWindowUnderThePicker) {
    Fill(12);
    picker.SetGrandParent(TRUE);
    Open();
    CSkinListBox& list = picker.GetList();
    EXPECT_EQ(list.GetParent(), &frame);
    CRect r, picked;
    list.GetWindowRect(&r);
    picker.GetWindowRect(&picked);
    EXPECT_EQ(r.left, picked.left + 1);
    EXPECT_EQ(r.top, picked.bottom);
    Click(list, Entry(4));
    // The choice is still reported to the picker's parent, not to the frame that holds the list.
    EXPECT_EQ(panel.Count(WM_COMMAND, kPickerId, LBN_SELCHANGE), 1);
    EXPECT_EQ(frame.Count(WM_COMMAND), 0);
}

// In help mode a click opens nothing and hands the picker's help text to the host.
TEST_F(Picker, HelpModeShowsItsTextInstead) {
    Fill(3);
    host->helpMode = true;
    Click(picker, CPoint(60, 10));
    EXPECT_FALSE(picker.IsDropped());
    EXPECT_EQ(host->helpTexts, QStringList{QStringLiteral("pick a face")});
}

// Invalidate and UpdateWindow paint the picker before the screenshot is taken.
TEST_F(Picker, DrawsFrameBodyArrowAndCurrentEntry) {
    Fill(3);
    picker.SetCurSel(1);
    picker.Invalidate();
    picker.UpdateWindow();
    const QImage shot = Shot(picker);
    // The picker's window size, as created.
    const int w = 140, h = 26;
    EXPECT_EQ(At(shot, 2, h / 2), style->m_crListBorder);            // the 5-pixel frame
    EXPECT_EQ(At(shot, 3 + 2, 3 + 2), style->m_crListBody);          // the body
    EXPECT_EQ(At(shot, 3 + 134 - 21, 3 + 3), style->m_crListBorder); // the arrow button
    EXPECT_EQ(At(shot, w - 3 - 12, 3 + 6), style->m_crListBody);     // inside the arrow
    // The current entry's text draws some pixels in the text colour inside the body.
    EXPECT_GT(CountColour(shot, CRect(8, 3, 100, 23), style->m_crListText), 0);
}

// The last installed family is requested, so the face is known to exist here.
TEST_F(Picker, FontListChoosesTheFaceOrItsFamilyOrTheFirst) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    QString text;
    FillFontList(nullptr, &picker, families.last());
    EXPECT_GT(picker.GetCount(), 0);
    picker.GetText(picker.GetCurSel(), text);
    EXPECT_EQ(text, families.last());
    picker.RemoveAll();
    // An unknown face falls back to the first entry.
    FillFontList(nullptr, &picker, QStringLiteral("No Such Face 123"));
    EXPECT_EQ(picker.GetCurSel(), 0);
    // A face of the stored data stands for a family installed here.
    picker.RemoveAll();
    FillFontList(nullptr, &picker, QStringLiteral("宋体"));
    picker.GetText(picker.GetCurSel(), text);
    const QString mapped = Res::FontFamilyForFace(QStringLiteral("宋体"));
    // The mapped family may not be installed on this machine, so it is checked only when present.
    if (families.contains(mapped)) {
        EXPECT_EQ(text, mapped);
    }
}
