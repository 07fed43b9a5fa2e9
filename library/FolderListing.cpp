#include "library/FolderListing.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QDirIterator>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {
std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (char c : text)
        hash = (hash ^ std::uint8_t(c)) * 1099511628211ull;
    return hash;
}

bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/';
#else
    return c == u'/';
#endif
}
} // namespace

FolderListing::FolderListing(const QString& folder) : m_folder(folder) {
    const QString listed = folder.isEmpty() ? QStringLiteral(".") : folder;
#ifdef Q_OS_WIN
    QDirIterator it(listed, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QByteArray name = QFile::encodeName(it.fileName());
        add(std::string_view(name.constData(), std::size_t(name.size())));
    }
#else
    DIR* dir = ::opendir(QFile::encodeName(listed).constData());
    const int fd = dir ? ::dirfd(dir) : -1;
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        bool file = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            file = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (file)
            add(entry->d_name);
    }
    if (dir)
        ::closedir(dir);
#endif
    buildIndex();
}

void FolderListing::add(std::string_view name) {
    m_starts.push_back(std::uint32_t(m_bytes.size()));
    m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    m_bytes.push_back('\0');
}

std::string_view FolderListing::nameAt(std::uint32_t entry) const {
    // The next name's start (one past a zero) ends this one.
    const std::uint32_t start = m_starts[entry];
    return std::string_view(m_bytes.data() + start, m_starts[entry + 1] - 1 - start);
}

void FolderListing::buildIndex() {
    const std::uint32_t count = std::uint32_t(m_starts.size());
    m_starts.push_back(std::uint32_t(m_bytes.size())); // the end of the last name
    std::size_t size = 16;
    while (size < 2 * std::size_t(count))
        size *= 2;
    m_table.assign(size, 0);
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        std::size_t slot = hashOf(nameAt(entry)) & (size - 1);
        while (m_table[slot] != 0)
            slot = (slot + 1) & (size - 1);
        m_table[slot] = entry + 1;
    }
}

bool FolderListing::ContainsBytes(std::string_view name) const {
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t slot = hashOf(name) & mask; m_table[slot] != 0; slot = (slot + 1) & mask) {
        if (nameAt(m_table[slot] - 1) == name)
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

QStringView FolderListing::NameInFolder(const QString& path) const {
    const qsizetype start = m_folder.isEmpty() ? 0 : m_folder.size() + 1;
    if (path.size() <= start ||
        (!m_folder.isEmpty() && (!path.startsWith(m_folder) || !isSeparator(path[start - 1]))))
        return {};
    const QStringView name = QStringView(path).mid(start);
    for (QChar c : name) {
        if (isSeparator(c))
            return {};
    }
    return name;
}

bool FolderListing::HasFile(const QString& path) const {
    const QStringView name = NameInFolder(path);
    if (!name.isEmpty())
        return Contains(name);
    return QFileInfo(path).isFile();
}
