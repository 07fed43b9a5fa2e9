/*
 * Keeps an album's pages as owned pointers in page order and edits them in leaves, the pairs of
 * pages that start at even indexes. Each structural edit first calls beforeChange, so the attached
 * watch hears of it before pages move. Pages and their items get the album's watch when they enter
 * and lose it when they leave. DeleteLeaf hands removed pages to the document's undo list, and
 * Rearrange gathers the photos and rebuilds every page between four new covers.
 */
#include "library/Album.h"

#include "library/LibraryWatch.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <algorithm>

CAlbum::CAlbum() = default;
CAlbum::~CAlbum() = default;

void CAlbum::SetName(const QString& name) {
    m_strName = name;
    CutText(m_strName, kNameBytes);
}

void CAlbum::SetCreator(const QString& creator) {
    m_strCreator = creator;
    CutText(m_strCreator, kCreatorBytes);
}

void CAlbum::SetDescription(const QString& description) {
    m_strDescription = description;
    CutText(m_strDescription, kDescriptionBytes);
}

CAlbumPage* CAlbum::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[index].get() : nullptr;
}

void CAlbum::SetCurrentPage(int page) {
    // std::clamp needs a non-empty range, hence the empty check first; with four pages, 10 becomes
    // 3 and -5 becomes 0.
    m_nCurrentPage = m_pages.empty() ? -1 : std::clamp(page, 0, GetPageCount() - 1);
}

int CAlbum::CountPhotoSlots() const {
    int count = 0;
    for (const auto& page : m_pages) {
        if (page->IsPhotoPage())
            count += page->GetSlotCount();
    }
    return count;
}

int CAlbum::PhotoPageNumber(int page) const {
    int number = 0;
    // A page past the end counts every photo page and a negative one counts none; with cover,
    // cover, photo, photo, page 3 gives 2.
    for (int i = 0; i <= page && i < GetPageCount(); ++i) {
        if (m_pages[i]->IsPhotoPage())
            ++number;
    }
    return number;
}

void CAlbum::Attach(LibraryWatch* watch) {
    m_pWatch = watch;
    for (auto& page : m_pages)
        page->Attach(watch);
}

void CAlbum::beforeChange() {
    if (m_pWatch)
        m_pWatch->BeforeStructureChange();
}

void CAlbum::AddCoverPages() {
    // Appends to whatever pages are already there; the cover pages have no slots and are not
    // attached.
    beforeChange();
    for (int number = CAlbumPage::FrontCover; number <= CAlbumPage::BackCover; ++number)
        m_pages.push_back(CAlbumPage::NewCoverPage(number));
    m_nCurrentPage = 0;
}

bool CAlbum::InsertPage(int index, std::unique_ptr<CAlbumPage> page) {
    if (!page || index < 0 || index > GetPageCount())
        return false;
    beforeChange();
    page->Attach(m_pWatch);
    m_pages.insert(m_pages.begin() + index, std::move(page));
    return true;
}

std::unique_ptr<CAlbumPage> CAlbum::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    beforeChange();
    std::unique_ptr<CAlbumPage> page = std::move(m_pages[index]);
    m_pages.erase(m_pages.begin() + index);
    // Detached so the page, now owned by the caller, no longer reports changes to this album's
    // watch.
    page->Attach(nullptr);
    return page;
}

void CAlbum::AddLeaf() {
    const int current = m_nCurrentPage;
    // An odd current page (3) inserts after its leaf at 4, an even one (2) before its leaf at 2,
    // and an album with no current page inserts at the start.
    int index = current < 0 ? 0 : (current % 2 ? current + 1 : current);
    index = std::min(index, GetPageCount());
    InsertPage(index, CAlbumPage::NewPhotoPage(m_nLayout));
    // Both inserts go to the same index; the pages are alike, so their order does not matter, and
    // each insert notifies the watch.
    InsertPage(index, CAlbumPage::NewPhotoPage(m_nLayout));
    // The current page keeps its side and moves onto the new leaf: 3 becomes 5, while 2 already is
    // the first new page.
    if (current < 0)
        m_nCurrentPage = 0;
    else if (current % 2)
        m_nCurrentPage = current + 2;
}

bool CAlbum::DeleteLeaf(CVelloraDoc& doc) {
    const int current = m_nCurrentPage;
    const int count = GetPageCount();
    if (current < 0 || count < 2)
        return false;
    // p is the even page of the current leaf, so 5 gives 4; both p and p + 1 must exist and be
    // photo pages, so cover leaves are never deleted.
    const int p = current - current % 2;
    if (p >= count - 1 || !m_pages[p]->IsPhotoPage() || !m_pages[p + 1]->IsPhotoPage())
        return false;
    // Removing at p twice takes p and then the page that moved up from p + 1.
    doc.AppendToPageUndo(RemovePage(p));
    doc.AppendToPageUndo(RemovePage(p));
    doc.SetUndoPage(p);
    doc.SetUndoSlot(-1);
    doc.SetClipboardKind(0);
    const int left = GetPageCount();
    // An odd current page moves to the odd page of the leaf before (5 becomes 3, at least 0); an
    // even one stays unless it is now past the end, so 4 with 4 pages left becomes 3.
    if (left == 0)
        m_nCurrentPage = -1;
    else if (current % 2)
        m_nCurrentPage = std::max(current - 2, 0);
    else if (current > left - 1)
        m_nCurrentPage = left - 1;
    return true;
}

void CAlbum::Rearrange() {
    beforeChange();
    // Only items holding a photo are moved out; empty items and the null slots left behind are
    // destroyed with their pages by clear.
    std::vector<std::unique_ptr<CPhotoItem>> photos;
    for (auto& page : m_pages) {
        if (!page->IsPhotoPage())
            continue;
        for (auto& item : page->m_slots) {
            if (item->HasPhoto())
                photos.push_back(std::move(item));
        }
    }
    m_pages.clear();

    const int k = PhotosPerPage();
    const int n = int(photos.size());
    // Photo pages round up to whole pages and then to an even count: 9 photos at 4 per page give
    // 3, then 4 pages; no photos give none.
    int photoPages = n == 0 ? 0 : (n - 1) / k + 1;
    photoPages += photoPages % 2;

    m_pages.push_back(CAlbumPage::NewCoverPage(CAlbumPage::FrontCover));
    m_pages.push_back(CAlbumPage::NewCoverPage(CAlbumPage::InsideFrontCover));
    int next = 0;
    for (int j = 0; j < photoPages; ++j) {
        auto page = CAlbumPage::NewPhotoPage(m_nLayout);
        // The new page is not attached yet, so SetSlot notifies nothing per slot, and the empty
        // item it hands back is dropped.
        for (int i = 0; i < k && next < n; ++i)
            page->SetSlot(i, std::move(photos[next++]));
        m_pages.push_back(std::move(page));
    }
    m_pages.push_back(CAlbumPage::NewCoverPage(CAlbumPage::InsideBackCover));
    m_pages.push_back(CAlbumPage::NewCoverPage(CAlbumPage::BackCover));
    // Attaching after the rebuild gives every new page and its items the album's watch.
    for (auto& page : m_pages)
        page->Attach(m_pWatch);
    m_nCurrentPage = 0;
}

bool CAlbum::ExchangeSlots(int pageA, int slotA, int pageB, int slotB) {
    CAlbumPage* a = GetPage(pageA);
    CAlbumPage* b = GetPage(pageB);
    if (!a || !b || !a->GetSlot(slotA) || !b->GetSlot(slotB))
        return false;
    beforeChange();
    // Swapping the owning pointers directly leaves each item's watch as it was, which matches
    // because both pages are in this album.
    std::swap(a->m_slots[slotA], b->m_slots[slotB]);
    return true;
}
