/*
 * Makes and cleans up display copies: photos decoded, scaled to fit a bound and saved as BMP files
 * in a folder private to the library. CVelloraDoc creates that folder on demand and runs a worker
 * that shares all photos among helper threads. A counted pause stops the worker around structural
 * changes, and its stop flag is also each decode's cancel flag. Every decode draws on one
 * process-wide memory budget. Photos that cannot be decoded are remembered until their file
 * changes. Save-as, new library file names and the cover and page-background sets live here too.
 */
#include "library/DisplayCopy.h"
#include "library/PhotoProbe.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "library/WorkerPause.h"
#include "outside/utilo/Utilo.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

// Example: a 1920x1080 screen with left border 10, bottom border 40 and caption 20 gives a width
// of 960-10-100 = 850 and a height of 1080-40-40-140 = 860. Each side is at least 1, so the bound
// is never empty.
QSize DisplayCopyBound(const DisplayMetrics& m) {
    const int width = m.screenWidth / 2 - m.borderLeft - 100;
    const int height = m.screenHeight - m.borderBottom - 2 * m.captionHeight - 140;
    return QSize(std::max(width, 1), std::max(height, 1));
}

namespace {
// Decodes share a memory budget, so that several photos decode at once but one that may
// decode to a gigabyte runs alone.
class DecodeBudget {
public:
    static constexpr qint64 kTotal = qint64(768) << 20;
    // False when cancelled while waiting.
    bool acquire(qint64 bytes, const std::atomic<bool>* cancel) {
        std::unique_lock lock(m_lock);
        // A request is admitted at once when nothing is in use, even one larger than the total, so
        // an oversized decode runs alone instead of waiting forever. Example: with 500 MiB in use,
        // a request for 300 MiB waits until enough is released.
        while (m_used > 0 && m_used + bytes > kTotal) {
            if (cancel && cancel->load())
                return false;
            // The cancel flag is set without a notification: look again now and then.
            m_freed.wait_for(lock, std::chrono::milliseconds(20));
        }
        m_used += bytes;
        return true;
    }
    // Must be given the same amount that acquire took; each release wakes every waiter so they all
    // check again.
    void release(qint64 bytes) {
        {
            std::lock_guard lock(m_lock);
            m_used -= bytes;
        }
        m_freed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_freed;
    qint64 m_used = 0;
};

// One budget shared by all documents and threads; the function-local static is constructed
// thread-safely on first use.
DecodeBudget& decodeBudget() {
    static DecodeBudget budget;
    return budget;
}

// What decoding the photo may take at most: a full-size picture, or everything when the
// header does not tell.
qint64 decodeCost(const QString& photo, ImageHandle image) {
    const QSize size = image ? QSize(GetImageWidth(image), GetImageHeight(image))
                             : ProbePhotoFile(photo);
    if (size.isEmpty())
        return DecodeBudget::kTotal;
    // Four bytes per pixel, so a 4000x3000 picture costs 48,000,000 bytes, about 46 MiB. An
    // unknown size costs the whole budget, so that decode runs alone.
    return std::min(qint64(size.width()) * size.height() * 4, DecodeBudget::kTotal);
}

// A new display-copy name, taken by an empty file: workers side by side never get the same.
QString reserveDisplayCopyName(const QString& folder) {
    // NewOnly fails when the name already exists, so two threads racing for one name cannot both
    // take it. The empty file stays after the QFile closes and is overwritten by the save. After
    // 16 failed tries the name is empty.
    for (int tries = 0; tries < 16; ++tries) {
        const QString target = MakeUniqueFileName(folder, QStringLiteral("bmp"));
        QFile file(target);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return target;
    }
    return {};
}
} // namespace

bool CPhotoItem::MakeDisplayCopy(const QString& folder, ImageHandle image, QSize bound,
                                 const std::atomic<bool>* cancel, bool* unreadable) {
    // Cleared first so that only a failed decode of the file itself reports the photo as
    // unreadable.
    if (unreadable)
        *unreadable = false;
    const QString photo = GetImagePath();
    if (folder.isEmpty() || photo.isEmpty() || bound.isEmpty())
        return false;
    // The old copy is deleted first, so any failure below leaves the item with no copy rather than
    // a stale one.
    const QString old = GetDisplayCopyPath();
    if (!old.isEmpty()) {
        QFile::remove(old);
        SetDisplayCopyPath({});
    }
    if (!QFileInfo(photo).isFile()) {
        ForgetVanishedPhoto();
        return false;
    }
    const qint64 cost = decodeCost(photo, image);
    // Fails only when cancelled while waiting for budget.
    if (!decodeBudget().acquire(cost, cancel))
        return false;
    // A given image is duplicated and left untouched; otherwise the file is decoded already fitted
    // to the bound, and the decode honours cancel.
    ImagePtr picture(image ? DuplicateImage(image) : LoadImageFileFitted(photo, bound, cancel));
    if (!picture) {
        decodeBudget().release(cost);
        // Set only for a file decode that was not cancelled, so a cancelled run or a failed
        // duplicate never marks the photo as unreadable.
        if (unreadable && !image && !(cancel && cancel->load()))
            *unreadable = true;
        return false;
    }
    const QSize size(GetImageWidth(picture.get()), GetImageHeight(picture.get()));
    const QSize fitted = FitImageSize(size, bound);
    // Resizes only when the fitted size differs from the picture's size.
    const bool resized =
        fitted == size || ResizeImage(picture, fitted.width(), fitted.height(), cancel);
    // The budget covers decoding and resizing; it is released before the save.
    decodeBudget().release(cost);
    if (!resized || (cancel && cancel->load()))
        return false;
    const QString target = reserveDisplayCopyName(folder);
    if (target.isEmpty())
        return false;
    // On a failed save, the reserved empty file is removed so it does not stay in the folder.
    if (!SaveImageFile(picture.get(), target, ImageSaveMode::Cache)) {
        QFile::remove(target);
        return false;
    }
    SetDisplayCopyPath(target);
    return true;
}

bool CAlbum::SavePhotoAs(const QString& targetPath) const {
    // Works on the selected slot of the current page; the full photo file is converted, not its
    // display copy.
    const CAlbumPage* page = GetPage(m_nCurrentPage);
    const CPhotoItem* item = page ? page->GetSlot(page->GetSelectedSlot()) : nullptr;
    if (!item || !IsImageFileSupported(targetPath))
        return false;
    const QString photo = item->GetImagePath();
    return !photo.isEmpty() && QFileInfo(photo).isFile() && ConvertImageFile(photo, targetPath);
}

namespace {
#ifndef Q_OS_WIN
// A folder of our own: a real directory (no link), owned by us, closed to others. Someone
// else's "Vellora" in a shared temporary folder must not receive, or lose, our files.
bool isPrivateFolder(const QString& path) {
    struct stat info;
    // lstat does not follow links, so a link to a directory fails S_ISDIR. The folder must belong
    // to the effective user, and chmod then closes it to others even if it was made with wider
    // rights.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}
bool makePrivateFolder(const QString& path) {
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path);
}
#else
bool makePrivateFolder(const QString& path) {
    return QDir().mkpath(path);
}
#endif

// Display copies are named as MakeUniqueFileName names them; nothing else is removed.
bool isDisplayCopyName(const QString& name) {
    // Length 15 is "tmp", 8 characters and ".bmp"; the 8 characters must be lowercase hex, as in
    // tmp0a1b2c3d.bmp.
    if (name.size() != 15 || !name.startsWith(u"tmp") || !name.endsWith(u".bmp"))
        return false;
    return std::all_of(name.begin() + 3, name.begin() + 11, [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

QString displayFolderName(const QString& libraryPath) {
    // The first 16 hex characters of a SHA-256 of the absolute library path. The same library
    // always gets the same folder name, and different libraries almost surely get different ones.
    const QByteArray hash = QCryptographicHash::hash(
        QFileInfo(libraryPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("Vellora-") + QString::fromLatin1(hash.toHex().left(16));
}

// Who the photo file is now: a file replaced under the same name is tried again.
QString photoIdentity(const QString& path) {
    const QFileInfo info(path);
    // Joins the photo path, its size and its modification time in milliseconds with "|", so a new
    // size or time gives a new identity.
    return path + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}
} // namespace

bool CVelloraDoc::CreateDisplayCopyFolder() {
    // Made once; later calls reuse the folder until RemoveDisplayCopyFolder clears it.
    if (!m_strDisplayCopyFolder.isEmpty())
        return true;
    const QString parent =
        m_strDisplayCopyParent.isEmpty() ? QDir::tempPath() : m_strDisplayCopyParent;
    if (!QFileInfo(parent).isDir())
        return false;
    const QString name = displayFolderName(m_strLibraryPath);
    QString folder = JoinPath(parent, name);
    // When the named folder cannot be made or is not ours, a uniquely named one is made beside it.
    // Autoremove is turned off so that it outlives the QTemporaryDir and is removed only by
    // RemoveDisplayCopyFolder.
    if (!makePrivateFolder(folder)) {
        QTemporaryDir unique(JoinPath(parent, name + QStringLiteral("-XXXXXX")));
        if (!unique.isValid())
            return false;
        unique.setAutoRemove(false);
        folder = unique.path();
    }
    m_strDisplayCopyFolder = QDir::toNativeSeparators(folder);
    return true;
}

void CVelloraDoc::RemoveDisplayCopyFolder() {
    if (m_strDisplayCopyFolder.isEmpty())
        return;
    // The worker stops first so that no copy is written into the folder while it is emptied.
    StopDisplayCopyWorker();
    QDir dir(m_strDisplayCopyFolder);
    const auto files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        if (isDisplayCopyName(name))
            dir.remove(name);
    }
    QDir().rmdir(m_strDisplayCopyFolder); // stays while it holds anything else
    // Cleared even when rmdir failed, so the next CreateDisplayCopyFolder sets up a folder again.
    m_strDisplayCopyFolder.clear();
}

bool CVelloraDoc::MakeDisplayCopy(CPhotoItem& item, ImageHandle image) {
    if (m_displayBound.isEmpty() || !CreateDisplayCopyFolder())
        return false;
    // Runs on the caller's thread with no cancel flag, so it waits for decode budget as long as
    // needed.
    return item.MakeDisplayCopy(m_strDisplayCopyFolder, image, m_displayBound);
}

void CVelloraDoc::StartDisplayCopyWorker() {
    // Nothing starts while a pause is open; EndWorkerPause starts the worker when the last pause
    // ends.
    if (m_bWorkerRunning || m_nWorkerPauses > 0)
        return;
    // A run that finished sets m_bWorkerRunning to false, but its thread must still be joined
    // before m_worker can be replaced.
    if (m_worker.joinable())
        m_worker.join(); // a run that ended by itself
    if (m_displayBound.isEmpty() || !CreateDisplayCopyFolder())
        return;
    m_bStopWorker = false;
    m_bWorkerRunning = true;
    // Folder and bound are passed by value, so later changes to the document's fields do not reach
    // a run under way.
    m_worker = std::thread(&CVelloraDoc::runDisplayCopyWorker, this, m_strDisplayCopyFolder,
                           m_displayBound);
}

void CVelloraDoc::StopDisplayCopyWorker() {
    // The flag is also each decode's cancel flag, so a long decode or resize stops early too.
    m_bStopWorker = true;
    if (m_worker.joinable())
        m_worker.join();
    m_bWorkerRunning = false;
}

void CVelloraDoc::BeginWorkerPause() {
    // Counted: with two nested pauses the worker stops once, and it restarts only when the second
    // pause ends.
    if (m_nWorkerPauses++ == 0)
        StopDisplayCopyWorker();
}

void CVelloraDoc::EndWorkerPause() {
    // A surplus EndWorkerPause is ignored instead of driving the count below zero.
    if (m_nWorkerPauses > 0 && --m_nWorkerPauses == 0)
        StartDisplayCopyWorker();
}

void CVelloraDoc::runDisplayCopyWorker(QString folder, QSize bound) {
    // The album list keeps its shape while the worker runs: every structural change stops
    // it first. Only a slot's two paths change here, under the slot's lock.
    std::vector<CPhotoItem*> photos;
    // The list is built first so that helpers only index into a fixed vector. Its pointers stay
    // valid because the album structure does not change while the worker runs.
    for (std::size_t a = 0; a < m_albums.size() && !m_bStopWorker; ++a) {
        const CAlbum& album = *m_albums[a];
        for (int p = 0; p < album.GetPageCount() && !m_bStopWorker; ++p) {
            const CAlbumPage& page = *album.GetPage(p);
            for (int s = 0; s < page.GetSlotCount(); ++s) {
                CPhotoItem* item = page.GetSlot(s);
                if (!item->GetImagePath().isEmpty())
                    photos.push_back(item);
            }
        }
    }
    // Threads take the photos in list order, so that the first pages are ready first.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each thread takes the next index from the shared atomic counter, so every photo is
        // handled by exactly one thread.
        for (std::size_t i = next++; i < photos.size() && !m_bStopWorker; i = next++)
            makeMissingDisplayCopy(*photos[i], folder, bound);
    };
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int wanted = m_nDisplayCopyThreads > 0 ? m_nDisplayCopyThreads : cores;
    // No more threads than photos. With no photos no helper starts and work() returns at once. The
    // calling thread is itself one of the workers, which is why t starts at 1.
    const int threads = int(std::min<std::size_t>(std::size_t(wanted), photos.size()));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    // Marks the run as over; StartDisplayCopyWorker joins this thread later.
    m_bWorkerRunning = false;
}

void CVelloraDoc::makeMissingDisplayCopy(CPhotoItem& item, const QString& folder, QSize bound) {
    const QString photo = item.GetImagePath();
    if (photo.isEmpty())
        return;
    if (!QFileInfo(photo).isFile()) {
        item.ForgetVanishedPhoto();
        return;
    }
    const QString copy = item.GetDisplayCopyPath();
    // A recorded copy that still exists needs nothing; one that has vanished is made again.
    if (!copy.isEmpty() && QFileInfo::exists(copy))
        return;
    const QString identity = photoIdentity(photo);
    {
        // All helper threads share the failure set, hence the lock.
        std::lock_guard lock(m_failedLock);
        if (m_failedPhotos.contains(identity))
            return;
    }
    bool unreadable = false;
    item.MakeDisplayCopy(folder, nullptr, bound, &m_bStopWorker, &unreadable);
    // Only unreadable photos are remembered; a cancelled run or a failed save is tried again in a
    // later run.
    if (unreadable) {
        std::lock_guard lock(m_failedLock);
        m_failedPhotos.insert(identity);
    }
}

QString CVelloraDoc::MakePhotoFileName(const QString& sourcePath) const {
    const QString extension = GetPathExtension(sourcePath);
    const QString folder = GetLibraryFolder();
    // Takes the lowest free number: with 1.jpg and 2.jpg present it returns 3.jpg. exists()
    // follows links, so a dangling link is caught by isSymLink. Nothing is reserved, so two calls
    // before a file is written return the same path.
    for (qint64 n = 1;; ++n) {
        const QString path = JoinPath(folder, QString::number(n) + u'.' + extension);
        QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return path;
    }
}

int CVelloraDoc::ImportPhotos(const QStringList& paths, QStringList* unreadable) {
    // The report's unreadable paths are appended to the caller's list; the return value is the
    // number of photos copied.
    const ImportReport report = ImportPhotosStepwise(paths, {});
    if (unreadable)
        *unreadable << report.unreadable;
    return report.copied;
}

namespace {
void loadPicture(std::vector<QImage>& into, const QString& path) {
    QImage picture;
    picture.load(path);
    // A null image is pushed too, so preview i always matches full i.
    into.push_back(picture);
}
QString picturePath(const QString& programFolder, const char* name, int number) {
    return JoinPath(programFolder, QString::fromLatin1(name).arg(number));
}
} // namespace

void LoadCoverSet(CoverSet& set, const QString& programFolder) {
    set.full.clear();
    set.preview.clear();
    for (int i = 1;; ++i) {
        const QString full = picturePath(programFolder, "cover/coverb%1.bmp", i);
        const QString preview = picturePath(programFolder, "cover/covers%1.bmp", i);
        // The set ends at the first number missing either file, so a gap in the numbering hides
        // every later design.
        if (!QFileInfo(full).isFile() || !QFileInfo(preview).isFile())
            break;
        set.full.emplace_back(full);
        loadPicture(set.preview, preview);
    }
}

void LoadPageBackgroundSet(PageBackgroundSet& set, const QString& programFolder) {
    set.pictures.clear();
    for (int i = 1;; ++i) {
        const QString path = picturePath(programFolder, "page/page%1.bmp", i);
        if (!QFileInfo(path).isFile())
            break;
        set.pictures.emplace_back(path);
    }
}

LazyPicture::LazyPicture(const QString& path) : m_state(std::make_shared<State>()) {
    m_state->path = path;
}

const QImage& LazyPicture::Image() const {
    static const QImage none;
    if (!m_state)
        return none;
    // call_once decodes exactly once even when threads race; a later caller waits and then reads
    // the same image. A default-constructed picture returns the static null image.
    std::call_once(m_state->decoded, [state = m_state.get()] { state->image.load(state->path); });
    return m_state->image;
}
