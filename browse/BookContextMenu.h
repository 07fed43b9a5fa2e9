#pragma once
// The book screen's right-button menu (menu 30): Undo and the quick edits of the selected
// photo, skinned, its items following the frame's enable rules.
#include "platform/Geometry.h"
#include "platform/Types.h"

class CWnd;

inline constexpr UINT kBookContextMenu = 30;

// Shows the menu's first popup at the screen point until an item is chosen or the menu is
// dismissed; the owner receives the chosen command as WM_COMMAND. False when the menu could not
// be loaded.
bool TrackBookContextMenu(CWnd* owner, CPoint screen);

// The quick edit (the book view's WM_BOOK_EDITPHOTO parameter) of a menu command 1401 .. 1409;
// -1 for any other command.
int QuickEditOfCommand(UINT command);
