#include "app/CommandRules.h"

bool IsAlbumListCommand(unsigned command) {
    return command >= Command::kNew && command <= Command::kAbout;
}

bool IsCommandEnabled(unsigned command, const CommandContext& c) {
    switch (command) {
    case Command::kNew:
        return c.hasDocument;
    case Command::kUpdate:
    case Command::kDelete:
    case Command::kExport:
        return c.hasDocument && c.hasCurrentAlbum;
    case Command::kEditBrowse:
        return c.hasDocument && c.hasCurrentAlbum && c.hasBookScreen;
    case Command::kSearch:
        return c.hasDocument && c.albumCount >= 1 && c.hasSearchScreen;
    case Command::kSettings:
        return c.hasSettingsDialog;
    case Command::kSave:
    case Command::kAbout:
        return true;
    default:
        return false;
    }
}

int CommandHelpString(unsigned command) {
    return IsAlbumListCommand(command) ? int(2001 + (command - Command::kNew)) : 0;
}
