/*
 * Images are allocated as one block: a BitmapInfoHeader directly followed by packed 32-bit rows,
 * top-down, marked by a negative height. On Linux, freed blocks from 16 MiB up to 512 MiB go to a
 * cache that hands them to later allocations of similar size, and a lazily started thread frees
 * any kept for two idle seconds. A process-wide pixel limit gates every allocation, and a thread
 * count picks the worker count. The remaining functions validate, fill, copy, wrap and draw these
 * blocks through Qt.
 */
#include "outside/pixwerk/ImageBlock.h"
#include "outside/pixwerk/Parallel.h"

#include <QPainter>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace pixwerk {

namespace {
// Starts at the maximum and is read with relaxed ordering, since only the value matters.
std::atomic<std::int64_t> g_pixelLimit{kMaxImagePixels};
std::atomic<int> g_threadCount{0};
} // namespace

std::int64_t PixelLimit() {
    return g_pixelLimit.load(std::memory_order_relaxed);
}

void SetPixelLimit(std::int64_t pixels) {
    // Clamped: zero or negative becomes 1, and anything above kMaxImagePixels becomes
    // kMaxImagePixels.
    g_pixelLimit.store(std::clamp<std::int64_t>(pixels, 1, kMaxImagePixels));
}

bool SizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    // Both are below 2^31, so the product cannot overflow 64 bits.
    return width * height <= PixelLimit();
}

namespace {

// Blocks this large come straight from the system and go back to it at each free, so every new
// one faults in and zeroes all its pages again: a whole-photo operation paid that for 100-200 MB
// each time. A few freed ones are kept for the next image of about their size and handed back to
// the system once nothing asked for them for a moment, so an idle program holds none.
constexpr std::size_t kKeepFrom = std::size_t(16) << 20;
// At most three blocks and 512 MiB are kept, and each is kept for two idle seconds.
constexpr std::size_t kMaxKeptBlocks = 3;
constexpr std::size_t kMaxKeptBytes = std::size_t(512) << 20;
constexpr auto kKeepIdle = std::chrono::seconds(2);

// Kept blocks sit in m_kept, oldest first, guarded by m_mutex. m_bytes is their total capacity,
// and m_sweeper frees blocks past their idle time.
class BlockCache {
public:
    // A kept block of at least `bytes`, or null.
    void* Take(std::size_t bytes) {
        std::unique_lock lock(m_mutex);
        if (m_kept.empty())
            return nullptr;
        // The smallest that fits without much to spare, else the nearest in size, resized: a
        // grown block keeps the pages it already has, a shrunk one gives its tail back.
        std::size_t best = m_kept.size(), nearest = 0;
        for (std::size_t i = 0; i < m_kept.size(); ++i) {
            const std::size_t c = m_kept[i].capacity;
            if (c >= bytes && c <= bytes + bytes / 4 &&
                (best == m_kept.size() || c < m_kept[best].capacity))
                best = i;
            if (Distance(c, bytes) < Distance(m_kept[nearest].capacity, bytes))
                nearest = i;
        }
        const bool fits = best != m_kept.size();
        void* block = Remove(fits ? best : nearest);
        // The lock is released before realloc so that other threads are not held up by it.
        lock.unlock();
        if (fits)
            return block;
        // If realloc fails, the block is freed and null returned. AllocateBlock then falls back to
        // malloc.
        void* resized = std::realloc(block, bytes);
        if (!resized)
            std::free(block);
        return resized;
    }

    // Takes a freed block into keeping; false when the caller should free it.
    bool Keep(void* block, std::size_t capacity) {
        // Blocks under 16 MiB or over 512 MiB are never kept.
        if (capacity < kKeepFrom || capacity > kMaxKeptBytes)
            return false;
        std::vector<void*> evicted;
        {
            std::lock_guard lock(m_mutex);
            // New blocks go to the back, so eviction from the front drops the oldest until both
            // limits hold.
            m_kept.push_back({block, capacity, Clock::now()});
            m_bytes += capacity;
            while (m_kept.size() > kMaxKeptBlocks || m_bytes > kMaxKeptBytes)
                evicted.push_back(Remove(0));
            // The sweeper starts with the first kept block and is never joined.
            if (!m_sweeper.joinable())
                m_sweeper = std::thread([this] { Sweep(); });
        }
        // Wakes the sweeper so it waits for the oldest block's deadline, which matters when the
        // list was empty.
        m_wake.notify_one();
        // Evicted blocks are freed outside the lock.
        for (void* b : evicted)
            std::free(b);
        return true;
    }

    // Frees every kept block at once.
    void Trim() {
        std::vector<void*> all;
        {
            std::lock_guard lock(m_mutex);
            while (!m_kept.empty())
                all.push_back(Remove(0));
        }
        for (void* b : all)
            std::free(b);
    }

    std::size_t Blocks() {
        std::lock_guard lock(m_mutex);
        return m_kept.size();
    }
    std::size_t Bytes() {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Kept {
        void* block;
        std::size_t capacity;
        Clock::time_point since;
    };

    static std::size_t Distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

    // Erasing keeps the order, so the front stays the oldest.
    void* Remove(std::size_t i) {
        void* block = m_kept[i].block;
        m_bytes -= m_kept[i].capacity;
        m_kept.erase(m_kept.begin() + std::ptrdiff_t(i));
        return block;
    }

    // Lives as long as the process; gives back what has been kept longer than kKeepIdle.
    void Sweep() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_kept.empty()) {
                m_wake.wait(lock);
                continue;
            }
            // m_kept is oldest first.
            if (m_wake.wait_until(lock, m_kept.front().since + kKeepIdle) !=
                std::cv_status::timeout)
                continue;
            std::vector<void*> old;
            const auto now = Clock::now();
            // Frees everything kept at least kKeepIdle, unlocking during the frees.
            while (!m_kept.empty() && now - m_kept.front().since >= kKeepIdle)
                old.push_back(Remove(0));
            lock.unlock();
            for (void* b : old)
                std::free(b);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Kept> m_kept;
    std::size_t m_bytes = 0;
    std::thread m_sweeper;
};

// Never destroyed: images may be freed during the destruction of other statics.
BlockCache& Cache() {
    static auto* cache = new BlockCache;
    return *cache;
}

void* AllocateBlock(std::size_t bytes) {
#if defined(__linux__)
    // Only on Linux, where FreeImage can measure blocks. Requests under 16 MiB go straight to
    // malloc.
    if (bytes >= kKeepFrom) {
        if (void* kept = Cache().Take(bytes))
            return kept;
    }
#endif
    return std::malloc(bytes);
}

void AdviseLargePages(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Photos are written once right after allocation; in large pages that costs a fraction of
    // the page faults, which otherwise dominate the simple transforms.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    // Applies only from 8 MiB. The start rounds up and the end rounds down to 2 MiB boundaries: 9
    // MiB at boundary + 1 MiB advises boundary + 2 MiB to boundary + 10 MiB.
    if (bytes >= 4 * kHuge) {
        const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHuge - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace

void TrimImageBlocks() {
    Cache().Trim();
}

std::size_t KeptImageBlocks() {
    return Cache().Blocks();
}

std::size_t KeptImageBytes() {
    return Cache().Bytes();
}

ImageHandle AllocateImage(int width, int height) {
    if (!SizeAllowed(width, height))
        return nullptr;
    // The header is followed by width × height four-byte pixels.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    auto* block = static_cast<BitmapInfoHeader*>(AllocateBlock(sizeof(BitmapInfoHeader) + bytes));
    if (!block)
        return nullptr;
    // Only the header is reset. Pixels may be fresh or recycled, so callers must write every one.
    AdviseLargePages(block, sizeof(BitmapInfoHeader) + bytes);
    *block = BitmapInfoHeader{};
    block->size = sizeof(BitmapInfoHeader);
    block->width = width;
    // A negative height marks rows as stored top-down, which IsValidImage requires.
    block->height = -height;
    block->planes = 1;
    block->bitCount = 32;
    block->compression = 0;
    block->sizeImage = std::uint32_t(bytes);
    return block;
}

} // namespace pixwerk

using namespace pixwerk;

void FreeImage(ImageHandle image) {
    if (!image)
        return;
#if defined(__linux__)
    // malloc_usable_size gives the real capacity, which may exceed the request, so Take sees what
    // the block holds.
    if (Cache().Keep(image, malloc_usable_size(image)))
        return;
#endif
    std::free(image);
}

bool IsValidImage(ImageHandle image) {
    // Accepts only the exact layout AllocateImage produces, with the pixel count within
    // kMaxImagePixels.
    return image && image->size == sizeof(BitmapInfoHeader) && image->bitCount == 32 &&
           image->planes == 1 && image->compression == 0 && image->height < 0 && image->width > 0 &&
           std::int64_t(image->width) * -std::int64_t(image->height) <= kMaxImagePixels &&
           image->sizeImage == std::uint32_t(image->width) * std::uint32_t(-image->height) * 4;
}

ImageHandle CreateImage(int width, int height, std::uint32_t rgb) {
    ImageHandle image = AllocateImage(width, height);
    if (!image)
        return nullptr;
    // The fill colour's alpha byte is forced opaque.
    const std::uint32_t fill = rgb | 0xFF000000u;
    // Rows are split into ranges by ParallelFor, and each call fills only its own rows.
    ParallelFor(height, width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::fill_n(Row(image, y), width, fill);
    });
    return image;
}

std::uint8_t* ImagePixels(ImageHandle image) {
    return image ? reinterpret_cast<std::uint8_t*>(image) + sizeof(BitmapInfoHeader) : nullptr;
}

// The QImage points at the block's pixels without copying, so it must not outlive the block.
// Format_RGB32 ignores the alpha byte.
QImage WrapImage(ImageHandle image) {
    if (!IsValidImage(image))
        return {};
    return QImage(ImagePixels(image), Width(image), Height(image), qsizetype(Width(image)) * 4,
                  QImage::Format_RGB32);
}

ImageHandle ImageFromQImage(const QImage& source) {
    if (source.isNull())
        return nullptr;
    QImage rgb;
    // Sources with alpha are painted onto white, so partly transparent pixels appear as they would
    // over white.
    if (source.hasAlphaChannel()) {
        rgb = QImage(source.size(), QImage::Format_RGB32);
        rgb.fill(Qt::white);
        QPainter p(&rgb);
        p.drawImage(0, 0, source);
    } else {
        rgb = source.convertToFormat(QImage::Format_RGB32);
    }
    ImageHandle image = AllocateImage(rgb.width(), rgb.height());
    if (!image)
        return nullptr;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::uint32_t* dst = Row(image, y);
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
    return image;
}

ImageHandle DuplicateImage(ImageHandle image) {
    if (!IsValidImage(image))
        return nullptr;
    ImageHandle copy = AllocateImage(Width(image), Height(image));
    if (!copy)
        return nullptr;
    *copy = *image;
    const int width = Width(image);
    ParallelFor(Height(image), width, [&](int begin, int end) {
        std::memcpy(Row(copy, begin), Row(image, begin), std::size_t(end - begin) * width * 4);
    });
    return copy;
}

int GetImageWidth(ImageHandle image) {
    return IsValidImage(image) ? Width(image) : 0;
}
int GetImageHeight(ImageHandle image) {
    return IsValidImage(image) ? Height(image) : 0;
}

bool DrawImageToDC(QPainter& dc, int x, int y, int width, int height, ImageHandle image,
                   int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    if (!IsValidImage(image) || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    const QImage wrapped = WrapImage(image);
    const bool scaled = width != sourceWidth || height != sourceHeight;
    const bool wasSmooth = dc.testRenderHint(QPainter::SmoothPixmapTransform);
    // Smoothing is on only when scaling. The hint is restored only if it was changed.
    if (scaled != wasSmooth)
        dc.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    dc.drawImage(QRect(x, y, width, height), wrapped,
                 QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    if (scaled != wasSmooth)
        dc.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
    return true;
}

void SetImageThreadCount(int count) {
    // Negative counts become 0, which means automatic.
    g_threadCount.store(std::max(count, 0));
}

int ImageThreadCount() {
    const int set = g_threadCount.load(std::memory_order_relaxed);
    if (set > 0)
        return set;
    // hardware_concurrency gives 0 when unknown, and 1 thread is used then.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? int(cores) : 1;
}
