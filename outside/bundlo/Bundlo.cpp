#include "outside/bundlo/Bundlo.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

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

Reader openZip(const QByteArray& path) {
    Reader reader(archive_read_new());
    if (!reader)
        return {};
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_filename(reader.get(), path.constData(), 64 * 1024) != ARCHIVE_OK)
        return {};
    return reader;
}

enum class Kind { File, Folder };

struct Entry {
    Kind kind;
    std::vector<std::string> parts; // folders below the destination, then the name
};

// The place inside the destination an entry would take, or nothing when the entry must be
// refused: absolute names, drive letters, "..", links, devices, pipes and sockets.
std::optional<Entry> placeOf(archive_entry* entry) {
    const char* raw = archive_entry_pathname_utf8(entry);
    if (!raw)
        raw = archive_entry_pathname(entry);
    if (!raw || !*raw)
        return std::nullopt;
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
        return std::nullopt;

    Entry result;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        result.kind = Kind::File;
        break;
    case AE_IFDIR:
        result.kind = Kind::Folder;
        break;
    default:
        return std::nullopt;
    }

    std::string name(raw);
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    if (name.front() == '/')
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':')
        return std::nullopt;

    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            result.parts.push_back(std::move(part));
        start = end + 1;
    }
    if (result.parts.empty() && result.kind == Kind::File)
        return std::nullopt;
    return result;
}

// Reads every header once; true when each entry may be extracted.
bool archiveIsAcceptable(const QByteArray& path) {
    Reader reader = openZip(path);
    if (!reader)
        return false;
    for (;;) {
        archive_entry* entry = nullptr;
        int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            return true;
        if (r < ARCHIVE_WARN || !placeOf(entry))
            return false;
    }
}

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

class Extraction {
public:
    explicit Extraction(Fd root) : m_root(std::move(root)) {}

    bool extract(archive* reader, archive_entry* entry) {
        std::optional<Entry> place = placeOf(entry);
        if (!place)
            return false;
        std::size_t folderDepth =
            place->kind == Kind::File ? place->parts.size() - 1 : place->parts.size();
        Fd folder = openFolder(place->parts, folderDepth);
        if (!folder.valid())
            return false;
        if (place->kind == Kind::Folder)
            return true;
        return writeFile(reader, folder.get(), place->parts);
    }

    // Takes back what this extraction wrote.
    void rollBack() {
        for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
            ::unlinkat(m_root.get(), it->c_str(), 0);
        for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it)
            ::unlinkat(m_root.get(), it->c_str(), AT_REMOVEDIR);
    }

private:
    static std::string joined(const std::vector<std::string>& parts, std::size_t count) {
        std::string path;
        for (std::size_t i = 0; i < count; ++i) {
            if (i)
                path += '/';
            path += parts[i];
        }
        return path;
    }

    // Opens (creating as needed) the folder made of the first depth parts, never following a
    // link on the way, so nothing can lead out of the destination.
    Fd openFolder(const std::vector<std::string>& parts, std::size_t depth) {
        Fd current(::fcntl(m_root.get(), F_DUPFD_CLOEXEC, 0));
        for (std::size_t i = 0; i < depth && current.valid(); ++i) {
            const char* name = parts[i].c_str();
            if (::mkdirat(current.get(), name, 0755) == 0)
                m_createdFolders.push_back(joined(parts, i + 1));
            else if (errno != EEXIST)
                return Fd();
            current =
                Fd(::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        return current;
    }

    // Writes into a fresh file beside the target and renames it over the target: an existing
    // link or a file with other hard links is replaced, never written through.
    bool writeFile(archive* reader, int folder, const std::vector<std::string>& parts) {
        const std::string& name = parts.back();
        std::string temporary;
        Fd out;
        for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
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
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            la_ssize_t n = archive_read_data(reader, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0 || !writeAll(out.get(), buffer.data(), std::size_t(n))) {
                ok = false;
                break;
            }
        }
        out.reset();
        if (ok && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) {
            m_written.push_back(joined(parts, parts.size()));
            return true;
        }
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }

    Fd m_root;
    std::vector<std::string> m_written;
    std::vector<std::string> m_createdFolders;
    unsigned m_counter = 0;
};

} // namespace

int ExtractArchive(const QString& archivePath, const QString& destFolder, int flags) {
    if (archivePath.isEmpty() || destFolder.isEmpty())
        return 0;
    const QByteArray archiveName = QFile::encodeName(archivePath);
    if (!archiveIsAcceptable(archiveName))
        return 0;

    if (!QDir().mkpath(destFolder))
        return 0;
    Fd root(::open(QFile::encodeName(destFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid())
        return 0;

    Reader reader = openZip(archiveName);
    if (!reader)
        return 0;
    Extraction extraction(std::move(root));
    for (;;) {
        archive_entry* entry = nullptr;
        int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            return 1;
        if (r < ARCHIVE_WARN || !extraction.extract(reader.get(), entry)) {
            extraction.rollBack();
            return 0;
        }
    }
}
