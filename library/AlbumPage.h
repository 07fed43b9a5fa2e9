#pragma once
// One page of an album: a cover page or a photo page with its slots.
#include "library/PhotoItem.h"
#include "library/PhotoLayout.h"

#include <memory>
#include <vector>

class CVelloraDoc;

class CAlbumPage {
public:
    enum Kind { CoverPage = 0, PhotoPage = 1 };
    enum CoverNumber { FrontCover = 0, InsideFrontCover = 1, InsideBackCover = 2, BackCover = 3 };

    static std::unique_ptr<CAlbumPage> NewPhotoPage(PhotoLayout layout);
    // Its empty slots start with the given caption font.
    static std::unique_ptr<CAlbumPage> NewPhotoPage(PhotoLayout layout, const LOGFONT& captionFont);
    static std::unique_ptr<CAlbumPage> NewCoverPage(int coverNumber);
    virtual ~CAlbumPage();
    CAlbumPage(const CAlbumPage&) = delete;
    CAlbumPage& operator=(const CAlbumPage&) = delete;

    int GetKind() const { return m_nKind; }
    bool IsPhotoPage() const { return m_nKind == PhotoPage; }
    int GetCoverNumber() const { return m_nCoverNumber; }
    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }

    int GetSlotCount() const { return int(m_slots.size()); }
    CPhotoItem* GetSlot(int index) const; // null outside the range
    // Puts the item into the slot and hands back the item that was there. Outside the range,
    // or for a null item, nothing changes and the given item comes back.
    std::unique_ptr<CPhotoItem> SetSlot(int index, std::unique_ptr<CPhotoItem> item);
    bool HasEmptySlot() const;

    // Each mark stores the value only when it is a slot index, else -1.
    int GetSelectedSlot() const { return m_nSelectedSlot; }
    void SetSelectedSlot(int slot) { m_nSelectedSlot = validSlot(slot); }
    int GetDropTargetSlot() const { return m_nDropTargetSlot; }
    void SetDropTargetSlot(int slot) { m_nDropTargetSlot = validSlot(slot); }
    int GetPasteTargetSlot() const { return m_nPasteTargetSlot; }
    void SetPasteTargetSlot(int slot) { m_nPasteTargetSlot = validSlot(slot); }

    // Move the selected photo to the document's photo clipboard (kind 0 for Delete, 1 for
    // Cut) and record the slot for Undo; the slot gets a new empty item.
    bool DeletePhoto(CVelloraDoc& doc);
    bool CutPhoto(CVelloraDoc& doc);
    // Puts the cut photo into the paste-target slot, destroying what was there.
    bool Paste(CVelloraDoc& doc);

    // The document these slots belong to (null when none).
    void Attach(LibraryWatch* watch);

private:
    friend class CAlbum;
    CAlbumPage() = default;
    int validSlot(int slot) const { return slot >= 0 && slot < GetSlotCount() ? slot : -1; }
    bool takeSelected(CVelloraDoc& doc, int clipboardKind);

    int m_nKind = CoverPage;
    int m_nCoverNumber = 0;
    bool m_bHidden = false;
    int m_nSelectedSlot = -1;
    int m_nDropTargetSlot = -1;
    int m_nPasteTargetSlot = -1;
    std::vector<std::unique_ptr<CPhotoItem>> m_slots; // never null
    LibraryWatch* m_pWatch = nullptr;
};
