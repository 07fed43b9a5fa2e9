/*
 * Turns an ordinary menu tree into owner-drawn items and paints them in the current style.
 * BuildSkinMenu walks a menu's items by position. It gives each item a heap-held SkinMenuItem
 * holding its text, rewrites the item as owner-drawn with that record as item data, and attaches a
 * new CSkinMenu to each submenu handle and builds it in turn. MeasureItem and DrawItem later read
 * the record back: empty text means a separator, sized and drawn as a thin shaded band, while
 * other items get full-height bands in normal, grayed or selected colours. The records and submenu
 * objects live as long as this object, so it must outlive any tracking of its popups.
 */
#include "controls/SkinMenu.h"

#include "controls/SkinHost.h"
#include "controls/SkinShade.h"
#include "style/Style.h"

std::vector<MenuBand> MenuBands(const CRect& rect, int step) {
    std::vector<MenuBand> bands;
    CRect r = rect;
    // For a 25-pixel item with step 10, 12 bands run from 25 pixels high at shade 0 down to 3
    // pixels high at shade -110, each later band painting over the centre of the one before.
    for (int i = 0; i < rect.Height() / 2; ++i) {
        bands.push_back({r, -i * step});
        r.DeflateRect(0, 1);
    }
    return bands;
}

// Without a style the defaults stay: items 90 by 25 pixels, separators 6 high.
CSkinMenu::CSkinMenu() {
    if (const CStyle* style = SkinStyle()) {
        m_nItemWidth = style->m_nMenuWidth;
        m_nItemHeight = style->m_nMenuItemHeight;
        m_nSeparatorHeight = style->m_nMenuSeparatorHeight;
    }
}

CSkinMenu::~CSkinMenu() {
    // Submenu objects give up their handles first, so the submenus go with this menu's
    // DestroyMenu. The item records are cleared last because the menu's items point at them.
    for (auto& sub : m_vecSubMenus)
        sub->Detach();
    m_vecSubMenus.clear();
    DestroyMenu();
    m_vecItems.clear();
}

void CSkinMenu::BuildSkinMenu(CMenu* menu) {
    if (!menu)
        return;
    const int count = menu->GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos) {
        QString text;
        menu->GetMenuString(UINT(pos), text, MF_BYPOSITION);
        auto item = std::make_unique<SkinMenuItem>();
        item->strText = text;
        // The pointer is taken before the move; moving the unique_ptr keeps the record at the same
        // address.
        const void* data = item.get();
        m_vecItems.push_back(std::move(item));
        const UINT state = menu->GetMenuState(UINT(pos), MF_BYPOSITION);
        // A separator stays one: owner-drawn, but never chosen.
        const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR);
        CMenu* sub = menu->GetSubMenu(pos);
        if (!sub) {
            // The item keeps its command ID; only its type and kept flags change.
            menu->ModifyMenu(UINT(pos), MF_BYPOSITION | MF_OWNERDRAW | keep,
                             menu->GetMenuItemID(pos), data);
            continue;
        }
        const HMENU subHandle = sub->GetSafeHmenu();
        // For a popup, the ID argument carries the submenu handle.
        menu->ModifyMenu(UINT(pos), MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP | keep,
                         reinterpret_cast<std::uintptr_t>(subHandle), data);
        auto skin = std::make_unique<CSkinMenu>();
        // Its own CSkinMenu receives the owner-draw calls for the submenu's items and holds their
        // records.
        skin->Attach(subHandle);
        CMenu* built = CMenu::FromHandle(subHandle);
        skin->BuildSkinMenu(built);
        m_vecSubMenus.push_back(std::move(skin));
    }
}

void CSkinMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    if (!measure)
        return;
    // Every item shares one width. A missing record or empty text gets the separator height.
    const auto* item = reinterpret_cast<const SkinMenuItem*>(measure->itemData);
    measure->itemWidth = UINT(m_nItemWidth);
    measure->itemHeight =
        UINT(item && !item->strText.isEmpty() ? m_nItemHeight : m_nSeparatorHeight);
}

void CSkinMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
    const CStyle* style = SkinStyle();
    if (!draw || !draw->pDC || !style)
        return;
    CDC* dc = draw->pDC;
    const auto* item = reinterpret_cast<const SkinMenuItem*>(draw->itemData);
    const CRect r(draw->rcItem);
    // A separator paints only a band of separator height at the top of its rectangle.
    if (!item || item->strText.isEmpty()) {
        const CRect band(r.left, r.top, r.right, r.top + m_nSeparatorHeight);
        for (const MenuBand& b : MenuBands(band, style->m_nMenuSeparatorShadeStep))
            dc->FillSolidRect(&b.rect, ShadeBy(style->m_crMenuSeparator, b.shade));
        return;
    }
    COLORREF back = style->m_crMenuBack, text = style->m_crMenuText;
    // Grayed wins over selected. Selection colours apply only on a full draw or a selection change
    // while the item is selected.
    if (draw->itemState & ODS_GRAYED) {
        back = style->m_crMenuGrayBack;
        text = style->m_crMenuGrayText;
    } else if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) &&
               (draw->itemState & ODS_SELECTED)) {
        back = style->m_crMenuSelBack;
        text = style->m_crMenuSelText;
    }
    for (const MenuBand& b : MenuBands(r, style->m_nMenuShadeStep))
        dc->FillSolidRect(&b.rect, ShadeBy(back, b.shade));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    // The text is inset 5 pixels, centred vertically on one line, with no prefix handling and an
    // ellipsis when too long.
    RECT textRect{r.left + 5, r.top, r.right, r.bottom};
    dc->DrawText(item->strText, &textRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CSkinMenu::DrawPopupFrame(CDC* dc, const RECT& rect) {
    const CStyle* style = SkinStyle();
    // Without a context or a style, drawing falls back to the base class.
    if (!dc || !style) {
        CMenu::DrawPopupFrame(dc, rect);
        return;
    }
    CPen pen(PS_SOLID, 1, style->m_crMenuText);
    CPen* old = dc->SelectObject(&pen);
    // The hollow brush leaves the inside unfilled, so only the one-pixel outline in the menu text
    // colour is drawn.
    CGdiObject* brush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(&rect);
    dc->SelectObject(brush);
    dc->SelectObject(old);
}
