/*
 * Checks and moves for dragging a photo between slots of the current album. Slots are looked up
 * only on photo pages, so on any other page a slot neither holds a photo nor counts as empty.
 * MovePhotoToSlot checks both ends and forgets the undo position when it touches that slot. It
 * then swaps the items with the display-copy worker paused and moves the selection.
 */
#include "library/SlotMove.h"

#include "library/VelloraDoc.h"
#include "library/WorkerPause.h"

namespace {

CAlbumPage* PhotoPage(const CVelloraDoc& doc, int index) {
    const CAlbum* album = doc.GetCurrentAlbumPtr();
    CAlbumPage* page = album ? album->GetPage(index) : nullptr;
    return page && page->IsPhotoPage() ? page : nullptr;
}

const CPhotoItem* Item(const CVelloraDoc& doc, SlotRef ref) {
    const CAlbumPage* page = PhotoPage(doc, ref.page);
    return page ? page->GetSlot(ref.slot) : nullptr;
}

bool IsUndoSlot(const CVelloraDoc& doc, SlotRef ref) {
    // The undo position counts only when it names the current album.
    return doc.GetUndoAlbum() >= 0 && doc.GetUndoAlbum() == doc.GetCurrentAlbum() &&
           doc.GetUndoPage() == ref.page && doc.GetUndoSlot() == ref.slot;
}

void ForgetUndoPosition(CVelloraDoc& doc) {
    // Undo needs album, page and slot; without them it does nothing and is disabled, while
    // the clipboard keeps what it holds (a cut photo may still be pasted).
    doc.SetUndoAlbum(-1);
    doc.SetUndoPage(-1);
    doc.SetUndoSlot(-1);
}

} // namespace

bool SlotHoldsPhoto(const CVelloraDoc& doc, SlotRef ref) {
    const CPhotoItem* item = Item(doc, ref);
    return item && item->HasPhoto();
}

bool SlotIsEmpty(const CVelloraDoc& doc, SlotRef ref) {
    const CPhotoItem* item = Item(doc, ref);
    return item && !item->HasPhoto();
}

bool MovePhotoToSlot(CVelloraDoc& doc, SlotRef source, SlotRef target) {
    if (!SlotHoldsPhoto(doc, source) || !SlotIsEmpty(doc, target))
        return false;
    CAlbum* album = doc.GetCurrentAlbumPtr();
    CAlbumPage* from = PhotoPage(doc, source.page);
    CAlbumPage* to = PhotoPage(doc, target.page);
    if (IsUndoSlot(doc, source) || IsUndoSlot(doc, target))
        ForgetUndoPosition(doc);
    {
        WorkerPause pause(doc);
        // Three swaps: a fresh empty item displaces the target's empty one, that empty one
        // replaces the photo at the source, and the photo then displaces the fresh item, which is
        // destroyed.
        std::unique_ptr<CPhotoItem> empty = to->SetSlot(target.slot,
                                                        std::make_unique<CPhotoItem>());
        std::unique_ptr<CPhotoItem> photo = from->SetSlot(source.slot, std::move(empty));
        to->SetSlot(target.slot, std::move(photo));
    }
    // Page and selection changes come after the pause has ended.
    album->SetCurrentPage(target.page);
    from->SetSelectedSlot(-1);
    to->SetDropTargetSlot(-1);
    to->SetSelectedSlot(target.slot);
    return true;
}
