/*
 * Implements CMenu over a process-wide table of menu records keyed by generated handles, and shows
 * popup menus as Qt widgets. A CMenu attaches to a handle. FromHandle returns that attached
 * wrapper, or else a lasting wrapper owned by the record. TrackPopupMenu builds a MenuTracker,
 * which opens a root MenuPopup and child popups for submenus, then runs a nested QEventLoop until
 * End. Afterwards it returns the chosen command or sends it as WM_COMMAND. Each popup paints from
 * a back buffer filled by Layout and DrawOne, which call the wrapper's MeasureItem, DrawItem and
 * DrawPopupFrame. g_tracker allows only one tracking at a time.
 */
#include "controls/Menu.h"

#include "controls/BackBuffer.h"
#include "controls/MenuResources.h"
#include "res/Resources.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <map>
#include <memory>
#include <vector>

namespace {

// One item. A submenu item keeps its handle in sub and leaves id at 0, and data is set only
// through the owner-draw ModifyMenu. The stored flags never contain MF_POPUP or MF_BYPOSITION.
struct MenuItemRec {
    UINT id = 0;
    UINT flags = 0;
    QString text;
    std::uintptr_t data = 0;
    HMENU sub = nullptr;
};

// attached is the CMenu that last attached the handle and is not owned here. lasting is the
// wrapper FromHandle creates when none is attached; it is destroyed together with this record.
struct MenuData {
    std::vector<MenuItemRec> items;
    CMenu* attached = nullptr;
    std::unique_ptr<CMenu> lasting;
};

// Every live menu by handle. It lasts until the process ends; CMenu objects that outlive it
// (statics destroyed later) then find their menus gone, as after DestroyMenu.
class MenuTable {
public:
    ~MenuTable() {
        // Once set, Get returns null, so any CMenu destroyed later sees every handle as gone.
        s_closed = true;
        // Emptied first, so that a lasting wrapper's destruction finds its menu gone.
        auto menus = std::move(m_menus);
        // A moved-from map is only valid but unspecified, so it is cleared explicitly. The moved
        // records are destroyed when this destructor returns.
        m_menus.clear();
    }

    // Null once the table is gone.
    static MenuTable* Get() {
        // Built on first use and destroyed at exit like any function-local static.
        static MenuTable table;
        return s_closed ? nullptr : &table;
    }

    MenuData* Find(HMENU menu) {
        const auto it = m_menus.find(menu);
        return it == m_menus.end() ? nullptr : it->second.get();
    }

    HMENU Add() {
        // The handle is a counter value cast to HMENU and is only ever used as a map key. Because
        // the counter only grows, a destroyed handle can never name a later menu.
        HMENU handle = reinterpret_cast<HMENU>(m_next);
        m_next += 0x10;
        m_menus[handle] = std::make_unique<MenuData>();
        return handle;
    }

    // Taken out first: a lasting wrapper's destruction must find the menu gone.
    std::unique_ptr<MenuData> Take(HMENU menu) {
        const auto it = m_menus.find(menu);
        if (it == m_menus.end())
            return nullptr;
        std::unique_ptr<MenuData> owned = std::move(it->second);
        m_menus.erase(it);
        return owned;
    }

private:
    static inline bool s_closed = false;
    std::map<HMENU, std::unique_ptr<MenuData>> m_menus;
    std::uintptr_t m_next = 0x1000; // handles stay unique for the whole run
};

MenuData* Data(HMENU menu) {
    MenuTable* table = MenuTable::Get();
    return table && menu ? table->Find(menu) : nullptr;
}

HMENU NewMenu() {
    MenuTable* table = MenuTable::Get();
    return table ? table->Add() : nullptr;
}

void DestroyHandle(HMENU menu) {
    MenuData* data = Data(menu);
    if (!data)
        return;
    // Submenu handles are collected before the record is taken, because the record and its items
    // are destroyed at reset. Each submenu is then destroyed the same way. A handle that is
    // already gone returns at once.
    std::vector<HMENU> subs;
    for (const MenuItemRec& item : data->items)
        if (item.sub)
            subs.push_back(item.sub);
    MenuTable::Get()->Take(menu).reset();
    for (HMENU sub : subs)
        DestroyHandle(sub);
}

// The item an (item, flags) pair names; by command it searches submenus too.
MenuItemRec* FindItem(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr,
                      int* position = nullptr) {
    MenuData* data = Data(menu);
    if (!data)
        return nullptr;
    // By position, only this menu's own items are searched, and separators and submenu items can
    // be returned.
    if (flags & MF_BYPOSITION) {
        if (item >= data->items.size())
            return nullptr;
        if (holder)
            *holder = menu;
        if (position)
            *position = int(item);
        return &data->items[item];
    }
    // By command, this menu's direct commands are searched first, skipping submenu items and
    // separators, then each submenu depth first in order. So a direct item wins over an equal id
    // deeper down.
    for (std::size_t i = 0; i < data->items.size(); ++i) {
        MenuItemRec& rec = data->items[i];
        if (!rec.sub && !(rec.flags & MF_SEPARATOR) && rec.id == item) {
            if (holder)
                *holder = menu;
            if (position)
                *position = int(i);
            return &rec;
        }
    }
    for (MenuItemRec& rec : data->items)
        if (rec.sub)
            if (MenuItemRec* found = FindItem(rec.sub, item, flags, holder, position))
                return found;
    return nullptr;
}

UINT StateOf(const MenuItemRec& rec) {
    // Adds back the MF_POPUP bit that storage strips, so callers see which items open submenus.
    return rec.flags | (rec.sub ? MF_POPUP : 0);
}

bool IsSeparator(const MenuItemRec& rec) {
    return (rec.flags & MF_SEPARATOR) != 0;
}

// Only enabled command items can end tracking with their id.
bool IsChoosable(const MenuItemRec& rec) {
    return !IsSeparator(rec) && !rec.sub && !(rec.flags & (MF_GRAYED | MF_DISABLED));
}

constexpr COLORREF kPlainBack = RGB(240, 240, 240);
constexpr COLORREF kPlainText = RGB(0, 0, 0);
constexpr COLORREF kPlainGray = RGB(128, 128, 128);
constexpr COLORREF kPlainSelBack = RGB(0, 120, 215);
constexpr COLORREF kPlainSelText = RGB(255, 255, 255);

CFont* MenuFont() {
    return static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
}

class MenuTracker;

class MenuPopup : public QWidget {
public:
    // The first popup is no child of the owner's widget, so that the owner's key handling
    // (PreTranslateMessage) never sees the menu's keys; it only stacks above the owner.
    MenuPopup(MenuTracker* tracker, HMENU menu, MenuPopup* parentPopup, QWidget* owner)
        : QWidget(parentPopup, Qt::Popup | Qt::FramelessWindowHint), m_tracker(tracker),
          m_menu(menu), m_parentPopup(parentPopup) {
        // The native window is created before show so the owner's window can be set as its
        // transient parent.
        if (!parentPopup && owner && owner->windowHandle()) {
            create();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
        // paintEvent covers the whole widget from the buffer. Mouse tracking sends moves without a
        // pressed button, for hover selection, and strong focus brings key presses to
        // keyPressEvent.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        Layout();
    }

    HMENU Menu() const { return m_menu; }
    MenuPopup* ParentPopup() const { return m_parentPopup; }
    MenuPopup* Child() const { return m_child; }
    void SetChild(MenuPopup* child) { m_child = child; }
    int Selected() const { return m_selected; }
    int OpenedFrom() const { return m_openedFrom; }
    void SetOpenedFrom(int item) { m_openedFrom = item; }
    const CRect& ItemRect(int i) const { return m_rects[std::size_t(i)]; }
    int ItemCount() const { return int(m_rects.size()); }

    const MenuItemRec* Item(int i) const {
        MenuData* data = Data(m_menu);
        if (!data || i < 0 || i >= int(data->items.size()))
            return nullptr;
        return &data->items[std::size_t(i)];
    }

    int ItemAt(const QPoint& global) const {
        const QPoint local = mapFromGlobal(global);
        for (int i = 0; i < ItemCount(); ++i)
            if (m_rects[std::size_t(i)].PtInRect(CPoint(local)))
                return i;
        return -1;
    }

    void Select(int index) {
        // Separators cannot be selected; selecting one clears the selection. Only the old and new
        // rows are redrawn into the buffer before update repaints the widget.
        const MenuItemRec* rec = Item(index);
        if (rec && IsSeparator(*rec))
            index = -1;
        if (index == m_selected)
            return;
        const int before = m_selected;
        m_selected = index;
        DrawOne(before, ODA_SELECT);
        DrawOne(index, ODA_SELECT);
        update();
    }

    // The next item that is not a separator, from `from` in direction step, wrapping.
    int Next(int from, int step) const {
        // from -1 starts at the first item for step +1, or the last for step -1. With 4 items,
        // from 3 and step +1 wraps to 0. If every item is a separator, n tries fail and -1 comes
        // back.
        const int n = ItemCount();
        if (n == 0)
            return -1;
        int i = from;
        for (int k = 0; k < n; ++k) {
            i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
            if (const MenuItemRec* rec = Item(i); rec && !IsSeparator(*rec))
                return i;
        }
        return -1;
    }

    void Layout() {
        MenuData* data = Data(m_menu);
        CMenu* wrapper = CMenu::FromHandle(m_menu);
        // A 1 x 1 probe DC with the menu font measures text before the real buffer exists.
        BackBuffer probe(1, 1);
        probe.dc.SelectObject(MenuFont());
        std::vector<CSize> sizes;
        int width = 0;
        if (data) {
            for (const MenuItemRec& rec : data->items) {
                CSize s;
                if (rec.flags & MF_OWNERDRAW) {
                    MEASUREITEMSTRUCT m;
                    m.CtlType = ODT_MENU;
                    m.itemID = rec.id;
                    m.itemData = rec.data;
                    if (wrapper)
                        wrapper->MeasureItem(&m);
                    // Owner-drawn rows get the owner's size plus kMenuCheckSpace, separators are 8
                    // px high, and text rows get their text extent plus 40 wide and 8 high.
                    s = CSize(int(m.itemWidth) + kMenuCheckSpace, int(m.itemHeight));
                } else if (IsSeparator(rec)) {
                    s = CSize(0, 8);
                } else {
                    const CSize text = probe.dc.GetTextExtent(rec.text);
                    s = CSize(text.cx + 40, text.cy + 8);
                }
                width = std::max(width, s.cx);
                sizes.push_back(s);
            }
        }
        // Every row takes the widest row's width, at least 20. Rows stack from y 1 inside a
        // one-pixel border: heights 24, 8 and 24 give rows at 1, 25 and 33, and a widget 58 px
        // high.
        width = std::max(width, 20);
        m_rects.clear();
        int y = 1;
        for (const CSize& s : sizes) {
            m_rects.push_back(CRect(1, y, 1 + width, y + s.cy));
            y += s.cy;
        }
        resize(width + 2, y + 1);
        // The buffer is rebuilt at the new size. The frame is drawn before the items, which are
        // inset by one pixel so the frame stays visible.
        m_buffer = std::make_unique<BackBuffer>(width + 2, y + 1);
        m_buffer->dc.SelectObject(MenuFont());
        m_buffer->dc.FillSolidRect(0, 0, width + 2, y + 1, kPlainBack);
        if (wrapper) {
            const RECT frame{0, 0, width + 2, y + 1};
            wrapper->DrawPopupFrame(&m_buffer->dc, frame);
        }
        for (int i = 0; i < ItemCount(); ++i)
            DrawOne(i, ODA_DRAWENTIRE);
    }

    // Draws only into the buffer; callers must call update for the change to appear on screen.
    void DrawOne(int i, UINT action) {
        const MenuItemRec* rec = Item(i);
        if (!rec || !m_buffer)
            return;
        CDC& dc = m_buffer->dc;
        const CRect r = m_rects[std::size_t(i)];
        const bool selected = i == m_selected;
        if (rec->flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT d;
            d.CtlType = ODT_MENU;
            d.itemID = rec->id;
            d.itemAction = action;
            d.itemState = (selected ? ODS_SELECTED : 0) |
                          (rec->flags & MF_GRAYED ? ODS_GRAYED : 0) |
                          (rec->flags & MF_DISABLED ? ODS_DISABLED : 0) |
                          (rec->flags & MF_CHECKED ? ODS_CHECKED : 0);
            d.hwndItem = reinterpret_cast<void*>(m_menu);
            d.pDC = &dc;
            d.rcItem = r;
            d.itemData = rec->data;
            if (CMenu* wrapper = CMenu::FromHandle(m_menu)) {
                // The background mode is restored after the owner's DrawItem so later plain rows
                // start from the same DC state.
                const int saved = dc.GetBkMode();
                wrapper->DrawItem(&d);
                dc.SetBkMode(saved);
            }
            return;
        }
        if (IsSeparator(*rec)) {
            dc.FillSolidRect(&r, kPlainBack);
            dc.FillSolidRect(r.left + 2, r.top + r.Height() / 2, r.Width() - 4, 1, kPlainGray);
            return;
        }
        // A disabled row keeps the selection background but always gets gray text.
        const bool gray = rec->flags & (MF_GRAYED | MF_DISABLED);
        dc.FillSolidRect(&r, selected ? kPlainSelBack : kPlainBack);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(gray ? kPlainGray : selected ? kPlainSelText : kPlainText);
        // Text starts 20 px in. The check mark takes the 4..18 px column, and a submenu arrow
        // takes the last 14 px.
        RECT text{r.left + 20, r.top, r.right - 4, r.bottom};
        dc.DrawText(rec->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (rec->flags & MF_CHECKED) {
            RECT mark{r.left + 4, r.top, r.left + 18, r.bottom};
            dc.DrawText(QStringLiteral("\u2713"), &mark, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        if (rec->sub) {
            RECT arrow{r.right - 14, r.top, r.right - 2, r.bottom};
            dc.DrawText(QStringLiteral("\u25B8"), &arrow, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }

    // Puts the popup at a screen point as the flags align it, kept on the screen.
    void PlaceAt(QPoint p, UINT flags) {
        const QSize s = size();
        // The alignment flags shift the point to the popup's right edge, centre or bottom.
        if (flags & TPM_RIGHTALIGN)
            p.rx() -= s.width();
        else if (flags & TPM_CENTERALIGN)
            p.rx() -= s.width() / 2;
        if (flags & TPM_BOTTOMALIGN)
            p.ry() -= s.height();
        else if (flags & TPM_VCENTERALIGN)
            p.ry() -= s.height() / 2;
        const QScreen* screen = QGuiApplication::screenAt(p);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            // If the popup sticks out to the right or bottom, it flips to end at the point. For
            // example, x 1900 with width 200 and area right 1919 moves to 1700. The +1 is there
            // because QRect's right and bottom are inclusive. Finally the popup is kept off the
            // left and top edges.
            if (p.x() + s.width() > area.right() + 1)
                p.setX(std::max(area.left(), p.x() - s.width()));
            if (p.y() + s.height() > area.bottom() + 1)
                p.setY(std::max(area.top(), p.y() - s.height()));
            p.setX(std::max(p.x(), area.left()));
            p.setY(std::max(p.y(), area.top()));
        }
        move(p);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_buffer)
            p.drawImage(0, 0, m_buffer->bitmap.Image());
    }
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    MenuTracker* m_tracker;
    HMENU m_menu;
    // QPointer fields read null once a popup deleted through deleteLater is gone.
    QPointer<MenuPopup> m_parentPopup;
    QPointer<MenuPopup> m_child;
    std::vector<CRect> m_rects;
    std::unique_ptr<BackBuffer> m_buffer;
    int m_selected = -1;
    int m_openedFrom = -1;
};

class MenuTracker {
public:
    MenuTracker(CWnd* owner, QWidget* ownerWidget) : m_owner(owner), m_ownerWidget(ownerWidget) {}

    // WM_INITMENUPOPUP goes out before the popup measures its items, so the owner can change them
    // first. If tracking already ended during that message or during show, the loop is skipped;
    // otherwise exec blocks until End quits it.
    void Run(HMENU menu, QPoint at, UINT flags) {
        InitPopup(menu, 0);
        m_root = std::make_unique<MenuPopup>(this, menu, nullptr, m_ownerWidget);
        m_root->PlaceAt(at, flags);
        m_root->show();
        m_root->setFocus(Qt::PopupFocusReason);
        if (!m_done)
            m_loop.exec();
        m_root.reset(); // its open submenus are its children and go with it
    }

    UINT Chosen() const { return m_chosen; }
    bool Done() const { return m_done; }

    // Follows visible children down to the deepest open popup. Keys act on that popup.
    MenuPopup* Innermost() const {
        MenuPopup* p = m_root.get();
        while (p && p->Child() && p->Child()->isVisible())
            p = p->Child();
        return p;
    }

    MenuPopup* PopupAt(const QPoint& global) const {
        // Starts from the innermost popup, so a child overlapping its parent wins the hit test.
        for (MenuPopup* p = Innermost(); p; p = p->ParentPopup())
            if (p->isVisible() && p->frameGeometry().contains(global))
                return p;
        return nullptr;
    }

    void CloseBelow(MenuPopup* popup) {
        if (!popup)
            return;
        // Closes the deepest popups first. deleteLater is used because this can run inside the
        // child's own event handler.
        if (MenuPopup* child = popup->Child()) {
            CloseBelow(child);
            popup->SetChild(nullptr);
            child->SetOpenedFrom(-1);
            child->hide();
            child->deleteLater();
        }
    }

    void OpenChild(MenuPopup* popup, int item) {
        const MenuItemRec* rec = popup->Item(item);
        // Disabled submenu items do not open, and the submenu already open for this item is left
        // alone.
        if (!rec || !rec->sub || (rec->flags & (MF_GRAYED | MF_DISABLED)))
            return;
        if (popup->Child() && popup->Child()->OpenedFrom() == item)
            return;
        CloseBelow(popup);
        // The submenu's position in its parent goes to the owner. If that message ended tracking
        // or destroyed the submenu, nothing opens.
        InitPopup(rec->sub, item);
        if (m_done || !Data(rec->sub))
            return;
        auto* child = new MenuPopup(this, rec->sub, popup, nullptr);
        child->SetOpenedFrom(item);
        popup->SetChild(child);
        const CRect& r = popup->ItemRect(item);
        // The child opens at the item's top-right corner, one pixel higher. PlaceAt may then push
        // it left, in which case it is moved to end at the item's left edge.
        const QPoint at = popup->mapToGlobal(QPoint(r.right, r.top - 1));
        child->PlaceAt(at, TPM_LEFTALIGN);
        if (child->x() < at.x()) // no room on the right: open to the left
            child->move(popup->mapToGlobal(QPoint(r.left, r.top - 1)).x() - child->width(),
                        child->y());
        child->show();
    }

    void Move(const QPoint& g) {
        MenuPopup* popup = PopupAt(g);
        if (!popup)
            return;
        const int item = popup->ItemAt(g);
        if (item < 0)
            return;
        // Hovering counts as interaction, so a later release can choose an item.
        m_moved = true;
        if (popup->Child() && popup->Child()->OpenedFrom() != item)
            CloseBelow(popup);
        popup->Select(item);
        OpenChild(popup, item);
    }

    void Press(const QPoint& g) {
        MenuPopup* popup = PopupAt(g);
        if (!popup) {
            // A press outside every popup ends tracking with 0.
            End(0);
            return;
        }
        m_pressed = true;
        const int item = popup->ItemAt(g);
        if (popup->Child() && popup->Child()->OpenedFrom() != item)
            CloseBelow(popup);
        if (item >= 0) {
            popup->Select(item);
            OpenChild(popup, item);
        }
    }

    void Release(const QPoint& g) {
        MenuPopup* popup = PopupAt(g);
        // A release is ignored until a press or a hover over an item has happened during this
        // tracking. A release off any item finds no record and chooses nothing.
        if (!popup || !(m_pressed || m_moved))
            return;
        const MenuItemRec* rec = popup->Item(popup->ItemAt(g));
        if (rec && IsChoosable(*rec))
            End(rec->id);
    }

    void Key(QKeyEvent* e) {
        MenuPopup* p = Innermost();
        if (!p)
            return;
        switch (e->key()) {
        case Qt::Key_Up:
            p->Select(p->Next(p->Selected(), -1));
            break;
        case Qt::Key_Down:
            p->Select(p->Next(p->Selected(), +1));
            break;
        case Qt::Key_Home:
            p->Select(p->Next(-1, +1));
            break;
        case Qt::Key_End:
            p->Select(p->Next(-1, -1));
            break;
        case Qt::Key_Right:
            OpenSelected(p);
            break;
        case Qt::Key_Left:
            // Left closes only the innermost submenu; at the root it does nothing.
            if (MenuPopup* parent = p->ParentPopup())
                CloseBelow(parent);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            const MenuItemRec* rec = p->Item(p->Selected());
            // Return, Enter and Space open a submenu item, choose an enabled command, and do
            // nothing on a disabled item.
            if (rec && rec->sub)
                OpenSelected(p);
            else if (rec && IsChoosable(*rec))
                End(rec->id);
            break;
        }
        case Qt::Key_Escape:
            // Escape closes one submenu level, and ends tracking with 0 only at the root.
            if (MenuPopup* parent = p->ParentPopup())
                CloseBelow(parent);
            else
                End(0);
            break;
        default:
            break;
        }
    }

    void PopupClosed(MenuPopup* popup) {
        // A close of the root popup, for example Qt closing a popup after a click elsewhere, ends
        // tracking with whatever is already chosen.
        if (popup == m_root.get())
            End(m_chosen);
    }

    void End(UINT chosen) {
        // Only the first End counts. It hides every popup and quits the loop, and Run checks
        // m_done for the case where End ran before exec.
        if (m_done)
            return;
        m_done = true;
        m_chosen = chosen;
        if (m_root) {
            CloseBelow(m_root.get());
            m_root->hide();
        }
        m_loop.quit();
    }

private:
    void OpenSelected(MenuPopup* p) {
        const int sel = p->Selected();
        const MenuItemRec* rec = p->Item(sel);
        if (!rec || !rec->sub)
            return;
        OpenChild(p, sel);
        // After a key opens a submenu, its first non-separator item is selected so further keys
        // work there.
        if (MenuPopup* child = p->Child())
            child->Select(child->Next(-1, +1));
    }

    void InitPopup(HMENU menu, int position) {
        // The owner is looked up again from its id each time, and nothing is sent when that lookup
        // gives null.
        CWnd* owner = CWnd::FromLParam(m_ownerId);
        if (owner)
            owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                               MAKELPARAM(position, 0));
    }

    CWnd* m_owner;
    // This initializer reads m_owner, which is declared just above it and so is already set.
    LPARAM m_ownerId = m_owner ? m_owner->AsLParam() : 0;
    QWidget* m_ownerWidget;
    std::unique_ptr<MenuPopup> m_root;
    QEventLoop m_loop;
    UINT m_chosen = 0;
    bool m_done = false;
    bool m_pressed = false;
    bool m_moved = false;
};

// Set only while TrackPopupMenu runs. It blocks a second tracking and lets ActivePopup find the
// open popup.
MenuTracker* g_tracker = nullptr;

void MenuPopup::mouseMoveEvent(QMouseEvent* e) {
    // Each popup forwards its events to the tracker in global coordinates, because hit tests span
    // every open popup.
    m_tracker->Move(e->globalPosition().toPoint());
}
void MenuPopup::mousePressEvent(QMouseEvent* e) {
    e->accept();
    m_tracker->Press(e->globalPosition().toPoint());
}
void MenuPopup::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    m_tracker->Release(e->globalPosition().toPoint());
}
void MenuPopup::keyPressEvent(QKeyEvent* e) {
    e->accept();
    m_tracker->Key(e);
}
void MenuPopup::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    m_tracker->PopupClosed(this);
}

} // namespace

// ---- CMenu ----

CMenu::~CMenu() {
    // A lasting wrapper is owned by its menu's record and never destroys the menu.
    if (m_lasting)
        return;
    // The attachment is cleared before destroying, so FromHandle never returns this object
    // afterwards. A CMenu destroys its menu and submenus when it goes away unless Detach ran
    // first.
    if (MenuData* data = Data(m_hMenu); data && data->attached == this)
        data->attached = nullptr;
    DestroyMenu();
}

BOOL CMenu::CreateMenu() {
    // Fails when this wrapper already holds a live menu.
    if (Data(m_hMenu))
        return FALSE;
    return Attach(NewMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return CreateMenu();
}

namespace {

void AppendTemplateItems(CMenu& menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        switch (item.kind) {
        case MenuItemTemplate::Separator:
            menu.AppendMenu(MF_SEPARATOR);
            break;
        case MenuItemTemplate::Command:
            menu.AppendMenu(MF_STRING, item.id, item.text);
            break;
        case MenuItemTemplate::Popup: {
            // The local popup is detached before it goes out of scope. The parent item now holds
            // the handle and destroys it with the parent.
            CMenu popup;
            popup.CreatePopupMenu();
            AppendTemplateItems(popup, item.items);
            menu.AppendMenu(MF_POPUP, reinterpret_cast<std::uintptr_t>(popup.Detach()), item.text);
            break;
        }
        }
    }
}

} // namespace

BOOL CMenu::LoadMenu(UINT resourceId) {
    MenuTemplate menu;
    // The template is loaded before the menu is created. A wrapper that already holds a live menu
    // fails here and keeps that menu unchanged.
    if (!LoadResourceMenuTemplate(resourceId, &menu) || !CreateMenu())
        return FALSE;
    AppendTemplateItems(*this, menu.items);
    return TRUE;
}

BOOL CMenu::DestroyMenu() {
    // A lasting wrapper cannot destroy its menu; only the handle's owner can.
    if (m_lasting)
        return FALSE;
    const bool live = Data(m_hMenu) != nullptr;
    DestroyHandle(m_hMenu);
    m_hMenu = nullptr;
    // TRUE only when the handle was live. Either way the wrapper no longer holds a handle.
    return live ? TRUE : FALSE;
}

BOOL CMenu::Attach(HMENU menu) {
    MenuData* data = Data(menu);
    // Fails for an unknown handle or a lasting wrapper. The previously held menu is released but
    // not destroyed, and when two wrappers attach one handle, FromHandle returns the later one.
    if (!data || m_lasting)
        return FALSE;
    if (MenuData* before = Data(m_hMenu); before && before->attached == this)
        before->attached = nullptr;
    m_hMenu = menu;
    data->attached = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    // The handle comes back even when it is no longer live, and the menu is not destroyed.
    HMENU menu = m_hMenu;
    if (MenuData* data = Data(menu); data && data->attached == this)
        data->attached = nullptr;
    m_hMenu = nullptr;
    return menu;
}

HMENU CMenu::GetSafeHmenu() const {
    return Data(m_hMenu) ? m_hMenu : nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    MenuData* data = Data(menu);
    if (!data)
        return nullptr;
    // An attached wrapper is preferred. Otherwise one lasting wrapper is created per menu, and it
    // stays valid until that menu is destroyed.
    if (data->attached)
        return data->attached;
    if (!data->lasting) {
        data->lasting = std::make_unique<CMenu>();
        data->lasting->m_hMenu = menu;
        data->lasting->m_lasting = TRUE;
    }
    return data->lasting.get();
}

int CMenu::GetMenuItemCount() const {
    MenuData* data = Data(m_hMenu);
    return data ? int(data->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    const MenuItemRec* rec = FindItem(m_hMenu, UINT(position), MF_BYPOSITION);
    // Submenu items and missing positions give kMenuNoItem, and separators give 0.
    if (!rec || rec->sub || position < 0)
        return kMenuNoItem;
    return IsSeparator(*rec) ? 0 : rec->id;
}

int CMenu::GetMenuString(UINT item, QString& text, UINT flags) const {
    const MenuItemRec* rec = FindItem(m_hMenu, item, flags);
    // Owner-drawn items have no text. The length is counted in QChar units.
    text = rec && !(rec->flags & MF_OWNERDRAW) ? rec->text : QString();
    return int(text.size());
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (position < 0)
        return nullptr;
    const MenuItemRec* rec = FindItem(m_hMenu, UINT(position), MF_BYPOSITION);
    return rec && rec->sub ? FromHandle(rec->sub) : nullptr;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const MenuItemRec* rec = FindItem(m_hMenu, item, flags);
    return rec ? StateOf(*rec) : kMenuNoItem;
}

std::uintptr_t CMenu::GetMenuItemData(UINT item, UINT flags) const {
    const MenuItemRec* rec = FindItem(m_hMenu, item, flags);
    return rec ? rec->data : 0;
}

BOOL CMenu::AppendMenu(UINT flags, std::uintptr_t idOrSubmenu, const QString& text) {
    MenuData* data = Data(m_hMenu);
    if (!data)
        return FALSE;
    MenuItemRec rec;
    // With MF_POPUP, idOrSubmenu is a submenu handle, and this menu destroys that submenu when it
    // is destroyed. Owner-drawn items store no text, and their data stays 0 until ModifyMenu sets
    // it.
    rec.flags = flags & ~(MF_POPUP | MF_BYPOSITION);
    if (flags & MF_POPUP)
        rec.sub = reinterpret_cast<HMENU>(idOrSubmenu);
    else
        rec.id = UINT(idOrSubmenu);
    if (!(flags & MF_OWNERDRAW))
        rec.text = text;
    data->items.push_back(rec);
    return TRUE;
}

namespace {
BOOL Modify(HMENU menu, UINT item, UINT flags, std::uintptr_t idOrSubmenu, const QString* text,
            std::uintptr_t ownerData) {
    MenuItemRec* rec = FindItem(menu, item, flags);
    if (!rec)
        return FALSE;
    const HMENU oldSub = rec->sub;
    // Every flag is replaced rather than merged, so the caller must pass the full set of flags
    // again.
    rec->flags = flags & ~(MF_POPUP | MF_BYPOSITION);
    rec->sub = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(idOrSubmenu) : nullptr;
    rec->id = (flags & MF_POPUP) ? 0 : UINT(idOrSubmenu);
    if (flags & MF_OWNERDRAW) {
        rec->data = ownerData;
    } else {
        rec->data = 0;
        rec->text = text ? *text : QString();
    }
    // A submenu the item no longer holds goes with it.
    if (oldSub && oldSub != rec->sub)
        DestroyHandle(oldSub);
    return TRUE;
}
} // namespace

BOOL CMenu::ModifyMenu(UINT item, UINT flags, std::uintptr_t idOrSubmenu, const QString& text) {
    return Modify(m_hMenu, item, flags, idOrSubmenu, &text, 0);
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, std::uintptr_t idOrSubmenu,
                       const void* ownerDrawData) {
    return Modify(m_hMenu, item, flags, idOrSubmenu, nullptr,
                  reinterpret_cast<std::uintptr_t>(ownerDrawData));
}

BOOL CMenu::RemoveMenu(UINT item, UINT flags) {
    HMENU holder = nullptr;
    int position = -1;
    if (!FindItem(m_hMenu, item, flags, &holder, &position))
        return FALSE;
    // The item is erased from whichever menu holds it, even a submenu found by command. A submenu
    // it held stays alive for the caller.
    MenuData* data = Data(holder);
    data->items.erase(data->items.begin() + position);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) {
    HMENU holder = nullptr;
    int position = -1;
    MenuItemRec* rec = FindItem(m_hMenu, item, flags, &holder, &position);
    if (!rec)
        return FALSE;
    const HMENU sub = rec->sub;
    MenuData* data = Data(holder);
    data->items.erase(data->items.begin() + position);
    // Unlike RemoveMenu, the item's submenu is destroyed too. A null sub finds no record, so
    // nothing more happens.
    DestroyHandle(sub);
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    // enable carries both the lookup mode (MF_BYPOSITION) and the new gray and disabled bits. The
    // result is the previous gray and disabled bits.
    MenuItemRec* rec = FindItem(m_hMenu, item, enable);
    if (!rec)
        return kMenuNoItem;
    const UINT before = rec->flags & (MF_GRAYED | MF_DISABLED);
    rec->flags = (rec->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return before;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    MenuItemRec* rec = FindItem(m_hMenu, item, check);
    if (!rec)
        return kMenuNoItem;
    const UINT before = rec->flags & MF_CHECKED;
    // The result is the previous check bit only.
    rec->flags = (rec->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return before;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
    // Fails when there is no live menu, no application object, or tracking is already running.
    if (!Data(m_hMenu) || !qApp || g_tracker)
        return FALSE;
    QWidget* ownerWidget = owner ? owner->GetSafeHwnd() : nullptr;
    if (ownerWidget)
        ownerWidget = ownerWidget->window();
    // The owner's id is taken now and looked up again after the loop, so no message goes to an
    // owner object that is gone by then.
    const LPARAM ownerId = owner ? owner->AsLParam() : 0;
    UINT chosen = 0;
    {
        // The tracker lives only inside this block, so its popups are gone before any command is
        // sent.
        MenuTracker tracker(owner, ownerWidget);
        g_tracker = &tracker;
        tracker.Run(m_hMenu, QPoint(x, y), flags);
        g_tracker = nullptr;
        chosen = tracker.Chosen();
    }
    if (flags & TPM_RETURNCMD)
        return BOOL(chosen);
    CWnd* live = CWnd::FromLParam(ownerId);
    if (chosen && live && !(flags & TPM_NONOTIFY))
        live->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    // Otherwise TRUE comes back even when nothing was chosen.
    return TRUE;
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    if (!measure)
        return;
    // A fixed default size for owner-drawn items.
    measure->itemWidth = 80;
    measure->itemHeight = 20;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
    if (!draw || !draw->pDC)
        return;
    const bool selected = draw->itemState & ODS_SELECTED;
    // The default drawing only fills the row background, selected or plain.
    draw->pDC->FillSolidRect(&draw->rcItem, selected ? kPlainSelBack : kPlainBack);
}

void CMenu::DrawPopupFrame(CDC* dc, const RECT& rect) {
    if (!dc)
        return;
    CPen pen(PS_SOLID, 1, kPlainGray);
    CPen* old = dc->SelectObject(&pen);
    // The hollow brush keeps Rectangle from filling the inside. The previous brush and pen are
    // selected back afterwards.
    CGdiObject* brush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(&rect);
    dc->SelectObject(brush);
    dc->SelectObject(old);
}

QWidget* CMenu::ActivePopup() {
    // The deepest open popup while tracking runs, otherwise null.
    return g_tracker && !g_tracker->Done() ? g_tracker->Innermost() : nullptr;
}
