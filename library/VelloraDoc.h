#pragma once
// The document: the whole library in memory, its undo store, photo clipboard, search
// results and the library file.
#include "library/Album.h"
#include "library/ImportRun.h"
#include "library/LibraryWatch.h"
#include "library/PasswordRecord.h"

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One photo found by FindPhotos.
struct SearchResult {
    int albumIndex = -1;
    CPhotoItem* item = nullptr;
};

// What the model asks of the views; the model itself draws nothing. Unset hooks are skipped
// (turnToPage then just makes the page current).
struct ViewHooks {
    std::function<void(int page)> turnToPage; // book view: GoToPage on the current album
    std::function<void()> redrawCurrentView;  // repaint the active view at once
    std::function<void()> updateAllViews;     // every view takes the new library
};

class CVelloraDoc : private LibraryWatch {
public:
    static constexpr int kUserNameBytes = 20;

    CVelloraDoc();
    virtual ~CVelloraDoc();
    CVelloraDoc(const CVelloraDoc&) = delete;
    CVelloraDoc& operator=(const CVelloraDoc&) = delete;

    void SetViewHooks(ViewHooks hooks) { m_hooks = std::move(hooks); }

    // Albums
    int AddAlbum(std::unique_ptr<CAlbum> album); // index of the new album
    // Replaces (and destroys) the album at a valid index; otherwise the album is dropped.
    bool SetAlbum(int index, std::unique_ptr<CAlbum> album);
    bool DeleteAlbum(int index);
    CAlbum* GetAlbum(int index) const;
    int GetAlbumCount() const { return int(m_albums.size()); }
    void SetCurrentAlbum(int index); // clamped; -1 when there are none
    int GetCurrentAlbum() const { return m_nCurrentAlbum; }
    CAlbum* GetCurrentAlbumPtr() const { return GetAlbum(m_nCurrentAlbum); }

    // User and password. The password is kept only as a hash record.
    const QString& GetUserName() const { return m_strUserName; }
    void SetUserName(const QString& name); // cut to 20 bytes
    bool HasPassword() const { return !m_password.IsEmpty(); }
    void SetPassword(const QString& password); // empty removes it
    bool CheckPassword(const QString& typed) const { return m_password.Matches(typed); }
    const PasswordRecord& GetPasswordRecord() const { return m_password; }
    void SetPasswordRecord(const PasswordRecord& record) { m_password = record.Upgraded(); }

    const QString& GetLibraryPath() const { return m_strLibraryPath; }
    void SetLibraryPath(const QString& path) { m_strLibraryPath = path; }
    QString GetLibraryFolder() const;
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified = true) { m_bModified = modified; }
    // Whether this process holds the single-instance mark, so that no other instance can be
    // in the middle of a save: only then are leftovers of crashed saves removed.
    void SetHoldsInstanceGuard(bool held) { m_bHoldsInstanceGuard = held; }
    // Removes the temporary library files that crashed saves left in the library folder
    // (only names of our own temporary pattern); gives how many went.
    int RemoveStaleTemporaries() const;
    // The copy of the library file as it was before the last successful save.
    QString GetBackupPath() const;

    // Display copies. Start-up gives the bound (DisplayCopyBound) before reading the library;
    // without one no display copies are made. Each library has a folder of its own for them,
    // "Vellora-" and a hash of the library path, in the parent folder (the system's temporary
    // folder unless set), open to this user only.
    void SetDisplayCopyBound(QSize bound) { m_displayBound = bound; }
    QSize GetDisplayCopyBound() const { return m_displayBound; }
    void SetDisplayCopyParent(const QString& folder) { m_strDisplayCopyParent = folder; }
    const QString& GetDisplayCopyFolder() const { return m_strDisplayCopyFolder; }
    bool CreateDisplayCopyFolder();
    void RemoveDisplayCopyFolder();
    // The worker makes missing display copies and empties slots whose photo file vanished.
    // Stop before changing pages, slots or photo files; it returns promptly, also in the
    // middle of a large photo.
    void StartDisplayCopyWorker();
    void StopDisplayCopyWorker();
    bool IsDisplayCopyWorkerRunning() const { return m_bWorkerRunning; }
    // How many photos the worker works on at once; 0 (the default) is one per core.
    void SetDisplayCopyThreads(int count) { m_nDisplayCopyThreads = count; }
    // While any pause holds (WorkerPause) the worker stays stopped and starting it does
    // nothing; the end of the last pause starts it, whether it ran before or not.
    void BeginWorkerPause();
    void EndWorkerPause();
    // A display copy made now, in this run's folder (after an edit, for instance).
    bool MakeDisplayCopy(CPhotoItem& item, ImageHandle image = nullptr);

    // Photo store
    // The first free numbered name in the library folder with the source's extension.
    QString MakePhotoFileName(const QString& sourcePath) const;
    // Whether the path is, or leads to, a name of that kind (a number, a dot, an extension) in
    // the library folder: the library's own photo files, which no other file may replace.
    bool IsLibraryPhotoPath(const QString& path) const;
    // Copies the image files into the library and adds them to the current album on new
    // photo pages (an even number), sorted by path; gives how many were copied. A file whose
    // header is no image of a type we read is not taken; such files are listed in unreadable.
    int ImportPhotos(const QStringList& paths, QStringList* unreadable = nullptr);
    // The same a file at a time. Files are copied before the album changes; a stop keeps the
    // photos copied so far, on as many new pages as they fill (raised to even), and leaves
    // the rest of the album as it was.
    // With a target, the first photo fills that empty slot and the page becomes current.
    ImportReport ImportPhotosStepwise(const QStringList& paths, const ImportStep& step,
                                      ImportTarget target = {});
    // Writes the current album with copies of its photos into a new folder at the path, as a
    // library of its own (without user name and password).
    bool ExportCurrentAlbum(const QString& path) const;

    // Undo store and photo clipboard. ClearUndo drops the way back (the undo position, the
    // page undo list, deleted photos); a cut photo stays for Paste until a Paste takes it or
    // another Cut replaces it. DiscardClipboard drops the cut photo too (a new library).
    void ClearUndo();
    void DiscardClipboard();
    void SetUndoAlbum(int album) { m_nUndoAlbum = album; }
    void SetUndoPage(int page) { m_nUndoPage = page; }
    void SetUndoSlot(int slot) { m_nUndoSlot = slot; }
    void SetClipboardKind(int kind) { m_nClipboardKind = kind; }
    int GetUndoAlbum() const { return m_nUndoAlbum; }
    int GetUndoPage() const { return m_nUndoPage; }
    int GetUndoSlot() const { return m_nUndoSlot; }
    int GetClipboardKind() const { return m_nClipboardKind; }
    // 1 when a cut photo waits for Paste; else the clipboard kind when the clipboard holds
    // something, else 0.
    int HasPasteablePhoto() const;
    // Nothing in the clipboard: neither the undo content nor a cut photo.
    bool IsClipboardEmpty() const { return m_clipboard.empty() && !m_cutPhoto; }
    // The cut photo for Paste, or null; Cut drops the one that waited (ReplaceCutPhoto).
    std::unique_ptr<CPhotoItem> TakeCutPhoto();
    void ReplaceCutPhoto() { m_cutPhoto.reset(); }
    bool CanUndo() const;
    void Undo();
    void AppendToClipboard(std::unique_ptr<CPhotoItem> item);
    std::unique_ptr<CPhotoItem> TakeFromClipboard(); // the first item, or null
    int GetClipboardCount() const { return int(m_clipboard.size()); }
    const CPhotoItem* GetClipboardItem(int index) const;
    void AppendToPageUndo(std::unique_ptr<CAlbumPage> page);
    int GetPageUndoCount() const { return int(m_pageUndo.size()); }

    // Search. Results follow their photos; a result whose photo has left every album (or
    // was destroyed) reads as null, never as a stale pointer.
    void FindPhotos(const QString& text, int scope); // scope 1: all albums
    int GetResultCount() const { return int(m_results.size()); }
    const SearchResult* GetResult(int index) const;
    void SetCurrentResult(int index);
    int GetCurrentResult() const { return m_nCurrentResult; }

    // Library file. Reading changes nothing when it fails; it leaves the library unmodified.
    // Writing keeps the previous file as the backup, and then removes the photo files that
    // this library named during the run and that nothing names any more; no other file.
    bool ReadLibraryFile(const QString& path);
    bool WriteLibraryFile();

private:
    void PhotoReleased(const QString& path) override;
    void BeforeStructureChange() override;
    void tidyReleasedPhotos();
    void forEachReferencedPhoto(const std::function<void(const QString&)>& visit) const;
    struct ResultEntry {
        std::uint64_t serial;
        mutable int album, page, slot; // where the photo was last seen
        mutable SearchResult resolved;
    };
    bool locate(const ResultEntry& entry) const;
    void forgetUndoPosition();
    void turnToPage(CAlbum& album, int page);
    // attached: the albums already know this document.
    void replaceLibrary(std::vector<std::unique_ptr<CAlbum>> albums, bool attached = false);
    void runDisplayCopyWorker(QString folder, QSize bound);
    void makeMissingDisplayCopy(CPhotoItem& item, const QString& folder, QSize bound);

    ViewHooks m_hooks;
    QString m_strUserName;
    PasswordRecord m_password;
    QString m_strLibraryPath;
    bool m_bModified = false;
    bool m_bHoldsInstanceGuard = false;
    // The photo files that slots of this library named and let go of in this run (replaced,
    // emptied, destroyed): the only files the tidy step may remove.
    QSet<QString> m_releasedPhotos;
    bool m_bClosing = false;
    QString m_strDisplayCopyFolder;
    int m_nCurrentAlbum = -1;
    std::vector<std::unique_ptr<CAlbum>> m_albums;
    std::vector<std::unique_ptr<CPhotoItem>> m_clipboard;
    // A cut photo whose way back is gone; it still waits for Paste.
    std::unique_ptr<CPhotoItem> m_cutPhoto;
    std::vector<std::unique_ptr<CAlbumPage>> m_pageUndo;
    int m_nUndoAlbum = -1, m_nUndoPage = -1, m_nUndoSlot = -1;
    int m_nClipboardKind = 0;
    std::vector<ResultEntry> m_results;
    int m_nCurrentResult = -1;

    // The worker block: what the worker receives besides the album list.
    QSize m_displayBound;
    QString m_strDisplayCopyParent;
    std::thread m_worker;
    std::atomic<bool> m_bWorkerRunning{false};
    std::atomic<bool> m_bStopWorker{false};
    int m_nDisplayCopyThreads = 0;
    int m_nWorkerPauses = 0;
    // Photo files (by path, size and time) that gave no display copy: not decoded again at
    // every run. Only the worker's threads touch it, under its lock.
    QSet<QString> m_failedPhotos;
    std::mutex m_failedLock;
};
