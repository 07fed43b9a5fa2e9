#include "library/LibraryFileIo.h"

#include "library/LibraryFileParts.h"
#include "outside/utilo/Utilo.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_WIN
bool syncFile(QFile& file) {
    return FlushFileBuffers(HANDLE(_get_osfhandle(file.handle()))) != 0;
}
void startWriteBack(QFile&) {}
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
// The disk starts on the content while the caller finishes it; the sync in Commit then has
// less left to wait for. Only a hint: Commit syncs the whole file whatever happens here.
void startWriteBack([[maybe_unused]] QFile& file) {
#ifdef Q_OS_LINUX
    if (file.flush())
        ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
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

#ifdef Q_OS_WIN
int holdFile(const QString&) {
    return -1;
}
void releaseLater(int) {}
#else
// Replacing the previous backup gives its blocks back, which for a large library takes as
// long as writing it. Held open across the replacement, that work waits for the last close,
// done on a thread of its own after the save. (A path-only handle: nothing is opened.)
int holdFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}
void releaseLater(int fd) {
    if (fd >= 0)
        std::thread([fd] { ::close(fd); }).detach();
}
#endif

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
    if (!made)
        return;
    const int previous = holdFile(backup);
    if (!replaceFile(temporary, backup))
        QFile::remove(temporary);
    releaseLater(previous);
}

#ifndef Q_OS_WIN
// Reads [begin, end) of the file into the same place of the buffer; false when the file
// ends early or cannot be read.
bool readRange(int fd, char* buffer, qint64 begin, qint64 end) {
    while (begin < end) {
        const ssize_t got = ::pread(fd, buffer + begin, std::size_t(end - begin), off_t(begin));
        if (got <= 0)
            return false;
        begin += got;
    }
    return true;
}

// A large file is read in stretches at once, each decoded where it lies (the transform
// depends only on a byte's place modulo 4). False when the file turns out to have another
// size than it had.
bool readInParts(QFile& file, QByteArray& data) {
    constexpr qint64 kBytesPerPart = 1 << 20;
    const qint64 size = file.size();
    if (size < 2 * kBytesPerPart)
        return false;
    data = QByteArray(size, Qt::Uninitialized);
    const int fd = file.handle();
    char* bytes = data.data();
    std::atomic<bool> whole{true};
    LibraryParts::ForEach(size / 4, LibraryParts::CountFor(size, kBytesPerPart),
                          [&](int, qint64 begin, qint64 end) {
                              const qint64 from = 4 * begin;
                              const qint64 to = end == size / 4 ? size : 4 * end;
                              if (!readRange(fd, bytes, from, to))
                                  whole = false;
                              else
                                  DecodeBlock(reinterpret_cast<unsigned char*>(bytes + from),
                                              std::size_t(to - from));
                          });
    char more;
    if (!whole || ::pread(fd, &more, 1, off_t(size)) != 0) {
        data.clear();
        return false;
    }
    return true;
}
#endif
} // namespace

bool ReadDecodedFile(QFile& file, QByteArray& data) {
#ifndef Q_OS_WIN
    if (readInParts(file, data))
        return true;
#endif
    if (!file.seek(0))
        return false;
    data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    DecodeBlock(reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size()));
    return true;
}

FileReplacement::FileReplacement(const QString& path, const QString& folder)
    : m_path(path), m_folder(folder) {}

FileReplacement::~FileReplacement() {
    if (!m_committed)
        discard();
}

void FileReplacement::discard() {
    m_failed = true;
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    QFile::remove(m_file.fileName());
    m_file.setFileName(QString());
}

QString FileReplacement::TemporaryName() const {
    return GetPathFileName(m_file.fileName());
}

bool FileReplacement::Write(const QByteArray& content) {
    return Create() && WriteAt(0, content.constData(), content.size()) && Written();
}

bool FileReplacement::Create() {
    std::optional<QFileDevice::Permissions> permissions;
    if (QFileInfo::exists(m_path))
        permissions = QFile::permissions(m_path);
    if (!createTemporary(m_file, m_folder, permissions)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool FileReplacement::WriteAt(qint64 offset, const char* bytes, qint64 length) {
    if (m_failed)
        return false;
#ifdef Q_OS_WIN
    std::lock_guard guard(m_writeLock);
    const bool written = m_file.seek(offset) && m_file.write(bytes, length) == length;
#else
    bool written = true;
    const int fd = m_file.handle();
    while (written && length > 0) {
        const ssize_t put = ::pwrite(fd, bytes, std::size_t(length), off_t(offset));
        written = put > 0;
        if (written) {
            bytes += put;
            offset += put;
            length -= put;
        }
    }
#endif
    if (!written)
        m_failed = true;
    return written;
}

bool FileReplacement::Written() {
    if (m_failed || !m_file.isOpen()) {
        discard();
        return false;
    }
    startWriteBack(m_file);
    return true;
}

bool FileReplacement::Correct(qint64 offset, const char* bytes, qint64 length) {
    if (!m_file.isOpen() || !WriteAt(offset, bytes, length)) {
        discard();
        return false;
    }
    return true;
}

bool FileReplacement::Commit() {
    if (m_failed || !m_file.isOpen())
        return false;
    const bool written = m_file.flush() && syncFile(m_file);
    m_file.close();
    if (!written || m_file.error() != QFileDevice::NoError || QFileInfo(m_path).isDir()) {
        discard();
        return false;
    }
    keepBackup(m_path, m_path + QStringLiteral(".bak"), m_folder);
    if (!replaceFile(m_file.fileName(), m_path)) {
        discard();
        return false;
    }
    m_committed = true;
    syncFolder(m_folder);
    return true;
}
