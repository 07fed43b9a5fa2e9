/*
 * Turns generated images and bytes into shipped files through four pieces: a hand-built 24-bit BMP
 * encoder, a PNG encoder over QImageWriter, a ZIP builder over libarchive that writes into an
 * in-memory buffer, and Output, which stores each buffer below a root folder. A generator encodes
 * its images, may gather the results in a ZipBuilder and call build, and then passes the bytes to
 * Output::write. Failures in PNG encoding, ZIP building and file writing throw std::runtime_error.
 */
#include "tools/assetgen/Output.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <archive.h>
#include <archive_entry.h>
#include <stdexcept>

namespace assetgen {

namespace {

// BMP stores multi-byte fields little-endian, least significant byte first.
void put16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray encodeBmp(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // Rows are padded to a multiple of 4 bytes. Width 5 needs 15 bytes, so the stride is (15 + 3)
    // & ~3 = 16; width 100 needs exactly 300.
    const int stride = (w * 3 + 3) & ~3;
    const std::uint32_t pixelBytes = std::uint32_t(stride) * std::uint32_t(h);
    QByteArray out;
    // 54 bytes is the 14-byte file header plus the 40-byte info header.
    out.reserve(int(54 + pixelBytes));
    out.append("BM", 2);
    // These are the total file size, a zero reserved field, the pixel offset (54) and the info
    // header size (40).
    put32(out, 54 + pixelBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h)); // positive height: bottom-up rows
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, pixelBytes);
    put32(out, 2835); // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    const qsizetype header = out.size();
    // Zero-filling the pixel area also sets the row padding bytes, which the loop never writes.
    out.resize(header + qsizetype(pixelBytes), '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data()) + header;
    // The last image row is written first while dst moves forward one stride at a time, giving the
    // bottom-up order the positive height declares.
    for (int y = h - 1; y >= 0; --y, dst += stride) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Pixels are stored blue, green, red; alpha is dropped.
            dst[3 * x] = static_cast<unsigned char>(qBlue(line[x]));
            dst[3 * x + 1] = static_cast<unsigned char>(qGreen(line[x]));
            dst[3 * x + 2] = static_cast<unsigned char>(qRed(line[x]));
        }
    }
    return out;
}

QByteArray encodePng(const QImage& source, const std::vector<std::pair<QString, QString>>& texts) {
    // setText works on this copy, so the caller's image is left unchanged.
    QImage image = source;
    for (const auto& [key, value] : texts)
        image.setText(key, value);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // 9 asks for the strongest compression.
    writer.setCompression(9);
    if (!writer.write(image))
        throw std::runtime_error("PNG encoding failed: " + writer.errorString().toStdString());
    return bytes;
}

namespace {

struct Sink {
    QByteArray* bytes;
};

// Each block libarchive produces is appended to the sink's buffer. The full length is always
// reported, so libarchive never sees a short write.
la_ssize_t appendBytes(struct archive*, void* client, const void* buffer, size_t length) {
    static_cast<Sink*>(client)->bytes->append(static_cast<const char*>(buffer), qsizetype(length));
    return la_ssize_t(length);
}

void check(struct archive* a, int result, const char* what) {
    // ARCHIVE_OK and ARCHIVE_WARN pass; only codes below ARCHIVE_WARN throw.
    if (result < ARCHIVE_WARN)
        throw std::runtime_error(std::string(what) + ": " + archive_error_string(a));
}

} // namespace

QByteArray ZipBuilder::build() const {
    QByteArray bytes;
    Sink sink{&bytes};
    // The handle is freed on both the normal path and the exception path below.
    struct archive* a = archive_write_new();
    try {
        check(a, archive_write_set_format_zip(a), "zip format");
        // Whole blocks only at the end: no padding of the last block.
        check(a, archive_write_set_bytes_in_last_block(a, 1), "zip block");
        check(a, archive_write_open(a, &sink, nullptr, appendBytes, nullptr), "zip open");
        for (const auto& [name, data, packing] : m_entries) {
            // The compression is set before each entry's header, so stored and deflated entries
            // can be mixed in one archive.
            check(a,
                  packing == Packing::Stored ? archive_write_zip_set_compression_store(a)
                                             : archive_write_zip_set_compression_deflate(a),
                  "zip compression");
            struct archive_entry* e = archive_entry_new();
            const QByteArray utf8 = name.toUtf8();
            archive_entry_set_pathname(e, utf8.constData());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_entry_set_size(e, data.size());
            archive_entry_set_mtime(e, 1262304000, 0); // a fixed moment, never the build's
            archive_entry_set_uid(e, 0);
            archive_entry_set_gid(e, 0);
            // The result is kept so that the entry can be freed before check may throw.
            const int r = archive_write_header(a, e);
            archive_entry_free(e);
            check(a, r, "zip entry");
            // Anything less than the full size written counts as an error.
            if (archive_write_data(a, data.constData(), size_t(data.size())) != data.size())
                throw std::runtime_error("zip data: short write");
            check(a, archive_write_finish_entry(a), "zip entry end");
        }
        check(a, archive_write_close(a), "zip close");
    } catch (...) {
        archive_write_free(a);
        throw;
    }
    archive_write_free(a);
    return bytes;
}

void Output::write(const QString& relativePath, const QByteArray& data) {
    const QString path = m_root + '/' + relativePath;
    // Missing parent folders are created first; if that fails, the open below fails and throws.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit replaces the target, so a failure at any
    // step leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
    // The counter is atomic and counts only files that were committed.
    ++m_count;
}

} // namespace assetgen
