/*
 * Reads just enough of an image file to learn its width and height, without decoding it.
 * ProbePhotoFile reads the first 4096 bytes and lets pixwerk name the format from their signature.
 * It falls back to the file name only to recognise TGA, then hands the bytes to that format's
 * reader. JPEG alone is walked segment by segment from the open file. Bytes wraps the head with
 * bounds checks and the little- and big-endian reads that the header readers share. A size that is
 * not positive, or whose pixel count exceeds kMaxImagePixels, comes back empty.
 */
#include "library/PhotoProbe.h"

#include "outside/pixwerk/Codecs.h"
#include "outside/pixwerk/Pixwerk.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>

using pixwerk::ImageFormat;

namespace {
// Enough for every header but a JPEG's, whose size may follow large metadata segments.
constexpr qint64 kHeadBytes = 4096;

// Keeps a reference, not a copy, so the QByteArray must outlive it. The reads do no checks of
// their own; callers check has() before reading.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    bool has(qint64 at, qint64 count) const {
        // Written as count <= size - at so that no sum can overflow. For example, with size 4096,
        // at 4090 and count 8 the check fails, since 8 > 6.
        return at >= 0 && count >= 0 && at <= m_data.size() && count <= m_data.size() - at;
    }
    quint32 at(qint64 i) const { return quint8(m_data[i]); }
    quint32 le16(qint64 i) const { return at(i) | at(i + 1) << 8; }
    quint32 le32(qint64 i) const { return le16(i) | le16(i + 2) << 16; }
    quint32 be16(qint64 i) const { return at(i) << 8 | at(i + 1); }
    quint32 be32(qint64 i) const { return be16(i) << 16 | be16(i + 2); }

private:
    const QByteArray& m_data;
};

// A header size of 12 at offset 14 marks the old core header, which has 16-bit dimensions. The
// others hold signed 32-bit ones, where a negative height means rows stored top-down, so its
// magnitude is taken.
QSize bmpSize(const Bytes& b) {
    if (!b.has(14, 12))
        return {};
    if (b.le32(14) == 12)
        return QSize(int(b.le16(18)), int(b.le16(20)));
    if (!b.has(14, 16))
        return {};
    const qint64 height = qint32(b.le32(22));
    return QSize(int(qint32(b.le32(18))), int(height < 0 ? -height : height));
}

// Requires the first chunk to be IHDR; its width and height are the big-endian words at 16 and 20.
QSize pngSize(const QByteArray& data, const Bytes& b) {
    if (!b.has(8, 16) || data.mid(12, 4) != "IHDR")
        return {};
    return QSize(int(b.be32(16)), int(b.be32(20)));
}

QSize gifSize(const Bytes& b) {
    return b.has(6, 4) ? QSize(int(b.le16(6)), int(b.le16(8))) : QSize();
}

// The first directory's width and height; classic and big files differ only in field sizes.
QSize tiffSize(const Bytes& b, bool little, bool big) {
    auto u16 = [&](qint64 i) { return little ? b.le16(i) : b.be16(i); };
    auto u32 = [&](qint64 i) { return little ? b.le32(i) : b.be32(i); };
    auto u64 = [&](qint64 i) {
        return little ? qint64(u32(i)) | qint64(u32(i + 4)) << 32
                      : qint64(u32(i)) << 32 | qint64(u32(i + 4));
    };
    // Classic directories have a 2-byte entry count, 12-byte entries and the value at entry offset
    // 8; big ones have an 8-byte count, 20-byte entries and the value at 12.
    const qint64 countSize = big ? 8 : 2, entrySize = big ? 20 : 12, valueAt = big ? 12 : 8;
    if (!b.has(4, big ? 12 : 4))
        return {};
    // A 64-bit offset with its top bit set reads as negative and is refused just below.
    const qint64 ifd = big ? u64(8) : u32(4);
    if (ifd < 0 || !b.has(ifd, countSize))
        return {};
    int width = 0, height = 0;
    const qint64 count = big ? u64(ifd) : u16(ifd);
    // The entry count comes from the file, so the loop also stops at the first entry that runs
    // past the head.
    for (qint64 e = 0; e < count && b.has(ifd + countSize + entrySize * e, entrySize); ++e) {
        const qint64 entry = ifd + countSize + entrySize * e;
        const quint32 tag = u16(entry), type = u16(entry + 2);
        // Only type 3 (read as 16 bits) and type 4 (read as 32 bits) give a value. Any other type
        // sets the dimension to 0, as does a missing tag, and ProbePhotoFile rejects that.
        const qint64 value =
            type == 3 ? u16(entry + valueAt) : type == 4 ? u32(entry + valueAt) : 0;
        if (tag == 256)
            width = int(std::min<qint64>(value, INT32_MAX));
        else if (tag == 257)
            height = int(std::min<qint64>(value, INT32_MAX));
    }
    return QSize(width, height);
}

QSize pcxSize(const Bytes& b) {
    if (!b.has(4, 8))
        return {};
    // The fields are inclusive bounds: xmin 0 and xmax 639 give 640 wide. An xmax below xmin gives
    // zero or less, which the caller rejects.
    return QSize(int(b.le16(8)) - int(b.le16(4)) + 1, int(b.le16(10)) - int(b.le16(6)) + 1);
}

QSize tgaSize(const Bytes& b) {
    if (!b.has(0, 18))
        return {};
    // The image-type byte; a code outside this list gives an empty size even for a file named as
    // TGA.
    switch (b.at(2)) {
    case 1: case 2: case 3: case 9: case 10: case 11:
        return QSize(int(b.le16(12)), int(b.le16(14)));
    default:
        return {};
    }
}

QSize codestreamSize(const Bytes& b, qint64 at) {
    // SOC, then SIZ: length, capabilities, the grid's size and its offset.
    if (!b.has(at, 24) || b.be16(at) != 0xFF4F || b.be16(at + 2) != 0xFF51)
        return {};
    // The extent minus the offset, for example 1100 - 100 = 1000. It is computed in 64 bits, so an
    // offset larger than the extent goes negative and is rejected instead of wrapping.
    const qint64 width = qint64(b.be32(at + 8)) - b.be32(at + 16);
    const qint64 height = qint64(b.be32(at + 12)) - b.be32(at + 20);
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return {};
    return QSize(int(width), int(height));
}

QSize jp2Size(const QByteArray& data, const Bytes& b) {
    // Takes the first "ihdr" anywhere in the head instead of walking boxes; the box holds height
    // before width.
    const qsizetype box = data.indexOf("ihdr");
    if (box < 0 || !b.has(box + 4, 8))
        return {};
    return QSize(int(std::min<quint32>(b.be32(box + 8), INT32_MAX)),
                 int(std::min<quint32>(b.be32(box + 4), INT32_MAX)));
}

// Walks the segments up to the first frame header.
QSize jpegSize(QFile& file) {
    unsigned char mark[4];
    // Starts past the two-byte start-of-image marker.
    if (!file.seek(2))
        return {};
    for (;;) {
        if (file.read(reinterpret_cast<char*>(mark), 2) != 2 || mark[0] != 0xFF)
            return {};
        // Extra 0xFF fill bytes before a marker are skipped.
        while (mark[1] == 0xFF) {
            if (!file.getChar(reinterpret_cast<char*>(mark + 1)))
                return {};
        }
        const unsigned marker = mark[1];
        // These markers carry no length field, so there is nothing to skip.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // Reaching end of image or start of scan before any frame header means the size cannot be
        // found.
        if (marker == 0xD9 || marker == 0xDA || file.read(reinterpret_cast<char*>(mark + 2), 2) != 2)
            return {};
        // The length counts its own two bytes, so a value below 2 is malformed and the skip below
        // is length - 2.
        const int length = mark[2] << 8 | mark[3];
        if (length < 2)
            return {};
        // The frame-header range, leaving out the three codes inside it that are not frame
        // headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        if (frame) {
            const QByteArray header = file.read(5);
            if (header.size() != 5)
                return {};
            const Bytes h(header);
            // A frame header holds one precision byte, then the height, then the width.
            return QSize(int(h.be16(3)), int(h.be16(1)));
        }
        if (!file.seek(file.pos() + length - 2))
            return {};
    }
}
} // namespace

QSize ProbePhotoFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // A file shorter than this gives a shorter head; each reader checks the bytes it needs.
    const QByteArray head = file.read(kHeadBytes);
    const Bytes b(head);
    const auto* data = reinterpret_cast<const std::uint8_t*>(head.constData());
    ImageFormat format = pixwerk::FormatFromSignature(data, std::size_t(head.size()));
    if (format == ImageFormat::Unknown && pixwerk::FormatFromName(path) == ImageFormat::Tga)
        format = ImageFormat::Tga;
    QSize size;
    switch (format) {
    case ImageFormat::Bmp: size = bmpSize(b); break;
    case ImageFormat::Jpeg: size = jpegSize(file); break;
    case ImageFormat::Png: size = pngSize(head, b); break;
    case ImageFormat::Gif: size = gifSize(b); break;
    // II marks little-endian byte order. A 43 in the version word (byte 2 or 3, depending on byte
    // order) selects the big layout.
    case ImageFormat::Tiff: size = tiffSize(b, head.startsWith("II"), b.at(2) == 43 || b.at(3) == 43); break;
    case ImageFormat::Pcx: size = pcxSize(b); break;
    case ImageFormat::Tga: size = tgaSize(b); break;
    case ImageFormat::Jp2: size = jp2Size(head, b); break;
    case ImageFormat::J2k: size = codestreamSize(b, 0); break;
    default: break;
    }
    // The product is taken in 64 bits so that large dimensions cannot overflow int.
    if (size.width() <= 0 || size.height() <= 0 ||
        qint64(size.width()) * size.height() > kMaxImagePixels)
        return {};
    return size;
}
