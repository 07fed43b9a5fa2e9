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
#include <mutex>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

QSize DisplayCopyBound(const DisplayMetrics& m) {
    const int width = m.screenWidth / 2 - m.borderLeft - 100;
    const int height = m.screenHeight - m.borderBottom - 2 * m.captionHeight - 140;
    return QSize(std::max(width, 1), std::max(height, 1));
}

bool CPhotoItem::MakeDisplayCopy(const QString& folder, ImageHandle image, QSize bound,
                                 const std::atomic<bool>* cancel, bool* unreadable) {
    if (unreadable)
        *unreadable = false;
    const QString photo = GetImagePath();
    if (folder.isEmpty() || photo.isEmpty() || bound.isEmpty())
        return false;
    const QString old = GetDisplayCopyPath();
    if (!old.isEmpty()) {
        QFile::remove(old);
        SetDisplayCopyPath({});
    }
    if (!QFileInfo(photo).isFile()) {
        ForgetVanishedPhoto();
        return false;
    }
    // A photo may decode to a gigabyte: never two such decodes at once, whoever asks.
    static std::mutex decoding;
    std::unique_lock one(decoding);
    ImagePtr picture(image ? DuplicateImage(image) : LoadImageFileFitted(photo, bound, cancel));
    if (!picture) {
        if (unreadable && !image && !(cancel && cancel->load()))
            *unreadable = true;
        return false;
    }
    const QSize size(GetImageWidth(picture.get()), GetImageHeight(picture.get()));
    const QSize fitted = FitImageSize(size, bound);
    if (fitted != size && !ResizeImage(picture, fitted.width(), fitted.height(), cancel))
        return false;
    one.unlock();
    if (cancel && cancel->load())
        return false;
    const QString target = MakeUniqueFileName(folder, QStringLiteral("bmp"));
    if (!SaveImageFile(picture.get(), target, ImageSaveMode::Cache))
        return false;
    SetDisplayCopyPath(target);
    return true;
}

bool CAlbum::SavePhotoAs(const QString& targetPath) const {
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
    if (name.size() != 15 || !name.startsWith(u"tmp") || !name.endsWith(u".bmp"))
        return false;
    return std::all_of(name.begin() + 3, name.begin() + 11, [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

QString displayFolderName(const QString& libraryPath) {
    const QByteArray hash = QCryptographicHash::hash(
        QFileInfo(libraryPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("Vellora-") + QString::fromLatin1(hash.toHex().left(16));
}

// Who the photo file is now: a file replaced under the same name is tried again.
QString photoIdentity(const QString& path) {
    const QFileInfo info(path);
    return path + u'|' + QString::number(info.size()) + u'|' +
           QString::number(info.lastModified().toMSecsSinceEpoch());
}
} // namespace

bool CVelloraDoc::CreateDisplayCopyFolder() {
    if (!m_strDisplayCopyFolder.isEmpty())
        return true;
    const QString parent =
        m_strDisplayCopyParent.isEmpty() ? QDir::tempPath() : m_strDisplayCopyParent;
    if (!QFileInfo(parent).isDir())
        return false;
    const QString name = displayFolderName(m_strLibraryPath);
    QString folder = JoinPath(parent, name);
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
    StopDisplayCopyWorker();
    QDir dir(m_strDisplayCopyFolder);
    const auto files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        if (isDisplayCopyName(name))
            dir.remove(name);
    }
    QDir().rmdir(m_strDisplayCopyFolder); // stays while it holds anything else
    m_strDisplayCopyFolder.clear();
}

bool CVelloraDoc::MakeDisplayCopy(CPhotoItem& item, ImageHandle image) {
    if (m_displayBound.isEmpty() || !CreateDisplayCopyFolder())
        return false;
    return item.MakeDisplayCopy(m_strDisplayCopyFolder, image, m_displayBound);
}

void CVelloraDoc::StartDisplayCopyWorker() {
    if (m_bWorkerRunning)
        return;
    if (m_worker.joinable())
        m_worker.join(); // a run that ended by itself
    if (m_displayBound.isEmpty() || !CreateDisplayCopyFolder())
        return;
    m_bStopWorker = false;
    m_bWorkerRunning = true;
    m_worker = std::thread(&CVelloraDoc::runDisplayCopyWorker, this, m_strDisplayCopyFolder,
                           m_displayBound);
}

void CVelloraDoc::StopDisplayCopyWorker() {
    m_bStopWorker = true;
    if (m_worker.joinable())
        m_worker.join();
    m_bWorkerRunning = false;
}

void CVelloraDoc::runDisplayCopyWorker(QString folder, QSize bound) {
    // The album list keeps its shape while the worker runs: every structural change stops
    // it first. Only a slot's two paths change here, under the slot's lock.
    for (std::size_t a = 0; a < m_albums.size() && !m_bStopWorker; ++a) {
        const CAlbum& album = *m_albums[a];
        for (int p = 0; p < album.GetPageCount() && !m_bStopWorker; ++p) {
            const CAlbumPage& page = *album.GetPage(p);
            for (int s = 0; s < page.GetSlotCount() && !m_bStopWorker; ++s) {
                CPhotoItem& item = *page.GetSlot(s);
                const QString photo = item.GetImagePath();
                if (photo.isEmpty())
                    continue;
                if (!QFileInfo(photo).isFile()) {
                    item.ForgetVanishedPhoto();
                    continue;
                }
                const QString copy = item.GetDisplayCopyPath();
                if (!copy.isEmpty() && QFileInfo::exists(copy))
                    continue;
                const QString identity = photoIdentity(photo);
                if (m_failedPhotos.contains(identity))
                    continue;
                bool unreadable = false;
                item.MakeDisplayCopy(folder, nullptr, bound, &m_bStopWorker, &unreadable);
                if (unreadable)
                    m_failedPhotos.insert(identity);
            }
        }
    }
    m_bWorkerRunning = false;
}

QString CVelloraDoc::MakePhotoFileName(const QString& sourcePath) const {
    const QString extension = GetPathExtension(sourcePath);
    const QString folder = GetLibraryFolder();
    for (qint64 n = 1;; ++n) {
        const QString path = JoinPath(folder, QString::number(n) + u'.' + extension);
        QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return path;
    }
}

int CVelloraDoc::ImportPhotos(const QStringList& paths, QStringList* unreadable) {
    CAlbum* album = GetAlbum(m_nCurrentAlbum);
    if (!album)
        return 0;
    // Sorted as the file-encoding bytes compare; equal paths keep their order.
    std::vector<std::pair<QByteArray, QString>> photos;
    for (const QString& path : paths) {
        if (!IsImageFileSupported(path) || ProbePhotoFile(path).isEmpty()) {
            if (unreadable)
                *unreadable << path;
            continue;
        }
        photos.emplace_back(ToFileText(path), path);
    }
    if (photos.empty())
        return 0;
    std::stable_sort(photos.begin(), photos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    WorkerPause pause(*this);
    const int current = album->GetCurrentPage();
    const CAlbumPage* page = album->GetPage(current);
    if (page && !page->IsPhotoPage() && (current == 0 || current == album->GetPageCount() - 1))
        turnToPage(*album, 2);
    int at = std::max(album->GetCurrentPage(), 0);
    at = std::min(at + at % 2, album->GetPageCount());

    const int k = album->PhotosPerPage();
    const int n = int(photos.size());
    int pages = (n - 1) / k + 1;
    pages += pages % 2;
    int next = 0, copied = 0;
    for (int j = 0; j < pages; ++j) {
        auto newPage = CAlbumPage::NewPhotoPage(album->GetLayout());
        for (int i = 0; i < k && next < n; ++i, ++next) {
            const QString target = MakePhotoFileName(photos[next].second);
            if (QFile::copy(photos[next].second, target)) {
                newPage->GetSlot(i)->SetImagePath(target);
                ++copied;
            }
        }
        album->InsertPage(at + j, std::move(newPage));
    }
    return copied;
}

namespace {
void loadPicture(std::vector<QImage>& into, const QString& path) {
    QImage picture;
    picture.load(path);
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
        if (!QFileInfo(full).isFile() || !QFileInfo(preview).isFile())
            break;
        loadPicture(set.full, full);
        loadPicture(set.preview, preview);
    }
}

void LoadPageBackgroundSet(PageBackgroundSet& set, const QString& programFolder) {
    set.pictures.clear();
    for (int i = 1;; ++i) {
        const QString path = picturePath(programFolder, "page/page%1.bmp", i);
        if (!QFileInfo(path).isFile())
            break;
        loadPicture(set.pictures, path);
    }
}
