/*
 * Applies one of the right-button quick edits to the selected photo of the current page. Apply
 * maps an edit code to a pixwerk call with a fixed step. QuickEditSelectedPhoto decodes the photo,
 * edits it and saves the result as a new library file. Only then does it change the document,
 * keeping the old item so that Undo can put it back.
 */
#include "library/QuickEdit.h"

#include "library/VelloraDoc.h"
#include "library/WorkerPause.h"
#include "outside/pixwerk/Pixwerk.h"

namespace {

constexpr int kBrightnessStep = 10;
constexpr int kContrastStep = 10;
constexpr int kMirrorLeftRight = 2;
constexpr int kMirrorTopBottom = 1;
constexpr std::uint32_t kRotateFill = 0x000000; // black corners (there are none at 90 degrees)

// A positive angle turns counter-clockwise here, matching kRotateLeft; an unknown code gives
// false.
bool Apply(ImagePtr& image, int edit) {
    switch (edit) {
    case kRotateLeft:
        return RotateImage(image, 90, kRotateFill);
    case kRotateRight:
        return RotateImage(image, -90, kRotateFill);
    case kMirrorHorizontal:
        return FlipImage(image, kMirrorLeftRight);
    case kMirrorVertical:
        return FlipImage(image, kMirrorTopBottom);
    case kBrighter:
        return AdjustImageBrightness(image, kBrightnessStep);
    case kDarker:
        return AdjustImageBrightness(image, -kBrightnessStep);
    case kMoreContrast:
        return AdjustImageContrast(image, kContrastStep);
    case kLessContrast:
        return AdjustImageContrast(image, -kContrastStep);
    default:
        return false;
    }
}

} // namespace

bool QuickEditSelectedPhoto(CVelloraDoc& doc, int edit) {
    CAlbum* album = doc.GetCurrentAlbumPtr();
    const int pageIndex = album ? album->GetCurrentPage() : -1;
    CAlbumPage* page = album ? album->GetPage(pageIndex) : nullptr;
    const int slot = page && page->IsPhotoPage() ? page->GetSelectedSlot() : -1;
    CPhotoItem* item = page ? page->GetSlot(slot) : nullptr;
    // Also rejects codes outside the enum before Apply is reached.
    if (!item || !item->HasPhoto() || edit < kRotateLeft || edit > kLessContrast)
        return false;
    ImagePtr image(LoadImageFile(item->GetImagePath()));
    if (!image || !Apply(image, edit))
        return false;
    // Always a new file of our own beside the others: the photo's file may be the only copy
    // of the picture as it was, and Undo needs it.
    const QString edited = doc.MakePhotoFileName(item->GetImagePath());
    // The document is untouched until the new file is written, so a failure up to here changes
    // nothing.
    if (!SaveImageFile(image.get(), edited))
        return false;
    WorkerPause pause(doc);
    // ClearUndo keeps an earlier cut photo. The clone of the unedited item then enters the
    // clipboard as kind 0, which is not a cut, and the undo position names this slot.
    doc.ClearUndo();
    doc.SetUndoAlbum(doc.GetCurrentAlbum());
    doc.SetUndoPage(pageIndex);
    doc.SetUndoSlot(slot);
    doc.AppendToClipboard(item->Clone());
    doc.SetClipboardKind(0);
    item->SetImagePath(edited);
    // The display copy is made from the edited image in memory, without reading the new file
    // again.
    doc.MakeDisplayCopy(*item, image.get());
    return true;
}
