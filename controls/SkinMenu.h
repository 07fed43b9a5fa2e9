#pragma once
// An owner-drawn popup menu whose items are shaded bands with text, in the current style's
// menu colours and sizes.
//
// Use: load a menu, construct a CSkinMenu, attach it to the loaded menu's handle and call
// BuildSkinMenu with that same menu; then track one of its popups:
//     CMenu menu;  menu.LoadMenu(IDR_PHOTOEDIT_MENU);
//     CSkinMenu skin;  skin.Attach(menu.GetSafeHmenu());  skin.BuildSkinMenu(&menu);
//     skin.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner);
// The owner receives the chosen item's command as WM_COMMAND (identifier, 0).
#include "controls/Menu.h"

#include <QString>
#include <memory>
#include <vector>

struct SkinMenuItem {
    QString strText; // empty: a separator
};

class CSkinMenu : public CMenu {
public:
    // Takes the item sizes of the current style.
    CSkinMenu();
    ~CSkinMenu() override;

    // Makes every item of menu (and of its submenus) owner-drawn by this object.
    void BuildSkinMenu(CMenu* menu);

    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void DrawPopupFrame(CDC* dc, const RECT& rect) override;

    int GetItemWidth() const { return m_nItemWidth; }
    int GetItemHeight() const { return m_nItemHeight; }
    int GetSeparatorHeight() const { return m_nSeparatorHeight; }

private:
    std::vector<std::unique_ptr<CSkinMenu>> m_vecSubMenus;
    std::vector<std::unique_ptr<SkinMenuItem>> m_vecItems;
    int m_nItemWidth = 90;
    int m_nItemHeight = 25;
    int m_nSeparatorHeight = 6;
};

// The bands a menu item's background is painted with: band i covers rect shrunk by i at top
// and bottom and is shaded by -i * step; height / 2 bands.
struct MenuBand {
    CRect rect;
    int shade = 0;
};
std::vector<MenuBand> MenuBands(const CRect& rect, int step);
