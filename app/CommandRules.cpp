/*
 * Decides a command's enabled state from a CommandContext snapshot. Explicit cases for the album
 * list, search results and Undo come first. After them, the photo command bar is always on, quick
 * edits need a selected slot, and the rest go through the book-bar rules. CommandHelpString maps
 * each command range onto consecutive string ids by the command's offset in its range.
 */
#include "app/CommandRules.h"

#include "res/StringIds.h"

bool IsAlbumListCommand(unsigned command) {
    return command >= Command::kNew && command <= Command::kAbout;
}

namespace {

bool IsPhotoOperation(unsigned command) {
    return command >= Command::kFirstPhotoOperation && command <= Command::kLastPhotoOperation;
}

bool IsQuickEdit(unsigned command) {
    // 1408 lies inside the range but is excluded, so it falls to BookCommandEnabled, whose default
    // case disables it.
    return command >= Command::kFirstQuickEdit && command <= Command::kLastQuickEdit &&
           command != 1408;
}

bool BookCommandEnabled(unsigned command, const CommandContext& c) {
    const bool album = c.hasDocument && c.hasCurrentAlbum;
    switch (command) {
    case Command::kAddPage:
        // When the album has pages, the only current page that blocks adding is a first or last
        // page that is not a photo page.
        return album && c.albumHasPages && (c.currentIsPhotoPage || !c.currentIsFirstOrLast);
    case Command::kDeletePage:
        return album && c.currentIsPhotoPage;
    case Command::kDeletePhoto:
    case Command::kCut:
    case Command::kSendMail:
    case Command::kExportPhoto:
    case Command::kEditPhoto:
        return album && c.currentIsPhotoPage && c.hasSelectedSlot;
    case Command::kPaste:
        // Only a pasteableKind of exactly 1 allows a paste.
        return album && c.pasteableKind == 1 && c.currentIsPhotoPage && c.hasEmptySlot;
    case Command::kImportPhotos:
        return album;
    default:
        return false;
    }
}

} // namespace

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
    case Command::kFirstResult:
    case Command::kPreviousResult:
        return c.resultCount > 0 && c.currentResult > 0;
    case Command::kNextResult:
    case Command::kLastResult:
        // For example, with 5 results and the fifth (index 4) current, Next and Last are off while
        // First and Previous are on; with 0 results all four are off.
        return c.resultCount > 0 && c.currentResult < c.resultCount - 1;
    case Command::kUndo:
        return c.canUndo;
    default:
        break;
    }
    if (IsPhotoOperation(command))
        return true;
    if (IsQuickEdit(command))
        return c.hasSelectedSlot;
    return BookCommandEnabled(command, c);
}

int CommandHelpString(unsigned command) {
    if (IsAlbumListCommand(command))
        return int(Ids::kAlbumBarNewHelp + (command - Command::kNew));
    if (command >= Command::kAddPage && command <= Command::kEditPhoto)
        return int(Ids::kBookBarAddPageHelp + (command - Command::kAddPage));
    if (command >= Command::kFirstResult && command <= Command::kLastResult)
        return int(Ids::kLookBarFirstTip + (command - Command::kFirstResult));
    if (IsPhotoOperation(command))
        return int(Ids::kPanelHintRotate + (command - Command::kFirstPhotoOperation));
    return 0;
}
