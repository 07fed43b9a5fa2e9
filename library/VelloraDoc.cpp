/*
 * Holds the library's albums, its undo store and its search results. The undo store is a position
 * (album, page, slot), a clipboard of photo items and a list of removed pages. An item cut to move
 * it survives ClearUndo in m_cutPhoto. Each change to the album list pauses the display-copy
 * worker and keeps the undo and current indices on the same albums. A search result keeps a
 * photo's serial with its last known place and is found again by serial after the photo moves.
 */
#include "library/VelloraDoc.h"

#include "library/WorkerPause.h"
#include "outside/utilo/Utilo.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

CVelloraDoc::CVelloraDoc() = default;

CVelloraDoc::~CVelloraDoc() {
    // Set first so that photos released while albums and the clipboard are destroyed are not
    // recorded. The worker stops before the albums it points into go away, and the folder is
    // removed last.
    m_bClosing = true;
    StopDisplayCopyWorker();
    m_results.clear();
    DiscardClipboard();
    m_albums.clear();
    RemoveDisplayCopyFolder();
}

int CVelloraDoc::AddAlbum(std::unique_ptr<CAlbum> album) {
    if (!album)
        return -1;
    WorkerPause pause(*this);
    album->Attach(this);
    m_albums.push_back(std::move(album));
    m_bModified = true;
    // The index of the new album.
    return GetAlbumCount() - 1;
}

bool CVelloraDoc::SetAlbum(int index, std::unique_ptr<CAlbum> album) {
    if (!album || !GetAlbum(index))
        return false;
    WorkerPause pause(*this);
    if (index == m_nUndoAlbum)
        forgetUndoPosition();
    album->Attach(this);
    m_albums[index] = std::move(album);
    m_bModified = true;
    return true;
}

bool CVelloraDoc::DeleteAlbum(int index) {
    if (!GetAlbum(index))
        return false;
    WorkerPause pause(*this);
    // The undo store names its album by index; it must not point at another album now.
    if (index == m_nUndoAlbum)
        forgetUndoPosition();
    else if (index < m_nUndoAlbum)
        --m_nUndoAlbum;
    m_albums.erase(m_albums.begin() + index);
    const int count = GetAlbumCount();
    if (count == 0)
        m_nCurrentAlbum = -1;
    else if (index == m_nCurrentAlbum && index == count)
        m_nCurrentAlbum = count - 1;
    else if (index < m_nCurrentAlbum)
        --m_nCurrentAlbum;
    m_bModified = true;
    return true;
}

CAlbum* CVelloraDoc::GetAlbum(int index) const {
    return index >= 0 && index < GetAlbumCount() ? m_albums[index].get() : nullptr;
}

void CVelloraDoc::SetCurrentAlbum(int index) {
    // Clamped: with 3 albums, -5 gives 0 and 10 gives 2; with no albums the index is -1.
    m_nCurrentAlbum = m_albums.empty() ? -1 : std::clamp(index, 0, GetAlbumCount() - 1);
}

void CVelloraDoc::SetUserName(const QString& name) {
    m_strUserName = name;
    CutText(m_strUserName, kUserNameBytes);
}

void CVelloraDoc::SetPassword(const QString& password) {
    m_password = PasswordRecord::FromPassword(password);
}

QString CVelloraDoc::GetLibraryFolder() const {
    return GetPathFolder(m_strLibraryPath);
}

namespace {
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif
} // namespace

bool CVelloraDoc::IsLibraryPhotoPath(const QString& path) const {
    // Digits, a dot and an extension without dots: 12.jpg matches, while a12.jpg and 12.b.jpg do
    // not.
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+\\.[^.]*$"));
    const QString library = QFileInfo(GetLibraryFolder()).canonicalFilePath();
    if (library.isEmpty() || path.isEmpty())
        return false;
    const auto inLibrary = [&](const QFileInfo& file) {
        // Folders are compared by canonical path, case-insensitively on Windows, so another
        // spelling of the library folder still matches.
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        return numbered.match(file.fileName()).hasMatch() &&
               folder.compare(library, kFileNameCase) == 0;
    };
    const QFileInfo target(path);
    // A link that leads there writes there too.
    const QString resolved = target.exists() ? target.canonicalFilePath() : QString();
    return inLibrary(target) || (!resolved.isEmpty() && inLibrary(QFileInfo(resolved)));
}

void CVelloraDoc::ClearUndo() {
    // Adding a page or leaving the book must not destroy a photo the user cut to move it.
    if (m_nClipboardKind == 1 && !m_clipboard.empty()) {
        m_cutPhoto = std::move(m_clipboard.front());
        m_clipboard.erase(m_clipboard.begin());
    }
    m_clipboard.clear();
    m_pageUndo.clear();
    m_nUndoAlbum = m_nUndoPage = m_nUndoSlot = -1;
}

void CVelloraDoc::DiscardClipboard() {
    ClearUndo();
    m_cutPhoto.reset();
}

int CVelloraDoc::HasPasteablePhoto() const {
    if (m_cutPhoto)
        return 1;
    // A kept cut photo reports kind 1 even when the clipboard holds another kind.
    return m_clipboard.empty() ? 0 : m_nClipboardKind;
}

std::unique_ptr<CPhotoItem> CVelloraDoc::TakeCutPhoto() {
    // The clipboard's own cut item comes first. Otherwise the kept one is detached and returned,
    // leaving m_cutPhoto empty.
    if (m_nClipboardKind == 1 && !m_clipboard.empty())
        return TakeFromClipboard();
    if (m_cutPhoto)
        m_cutPhoto->Attach(nullptr);
    return std::move(m_cutPhoto);
}

void CVelloraDoc::forgetUndoPosition() {
    // A cut photo may still be pasted elsewhere; only the way back is gone.
    m_pageUndo.clear();
    m_nUndoAlbum = m_nUndoPage = m_nUndoSlot = -1;
}

bool CVelloraDoc::CanUndo() const {
    // Undo needs a position in the current album and something to put back.
    return m_nUndoAlbum >= 0 && m_nUndoAlbum == m_nCurrentAlbum && m_nUndoPage >= 0 &&
           (!m_clipboard.empty() || !m_pageUndo.empty());
}

void CVelloraDoc::turnToPage(CAlbum& album, int page) {
    // The hook lets the view turn the page itself; without it the page is set directly.
    if (m_hooks.turnToPage)
        m_hooks.turnToPage(page);
    else
        album.SetCurrentPage(page);
}

void CVelloraDoc::Undo() {
    CAlbum* album = GetAlbum(m_nCurrentAlbum);
    if (!album || m_nUndoAlbum != m_nCurrentAlbum || m_nUndoPage < 0)
        return;
    if (album->GetCurrentPage() != m_nUndoPage)
        turnToPage(*album, m_nUndoPage);
    StopDisplayCopyWorker();
    // Slot -1 means removed pages. They go back in order at consecutive indices from the undo
    // page; after the first failed insert, ClearUndo drops the rest.
    if (m_nUndoSlot == -1) {
        for (std::size_t i = 0; i < m_pageUndo.size(); ++i) {
            if (!album->InsertPage(m_nUndoPage + int(i), std::move(m_pageUndo[i])))
                break;
        }
    } else {
        CAlbumPage* page = album->GetPage(m_nUndoPage);
        // Nothing is taken out of the clipboard unless it has a place to go.
        if (page && page->GetSlot(m_nUndoSlot) && !m_clipboard.empty()) {
            std::unique_ptr<CPhotoItem> item = TakeFromClipboard();
            // The returned item gets a display copy before it goes back into its slot.
            MakeDisplayCopy(*item);
            page->SetSlot(m_nUndoSlot, std::move(item));
        }
    }
    ClearUndo();
    // Restarts only when no WorkerPause is open.
    StartDisplayCopyWorker();
    if (m_hooks.redrawCurrentView)
        m_hooks.redrawCurrentView();
}

void CVelloraDoc::AppendToClipboard(std::unique_ptr<CPhotoItem> item) {
    if (!item)
        return;
    item->Attach(this);
    m_clipboard.push_back(std::move(item));
}

std::unique_ptr<CPhotoItem> CVelloraDoc::TakeFromClipboard() {
    if (m_clipboard.empty())
        return nullptr;
    // First in, first out; the taken item is detached from the document.
    std::unique_ptr<CPhotoItem> item = std::move(m_clipboard.front());
    m_clipboard.erase(m_clipboard.begin());
    item->Attach(nullptr);
    return item;
}

const CPhotoItem* CVelloraDoc::GetClipboardItem(int index) const {
    return index >= 0 && index < GetClipboardCount() ? m_clipboard[index].get() : nullptr;
}

void CVelloraDoc::AppendToPageUndo(std::unique_ptr<CAlbumPage> page) {
    if (!page)
        return;
    page->Attach(this);
    m_pageUndo.push_back(std::move(page));
}

void CVelloraDoc::PhotoReleased(const QString& path) {
    if (!m_bClosing)
        m_releasedPhotos.insert(path);
}

void CVelloraDoc::BeforeStructureChange() {
    // Every change of pages or slots must come with the worker stopped (WorkerPause).
    Q_ASSERT_X(!m_bWorkerRunning, "CVelloraDoc", "pages or slots change under the worker");
    if (m_bWorkerRunning)
        StopDisplayCopyWorker();
}

void CVelloraDoc::FindPhotos(const QString& text, int scope) {
    m_results.clear();
    for (int a = 0; a < GetAlbumCount(); ++a) {
        // Scope 1 searches every album; any other value searches only the current one.
        if (scope != 1 && a != m_nCurrentAlbum)
            continue;
        const CAlbum& album = *m_albums[a];
        for (int p = 0; p < album.GetPageCount(); ++p) {
            const CAlbumPage& page = *album.GetPage(p);
            if (!page.IsPhotoPage())
                continue;
            for (int s = 0; s < page.GetSlotCount(); ++s) {
                const CPhotoItem& item = *page.GetSlot(s);
                if (!item.HasPhoto())
                    continue;
                // Empty text matches every photo; otherwise the caption must contain the text,
                // case-sensitively.
                if (text.isEmpty() || item.GetCaption().contains(text, Qt::CaseSensitive))
                    m_results.push_back({item.GetSerial(), a, p, s, {}});
            }
        }
    }
    m_nCurrentResult = m_results.empty() ? -1 : 0;
}

bool CVelloraDoc::locate(const ResultEntry& entry) const {
    auto itemAt = [this](int a, int p, int s) -> CPhotoItem* {
        const CAlbum* album = GetAlbum(a);
        const CAlbumPage* page = album ? album->GetPage(p) : nullptr;
        return page && page->IsPhotoPage() ? page->GetSlot(s) : nullptr;
    };
    CPhotoItem* item = itemAt(entry.album, entry.page, entry.slot);
    // The stored place is tried first and checked by serial.
    if (!item || item->GetSerial() != entry.serial) {
        item = nullptr;
        // The photo moved (or left): look for it everywhere.
        for (int a = 0; a < GetAlbumCount() && !item; ++a) {
            const CAlbum& album = *m_albums[a];
            for (int p = 0; p < album.GetPageCount() && !item; ++p) {
                for (int s = 0; s < album.GetPage(p)->GetSlotCount(); ++s) {
                    CPhotoItem* candidate = itemAt(a, p, s);
                    if (candidate && candidate->GetSerial() == entry.serial) {
                        item = candidate;
                        entry.album = a;
                        entry.page = p;
                        entry.slot = s;
                        break;
                    }
                }
            }
        }
    }
    // GetResult hands out a pointer to this member, so the pointer lasts while m_results is
    // unchanged.
    entry.resolved = {entry.album, item};
    return item != nullptr;
}

const SearchResult* CVelloraDoc::GetResult(int index) const {
    if (index < 0 || index >= GetResultCount())
        return nullptr;
    const ResultEntry& entry = m_results[index];
    return locate(entry) ? &entry.resolved : nullptr;
}

void CVelloraDoc::SetCurrentResult(int index) {
    // Clamped like SetCurrentAlbum; -1 when there are no results.
    m_nCurrentResult = m_results.empty() ? -1 : std::clamp(index, 0, GetResultCount() - 1);
}
