#include "outside/bundlo/ArchiveStream.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace bundlo {

namespace {

constexpr std::size_t kLongestComponent = 255; // what every file system we run on accepts

// Splits a stored name into its parts; false for names that could lead anywhere but below
// the destination: absolute names, drive letters, "..".
bool splitName(std::string name, std::vector<std::string>& parts) {
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    if (name.empty() || name.front() == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == ".." || part.size() > kLongestComponent)
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return true;
}

quint64 little(const QByteArray& bytes, qsizetype at, int size) {
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// The number of entries the archive's directory announces, or -1 when it cannot be told.
// The reader takes in the whole directory before the first entry, so an archive that
// announces too many is refused before that work rather than after it.
qint64 announcedEntries(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 tail = std::min<qint64>(file.size(), 22 + 65535 + 20);
    if (tail < 22 || !file.seek(file.size() - tail))
        return -1;
    const QByteArray end = file.read(tail);
    const qsizetype record = end.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (record < 0 || record + 22 > end.size())
        return -1;
    const quint64 entries = little(end, record + 10, 2);
    if (entries != 0xFFFF || record < 20 || !end.mid(record - 20, 4).startsWith("PK\x06\x07"))
        return qint64(entries);
    // A large archive keeps the true count in a second record that the locator points at.
    const quint64 at = little(end, record - 20 + 8, 8);
    if (at > quint64(file.size()) || !file.seek(qint64(at)))
        return -1;
    const QByteArray zip64 = file.read(56);
    if (zip64.size() < 56 || !zip64.startsWith("PK\x06\x06"))
        return -1;
    return qint64(std::min<quint64>(little(zip64, 32, 8), quint64(INT64_MAX)));
}

} // namespace

ArchiveStream::ArchiveStream(const ArchiveLimits& limits) : m_limits(limits) {}

ArchiveStream::~ArchiveStream() {
    if (m_reader)
        archive_read_free(m_reader);
}

bool ArchiveStream::Open(const QByteArray& path) {
    if (announcedEntries(path) > m_limits.maxEntries)
        return false;
    m_reader = archive_read_new();
    if (!m_reader)
        return false;
    archive_read_support_format_zip(m_reader);
    return archive_read_open_filename(m_reader, path.constData(), 64 * 1024) == ARCHIVE_OK;
}

ArchiveStream::Step ArchiveStream::Next(Entry& entry) {
    if (!m_reader)
        return Step::Failed;
    archive_entry* raw = nullptr;
    const int r = archive_read_next_header(m_reader, &raw);
    if (r == ARCHIVE_EOF)
        return Step::End;
    if (r < ARCHIVE_WARN || ++m_entries > m_limits.maxEntries)
        return Step::Failed;
    entry = Entry();
    return Accept(raw, entry) ? Step::Entry : Step::Failed;
}

bool ArchiveStream::Accept(archive_entry* raw, Entry& entry) const {
    // Names that are not text would land as files that nothing of ours can name again.
    const char* name = archive_entry_pathname_utf8(raw);
    if (!name || std::strlen(name) > std::size_t(m_limits.maxPathLength))
        return false;
    const QByteArray bytes(name);
    if (QString::fromUtf8(bytes).toUtf8() != bytes)
        return false;
    if (archive_entry_hardlink(raw) || archive_entry_symlink(raw))
        return false;
    switch (archive_entry_filetype(raw)) {
    case AE_IFREG:
        entry.kind = Entry::Kind::File;
        break;
    case AE_IFDIR:
        entry.kind = Entry::Kind::Folder;
        break;
    default:
        return false;
    }
    if (!splitName(name, entry.parts) || entry.parts.size() > std::size_t(m_limits.maxDepth))
        return false;
    if (entry.parts.empty() && entry.kind == Entry::Kind::File)
        return false;
    if (archive_entry_size_is_set(raw))
        entry.declaredSize = archive_entry_size(raw);
    return true;
}

std::ptrdiff_t ArchiveStream::Read(char* buffer, std::size_t size) {
    if (!m_reader)
        return -1;
    // Never ask for more than the budget has left plus one byte, so that an archive that
    // unpacks past its limit is caught after at most that much work.
    const std::int64_t left = m_limits.maxUnpackedBytes - m_unpacked;
    if (left < 0)
        return -1;
    if (std::int64_t(size) > left + 1)
        size = std::size_t(left + 1);
    const la_ssize_t n = archive_read_data(m_reader, buffer, size);
    if (n < 0)
        return -1;
    m_unpacked += n;
    if (m_unpacked > m_limits.maxUnpackedBytes)
        return -1;
    return std::ptrdiff_t(n);
}

bool ArchiveStream::Skip() {
    return m_reader && archive_read_data_skip(m_reader) == ARCHIVE_OK;
}

} // namespace bundlo
