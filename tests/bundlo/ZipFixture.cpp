/*
 * Writes ZIP archives for tests through libarchive's own writer, then patches the written bytes
 * for entry shapes that writer will not produce. WriteZip turns each Item into one entry and
 * reports failure of any step, including closing. SetEntryMode and DamageEntryData each read the
 * whole file, find the entry's central directory record by name with centralRecord, change bytes
 * in memory and write the file back. So they must run after WriteZip has returned, and they touch
 * only the first record whose name matches.
 */
#include "tests/bundlo/ZipFixture.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <sys/stat.h>

namespace testzip {

namespace {

// Reads four bytes at at as a little-endian number, the byte order ZIP headers use; the caller
// must keep at + 3 inside b.
quint32 le32(const QByteArray& b, int at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 |
           quint32(quint8(b[at + 2])) << 16 | quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, int at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Offset of the central directory record for name, or -1.
int centralRecord(const QByteArray& zip, const std::string& name) {
    const QByteArray signature("PK\x01\x02", 4);
    for (int at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
        // A central directory record has 46 fixed bytes before its name, so a signature too near
        // the end cannot hold a whole record and the search gives up.
        if (at + 46 > zip.size())
            return -1;
        // The name length sits at offset 28 of the record; the name follows the fixed part, and it
        // is compared byte for byte with no path normalising.
        int nameLength = le16(zip, at + 28);
        if (zip.mid(at + 46, nameLength) == QByteArray::fromStdString(name))
            return at;
    }
    return -1;
}

} // namespace

bool WriteZip(const QString& path, const std::vector<Item>& items) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // When opening fails, the loop writes no entry, but the handle is still closed and freed
    // below.
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Item& item : items) {
        if (!ok)
            break;
        // Compression is chosen per entry, before its header, so stored and deflated entries can
        // be mixed in one archive.
        ok = (item.stored ? archive_write_zip_set_compression_store(a)
                          : archive_write_zip_set_compression_deflate(a)) == ARCHIVE_OK;
        if (!ok)
            break;
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, item.name.c_str());
        archive_entry_set_perm(e, item.type == Item::Type::Folder ? 0755 : 0644);
        switch (item.type) {
        case Item::Type::File:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_size(e, item.data.size());
            break;
        case Item::Type::Folder:
            archive_entry_set_filetype(e, AE_IFDIR);
            break;
        case Item::Type::Symlink:
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, item.link.c_str());
            break;
        case Item::Type::Hardlink:
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_hardlink(e, item.link.c_str());
            break;
        }
        // Folders, links and empty files carry no data, so archive_write_data is called only for
        // items with bytes; it returns the count written, which must equal the whole size.
        ok = archive_write_header(a, e) == ARCHIVE_OK;
        if (ok && !item.data.isEmpty())
            ok = archive_write_data(a, item.data.constData(), item.data.size()) == item.data.size();
        if (ok)
            ok = archive_write_finish_entry(a) == ARCHIVE_OK;
        // The entry is freed on every pass, even after a failed step, since the loop breaks only
        // at the top of the next pass.
        archive_entry_free(e);
    }
    if (archive_write_close(a) != ARCHIVE_OK)
        ok = false;
    archive_write_free(a);
    return ok;
}

bool SetEntryMode(const QString& path, const std::string& name, unsigned mode) {
    QByteArray zip = readAll(path);
    int at = centralRecord(zip, name);
    if (at < 0)
        return false;
    // The external attributes field at offset 38 holds the Unix mode in its upper 16 bits; for
    // example S_IFCHR | 0644 is shifted up and written as four little-endian bytes, lowest first.
    quint32 attributes = quint32(mode) << 16;
    for (int i = 0; i < 4; ++i)
        zip[at + 38 + i] = char((attributes >> (8 * i)) & 0xFF);
    return writeAll(path, zip);
}

bool DamageEntryData(const QString& path, const std::string& name) {
    QByteArray zip = readAll(path);
    int at = centralRecord(zip, name);
    if (at < 0)
        return false;
    // Offset 20 of the central record is the compressed size and offset 42 the offset of the
    // entry's local header.
    quint32 compressed = le32(zip, at + 20);
    int local = int(le32(zip, at + 42));
    // At least four compressed bytes are needed so the four flipped bytes lie inside the entry's
    // data.
    if (local + 30 > zip.size() || compressed < 4)
        return false;
    // The data starts after the local header's 30 fixed bytes plus its name (length at 26) and its
    // extra field (length at 28), which can differ from the central record's.
    int data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
    // Flips four bytes starting a quarter of the way into the data: with 100 compressed bytes,
    // bytes 25 to 28 are inverted.
    for (quint32 i = compressed / 4; i < compressed / 4 + 4 && i < compressed; ++i)
        zip[data + int(i)] = char(~quint8(zip[data + int(i)]));
    return writeAll(path, zip);
}

} // namespace testzip
