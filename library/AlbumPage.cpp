/*
 * Builds cover pages, which have no slots, and photo pages with one new item per layout slot, and
 * moves items in and out of slots. SetSlot replaces a slot's item: it warns the watch, attaches
 * the incoming item and detaches the outgoing one before handing it back. Delete and Cut empty the
 * selected slot into the document's clipboard, and Paste fills the paste-target slot from the
 * document's cut photo.
 */
#include "library/AlbumPage.h"

#include "library/CaptionFont.h"
#include "library/LibraryWatch.h"
#include "library/VelloraDoc.h"

std::unique_ptr<CAlbumPage> CAlbumPage::NewPhotoPage(PhotoLayout layout) {
    return NewPhotoPage(layout, DefaultCaptionFont());
}

std::unique_ptr<CAlbumPage> CAlbumPage::NewPhotoPage(PhotoLayout layout,
                                                     const LOGFONT& captionFont) {
    std::unique_ptr<CAlbumPage> page(new CAlbumPage);
    page->m_nKind = PhotoPage;
    int count = PhotosPerPage(layout);
    page->m_slots.reserve(count);
    for (int i = 0; i < count; ++i)
        page->m_slots.push_back(std::make_unique<CPhotoItem>(captionFont));
    return page;
}

std::unique_ptr<CAlbumPage> CAlbumPage::NewCoverPage(int coverNumber) {
    std::unique_ptr<CAlbumPage> page(new CAlbumPage);
    page->m_nKind = CoverPage;
    page->m_nCoverNumber = coverNumber;
    return page;
}

CAlbumPage::~CAlbumPage() = default;

CPhotoItem* CAlbumPage::GetSlot(int index) const {
    return index >= 0 && index < GetSlotCount() ? m_slots[index].get() : nullptr;
}

std::unique_ptr<CPhotoItem> CAlbumPage::SetSlot(int index, std::unique_ptr<CPhotoItem> item) {
    // Returning the item unchanged lets the caller keep ownership of a rejected item.
    if (!item || index < 0 || index >= GetSlotCount())
        return item;
    if (m_pWatch)
        m_pWatch->BeforeStructureChange();
    item->Attach(m_pWatch);
    // After the swap, item holds the old occupant, which is detached so it no longer reports to
    // this page's watch.
    std::swap(m_slots[index], item);
    item->Attach(nullptr);
    return item;
}

void CAlbumPage::Attach(LibraryWatch* watch) {
    m_pWatch = watch;
    for (auto& item : m_slots)
        item->Attach(watch);
}

bool CAlbumPage::HasEmptySlot() const {
    for (const auto& item : m_slots) {
        if (!item->HasPhoto())
            return true;
    }
    return false;
}

bool CAlbumPage::takeSelected(CVelloraDoc& doc, int clipboardKind) {
    int slot = m_nSelectedSlot;
    if (slot < 0 || slot >= GetSlotCount())
        return false;
    // A new cut replaces the photo that waited for Paste (the command asked first).
    if (clipboardKind == 1)
        doc.ReplaceCutPhoto();
    // SetSlot puts a fresh empty item in the slot, so no slot is left null, and hands back the
    // selected item for the clipboard.
    doc.AppendToClipboard(SetSlot(slot, std::make_unique<CPhotoItem>()));
    doc.SetUndoSlot(slot);
    doc.SetClipboardKind(clipboardKind);
    // Cleared because the slot now holds only an empty item.
    m_nSelectedSlot = -1;
    return true;
}

bool CAlbumPage::DeletePhoto(CVelloraDoc& doc) {
    return takeSelected(doc, 0);
}

bool CAlbumPage::CutPhoto(CVelloraDoc& doc) {
    return takeSelected(doc, 1);
}

bool CAlbumPage::Paste(CVelloraDoc& doc) {
    int slot = m_nPasteTargetSlot;
    if (slot < 0 || slot >= GetSlotCount())
        return false;
    // Taken only after the slot check, so an invalid target leaves the document's cut photo where
    // it is.
    std::unique_ptr<CPhotoItem> item = doc.TakeCutPhoto();
    if (!item)
        return false;
    SetSlot(slot, std::move(item)); // the item that was there is destroyed
    // The pasted photo becomes the selection, and the paste mark is spent.
    m_nSelectedSlot = slot;
    m_nPasteTargetSlot = -1;
    return true;
}
