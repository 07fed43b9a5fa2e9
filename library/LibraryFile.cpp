#include "library/FolderListing.h"
#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
#include "outside/pixwerk/Parallel.h"
#include "outside/utilo/Utilo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>
#include <string_view>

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
    // The bytes of a text field up to its first zero.
    std::string_view bytes(qint64 offset, int field) const {
        const char* start = m_data.constData() + offset;
        const void* end = std::memchr(start, 0, std::size_t(field));
        return std::string_view(start, end ? std::size_t(static_cast<const char*>(end) - start)
                                           : std::size_t(field));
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

QStringView fileNameOf(const QString& path) {
    qsizetype at = path.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    at = std::max(at, path.lastIndexOf(u'\\'));
#endif
    return QStringView(path).mid(at + 1);
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

// The path of the stored photo when a file of that name is in the folder (prefix: the folder
// with its separator). Only a bare name: a stored path must not lead out of the folder.
QString photoPath(std::string_view bytes, const FolderListing& files, const QString& prefix) {
    if (bytes.empty() || bytes == "." || bytes == ".." ||
        bytes.find_first_of("/\\") != std::string_view::npos)
        return {};
    if (isAscii(bytes)) { // the file system's bytes too: no conversion to look it up
        if (!files.ContainsBytes(bytes))
            return {};
        QString path;
        path.reserve(prefix.size() + qsizetype(bytes.size()));
        path.append(prefix).append(QLatin1StringView(bytes.data(), qsizetype(bytes.size())));
        return path;
    }
    const QString name = FromFileText(bytes.data(), bytes.size());
    return IsPlainFileName(name) && files.Contains(name) ? prefix + name : QString();
}

// Texts that repeat from record to record (font faces) are converted once.
class TextCache {
public:
    const QString& get(std::string_view bytes) {
        if (!m_valid || bytes != m_bytes) {
            m_bytes.assign(bytes);
            m_text = FromFileText(bytes.data(), bytes.size());
            m_valid = true;
        }
        return m_text;
    }

private:
    bool m_valid = false;
    std::string m_bytes;
    QString m_text;
};

// A large library is read and written in parts on the image threads: albums are
// independent, and each part keeps what it finds to itself.
int partCountFor(int albums) {
    constexpr int kAlbumsPerPart = 32;
    return std::clamp(albums / kAlbumsPerPart, 1, 4 * ImageThreadCount());
}

// Calls work(part, firstAlbum, endAlbum) for each part, at once where there are several.
template <class Work> void forEachPart(int albums, int parts, Work&& work) {
    const auto run = [&](int begin, int end) {
        for (int part = begin; part < end; ++part)
            work(part, int(qint64(albums) * part / parts), int(qint64(albums) * (part + 1) / parts));
    };
    if (parts <= 1) {
        run(0, parts);
        return;
    }
    pixwerk::RunParallel(
        parts, ImageThreadCount(),
        [](void* context, int begin, int end) { (*static_cast<decltype(run)*>(context))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&run)));
}

// A slot whose photo name waits for the folder listing.
struct PendingPhoto {
    CAlbumPage* page;
    int slot;
    std::string_view name;
};

// Fills a new page's empty slot from its record, all but the photo file, which is settled
// once the folder has been listed: a slot whose photo is missing is emptied again then.
void readPhoto(const Reader& in, qint64 at, TextCache& faces, CPhotoItem* item) {
    // A field holds at most its limit when it ends before its last byte; only a longer one
    // must be cut (which needs the conversion again).
    const std::string_view caption = in.bytes(at + kPhotoCaption, kCaptionField);
    QString text = FromFileText(caption.data(), caption.size());
    if (caption.size() > std::size_t(CPhotoItem::kCaptionBytes))
        CutText(text, CPhotoItem::kCaptionBytes);
    item->SetCaptionWithinLimit(std::move(text));
    item->SetCaptionColor(COLORREF(in.int32(at + kPhotoColor)));
    LOGFONT font = item->GetCaptionFont();
    font.lfHeight = in.int32(at + kPhotoFontHeight);
    const std::string_view face = in.bytes(at + kPhotoFontFace, kPhotoFontFaceField);
    font.lfFaceName = faces.get(face);
    if (face.size() > std::size_t(kPhotoFontFaceBytes))
        CutText(font.lfFaceName, kPhotoFontFaceBytes);
    item->SetCaptionFont(font);
    item->SetCaptionX(captionPosition(in.real(at + kPhotoX)));
    item->SetCaptionY(captionPosition(in.real(at + kPhotoY)));
    item->SetFrame(in.int32(at + kPhotoFrame));
}

// Gives each slot its photo when the file is in the folder, and empties it otherwise.
void settlePhotos(const std::vector<PendingPhoto>& pending, const QString& prefix,
                  const FolderListing& files) {
    for (const PendingPhoto& photo : pending) {
        QString path = photoPath(photo.name, files, prefix);
        if (path.isEmpty())
            photo.page->SetSlot(photo.slot, std::make_unique<CPhotoItem>());
        else
            photo.page->GetSlot(photo.slot)->SetImagePath(path);
    }
}

// The length of the album record at the offset with its photo records, or 0 when it is not
// a whole album record.
qint64 albumLength(const Reader& in, qint64 at) {
    if (!in.fits(at, kAlbumRecordSize) || in.int32(at) != kAlbumRecordSize)
        return 0;
    const qint64 photoCount = in.int32(at + kAlbumPhotoCount);
    const qint64 length = in.int32(at + kAlbumLength);
    if (photoCount < 0 || length != kAlbumRecordSize + kPhotoRecordSize * photoCount ||
        !in.fits(at, length))
        return 0;
    return length;
}

// The album whose whole record (albumLength) starts at the offset; null when one of its
// photo records is damaged.
std::unique_ptr<CAlbum> readAlbum(const Reader& in, qint64 at, TextCache& faces,
                                  std::vector<PendingPhoto>& pending) {
    const qint64 photoCount = in.int32(at + kAlbumPhotoCount);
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
            const std::string_view name = in.bytes(record + kPhotoFileName, kFileNameField);
            if (name.empty())
                continue; // an empty slot keeps every default
            readPhoto(in, record, faces, page->GetSlot(int(i)));
            pending.push_back({page.get(), int(i), name});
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

// Removes the library temporaries among the listed files (never a link).
int removeTemporaries(const QString& folder, const FolderListing& files) {
    int removed = 0;
    files.ForEachName([&](std::string_view bytes) {
        if (bytes.size() != 14 || bytes.substr(0, 3) != "tmp" || bytes.substr(11) != ".vl")
            return;
        const QString name = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        const QString path = JoinPath(folder, name);
        if (IsLibraryTemporaryName(name) && !QFileInfo(path).isSymLink() && QFile::remove(path))
            ++removed;
    });
    return removed;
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
    // Listed while the records are read; only the photo names wait for it.
    auto listing = std::async(std::launch::async, [folder] { return FolderListing(folder); });
    std::vector<qint64> starts;
    qint64 at = in.int32(0);
    for (qint64 a = 0; a < albumCount; ++a) {
        const qint64 length = albumLength(in, at);
        if (length == 0)
            return false;
        starts.push_back(at);
        at += length;
    }
    const int count = int(starts.size());
    const int parts = partCountFor(count);
    std::vector<std::unique_ptr<CAlbum>> albums(starts.size());
    std::vector<std::vector<PendingPhoto>> pending(static_cast<std::size_t>(parts));
    std::atomic<bool> damaged{false};
    forEachPart(count, parts, [&](int part, int begin, int end) {
        TextCache faces;
        for (int a = begin; a < end && !damaged; ++a) {
            albums[std::size_t(a)] = readAlbum(in, starts[std::size_t(a)], faces,
                                               pending[std::size_t(part)]);
            if (!albums[std::size_t(a)])
                damaged = true;
        }
    });
    if (damaged)
        return false;
    const FolderListing files = listing.get();
    const QString prefix = JoinPath(folder, QString());
    forEachPart(count, parts, [&](int part, int, int) {
        settlePhotos(pending[std::size_t(part)], prefix, files);
    });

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
    DiscardClipboard();
    m_albums = std::move(albums); // the old library's photos are not this one's to remove
    m_releasedPhotos.clear();
    for (auto& album : m_albums)
        album->Attach(this);
    m_nCurrentAlbum = m_albums.empty() ? -1 : 0;
}

void CVelloraDoc::forEachReferencedPhoto(const std::function<void(const QString&)>& visit) const {
    auto visitPage = [&visit](const CAlbumPage& page) {
        for (int s = 0; s < page.GetSlotCount(); ++s) {
            const QString path = page.GetSlot(s)->GetImagePath();
            if (!path.isEmpty())
                visit(path);
        }
    };
    for (const auto& album : m_albums) {
        for (int p = 0; p < album->GetPageCount(); ++p)
            visitPage(*album->GetPage(p));
    }
    // Photos waiting in the clipboard or the undo store are still wanted: a Paste or an
    // Undo after saving must find its file.
    for (const auto& item : m_clipboard) {
        const QString path = item->GetImagePath();
        if (!path.isEmpty())
            visit(path);
    }
    if (m_cutPhoto && m_cutPhoto->HasPhoto())
        visit(m_cutPhoto->GetImagePath());
    for (const auto& page : m_pageUndo)
        visitPage(*page);
}

bool CVelloraDoc::WriteLibraryFile() {
    if (m_strLibraryPath.isEmpty())
        return false;
    const QString folder = GetLibraryFolder();
    // A password read from an older file is stored as a hash from now on.
    m_password = m_password.Upgraded();

    const int count = GetAlbumCount();
    std::vector<int> photoCounts;
    photoCounts.reserve(std::size_t(count));
    qint64 size = kHeaderSize;
    for (const auto& album : m_albums) {
        photoCounts.push_back(album->CountPhotoSlots());
        size += kAlbumRecordSize + qint64(kPhotoRecordSize) * photoCounts.back();
    }
    if (size > kMaxFileSize)
        return false;
    QByteArray content(size, '\0');
    PutHeaderRecord(content.data(), m_strUserName, m_password, count);
    std::vector<char*> records; // where each album's record starts
    records.reserve(std::size_t(count));
    char* at = content.data() + kHeaderSize;
    for (int photos : photoCounts) {
        records.push_back(at);
        at += kAlbumRecordSize + qint64(kPhotoRecordSize) * photos;
    }
    // A name is stored only while its file exists. The folder is listed while the records
    // are made with every name; the names of files not found are then cleared again.
    auto listing = std::async(std::launch::async, [folder] { return FolderListing(folder); });
    struct NamedRecord {
        char* record;
        QString path;
    };
    const int parts = partCountFor(count);
    std::vector<std::vector<NamedRecord>> named(static_cast<std::size_t>(parts));
    forEachPart(count, parts, [&](int part, int begin, int end) {
        for (int a = begin; a < end; ++a) {
            const CAlbum& album = *m_albums[std::size_t(a)];
            char* record = records[std::size_t(a)];
            PutAlbumRecord(record, album, photoCounts[std::size_t(a)]);
            record += kAlbumRecordSize;
            for (int p = 0; p < album.GetPageCount(); ++p) {
                const CAlbumPage& page = *album.GetPage(p);
                if (!page.IsPhotoPage())
                    continue;
                for (int s = 0; s < page.GetSlotCount(); ++s) {
                    const CPhotoItem& item = *page.GetSlot(s);
                    QString path = item.GetImagePath();
                    PutPhotoRecord(record, item, path.isEmpty() ? QStringView() : fileNameOf(path));
                    if (!path.isEmpty())
                        named[std::size_t(part)].push_back({record, std::move(path)});
                    record += kPhotoRecordSize;
                }
            }
        }
    });
    const FolderListing files = listing.get();
    forEachPart(count, parts, [&](int part, int, int) {
        for (const NamedRecord& photo : named[std::size_t(part)]) {
            if (!files.HasFile(photo.path))
                std::memset(photo.record + kPhotoFileName, 0, kFileNameField);
        }
    });
    EncodeBlock(reinterpret_cast<unsigned char*>(content.data()), std::size_t(content.size()));

    if (!replaceFileContent(m_strLibraryPath, folder, content))
        return false;
    tidyReleasedPhotos();
    // What was listed before this save is all a crashed run can have left.
    if (m_bHoldsInstanceGuard)
        removeTemporaries(folder, files);
    m_bModified = false;
    return true;
}

// Removes the photo files that slots of this library let go of in this run and that nothing
// names any more (names compared without regard to case). Nothing else is ever removed.
void CVelloraDoc::tidyReleasedPhotos() {
    const QString folder = GetLibraryFolder();
    const QString libraryName = GetPathFileName(m_strLibraryPath);
    QSet<QString> candidates;
    for (const QString& path : std::as_const(m_releasedPhotos)) {
        const QString name = GetPathFileName(path);
        if (GetPathFolder(path) == folder && IsPhotoFileName(name) &&
            name.compare(libraryName, Qt::CaseInsensitive) != 0)
            candidates.insert(path);
    }
    m_releasedPhotos.clear();
    if (candidates.isEmpty())
        return;
    forEachReferencedPhoto([&candidates](const QString& path) { candidates.remove(path); });
    QSet<QString> names;
    for (const QString& path : std::as_const(candidates))
        names.insert(GetPathFileName(path).toLower());
    if (!names.isEmpty()) {
        forEachReferencedPhoto([&names](const QString& path) {
            names.remove(GetPathFileName(path).toLower());
        });
    }
    for (const QString& path : std::as_const(candidates)) {
        if (names.contains(GetPathFileName(path).toLower()) && QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

int CVelloraDoc::RemoveStaleTemporaries() const {
    if (!m_bHoldsInstanceGuard || m_strLibraryPath.isEmpty())
        return 0;
    const QString folder = GetLibraryFolder();
    return removeTemporaries(folder, FolderListing(folder));
}

QString CVelloraDoc::GetBackupPath() const {
    return m_strLibraryPath.isEmpty() ? QString() : m_strLibraryPath + QStringLiteral(".bak");
}
