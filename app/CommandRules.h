#pragma once
// Which commands of the album list can run now, and the help text of each. Free of windows so
// that it tests on its own.
#include <QtGlobal>

// What the rules look at.
struct CommandContext {
    bool hasDocument = false;
    int albumCount = 0;
    bool hasCurrentAlbum = false;
    // Screens and dialogs that this build has; a command that would open a missing one stays
    // disabled.
    bool hasBookScreen = false;
    bool hasSearchScreen = false;
    bool hasSettingsDialog = false;
};

namespace Command {
inline constexpr unsigned kNew = 551;
inline constexpr unsigned kUpdate = 552;
inline constexpr unsigned kDelete = 553;
inline constexpr unsigned kExport = 554;
inline constexpr unsigned kSearch = 555;
inline constexpr unsigned kEditBrowse = 556;
inline constexpr unsigned kSettings = 557;
inline constexpr unsigned kSave = 558;
inline constexpr unsigned kAbout = 559;
} // namespace Command

bool IsAlbumListCommand(unsigned command);
bool IsCommandEnabled(unsigned command, const CommandContext& context);
// The description shown instead of running the command in help mode (strings 2001 to 2009);
// 0 for a command without one.
int CommandHelpString(unsigned command);
