#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace LibraryFormat;

namespace {
// Far beyond any real library (100,000 photos take 20 MB); keeps a hostile file from
// exhausting memory.
constexpr qint64 kMaxFileSize = qint64(512) << 20;

// The regular files of a folder (links to files included), listed once so that a library
// of many photos needs no file-system query per slot.
class FolderFiles {
public:
    explicit FolderFiles(const QString& folder) : m_folder(folder) {
        QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                        QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            m_names.insert(it.fileName());
        }
    }
    bool contains(const QString& name) const { return m_names.contains(name); }
    // Whether a regular file exists at the path.
    bool hasFile(const QString& path) const {
        if (GetPathFolder(path) == m_folder)
            return m_names.contains(GetPathFileName(path));
        return QFileInfo(path).isFile();
    }
    const QSet<QString>& names() const { return m_names; }

private:
    QString m_folder;
    QSet<QString> m_names;
};

// Out of line: inlined, GCC follows an empty array's one byte into the read and warns, not
// seeing that the reader checked the length first.
[[gnu::noinline]] quint32 loadLittleEndian32(const char* bytes) {
    return qFromLittleEndian<quint32>(bytes);
}

class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}
    qint64 size() const { return m_data.size(); }
    bool fits(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    qint32 int32(qint64 offset) const {
        return qint32(loadLittleEndian32(m_data.constData() + offset));
    }
    float real(qint64 offset) const {
        quint32 bits = loadLittleEndian32(m_data.constData() + offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    QString text(qint64 offset, int field) const {
        return FromFileText(m_data.constData() + offset, std::size_t(field));
    }

private:
    const QByteArray& m_data;
};

// A caption may sit partly beside its photo, but never so far that pixel arithmetic
// overflows; values that are no number at all start at the corner.
float captionPosition(float value) {
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, -1.0f, 2.0f);
}

// Fills a new page's empty slot from its record.
void readPhoto(const Reader& in, qint64 at, const QString& folder, const FolderFiles& files,
               CPhotoItem* item) {
    const QString name = in.text(at + kPhotoFileName, kFileNameField);
    // Only a bare name: a stored path must not lead out of the library folder.
    if (!IsPlainFileName(name) || !files.contains(name))
        return;
    item->SetImagePath(JoinPath(folder, name));
    item->SetCaption(in.text(at + kPhotoCaption, kCaptionField));
    item->SetCaptionColor(COLORREF(in.int32(at + kPhotoColor)));
    LOGFONT font = item->GetCaptionFont();
    font.lfHeight = in.int32(at + kPhotoFontHeight);
    font.lfFaceName = in.text(at + kPhotoFontFace, kPhotoFontFaceField);
    CutText(font.lfFaceName, kPhotoFontFaceBytes);
    item->SetCaptionFont(font);
    item->SetCaptionX(captionPosition(in.real(at + kPhotoX)));
    item->SetCaptionY(captionPosition(in.real(at + kPhotoY)));
    item->SetFrame(in.int32(at + kPhotoFrame));
}

std::unique_ptr<CAlbum> readAlbum(const Reader& in, qint64 at, const QString& folder,
                                  const FolderFiles& files, qint64& albumLength) {
    if (!in.fits(at, kAlbumRecordSize) || in.int32(at) != kAlbumRecordSize)
        return nullptr;
    const qint64 photoCount = in.int32(at + kAlbumPhotoCount);
    albumLength = in.int32(at + kAlbumLength);
    if (photoCount < 0 || albumLength != kAlbumRecordSize + kPhotoRecordSize * photoCount ||
        !in.fits(at, albumLength))
        return nullptr;

    auto album = std::make_unique<CAlbum>();
    album->SetYear(in.int32(at + kAlbumYear));
    album->SetMonth(in.int32(at + kAlbumMonth));
    album->SetDay(in.int32(at + kAlbumDay));
    album->SetCover(in.int32(at + kAlbumCover));
    album->SetPageBackground(in.int32(at + kAlbumBackground));
    album->SetLayout(in.int32(at + kAlbumLayout));
    album->SetNameColor(COLORREF(in.int32(at + kAlbumNameColor)));
    album->SetCreatorColor(COLORREF(in.int32(at + kAlbumCreatorColor)));
    album->SetDescriptionColor(COLORREF(in.int32(at + kAlbumDescriptionColor)));
    album->SetNameFont(in.text(at + kAlbumNameFont, kFontField));
    album->SetCreatorFont(in.text(at + kAlbumCreatorFont, kFontField));
    album->SetDescriptionFont(in.text(at + kAlbumDescriptionFont, kFontField));
    album->SetName(in.text(at + kAlbumName, kAlbumTextField));
    album->SetCreator(in.text(at + kAlbumCreator, kAlbumTextField));
    album->SetDescription(in.text(at + kAlbumDescription, kDescriptionField));
    album->AddCoverPages();

    const qint64 k = album->PhotosPerPage();
    qint64 pages = photoCount == 0 ? 0 : (photoCount - 1) / k + 1;
    pages += pages % 2;
    const qint64 first = at + kAlbumRecordSize;
    for (qint64 j = 0; j < pages; ++j) {
        auto page = CAlbumPage::NewPhotoPage(album->GetLayout());
        for (qint64 i = 0; i < k && j * k + i < photoCount; ++i) {
            const qint64 record = first + (j * k + i) * kPhotoRecordSize;
            if (in.int32(record) != kPhotoRecordSize)
                return nullptr;
            readPhoto(in, record, folder, files, page->GetSlot(int(i)));
        }
        album->InsertPage(int(j) + 2, std::move(page));
    }
    return album;
}

#ifdef Q_OS_WIN
bool syncFile(QFile& file) {
    return FlushFileBuffers(HANDLE(_get_osfhandle(file.handle()))) != 0;
}
bool replaceFile(const QString& from, const QString& to) {
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void syncFolder(const QString&) {}
#else
bool syncFile(QFile& file) {
    return ::fsync(file.handle()) == 0;
}
bool replaceFile(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
void syncFolder(const QString& folder) {
    int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                    O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
#endif

// A new file of our temporary pattern, created with the given permissions from the start
// (never readable by others for a moment when the library is not).
bool createTemporary(QFile& file, const QString& folder,
                     std::optional<QFileDevice::Permissions> permissions) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temporary = MakeUniqueFileName(folder, QStringLiteral("vl"));
        file.setFileName(temporary);
        const bool opened =
            permissions ? file.open(QIODevice::WriteOnly | QIODevice::NewOnly, *permissions)
                        : file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (opened) {
            // The creation mask may have taken bits away; the final mode is the old file's.
            if (permissions)
                file.setPermissions(*permissions);
            return true;
        }
        if (!QFileInfo::exists(temporary))
            return false;
    }
    return false;
}

bool writeTemporary(QFile& file, const QByteArray& content) {
    bool written = file.write(content) == content.size() && file.flush() && syncFile(file);
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// The old library file becomes the backup in one step: a second name for the same file (or,
// where the file system has none, a copy), which then replaces the previous backup.
void keepBackup(const QString& path, const QString& backup, const QString& folder) {
    if (!QFileInfo(path).isFile() || QFileInfo(backup).isDir())
        return;
    const QString temporary = MakeUniqueFileName(folder, QStringLiteral("vl"));
#ifdef Q_OS_WIN
    const bool made = QFile::copy(path, temporary);
#else
    const bool made = ::link(QFile::encodeName(path).constData(),
                             QFile::encodeName(temporary).constData()) == 0 ||
                      QFile::copy(path, temporary);
#endif
    if (made && !replaceFile(temporary, backup))
        QFile::remove(temporary);
}

// The new content reaches the disk under a temporary name and then takes the place of the
// old file in one step; on any failure the old file is as it was.
bool replaceFileContent(const QString& path, const QString& folder, const QByteArray& content) {
    std::optional<QFileDevice::Permissions> permissions;
    if (QFileInfo::exists(path))
        permissions = QFile::permissions(path);
    QFile file;
    if (!createTemporary(file, folder, permissions))
        return false;
    const QString temporary = file.fileName();
    if (!writeTemporary(file, content) || QFileInfo(path).isDir()) {
        QFile::remove(temporary);
        return false;
    }
    keepBackup(path, path + QStringLiteral(".bak"), folder);
    if (!replaceFile(temporary, path)) {
        QFile::remove(temporary);
        return false;
    }
    syncFolder(folder);
    return true;
}
} // namespace

bool CVelloraDoc::ReadLibraryFile(const QString& path) {
    const QString folder = GetPathFolder(path);
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        replaceLibrary({});
        m_strLibraryPath = path;
        m_bModified = false;
        return true;
    }
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    file.close();
    if (data.size() < kHeaderSize)
        return false;
    DecodeBlock(reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size()));

    const Reader in(data);
    if (in.int32(0) != kHeaderSize)
        return false;
    const PasswordRecord password = PasswordRecord::FromBytes(
        reinterpret_cast<const unsigned char*>(data.constData()) + kHeaderPassword);
    if (password.IsDamaged())
        return false;
    const qint64 albumCount = in.int32(kHeaderAlbumCount);
    if (albumCount < 0)
        return false;
    std::vector<std::unique_ptr<CAlbum>> albums;
    const FolderFiles files(folder);
    qint64 at = in.int32(0);
    for (qint64 a = 0; a < albumCount; ++a) {
        qint64 length = 0;
        auto album = readAlbum(in, at, folder, files, length);
        if (!album)
            return false;
        albums.push_back(std::move(album));
        at += length;
    }

    replaceLibrary(std::move(albums));
    m_strLibraryPath = path;
    m_bModified = false;
    SetUserName(in.text(kHeaderUserName, kUserNameField));
    m_password = password;
    m_nCurrentAlbum = m_albums.empty() ? -1 : 0;
    StartDisplayCopyWorker();
    if (m_hooks.updateAllViews)
        m_hooks.updateAllViews();
    return true;
}

void CVelloraDoc::replaceLibrary(std::vector<std::unique_ptr<CAlbum>> albums) {
    StopDisplayCopyWorker();
    m_results.clear();
    m_nCurrentResult = -1;
    ClearUndo();
    m_albums = std::move(albums);
    m_ownedPhotos.clear();
    for (auto& album : m_albums)
        album->Attach(this);
    m_nCurrentAlbum = m_albums.empty() ? -1 : 0;
}

QStringList CVelloraDoc::keptPhotoNames() const {
    // Photos waiting in the clipboard or the undo store are still wanted: a Paste or an
    // Undo after saving must find its file.
    QStringList names;
    auto keepItem = [&names](const CPhotoItem& item) {
        const QString path = item.GetImagePath();
        if (!path.isEmpty())
            names << GetPathFileName(path);
    };
    for (const auto& item : m_clipboard)
        keepItem(*item);
    for (const auto& page : m_pageUndo) {
        for (int s = 0; s < page->GetSlotCount(); ++s)
            keepItem(*page->GetSlot(s));
    }
    return names;
}

bool CVelloraDoc::WriteLibraryFile() {
    if (m_strLibraryPath.isEmpty())
        return false;
    const QString folder = GetLibraryFolder();
    // A password read from an older file is stored as a hash from now on.
    m_password = m_password.Upgraded();

    const FolderFiles files(folder);
    QSet<QString> keep;
    keep.insert(GetPathFileName(m_strLibraryPath).toLower());
    for (const QString& name : keptPhotoNames())
        keep.insert(name.toLower());

    QByteArray content = MakeHeaderBlock(m_strUserName, m_password, GetAlbumCount());
    for (const auto& album : m_albums) {
        const int photoCount = album->CountPhotoSlots();
        content.reserve(content.size() + kAlbumRecordSize + kPhotoRecordSize * photoCount);
        content += MakeAlbumBlock(*album, photoCount);
        for (int p = 0; p < album->GetPageCount(); ++p) {
            const CAlbumPage& page = *album->GetPage(p);
            if (!page.IsPhotoPage())
                continue;
            for (int s = 0; s < page.GetSlotCount(); ++s) {
                const CPhotoItem& item = *page.GetSlot(s);
                const QString path = item.GetImagePath();
                QString name;
                if (!path.isEmpty() && files.hasFile(path)) {
                    name = GetPathFileName(path);
                    keep.insert(name.toLower());
                }
                content += MakePhotoBlock(item, name);
            }
        }
    }

    if (!replaceFileContent(m_strLibraryPath, folder, content))
        return false;
    tidyOwnedPhotos(keep);
    RemoveStaleTemporaries();
    m_bModified = false;
    return true;
}

void CVelloraDoc::tidyOwnedPhotos(const QSet<QString>& keep) {
    const QString folder = GetLibraryFolder();
    for (auto it = m_ownedPhotos.begin(); it != m_ownedPhotos.end();) {
        const QString name = GetPathFileName(*it);
        if (GetPathFolder(*it) != folder || keep.contains(name.toLower())) {
            ++it;
            continue;
        }
        if (IsPhotoFileName(name) && QFileInfo(*it).isFile())
            QFile::remove(*it);
        it = m_ownedPhotos.erase(it);
    }
}

int CVelloraDoc::RemoveStaleTemporaries() const {
    if (!m_bHoldsInstanceGuard || m_strLibraryPath.isEmpty())
        return 0;
    const QString folder = GetLibraryFolder();
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder, {QStringLiteral("tmp*.vl")},
                    QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    while (it.hasNext()) {
        it.next();
        if (IsLibraryTemporaryName(it.fileName()) && !it.fileInfo().isSymLink() &&
            QFile::remove(it.filePath()))
            ++removed;
    }
    return removed;
}

QString CVelloraDoc::GetBackupPath() const {
    return m_strLibraryPath.isEmpty() ? QString() : m_strLibraryPath + QStringLiteral(".bak");
}
