#pragma once
// Menus: items with command identifiers, separators and submenus, popup tracking, owner-drawn
// items, and the program's menu resources.
//
// A menu lives behind a handle (HMENU) that stays unique for the whole run; CMenu objects wrap
// handles. The CMenu last attached to a handle gets the owner-draw requests of its items
// (MeasureItem, DrawItem). Destroying a handle twice, or a handle that a submenu's destruction
// already took, does nothing.
//
// TrackPopupMenu is modal: it sends WM_INITMENUPOPUP (wParam the popup's HMENU) to the owner,
// shows the popup at a screen point and returns when an item was chosen (released on, or Enter)
// or the menu was dismissed (Escape, a click elsewhere). A chosen item's command then reaches
// the owner as WM_COMMAND (identifier, 0), unless TPM_RETURNCMD asks for it as the result.
#include "controls/OwnerDraw.h"
#include "platform/Window.h"

#include <QString>
#include <cstdint>

class QWidget;

struct HMENU__;
using HMENU = HMENU__*;

// Item flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT kMenuNoItem = 0xFFFFFFFF;

// Popup tracking flags.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr unsigned WM_INITMENUPOPUP = 0x0117;

// The program's menus by resource number.
constexpr UINT IDR_PHOTOEDIT_MENU = 30; // the book view's context menu (one popup)

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // A menu resource of the program (res/, "menu<N>.txt") in the language in force.
    BOOL LoadMenu(UINT resourceId);
    // Destroys the menu and its submenus.
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    HMENU GetSafeHmenu() const;
    // The CMenu attached to a live handle, else a lasting wrapper of it; null for a dead one.
    static CMenu* FromHandle(HMENU menu);

    int GetMenuItemCount() const;
    // kMenuNoItem for a submenu or a position out of range; 0 for a separator.
    UINT GetMenuItemID(int position) const;
    int GetMenuString(UINT item, QString& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    // The item's flags (MF_GRAYED, MF_POPUP, MF_SEPARATOR, MF_OWNERDRAW, ...); kMenuNoItem when
    // there is no such item.
    UINT GetMenuState(UINT item, UINT flags) const;
    std::uintptr_t GetMenuItemData(UINT item, UINT flags) const;

    // For MF_POPUP items idOrSubmenu is the submenu's HMENU; the submenu then belongs to this
    // menu. With MF_OWNERDRAW the last argument is the item's data instead of its text.
    BOOL AppendMenu(UINT flags, std::uintptr_t idOrSubmenu = 0, const QString& text = QString());
    BOOL ModifyMenu(UINT item, UINT flags, std::uintptr_t idOrSubmenu, const QString& text);
    BOOL ModifyMenu(UINT item, UINT flags, std::uintptr_t idOrSubmenu, const void* ownerDrawData);
    BOOL RemoveMenu(UINT item, UINT flags); // keeps a removed submenu alive
    BOOL DeleteMenu(UINT item, UINT flags); // destroys a removed submenu
    // Both return the item's previous state bits, kMenuNoItem when there is no such item.
    UINT EnableMenuItem(UINT item, UINT enable);
    UINT CheckMenuItem(UINT item, UINT check);

    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    // Owner-drawn items: the size an item needs and drawing it.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
    virtual void DrawItem(LPDRAWITEMSTRUCT draw);
    // The frame around the items of a shown popup (1 pixel inside rect).
    virtual void DrawPopupFrame(CDC* dc, const RECT& rect);

    // The popup on screen while TrackPopupMenu runs (the innermost open one), else null.
    static QWidget* ActivePopup();

    HMENU m_hMenu = nullptr;

private:
    BOOL m_lasting = FALSE; // a wrapper made by FromHandle: never destroys its menu
};

// Space the system adds to every owner-drawn item's width for its check mark.
constexpr int kMenuCheckSpace = 12;
