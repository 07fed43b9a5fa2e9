#pragma once
// Menu templates of the resource sets: one file per menu, "menu<N>.txt" in a language folder of
// res/ (the set in force first, then the built-in one).
//
// File format, one statement a line; '#' starts a comment line; texts are in double quotes with
// the string table's escapes:
//   popup "<text>"        opens a submenu, closed by
//   end
//   item <id> "<text>"    a command item
//   separator
#include "platform/Types.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct MenuItemTemplate {
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    UINT id = 0;
    QString text;
    std::vector<MenuItemTemplate> items; // a popup's items
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items;
};

// False, with a reason in error, when the text is not a valid menu.
bool ParseMenuTemplate(const QByteArray& text, MenuTemplate* out, QString* error = nullptr);

// The menu numbered id from the resources; false when there is none or it is not valid.
bool LoadResourceMenuTemplate(UINT id, MenuTemplate* out);
