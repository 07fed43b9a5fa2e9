#pragma once
// Which commands of the bars and the context menu can run now, and the help text of each. Free
// of windows so that it tests on its own.
#include <QtGlobal>

// What the rules look at, read from the document by the frame.
struct CommandContext {
    bool hasDocument = false;
    int albumCount = 0;
    bool hasCurrentAlbum = false;
    // The current album's pages and its current page.
    bool albumHasPages = false;
    bool currentIsPhotoPage = false;
    bool currentIsFirstOrLast = false;
    bool hasSelectedSlot = false;   // the current photo page has a selected slot
    bool hasEmptySlot = false;      // the current photo page has an empty slot
    int pasteableKind = 0;          // the document's HasPasteablePhoto
    bool canUndo = false;           // the undo album is current and there is something to undo
    int resultCount = 0;            // search results
    int currentResult = -1;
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
// Book bar.
inline constexpr unsigned kAddPage = 571;
inline constexpr unsigned kDeletePage = 572;
inline constexpr unsigned kDeletePhoto = 573;
inline constexpr unsigned kCut = 574;
inline constexpr unsigned kPaste = 575;
inline constexpr unsigned kSendMail = 576;
inline constexpr unsigned kExportPhoto = 577;
inline constexpr unsigned kImportPhotos = 578;
inline constexpr unsigned kEditPhoto = 579;
// Search-result bar.
inline constexpr unsigned kFirstResult = 590;
inline constexpr unsigned kPreviousResult = 591;
inline constexpr unsigned kNextResult = 592;
inline constexpr unsigned kLastResult = 593;
// Photo command bar: 600 .. 614.
inline constexpr unsigned kFirstPhotoOperation = 600;
inline constexpr unsigned kLastPhotoOperation = 614;
// Context menu of the book: Undo, then the quick edits 1401 .. 1407 and 1409.
inline constexpr unsigned kUndo = 1400;
inline constexpr unsigned kFirstQuickEdit = 1401;
inline constexpr unsigned kLastQuickEdit = 1409;
} // namespace Command

bool IsAlbumListCommand(unsigned command);
bool IsCommandEnabled(unsigned command, const CommandContext& context);
// The description shown instead of running the command in help mode; 0 for a command without
// one (the context menu's commands always run).
int CommandHelpString(unsigned command);
