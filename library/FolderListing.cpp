#include "library/FolderListing.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDirIterator>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <thread>

std::uint64_t FolderListing::HashOf(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (char c : text)
        hash = (hash ^ std::uint8_t(c)) * 1099511628211ull;
    return hash;
}

namespace {
bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}
} // namespace

FolderListing::FolderListing(const QString& folder, int parts) : m_folder(folder) {
    const QString listed = folder.isEmpty() ? QStringLiteral(".") : folder;
#ifdef Q_OS_WIN
    Q_UNUSED(parts);
    QDirIterator it(listed, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QByteArray name = QFile::encodeName(it.fileName());
        add(std::string_view(name.constData(), std::size_t(name.size())));
    }
#else
    const int fd = ::open(QFile::encodeName(listed).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (parts <= 0)
            parts = hashedPartsFor(fd);
        if (parts <= 1) {
            listRange(fd, 0, kEndOfFolder);
        } else {
            std::vector<FolderListing> pieces;
            for (int part = 1; part < parts; ++part)
                pieces.push_back(FolderListing());
            std::vector<std::thread> workers;
            for (int part = 1; part < parts; ++part) {
                workers.emplace_back([&pieces, fd, part, parts] {
                    pieces[std::size_t(part - 1)].listRange(fd, rangeStart(part, parts),
                                                            rangeStart(part + 1, parts));
                });
            }
            listRange(fd, 0, rangeStart(1, parts));
            for (std::thread& worker : workers)
                worker.join();
            for (const FolderListing& piece : pieces)
                append(piece);
        }
        ::close(fd);
    }
#endif
    buildIndex();
}

#ifndef Q_OS_WIN
// Hashed ext2/3/4 folders hand out entries in the order of a 31-bit hash, and a position
// in the folder is that hash in the top bits: a large folder is read in parts, each from
// where its range of hashes starts. Every other folder is read in one go. Should the
// positions be anything else (offsets into a folder without an index), they all lie below
// the first part's end, so the first part alone reads the whole folder and the others
// only add names again.
int FolderListing::hashedPartsFor(int fd) {
    struct statfs volume;
    struct stat info;
    if (sizeof(long) < 8 || ::fstatfs(fd, &volume) != 0 || volume.f_type != 0xEF53 ||
        ::fstat(fd, &info) != 0 || info.st_size < kPartedFolderBytes)
        return 1;
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 8u));
}

std::uint64_t FolderListing::rangeStart(int part, int parts) {
    if (part >= parts)
        return kEndOfFolder;
    return (std::uint64_t(part) * ((std::uint64_t(1) << 31) / std::uint64_t(parts))) << 32;
}

void FolderListing::listRange(int folderFd, std::uint64_t start, std::uint64_t end) {
    // Each part reads through its own open file: the position is per open file.
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    if (start != 0)
        ::seekdir(dir, long(start));
    // An entry's own position is where the entry before it said the next one lies.
    std::uint64_t position = start;
    bool first = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (!first && position >= end)
            break;
        first = false;
        position = std::uint64_t(entry->d_off);
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            file = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (file)
            add(entry->d_name);
    }
    ::closedir(dir);
}
#endif

void FolderListing::append(const FolderListing& other) {
    const std::uint32_t offset = std::uint32_t(m_bytes.size());
    for (std::uint32_t start : other.m_starts)
        m_starts.push_back(offset + start);
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    m_hashes.insert(m_hashes.end(), other.m_hashes.begin(), other.m_hashes.end());
}

void FolderListing::add(std::string_view name) {
    m_starts.push_back(std::uint32_t(m_bytes.size()));
    m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    m_bytes.push_back('\0');
    m_hashes.push_back(HashOf(name));
}

std::string_view FolderListing::nameAt(std::uint32_t entry) const {
    // The next name's start (one past a zero) ends this one.
    const std::uint32_t start = m_starts[entry];
    return std::string_view(m_bytes.data() + start, m_starts[entry + 1] - 1 - start);
}

// A table entry: the top half of the name's hash, then its start + 1 (0 is a free entry).
// Most entries that are not the name differ in the hash already, so a look-up seldom
// reads a name it does not want.
void FolderListing::buildIndex() {
    const std::uint32_t count = std::uint32_t(m_starts.size());
    m_starts.push_back(std::uint32_t(m_bytes.size())); // the end of the last name
    std::size_t size = 16;
    while (size < 2 * std::size_t(count))
        size *= 2;
    m_table.assign(size, 0);
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        const std::uint64_t hash = m_hashes[entry];
        std::size_t slot = hash & (size - 1);
        while (m_table[slot] != 0)
            slot = (slot + 1) & (size - 1);
        m_table[slot] = (hash & 0xFFFFFFFF00000000ull) | (std::uint64_t(m_starts[entry]) + 1);
    }
    m_hashes = {};
}

bool FolderListing::ContainsBytes(std::string_view name) const {
    return ContainsBytes(name, HashOf(name));
}

bool FolderListing::ContainsBytes(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = m_table.size() - 1;
    const std::uint64_t tag = hash & 0xFFFFFFFF00000000ull;
    for (std::size_t slot = hash & mask; m_table[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint64_t entry = m_table[slot];
        if ((entry & 0xFFFFFFFF00000000ull) != tag)
            continue;
        // Every listed name ends in a zero, which no looked-up name holds.
        const std::size_t start = std::size_t(entry & 0xFFFFFFFFu) - 1;
        if (m_bytes.size() - start > name.size() &&
            std::memcmp(m_bytes.data() + start, name.data(), name.size()) == 0 &&
            m_bytes[start + name.size()] == '\0')
            return true;
    }
    return false;
}

bool FolderListing::Contains(QStringView name) const {
    // Photo names are short and plain: most need no conversion at all.
    char ascii[64];
    if (name.size() <= qsizetype(sizeof ascii)) {
        qsizetype i = 0;
        for (; i < name.size() && name[i].unicode() < 0x80; ++i)
            ascii[i] = char(name[i].unicode());
        if (i == name.size())
            return ContainsBytes(std::string_view(ascii, std::size_t(i)));
    }
    const QByteArray bytes = QFile::encodeName(name.toString());
    return ContainsBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QStringView FolderListing::NameIn(const QString& folder, const QString& path) {
    const qsizetype start = folder.isEmpty() ? 0 : folder.size() + 1;
    if (path.size() <= start ||
        (!folder.isEmpty() && (!path.startsWith(folder) || !isSeparator(path[start - 1]))))
        return {};
    const QStringView name = QStringView(path).mid(start);
    for (QChar c : name) {
        if (isSeparator(c))
            return {};
    }
    return name;
}

void FolderListing::ForEachName(const std::function<void(std::string_view)>& visit) const {
    for (std::size_t entry = 0; entry + 1 < m_starts.size(); ++entry)
        visit(nameAt(std::uint32_t(entry)));
}

bool FolderListing::HasFile(const QString& path) const {
    const QStringView name = NameInFolder(path);
    if (!name.isEmpty())
        return Contains(name);
    return QFileInfo(path).isFile();
}
