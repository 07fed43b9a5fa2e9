#include "style/BitmapFile.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace stylebitmap {
namespace {

std::uint32_t u16(const uchar* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t u32(const uchar* p) {
    return u16(p) | u16(p + 2) << 16;
}

// Larger pictures are left to QImage, which applies its own allocation limit to them.
constexpr qint64 kMaxPlainPixels = 16 * 1024 * 1024;

} // namespace

PlainLayout PlainLayoutOf(const QByteArray& file) {
    constexpr qsizetype kHeaders = 14 + 40;
    if (file.size() < kHeaders)
        return {};
    const auto* p = reinterpret_cast<const uchar*>(file.constData());
    const std::uint32_t offBits = u32(p + 10);
    const auto width = std::int32_t(u32(p + 18));
    const auto height = std::int32_t(u32(p + 22));
    if (p[0] != 'B' || p[1] != 'M' || u32(p + 14) != 40 || u16(p + 26) != 1 ||
        u16(p + 28) != 24 || u32(p + 30) != 0 || offBits < kHeaders || width <= 0 ||
        height == 0 || height == INT32_MIN)
        return {};
    PlainLayout layout;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    if (qint64(layout.width) * layout.height > kMaxPlainPixels)
        return {};
    layout.topDown = height < 0;
    layout.offset = qsizetype(offBits);
    layout.stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    if (layout.offset + layout.stride * layout.height > file.size())
        return {}; // short: QImage decides what a cut file gives
    layout.xDotsPerMeter = std::int32_t(u32(p + 38));
    layout.yDotsPerMeter = std::int32_t(u32(p + 42));
    return layout;
}

QImage NewImage(const PlainLayout& layout) {
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(layout.xDotsPerMeter);
    image.setDotsPerMeterY(layout.yDotsPerMeter);
    return image;
}

void UnpackRows(const QByteArray& file, const PlainLayout& layout, uchar* pixels,
                qsizetype bytesPerLine, int first, int end) {
    const auto* base = reinterpret_cast<const uchar*>(file.constData()) + layout.offset;
    for (int y = first; y < end; ++y) {
        const int stored = layout.topDown ? y : layout.height - 1 - y;
        const uchar* src = base + layout.stride * stored;
        auto* dst = reinterpret_cast<std::uint32_t*>(pixels + bytesPerLine * y);
        // Bytes blue, green, red and the next pixel's blue read as one little-endian word
        // are the pixel once the top byte is set; the row's last pixel is read alone so
        // that nothing past the row is read.
        const int last = layout.width - 1;
        for (int x = 0; x < last; ++x, src += 3) {
            std::uint32_t word;
            std::memcpy(&word, src, sizeof word);
            dst[x] = qFromLittleEndian(word) | 0xFF000000u;
        }
        dst[last] = 0xFF000000u | std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 |
                    std::uint32_t(src[0]);
    }
}

QImage Decode(const QByteArray& file) {
    const PlainLayout layout = PlainLayoutOf(file);
    QImage image = layout.width ? NewImage(layout) : QImage();
    if (image.isNull())
        return QImage::fromData(file);
    UnpackRows(file, layout, image.bits(), image.bytesPerLine(), 0, layout.height);
    return image;
}

} // namespace stylebitmap
