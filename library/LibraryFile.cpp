#include "library/CaptionFont.h"
#include "library/FolderListing.h"
#include "library/LibraryFileIo.h"
#include "library/LibraryFileParts.h"
#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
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
#include <string_view>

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

// About a hundred thousand slots make a large library; parts of 32 albums keep the threads busy.
int partCountFor(int albums) {
    return LibraryParts::CountFor(albums, 32);
}

// A plain name (what the store makes: ASCII, no separators) that the slot can hold before the
// folder is listed: its path is made and its look-up prepared while the listing runs.
bool isPlainAsciiName(std::string_view bytes) {
    return !bytes.empty() && bytes != "." && bytes != ".." &&
           bytes.find_first_of("/\\") == std::string_view::npos && isAscii(bytes);
}

// A slot whose photo name waits for the folder listing. A plain ASCII name already stands in
// the slot as its path (hash: its look-up); any other is converted once the folder is known.
struct PendingPhoto {
    CAlbumPage* page;
    int slot;
    std::string_view name;
    std::uint64_t hash;
    bool placed;
};

// What one part of the reading keeps to itself: texts that repeat from record to record,
// converted once, and the slots whose photo names wait for the listing.
struct ReadPart {
    explicit ReadPart(const QString& photoPrefix) : prefix(photoPrefix) {
        // Its own copy of the face: items made on several threads then share no counter.
        captionFont.lfFaceName = QString(captionFont.lfFaceName.constData(),
                                         captionFont.lfFaceName.size());
    }
    const QString& prefix;
    LOGFONT captionFont = DefaultCaptionFont();
    TextCache faces, nameFonts, creatorFonts, descriptionFonts;
    std::vector<PendingPhoto> pending;
};

// Fills a new page's empty slot from its record. A slot whose photo file turns out missing
// once the folder has been listed is emptied again then.
void readPhoto(const Reader& in, qint64 at, std::string_view name, ReadPart& part,
               CAlbumPage* page, int slot) {
    CPhotoItem* item = page->GetSlot(slot);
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
    font.lfFaceName = part.faces.get(face);
    if (face.size() > std::size_t(kPhotoFontFaceBytes))
        CutText(font.lfFaceName, kPhotoFontFaceBytes);
    item->SetCaptionFont(font);
    item->SetCaptionX(captionPosition(in.real(at + kPhotoX)));
    item->SetCaptionY(captionPosition(in.real(at + kPhotoY)));
    item->SetFrame(in.int32(at + kPhotoFrame));
    if (!isPlainAsciiName(name)) {
        part.pending.push_back({page, slot, name, 0, false});
        return;
    }
    QString path;
    path.reserve(part.prefix.size() + qsizetype(name.size()));
    path.append(part.prefix).append(QLatin1StringView(name.data(), qsizetype(name.size())));
    item->SetImagePath(path);
    part.pending.push_back({page, slot, name, FolderListing::HashOf(name), true});
}

// Keeps each slot's photo when the file is in the folder, and empties the slot otherwise.
void settlePhotos(const std::vector<PendingPhoto>& pending, const QString& prefix,
                  const FolderListing& files) {
    for (const PendingPhoto& photo : pending) {
        if (photo.placed) {
            if (!files.ContainsBytes(photo.name, photo.hash))
                photo.page->SetSlot(photo.slot, std::make_unique<CPhotoItem>());
            continue;
        }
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
std::unique_ptr<CAlbum> readAlbum(const Reader& in, qint64 at, ReadPart& part) {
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
    album->SetNameFont(part.nameFonts.get(in.bytes(at + kAlbumNameFont, kFontField)));
    album->SetCreatorFont(part.creatorFonts.get(in.bytes(at + kAlbumCreatorFont, kFontField)));
    album->SetDescriptionFont(
        part.descriptionFonts.get(in.bytes(at + kAlbumDescriptionFont, kFontField)));
    album->SetName(in.text(at + kAlbumName, kAlbumTextField));
    album->SetCreator(in.text(at + kAlbumCreator, kAlbumTextField));
    album->SetDescription(in.text(at + kAlbumDescription, kDescriptionField));
    album->AddCoverPages();

    const qint64 k = album->PhotosPerPage();
    qint64 pages = photoCount == 0 ? 0 : (photoCount - 1) / k + 1;
    pages += pages % 2;
    const qint64 first = at + kAlbumRecordSize;
    for (qint64 j = 0; j < pages; ++j) {
        auto page = CAlbumPage::NewPhotoPage(album->GetLayout(), part.captionFont);
        for (qint64 i = 0; i < k && j * k + i < photoCount; ++i) {
            const qint64 record = first + (j * k + i) * kPhotoRecordSize;
            if (in.int32(record) != kPhotoRecordSize)
                return nullptr;
            const std::string_view name = in.bytes(record + kPhotoFileName, kFileNameField);
            if (name.empty())
                continue; // an empty slot keeps every default
            readPhoto(in, record, name, part, page.get(), int(i));
        }
        album->InsertPage(int(j) + 2, std::move(page));
    }
    return album;
}

// Removes the library temporaries among the listed files (never a link), but for the one
// named `own`.
int removeTemporaries(const QString& folder, const FolderListing& files,
                      const QString& own = QString()) {
    int removed = 0;
    files.ForEachName([&](std::string_view bytes) {
        if (bytes.size() != 14 || bytes.substr(0, 3) != "tmp" || bytes.substr(11) != ".vl")
            return;
        const QString name = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        if (name == own)
            return;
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
    // Listed while the file is read and its records made; only the photo names wait for it.
    auto listing = std::async(std::launch::async, [folder] { return FolderListing(folder); });
    QByteArray data;
    const bool read = ReadDecodedFile(file, data);
    file.close();
    if (!read || data.size() < kHeaderSize)
        return false;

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
    const QString prefix = JoinPath(folder, QString());
    std::vector<std::unique_ptr<CAlbum>> albums(starts.size());
    std::vector<std::unique_ptr<ReadPart>> readParts(static_cast<std::size_t>(parts));
    std::atomic<bool> damaged{false};
    LibraryParts::ForEach(count, parts, [&](int part, qint64 begin, qint64 end) {
        readParts[std::size_t(part)] = std::make_unique<ReadPart>(prefix);
        for (qint64 a = begin; a < end && !damaged; ++a) {
            albums[std::size_t(a)] = readAlbum(in, starts[std::size_t(a)],
                                               *readParts[std::size_t(part)]);
            if (!albums[std::size_t(a)])
                damaged = true;
        }
    });
    if (damaged)
        return false;
    const FolderListing files = listing.get();
    LibraryParts::ForEach(count, parts, [&](int part, qint64 begin, qint64 end) {
        settlePhotos(readParts[std::size_t(part)]->pending, prefix, files);
        for (qint64 a = begin; a < end; ++a)
            albums[std::size_t(a)]->Attach(this);
    });

    replaceLibrary(std::move(albums), true);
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

void CVelloraDoc::replaceLibrary(std::vector<std::unique_ptr<CAlbum>> albums, bool attached) {
    StopDisplayCopyWorker();
    m_results.clear();
    m_nCurrentResult = -1;
    DiscardClipboard();
    m_albums = std::move(albums); // the old library's photos are not this one's to remove
    m_releasedPhotos.clear();
    if (!attached) {
        for (auto& album : m_albums)
            album->Attach(this);
    }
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

namespace {
// A slot's photo name as written, to be cleared again if its file is not in the folder. A
// short plain name in the folder (what the store makes) is looked up by its hash, prepared
// while the folder is listed; any other by its path.
struct NamedRecord {
    qint64 field; // where the name lies in the file
    std::uint64_t hash;
    std::uint8_t length;
    char name[39];
};
struct NamedPath {
    qint64 field;
    QString path;
};
struct WritePart {
    std::vector<NamedRecord> named;
    std::vector<NamedPath> paths;
    std::vector<qint64> missing; // fields cleared once the folder was listed
};

void noteName(WritePart& part, qint64 field, const QString& folder, QString&& path) {
    const QStringView name = FolderListing::NameIn(folder, path);
    NamedRecord record{field, 0, 0, {}};
    if (!name.isEmpty() && name.size() <= qsizetype(sizeof record.name)) {
        qsizetype i = 0;
        for (; i < name.size() && name[i].unicode() < 0x80; ++i)
            record.name[i] = char(name[i].unicode());
        if (i == name.size()) {
            record.length = std::uint8_t(i);
            record.hash = FolderListing::HashOf(std::string_view(record.name, std::size_t(i)));
            part.named.push_back(record);
            return;
        }
    }
    part.paths.push_back({field, std::move(path)});
}

// The empty name's bytes as they stand in the file (fields start at a multiple of four).
void clearName(char* content, qint64 field) {
    std::memset(content + field, 0, kFileNameField);
    EncodeBlock(reinterpret_cast<unsigned char*>(content + field), kFileNameField);
}
} // namespace

bool CVelloraDoc::WriteLibraryFile() {
    if (m_strLibraryPath.isEmpty())
        return false;
    const QString folder = GetLibraryFolder();
    // A password read from an older file is stored as a hash from now on.
    m_password = m_password.Upgraded();

    const int count = GetAlbumCount();
    std::vector<qint64> records; // where each album's record starts, then the end
    records.reserve(std::size_t(count) + 1);
    qint64 size = kHeaderSize;
    for (const auto& album : m_albums) {
        records.push_back(size);
        size += kAlbumRecordSize + qint64(kPhotoRecordSize) * album->CountPhotoSlots();
    }
    records.push_back(size);
    if (size > kMaxFileSize)
        return false;
    // A name is stored only while its file exists. The folder is listed while the file is
    // made with every name and written; the names of files not found are then cleared again,
    // in memory and in the file, before it is synced and takes the old file's place.
    auto listing = std::async(std::launch::async, [folder] { return FolderListing(folder); });
    // Records are written into zeroed memory; each part zeroes its own stretch.
    QByteArray content(size, Qt::Uninitialized);
    char* bytes = content.data();
    std::memset(bytes, 0, kHeaderSize);
    PutHeaderRecord(bytes, m_strUserName, m_password, count);
    EncodeBlock(reinterpret_cast<unsigned char*>(bytes), kHeaderSize);
    // Each part writes its stretch to the temporary as soon as it is made.
    FileReplacement save(m_strLibraryPath, folder);
    if (!save.Create() || !save.WriteAt(0, bytes, kHeaderSize))
        return false;
    const int parts = partCountFor(count);
    std::vector<WritePart> writeParts(static_cast<std::size_t>(parts));
    LibraryParts::ForEach(count, parts, [&](int part, qint64 begin, qint64 end) {
        WritePart& mine = writeParts[std::size_t(part)];
        const qint64 from = records[std::size_t(begin)], to = records[std::size_t(end)];
        std::memset(bytes + from, 0, std::size_t(to - from));
        for (qint64 a = begin; a < end; ++a) {
            const CAlbum& album = *m_albums[std::size_t(a)];
            qint64 record = records[std::size_t(a)];
            PutAlbumRecord(bytes + record, album,
                           int((records[std::size_t(a) + 1] - record - kAlbumRecordSize) /
                               kPhotoRecordSize));
            record += kAlbumRecordSize;
            for (int p = 0; p < album.GetPageCount(); ++p) {
                const CAlbumPage& page = *album.GetPage(p);
                if (!page.IsPhotoPage())
                    continue;
                for (int s = 0; s < page.GetSlotCount(); ++s) {
                    const CPhotoItem& item = *page.GetSlot(s);
                    QString path = item.GetImagePath();
                    PutPhotoRecord(bytes + record, item,
                                   path.isEmpty() ? QStringView() : fileNameOf(path));
                    if (!path.isEmpty())
                        noteName(mine, record + kPhotoFileName, folder, std::move(path));
                    record += kPhotoRecordSize;
                }
            }
        }
        // Records start at multiples of four, so each stretch encodes as the whole would.
        EncodeBlock(reinterpret_cast<unsigned char*>(bytes + from), std::size_t(to - from));
        save.WriteAt(from, bytes + from, to - from);
    });
    if (!save.Written())
        return false;
    const FolderListing files = listing.get();
    LibraryParts::ForEach(count, parts, [&](int part, qint64, qint64) {
        WritePart& mine = writeParts[std::size_t(part)];
        for (const NamedRecord& name : mine.named) {
            if (!files.ContainsBytes(std::string_view(name.name, name.length), name.hash))
                mine.missing.push_back(name.field);
        }
        for (const NamedPath& name : mine.paths) {
            if (!files.HasFile(name.path))
                mine.missing.push_back(name.field);
        }
        for (qint64 field : mine.missing)
            clearName(bytes, field);
    });
    for (const WritePart& part : writeParts) {
        for (qint64 field : part.missing) {
            if (!save.Correct(field, bytes + field, kFileNameField))
                return false;
        }
    }
    if (!save.Commit())
        return false;
    tidyReleasedPhotos();
    // What was listed before this save is all a crashed run can have left.
    if (m_bHoldsInstanceGuard)
        removeTemporaries(folder, files, save.TemporaryName());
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
