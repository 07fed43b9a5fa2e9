/*
 * Unpacks a ZIP archive onto disk, or hands its files to a callback, by walking an ArchiveStream
 * that checks each entry and counts unpacked bytes against the limits. ExtractArchive opens the
 * destination once; Extraction then reaches every entry through descriptors taken from that root,
 * makes missing folders, and writes each file under a temporary name before renaming it into
 * place. Every file and folder it makes is recorded, so a failure rolls all of them back, along
 * with destination folders that did not exist before. ReadArchive skips folders and filtered-out
 * names, gathers each remaining file in memory and passes it on with its slash-joined name.
 */
#include "outside/bundlo/Bundlo.h"

#include "outside/bundlo/ArchiveStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using bundlo::ArchiveStream;
using bundlo::Entry;

namespace {

// Owns one file descriptor and closes it on reset or destruction; a move hands it over and leaves
// -1 behind, so it is never closed twice.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// A write may take fewer bytes than asked, so this loops until all are written; an interrupted
// call is retried, and any other error gives false.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

using Parts = std::vector<std::string>;

// Writes entries below the root descriptor and keeps the relative parts of everything it created,
// which is all that rollBack removes.
class Extraction {
public:
    Extraction(Fd root, ArchiveStream& stream) : m_root(std::move(root)), m_stream(stream) {}

    bool extract(const Entry& entry) {
        // For a file the last part is its name, so only the parts before it are folders:
        // {"a","b","c.jpg"} opens "a/b". The stream refuses files with no parts, so the
        // subtraction cannot wrap.
        const std::size_t folderDepth =
            entry.kind == Entry::Kind::File ? entry.parts.size() - 1 : entry.parts.size();
        Fd folder = openFolder(entry.parts, folderDepth, true);
        if (!folder.valid())
            return false;
        if (entry.kind == Entry::Kind::Folder)
            return true;
        return writeFile(folder.get(), entry.parts);
    }

    // Takes back what this extraction wrote, newest first. Each removal goes through the
    // folders one by one, so no path grows long however deep the tree.
    void rollBack() {
        // Files go first, so the folders are empty by the time they are removed.
        for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
            removeAt(*it, 0);
        for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it)
            removeAt(*it, AT_REMOVEDIR);
    }

private:
    static Parts prefix(const Parts& parts, std::size_t count) {
        return Parts(parts.begin(), parts.begin() + std::ptrdiff_t(count));
    }

    // Opens the folder made of the first depth parts, never following a link on the way, so
    // nothing can lead out of the destination; create makes missing folders.
    Fd openFolder(const Parts& parts, std::size_t depth, bool create) {
        // A duplicate of the root, so the loop can replace and close it without closing m_root.
        Fd current(::fcntl(m_root.get(), F_DUPFD_CLOEXEC, 0));
        for (std::size_t i = 0; i < depth && current.valid(); ++i) {
            const char* name = parts[i].c_str();
            if (create) {
                // Only folders made here are recorded, so a rollback never removes one that was
                // already there; an existing folder is simply opened.
                if (::mkdirat(current.get(), name, 0755) == 0)
                    m_createdFolders.push_back(prefix(parts, i + 1));
                else if (errno != EEXIST)
                    return Fd();
            }
            // The assignment closes the parent's descriptor once the child is open.
            current =
                Fd(::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        return current;
    }

    void removeAt(const Parts& parts, int flags) {
        if (parts.empty())
            return;
        // Nothing is created on the way back, and a removal that fails, such as a folder that
        // still holds other files, is ignored.
        Fd folder = openFolder(parts, parts.size() - 1, false);
        if (folder.valid())
            ::unlinkat(folder.get(), parts.back().c_str(), flags);
    }

    // Writes into a fresh file beside the target and renames it over the target: an existing
    // link or a file with other hard links is replaced, never written through.
    bool writeFile(int folder, const Parts& parts) {
        std::string temporary;
        Fd out;
        for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
            // The process id and a counter make the name; O_EXCL never reuses an existing file,
            // and up to 100 names are tried while they are taken.
            temporary = ".bundlo-" + std::to_string(::getpid()) + '-' +
                        std::to_string(m_counter++) + ".part";
            out = Fd(::openat(folder, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (!out.valid() && errno != EEXIST)
                return false;
        }
        if (!out.valid())
            return false;

        bool ok = true;
        m_buffer.resize(256 * 1024);
        for (;;) {
            const std::ptrdiff_t n = m_stream.Read(m_buffer.data(), m_buffer.size());
            if (n == 0)
                break;
            if (n < 0 || !writeAll(out.get(), m_buffer.data(), std::size_t(n))) {
                ok = false;
                break;
            }
        }
        // Closed before the rename or removal, so all data is flushed to the file first.
        out.reset();
        // The rename replaces the directory entry itself, so the target appears whole or not at
        // all.
        if (ok && ::renameat(folder, temporary.c_str(), folder, parts.back().c_str()) == 0) {
            m_written.push_back(parts);
            return true;
        }
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }

    Fd m_root;
    ArchiveStream& m_stream;
    std::vector<Parts> m_written;
    std::vector<Parts> m_createdFolders;
    std::vector<char> m_buffer;
    unsigned m_counter = 0;
};

// Joins the checked parts with '/', the name the filter and the sink receive.
QString joinedName(const Parts& parts) {
    QString name;
    for (const std::string& part : parts) {
        if (!name.isEmpty())
            name += QLatin1Char('/');
        name += QString::fromStdString(part);
    }
    return name;
}

// The current entry's bytes; false on damage or past the budget.
bool readEntry(ArchiveStream& stream, const Entry& entry, QByteArray& data) {
    // The claimed size only sizes the first allocation, within what the budget allows.
    const std::int64_t claimed = std::clamp<std::int64_t>(entry.declaredSize, 0, stream.Budget());
    // A claim of 10 MB with 4 MB of budget left allocates 4 MB; an unset claim of -1 allocates
    // nothing, and the data then grows through the probe.
    data = QByteArray(qsizetype(claimed), Qt::Uninitialized);
    qsizetype used = 0;
    char probe[4096];
    for (;;) {
        if (used < data.size()) {
            const std::ptrdiff_t n =
                stream.Read(data.data() + used, std::size_t(data.size() - used));
            if (n < 0)
                return false;
            if (n == 0)
                break;
            used += n;
            continue;
        }
        // Full as claimed: either the end, or an archive that understated its size.
        const std::ptrdiff_t n = stream.Read(probe, sizeof probe);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        // Doubles the buffer, so an understated entry costs few reallocations; from zero bytes,
        // max gives exactly n.
        data.resize(std::max<qsizetype>(used * 2, used + n));
        std::memcpy(data.data() + used, probe, std::size_t(n));
        used += n;
    }
    // Shrinks to the bytes that actually arrived, for an entry that overstated its size.
    data.resize(used);
    return true;
}

// The folders of path that do not exist yet, deepest first.
QStringList missingFolders(const QString& path) {
    QStringList missing;
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs until an existing folder is found; deepest first lets rmdir remove each child before
    // its parent.
    while (!QFileInfo::exists(folder)) {
        missing << folder;
        const QString parent = QFileInfo(folder).path();
        // A root that does not exist ends the climb.
        if (parent == folder)
            break;
        folder = parent;
    }
    return missing;
}

} // namespace

int ExtractArchive(const QString& archivePath, const QString& destFolder, int flags) {
    return ExtractArchive(archivePath, destFolder, flags, ArchiveLimits());
}

int ExtractArchive(const QString& archivePath, const QString& destFolder, int flags,
                   const ArchiveLimits& limits) {
    (void)flags;
    if (archivePath.isEmpty() || destFolder.isEmpty())
        return 0;
    ArchiveStream stream(limits);
    if (!stream.Open(QFile::encodeName(archivePath)))
        return 0;
    // Taken before mkpath, so a failure removes only the folders this call made, and rmdir leaves
    // any that are not empty.
    const QStringList created = missingFolders(destFolder);
    auto removeCreated = [&created] {
        for (const QString& folder : created)
            QDir().rmdir(folder);
    };
    Fd root;
    if (QDir().mkpath(destFolder))
        root = Fd(
            ::open(QFile::encodeName(destFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Every later entry is reached through this descriptor, so nothing is opened by full path
    // again.
    if (!root.valid()) {
        removeCreated();
        return 0;
    }

    Extraction extraction(std::move(root), stream);
    for (;;) {
        Entry entry;
        const ArchiveStream::Step step = stream.Next(entry);
        if (step == ArchiveStream::Step::End)
            return 1;
        // One bad entry undoes the whole extraction, not just that entry.
        if (step == ArchiveStream::Step::Failed || !extraction.extract(entry)) {
            extraction.rollBack();
            removeCreated();
            return 0;
        }
    }
}

bool ReadArchive(const QString& archivePath, const ArchiveFileSink& onFile,
                 const ArchiveLimits& limits) {
    // An empty filter means every file is wanted.
    return ReadArchive(archivePath, ArchiveNameFilter(), onFile, limits);
}

bool ReadArchive(const QString& archivePath, const ArchiveNameFilter& wanted,
                 const ArchiveFileSink& onFile, const ArchiveLimits& limits) {
    ArchiveStream stream(limits);
    if (archivePath.isEmpty() || !stream.Open(QFile::encodeName(archivePath)))
        return false;
    for (;;) {
        Entry entry;
        const ArchiveStream::Step step = stream.Next(entry);
        if (step == ArchiveStream::Step::End)
            return true;
        if (step == ArchiveStream::Step::Failed)
            return false;
        if (entry.kind == Entry::Kind::Folder)
            continue;
        const QString name = joinedName(entry.parts);
        if (wanted && !wanted(name)) {
            // Skipped data is not unpacked, so it does not count against the byte budget.
            if (!stream.Skip())
                return false;
            continue;
        }
        QByteArray data;
        // The bytes move into the sink; a false from it ends the walk with false.
        if (!readEntry(stream, entry, data) || !onFile(name, std::move(data)))
            return false;
    }
}
