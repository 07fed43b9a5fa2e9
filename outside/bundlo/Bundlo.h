#pragma once
// Archive extraction for the style, frame and pictogram archives (ZIP files).
//
// An archive is outside input, so it may not decide where anything lands nor how much it
// costs: an entry with an absolute name, a ".." component, a link or any other kind than a
// file or folder fails the whole archive, and so does an archive over any of the limits
// below. The limits are checked while the archive streams, on what it really unpacks (never
// on the sizes it claims), so a hostile archive fails after at most a limit's worth of work.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

struct ArchiveLimits {
    // Every shipped archive stays well inside these (the largest, a frame archive, unpacks to
    // 16 MB in 46 files with names of one component).
    std::int64_t maxUnpackedBytes = 64 * 1024 * 1024; // all entries together
    int maxEntries = 1024;                            // files and folders
    int maxDepth = 16;                                // components of a stored name
    int maxPathLength = 1024;                         // bytes of a stored name
};

// Writes every file of the archive into destFolder under its stored name, sub-folders
// included, and returns non-zero on success. Nothing is ever written outside destFolder (an
// existing link inside it is replaced, never followed). A failure part-way (a refused entry,
// a limit, a damaged entry, a full disk) removes every file and folder this call wrote.
// flags is reserved and must be 0.
int ExtractArchive(const QString& archivePath, const QString& destFolder, int flags);
int ExtractArchive(const QString& archivePath, const QString& destFolder, int flags,
                   const ArchiveLimits& limits);

// Receives one file of the archive: its stored name ('/' between folders, without "." parts)
// and its bytes. Returning false stops the reading, which then fails.
using ArchiveFileSink = std::function<bool(const QString& name, QByteArray&& data)>;

// Reads the archive into memory, one file at a time, in archive order; folders are checked
// but not reported. Returns false when the archive is unreadable, refused or over a limit,
// possibly after some files were handed over: a caller that must take all or nothing keeps
// what it receives aside until this returns true. Memory stays within one file's size.
bool ReadArchive(const QString& archivePath, const ArchiveFileSink& onFile,
                 const ArchiveLimits& limits = {});

// Whether a file of the archive, by its stored name, is wanted.
using ArchiveNameFilter = std::function<bool(const QString& name)>;

// The same for the files wanted accepts (all of them when wanted is empty): every entry is
// checked as above, but the bytes of the others are passed over unread and do not count
// against the limit. Several of these on the same archive, each for its own files, read it
// at once.
bool ReadArchive(const QString& archivePath, const ArchiveNameFilter& wanted,
                 const ArchiveFileSink& onFile, const ArchiveLimits& limits = {});
