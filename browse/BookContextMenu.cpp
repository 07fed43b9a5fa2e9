/*
 * Loads menu 30 and skins it, then greys every item the browse host does not enable before
 * tracking its first popup. It also maps a menu command to its index in the quick-edit list.
 */
#include "browse/BookContextMenu.h"

#include "browse/BrowseHost.h"
#include "controls/SkinMenu.h"

#include <array>

namespace {

// The menu's commands in the order of the quick edits; there is no command 1408.
constexpr std::array<UINT, 8> kQuickEditCommands = {1401, 1402, 1403, 1404,
                                                    1405, 1406, 1407, 1409};

void FollowEnableRules(CMenu& popup) {
    IBrowseHost* host = GetBrowseHost();
    for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
        const UINT id = popup.GetMenuItemID(i);
        if (id == 0 || id == kMenuNoItem)
            continue; // separators and submenus
        // Without a browse host every command item is greyed.
        const bool enabled = host && host->IsCommandEnabled(id);
        popup.EnableMenuItem(id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    }
}

} // namespace

bool TrackBookContextMenu(CWnd* owner, CPoint screen) {
    CMenu menu;
    if (!menu.LoadMenu(kBookContextMenu))
        return false;
    CSkinMenu skin;
    skin.Attach(menu.GetSafeHmenu());
    skin.BuildSkinMenu(&menu);
    CMenu* popup = skin.GetSubMenu(0);
    if (!popup)
        return false;
    FollowEnableRules(*popup);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner);
    return true;
}

int QuickEditOfCommand(UINT command) {
    // The index in the list is the quick edit, so 1409 gives 7 because 1408 is absent.
    for (std::size_t i = 0; i < kQuickEditCommands.size(); ++i)
        if (kQuickEditCommands[i] == command)
            return int(i);
    return -1;
}
