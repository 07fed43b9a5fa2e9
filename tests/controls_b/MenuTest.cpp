// The skinned context menu: its bands, colours, separators and commands.
#include "Fixture.h"
#include "controls/SkinMenu.h"
#include "controls/SkinShade.h"
#include "res/Resources.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace ctlb;

namespace {

// An owner that can gray items when its menu opens.
class MenuOwner : public RecordingWnd {
public:
    // Counts WM_INITMENUPOPUP once per opened popup, the top popup and each submenu alike.
    int inits = 0;
    // Command ids to gray each time a popup opens.
    std::vector<UINT> grayed;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITMENUPOPUP) {
            ++inits;
            CMenu* menu = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
            for (UINT id : grayed)
                menu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
            // The message is answered here without passing it on to RecordingWnd.
            return 0;
        }
        return RecordingWnd::WindowProc(message, wParam, lParam);
    }
};

// The owner window is made active so the popup's keys and mouse work. The resource menu is then
// attached to a CSkinMenu, which rebuilds its items as owner-drawn.
class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        style = MakeStyle(1);
        host = std::make_unique<Host>(style.get());
        ASSERT_TRUE(owner.MakeTop(CRect(50, 50, 600, 500)));
        QApplication::setActiveWindow(owner.GetSafeHwnd());
        ASSERT_TRUE(QTest::qWaitForWindowActive(owner.GetSafeHwnd()));
        ASSERT_TRUE(menu.LoadMenu(IDR_PHOTOEDIT_MENU));
        skin = std::make_unique<CSkinMenu>();
        skin->Attach(menu.GetSafeHmenu());
        skin->BuildSkinMenu(&menu);
    }
    // Shows the popup at (100, 100) and runs `steps` inside its modal loop.
    BOOL Track(const std::function<void(QWidget*)>& steps) {
        QTimer::singleShot(0, [steps] {
            QWidget* popup = CMenu::ActivePopup();
            ASSERT_NE(popup, nullptr);
            steps(popup);
            if (CMenu::ActivePopup()) // still open: leave it
                QTest::keyClick(CMenu::ActivePopup(), Qt::Key_Escape);
        });
        return skin->GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 100,
                                                   &owner);
    }
    // The middle of item i (positions: 0 undo, 1 separator, 2 rotate left, ...).
    static QPoint Item(int i) {
        // Items are 25 tall and separators 6, starting below the 1-pixel frame. Positions with i %
        // 3 == 1 are separators, so their middle is 3 down and an item's is 12 down.
        static const int tops[] = {1, 26, 32, 57, 82, 88, 113, 138, 144, 169, 194, 200, 225};
        return QPoint(60, tops[i] + (i % 3 == 1 ? 3 : 12));
    }
    std::unique_ptr<CStyle> style;
    std::unique_ptr<Host> host;
    MenuOwner owner;
    CMenu menu;
    std::unique_ptr<CSkinMenu> skin;
};

// Pixels of rows top..bottom - 1 that differ from the bands (as they show right of the text).
int TextPixels(const QImage& shot, int top, int bottom) {
    // Column 98 lies right of every text, so it shows the plain band colour for each row.
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 6; x < 90; ++x)
            n += shot.pixel(x, y) != shot.pixel(98, y);
    return n;
}

} // namespace

// The first submenu has 13 entries with separators (id 0) at positions 1, 4, 7 and 10. After
// BuildSkinMenu every entry is owner-drawn.
TEST_F(Menu, ResourceThirtyHoldsTheQuickEdits) {
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    const UINT ids[] = {1400, 0, 1401, 1402, 0, 1403, 1404, 0, 1405, 1406, 0, 1407, 1409};
    ASSERT_EQ(popup->GetMenuItemCount(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(popup->GetMenuItemID(i), ids[i]) << i;
        EXPECT_TRUE(popup->GetMenuState(UINT(i), MF_BYPOSITION) & MF_OWNERDRAW) << i;
    }
    EXPECT_EQ(menu.GetMenuItemID(0), kMenuNoItem); // the popup item keeps its submenu
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_POPUP);
    // Each item's data points at a SkinMenuItem whose text is the resource string of its id.
    const auto* item =
        reinterpret_cast<const SkinMenuItem*>(popup->GetMenuItemData(2, MF_BYPOSITION));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->strText, Res::LoadString(1401));
}

TEST_F(Menu, ItemsAreShadedBandsAndSeparatorsThinner) {
    QImage shot;
    QSize size;
    const BOOL done = Track([&](QWidget* popup) {
        size = popup->size();
        shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
    });
    EXPECT_TRUE(done);
    // 9 items of 25 and 4 separators of 6, plus a 1-pixel frame on each side.
    EXPECT_EQ(size, QSize(90 + kMenuCheckSpace + 2, 2 + 9 * 25 + 4 * 6));
    ASSERT_FALSE(shot.isNull());
    const int x = 98;                               // right of every text
    EXPECT_EQ(At(shot, x, 1), style->m_crMenuBack); // top band
    // Each band inward is 12 darker.
    EXPECT_EQ(At(shot, x, 2), ShadeBy(style->m_crMenuBack, -12));
    EXPECT_EQ(At(shot, x, 1 + 12), ShadeBy(style->m_crMenuBack, -132)); // innermost of 12
    EXPECT_EQ(At(shot, x, 25), style->m_crMenuBack);                    // bottom band
    EXPECT_EQ(At(shot, x, 26), style->m_crMenuSeparator);               // 3 bands
    EXPECT_EQ(At(shot, x, 27), ShadeBy(style->m_crMenuSeparator, -20));
    EXPECT_EQ(At(shot, x, 28), ShadeBy(style->m_crMenuSeparator, -40));
    // The separator's middle 2 rows share the innermost shade.
    EXPECT_EQ(At(shot, x, 29), ShadeBy(style->m_crMenuSeparator, -40));
    EXPECT_EQ(At(shot, x, 31), style->m_crMenuSeparator);
    // The frame is drawn in the text colour.
    EXPECT_EQ(At(shot, 0, 0), style->m_crMenuText); // the frame
    EXPECT_GT(TextPixels(shot, 1, 26), 20);         // the text over the bands
    EXPECT_EQ(owner.Count(WM_COMMAND), 0);
}

// Item 2 is rotate left, id 1401.
TEST_F(Menu, HoverSelectsAndReleaseSendsTheCommand) {
    QImage shot;
    Track([&](QWidget* popup) {
        Hover(popup, Item(2));
        shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Press(popup, Item(2));
        EXPECT_EQ(owner.Count(WM_COMMAND), 0); // nothing before the release
        Release(popup, Item(2));
    });
    // The hovered item's bands use the selected background, while the item above keeps the normal
    // one.
    EXPECT_EQ(At(shot, 98, 32), style->m_crMenuSelBack);
    EXPECT_EQ(At(shot, 98, 1), style->m_crMenuBack);
    EXPECT_GT(TextPixels(shot, 32, 57), 20);
    EXPECT_EQ(owner.Count(WM_COMMAND, 1401, 0), 1);
    // WM_INITMENUPOPUP arrived once, for the single popup.
    EXPECT_EQ(owner.inits, 1);
}

// The owner grays undo, id 1400, when the popup opens.
TEST_F(Menu, GrayedItemsLookGrayAndSendNothing) {
    owner.grayed = {1400};
    QImage shot;
    Track([&](QWidget* popup) {
        Hover(popup, Item(0));
        shot = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Press(popup, Item(0));
        Release(popup, Item(0));
        EXPECT_EQ(CMenu::ActivePopup(), popup); // still open
    });
    // A grayed item keeps its gray background while hovered and is shaded the same way.
    EXPECT_EQ(At(shot, 98, 1), style->m_crMenuGrayBack);
    EXPECT_EQ(At(shot, 98, 1 + 12), ShadeBy(style->m_crMenuGrayBack, -132));
    EXPECT_EQ(owner.Count(WM_COMMAND), 0);
}

// Four moves skip the separator and end on rotate left.
TEST_F(Menu, KeysSkipSeparatorsAndEnterChooses) {
    Track([&](QWidget* popup) {
        QTest::keyClick(popup, Qt::Key_Down); // undo
        QTest::keyClick(popup, Qt::Key_Down); // past the separator: rotate left
        QTest::keyClick(popup, Qt::Key_Down); // rotate right
        QTest::keyClick(popup, Qt::Key_Up);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    EXPECT_EQ(owner.Count(WM_COMMAND, 1401, 0), 1);
    EXPECT_EQ(owner.Count(WM_COMMAND), 1);
}

// Hovering selects item 3 first, so closing must also drop that selection without sending it.
TEST_F(Menu, AClickElsewhereDismisses) {
    Track([&](QWidget* popup) {
        Hover(popup, Item(3));
        Press(popup, QPoint(300, 5));
        Release(popup, QPoint(300, 5));
    });
    EXPECT_EQ(CMenu::ActivePopup(), nullptr);
    EXPECT_EQ(owner.Count(WM_COMMAND), 0);
}

// After either order, the handle is no longer mapped to any CMenu.
TEST(MenuHandles, DestroyingInEitherOrderIsSafe) {
    auto style = MakeStyle(1);
    Host host(style.get());
    for (int order = 0; order < 2; ++order) {
        auto plain = std::make_unique<CMenu>();
        ASSERT_TRUE(plain->LoadMenu(IDR_PHOTOEDIT_MENU));
        auto skin = std::make_unique<CSkinMenu>();
        skin->Attach(plain->GetSafeHmenu());
        skin->BuildSkinMenu(plain.get());
        const HMENU handle = plain->GetSafeHmenu();
        if (order == 0) {
            skin.reset();
            plain.reset();
        } else {
            plain.reset();
            skin.reset();
        }
        EXPECT_EQ(CMenu::FromHandle(handle), nullptr);
    }
}

// Made before the program's first menu, so destroyed after the menu table at exit: it must
// find its menu gone there instead of reaching into the table (the sanitizer would tell).
CMenu g_menuOutlivingTheTable;

// The menu, its submenu and a detached menu stay until exit, where the table is torn down before
// this global.
TEST(MenuHandles, AMenuOutlivingTheTableAtExitIsHarmless) {
    ASSERT_TRUE(g_menuOutlivingTheTable.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    ASSERT_TRUE(sub.AppendMenu(MF_STRING, 7, QStringLiteral("inner")));
    ASSERT_TRUE(g_menuOutlivingTheTable.AppendMenu(
        MF_POPUP, reinterpret_cast<std::uintptr_t>(sub.Detach()), QStringLiteral("outer")));
    // A lasting wrapper of the submenu lives in the table until the end.
    CMenu* inner = g_menuOutlivingTheTable.GetSubMenu(0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetMenuItemID(0), 7u);
    // A menu no object holds any more stays in the table and goes with it at exit.
    CMenu leftOver;
    ASSERT_TRUE(leftOver.CreatePopupMenu());
    // Detach hands over the handle and no object holds it afterwards.
    EXPECT_NE(leftOver.Detach(), nullptr);
}

// A menu built in code, with a popup holding a submenu, is skinned the same way as the resource
// menu.
TEST_F(Menu, SubmenusOpenOnHoverAndTheirItemsSendCommands) {
    CMenu built;
    ASSERT_TRUE(built.CreateMenu());
    CMenu popup, sub;
    popup.CreatePopupMenu();
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 1405, Res::LoadString(1405));
    sub.AppendMenu(MF_STRING, 1406, Res::LoadString(1406));
    popup.AppendMenu(MF_STRING, 1400, Res::LoadString(1400));
    popup.AppendMenu(MF_POPUP, reinterpret_cast<std::uintptr_t>(sub.Detach()), "More");
    built.AppendMenu(MF_POPUP, reinterpret_cast<std::uintptr_t>(popup.Detach()), "Top");
    CSkinMenu skinned;
    skinned.Attach(built.GetSafeHmenu());
    skinned.BuildSkinMenu(&built);
    QTimer::singleShot(0, [] {
        QWidget* first = CMenu::ActivePopup();
        ASSERT_NE(first, nullptr);
        // y 38 is the middle of the second item, "More", 25 below the first.
        Hover(first, QPoint(40, 1 + 25 + 12)); // "More"
        QWidget* child = CMenu::ActivePopup();
        ASSERT_NE(child, first);
        // The submenu opens at the popup's right edge, overlapping it by one pixel.
        EXPECT_EQ(child->x(), first->x() + first->width() - 1);
        Hover(child, QPoint(40, 1 + 25 + 12));
        Press(child, QPoint(40, 1 + 25 + 12));
        // The second submenu item is 1406, which must reach the owner.
        Release(child, QPoint(40, 1 + 25 + 12));
    });
    EXPECT_TRUE(skinned.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, 100, 100, &owner));
    EXPECT_EQ(owner.Count(WM_COMMAND, 1406, 0), 1);
    // Each opened popup sends its own WM_INITMENUPOPUP.
    EXPECT_EQ(owner.inits, 2); // the popup and its submenu
}
