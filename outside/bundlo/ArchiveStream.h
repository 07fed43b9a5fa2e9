#pragma once
// Walks a ZIP archive entry by entry, refusing what may not be unpacked and counting what is
// unpacked against the limits. Shared by the extraction to disk and the reading into memory.
#include "outside/bundlo/Bundlo.h"

#include <cstddef>
#include <string>
#include <vector>

struct archive;
struct archive_entry;

namespace bundlo {

struct Entry {
    enum class Kind { File, Folder };
    Kind kind = Kind::File;
    std::vector<std::string> parts; // folders below the destination, then the name
    std::int64_t declaredSize = -1; // what the archive claims; never trusted for limits
};

class ArchiveStream {
public:
    explicit ArchiveStream(const ArchiveLimits& limits);
    ~ArchiveStream();
    ArchiveStream(const ArchiveStream&) = delete;
    ArchiveStream& operator=(const ArchiveStream&) = delete;

    bool Open(const QByteArray& path);
    enum class Step { Entry, End, Failed };
    // Moves to the next entry and checks it: its kind, its name and the entry limits.
    Step Next(Entry& entry);
    // Reads up to size bytes of the current entry's data: 0 at its end, -1 on damage or when
    // the unpacked total would pass its limit.
    std::ptrdiff_t Read(char* buffer, std::size_t size);
    // Passes over the rest of the current entry's data without unpacking it; false on damage.
    bool Skip();
    // How many more bytes may be unpacked.
    std::int64_t Budget() const { return m_limits.maxUnpackedBytes - m_unpacked; }

private:
    bool Accept(archive_entry* raw, Entry& entry) const;

    ArchiveLimits m_limits;
    archive* m_reader = nullptr;
    int m_entries = 0;
    std::int64_t m_unpacked = 0;
};

} // namespace bundlo
