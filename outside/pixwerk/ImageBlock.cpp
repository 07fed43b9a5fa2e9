#include "outside/pixwerk/ImageBlock.h"
#include "outside/pixwerk/Parallel.h"

#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <thread>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pixwerk {

namespace {
std::atomic<std::int64_t> g_pixelLimit{kMaxImagePixels};
std::atomic<int> g_threadCount{0};
} // namespace

std::int64_t PixelLimit() {
    return g_pixelLimit.load(std::memory_order_relaxed);
}

void SetPixelLimit(std::int64_t pixels) {
    g_pixelLimit.store(std::clamp<std::int64_t>(pixels, 1, kMaxImagePixels));
}

bool SizeAllowed(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    // Both are below 2^31, so the product cannot overflow 64 bits.
    return width * height <= PixelLimit();
}

ImageHandle AllocateImage(int width, int height) {
    if (!SizeAllowed(width, height))
        return nullptr;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    auto* block = static_cast<BitmapInfoHeader*>(std::malloc(sizeof(BitmapInfoHeader) + bytes));
    if (!block)
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Photos are written once right after allocation; in large pages that costs a fraction of
    // the page faults, which otherwise dominate the simple transforms.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (bytes >= 4 * kHuge) {
        const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
        const auto end =
            (reinterpret_cast<std::uintptr_t>(block) + sizeof(BitmapInfoHeader) + bytes) &
            ~(kHuge - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
#endif
    *block = BitmapInfoHeader{};
    block->size = sizeof(BitmapInfoHeader);
    block->width = width;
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
    std::free(image);
}

bool IsValidImage(ImageHandle image) {
    return image && image->size == sizeof(BitmapInfoHeader) && image->bitCount == 32 &&
           image->planes == 1 && image->compression == 0 && image->height < 0 && image->width > 0 &&
           std::int64_t(image->width) * -std::int64_t(image->height) <= kMaxImagePixels &&
           image->sizeImage == std::uint32_t(image->width) * std::uint32_t(-image->height) * 4;
}

ImageHandle CreateImage(int width, int height, std::uint32_t rgb) {
    ImageHandle image = AllocateImage(width, height);
    if (!image)
        return nullptr;
    const std::uint32_t fill = rgb | 0xFF000000u;
    ParallelFor(height, width, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::fill_n(Row(image, y), width, fill);
    });
    return image;
}

std::uint8_t* ImagePixels(ImageHandle image) {
    return image ? reinterpret_cast<std::uint8_t*>(image) + sizeof(BitmapInfoHeader) : nullptr;
}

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
    std::memcpy(copy, image, sizeof(BitmapInfoHeader) + image->sizeImage);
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
    if (scaled != wasSmooth)
        dc.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    dc.drawImage(QRect(x, y, width, height), wrapped,
                 QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    if (scaled != wasSmooth)
        dc.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
    return true;
}

void SetImageThreadCount(int count) {
    g_threadCount.store(std::max(count, 0));
}

int ImageThreadCount() {
    const int set = g_threadCount.load(std::memory_order_relaxed);
    if (set > 0)
        return set;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? int(cores) : 1;
}
