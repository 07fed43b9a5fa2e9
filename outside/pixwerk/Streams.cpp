// The byte sources and sinks the codecs read from and write to.
#include "outside/pixwerk/Codecs.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pixwerk {

namespace {
// Large enough that a write costs little more than its copy, small enough to stay in cache.
constexpr qsizetype kStripBytes = 256 * 1024;
} // namespace

std::size_t MemorySource::Read(void* out, std::size_t count) {
    const std::size_t n = std::min(count, Left());
    if (n > 0)
        std::memcpy(out, data + pos, n);
    pos += n;
    return n;
}

std::size_t DeviceSource::read(void* data, std::size_t size) {
    const qint64 n = m_device.read(static_cast<char*>(data),
                                   qint64(std::min<std::size_t>(size, 1u << 30)));
    return n > 0 ? std::size_t(n) : 0;
}

bool ArraySink::write(const void* data, std::size_t size) {
    if (size > std::size_t(std::numeric_limits<qsizetype>::max() - m_bytes.size()))
        return false;
    try {
        m_bytes.append(static_cast<const char*>(data), qsizetype(size));
    } catch (...) {
        return false;
    }
    return true;
}

bool DeviceSink::write(const void* data, std::size_t size) {
    if (size > std::size_t(std::numeric_limits<qint64>::max()))
        return false;
    return m_device.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
}

bool StripBuffer::flush(bool force) {
    if (m_bytes.isEmpty() || (!force && m_bytes.size() < kStripBytes))
        return true;
    const bool ok = m_sink.write(m_bytes.constData(), std::size_t(m_bytes.size()));
    m_bytes.resize(0); // keeps the capacity for the next strip
    return ok;
}

} // namespace pixwerk
