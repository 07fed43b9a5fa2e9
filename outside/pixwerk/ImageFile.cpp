// Reading and writing image files: format choice, whole-file I/O and display-size loading.
#include "outside/pixwerk/Codecs.h"
#include "outside/pixwerk/Resample.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>

namespace pixwerk {

namespace {

// Larger files are refused before reading: nothing we accept needs more.
constexpr qint64 kMaxFileBytes = qint64(1) << 31;

// n is passed explicitly so that signatures containing zero bytes compare in full; a buffer
// shorter than n never matches.
bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// The rest of an open file, from where it stands.
bool ReadWholeFile(QFile& file, QByteArray& bytes) {
    // size() is the whole file's length; DecodeFile seeks to 0 first, so all of it is read. Empty
    // files and those above 1 << 31 bytes are refused before any allocation.
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxFileBytes)
        return false;
    try {
        // A failed allocation throws, and that is turned into false here.
        bytes.resize(qsizetype(size));
    } catch (...) {
        return false;
    }
    // A short read counts as failure, so decoders never see a partly filled buffer.
    return file.read(bytes.data(), size) == size;
}

} // namespace

ImageFormat FormatFromName(const QString& path) {
    // Only the text after the last dot counts, lowercased: "Photo.JPEG" gives Jpeg, "a.tar.png"
    // gives Png, and a name without a dot gives Unknown.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"bmp")
        return ImageFormat::Bmp;
    if (ext == u"jpg" || ext == u"jpe" || ext == u"jpeg")
        return ImageFormat::Jpeg;
    if (ext == u"jp2")
        return ImageFormat::Jp2;
    if (ext == u"jpc")
        return ImageFormat::J2k;
    if (ext == u"gif")
        return ImageFormat::Gif;
    if (ext == u"tif" || ext == u"tiff")
        return ImageFormat::Tiff;
    if (ext == u"pcx")
        return ImageFormat::Pcx;
    if (ext == u"tga")
        return ImageFormat::Tga;
    if (ext == u"png")
        return ImageFormat::Png;
    return ImageFormat::Unknown;
}

// Each test compares the leading bytes with a fixed signature, and the first match wins.
ImageFormat FormatFromSignature(const std::uint8_t* data, std::size_t size) {
    if (StartsWith(data, size, "BM", 2))
        return ImageFormat::Bmp;
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
        return ImageFormat::Jpeg;
    if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8))
        return ImageFormat::Png;
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return ImageFormat::Gif;
    if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
        StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4))
        return ImageFormat::Tiff;
    if (StartsWith(data, size, "\0\0\0\x0CjP  \r\n\x87\n", 12))
        return ImageFormat::Jp2;
    if (StartsWith(data, size, "\xFF\x4F\xFF\x51", 4))
        return ImageFormat::J2k;
    // PCX is tested by the values its first four header bytes may take, and needs at least a
    // 128-byte header.
    if (size >= 128 && data[0] == 0x0A && data[1] <= 5 && data[1] != 1 && data[2] <= 1 &&
        (data[3] == 1 || data[3] == 2 || data[3] == 4 || data[3] == 8))
        return ImageFormat::Pcx;
    // TGA is recognised here only by its 18-byte footer at the end of the data; files without it
    // depend on the name in DecodeImage.
    if (size >= 18 + 26 && std::memcmp(data + size - 18, "TRUEVISION-XFILE.\0", 18) == 0)
        return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

ImageHandle DecodeImage(const std::uint8_t* data, std::size_t size, const QString& nameHint,
                        DecodeContext& ctx) {
    if (!data || size == 0)
        return nullptr;
    ImageFormat format = FormatFromSignature(data, size);
    // The name is consulted only when no signature matched, and only to pick TGA. A file named
    // .png whose bytes match nothing still gives null.
    if (format == ImageFormat::Unknown && FormatFromName(nameHint) == ImageFormat::Tga)
        format = ImageFormat::Tga;
    switch (format) {
    case ImageFormat::Bmp:
        return DecodeBmp(data, size, ctx);
    case ImageFormat::Jpeg:
        return DecodeJpeg(data, size, ctx);
    case ImageFormat::Jp2:
    case ImageFormat::J2k:
        return DecodeJp2(data, size, ctx);
    case ImageFormat::Gif:
        return DecodeGif(data, size, ctx);
    case ImageFormat::Tiff:
        return DecodeTiff(data, size, ctx);
    case ImageFormat::Pcx:
        return DecodePcx(data, size, ctx);
    case ImageFormat::Tga:
        return DecodeTga(data, size, ctx);
    case ImageFormat::Png:
        return DecodePng(data, size, ctx);
    case ImageFormat::Unknown:
        break;
    }
    return nullptr;
}

bool EncodeImage(const BitmapInfoHeader* image, ImageFormat format, ByteSink& out) {
    // Exceptions from the encoders are caught and reported as false, like Unknown, so none leave
    // this function.
    try {
        switch (format) {
        case ImageFormat::Bmp:
            return EncodeBmp(image, out);
        case ImageFormat::Jpeg:
            return EncodeJpeg(image, out);
        case ImageFormat::Jp2:
            return EncodeJp2(image, out, false);
        case ImageFormat::J2k:
            return EncodeJp2(image, out, true);
        case ImageFormat::Gif:
            return EncodeGif(image, out);
        case ImageFormat::Tiff:
            return EncodeTiff(image, out);
        case ImageFormat::Pcx:
            return EncodePcx(image, out);
        case ImageFormat::Tga:
            return EncodeTga(image, out);
        case ImageFormat::Png:
            return EncodePng(image, out);
        case ImageFormat::Unknown:
            break;
        }
    } catch (...) {
    }
    return false;
}

bool MemoryWriter::write(const void* data, std::int64_t count) {
    // Refuses writes that start beyond 2^40 or end beyond twice kMaxFileBytes.
    if (count < 0 || position > std::int64_t(1) << 40)
        return false;
    const std::int64_t end = position + count;
    if (end > kMaxFileBytes * 2)
        return false;
    try {
        // The buffer only grows, and a write below its end overwrites in place. Example: position
        // 10 and count 4 on a 12-byte buffer grow it to 14 and leave position at 14.
        if (end > bytes.size())
            bytes.resize(qsizetype(end));
    } catch (...) {
        return false;
    }
    // A zero-length write succeeds without touching memory.
    if (count > 0)
        std::memcpy(bytes.data() + position, data, std::size_t(count));
    position = end;
    return true;
}

void PutLe16(QByteArray& out, unsigned v) {
    // Low byte first: 0x1234 is appended as 0x34, 0x12.
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void PutLe32(QByteArray& out, std::uint32_t v) {
    // Low half first, so 0x11223344 becomes the bytes 44 33 22 11.
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

} // namespace pixwerk

using namespace pixwerk;

ImageHandle LoadImageMemory(const void* data, std::size_t size, const QString& nameHint) {
    // A fresh context has no cancel flag and no bound, so the image is decoded at full size.
    DecodeContext ctx;
    try {
        return DecodeImage(static_cast<const std::uint8_t*>(data), size, nameHint, ctx);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// Decodes a file: JPEGs and BMPs a buffer at a time, the rest from the whole file in memory.
ImageHandle DecodeFile(const QString& path, DecodeContext& ctx) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    // Sixteen bytes cover every signature tested at the start. PCX (128 bytes) and TGA (footer at
    // the end) need more, so they come out Unknown here and are sniffed again on the whole file by
    // DecodeImage.
    std::uint8_t head[16];
    const qint64 n = file.read(reinterpret_cast<char*>(head), sizeof head);
    if (n <= 0 || !file.seek(0))
        return nullptr;
    const ImageFormat format = FormatFromSignature(head, std::size_t(n));
    // JPEG and BMP are streamed from the device rather than read whole; BMP is also given the
    // file's total size.
    if (format == ImageFormat::Jpeg || format == ImageFormat::Bmp) {
        DeviceSource in(file);
        return format == ImageFormat::Jpeg ? DecodeJpeg(in, ctx)
                                           : DecodeBmp(in, std::uint64_t(file.size()), ctx);
    }
    QByteArray bytes;
    // Cancellation is checked after the possibly long read and before decoding.
    if (!ReadWholeFile(file, bytes) || Cancelled(ctx.cancel))
        return nullptr;
    return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       std::size_t(bytes.size()), path, ctx);
}

// Writes through a temporary file renamed over the target, without waiting for the disk.
bool WriteCacheFile(ImageHandle image, ImageFormat format, const QString& path) {
#ifdef Q_OS_WIN
    QSaveFile file(path); // renaming over an existing file needs more care there
#else
    // The unique name sits beside the target, so the rename stays in one directory. QTemporaryFile
    // creates it readable by its owner only.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
#endif
    if (!file.open())
        return false;
    DeviceSink sink(file);
    // flush only hands Qt's buffer to the system; nothing waits for the disk.
    if (!EncodeImage(image, format, sink) || !file.flush())
        return false;
#ifdef Q_OS_WIN
    return file.commit();
#else
    // The file is closed under its temporary name before it is renamed over the target.
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false;
    // Auto-removal is switched off only after the rename succeeds. On any earlier return the
    // destructor deletes the temporary file and the target stays untouched.
    file.setAutoRemove(false);
    return true;
#endif
}

} // namespace

ImageHandle LoadImageFile(const QString& path) {
    DecodeContext ctx;
    try {
        return DecodeFile(path, ctx);
    } catch (...) {
        return nullptr;
    }
}

ImageHandle LoadImageFileFitted(const QString& path, QSize bound, const std::atomic<bool>* cancel) {
    // Checked first, so a request already cancelled opens no file.
    if (Cancelled(cancel))
        return nullptr;
    DecodeContext ctx;
    // Decoders read the bound to choose a reduced scale and report it in reduction and fullSize.
    ctx.cancel = cancel;
    ctx.bound = bound;
    try {
        ImagePtr image(DecodeFile(path, ctx));
        if (!image || Cancelled(cancel))
            return nullptr;
        const int w = Width(image.get()), h = Height(image.get());
        const bool reduced = ctx.reduction > 1 && ctx.fullSize.isValid();
        // The fit is computed from the original size even after a reduced decode. Example:
        // 4000x3000 decoded at 1/4 as 1000x750, with bound 800x800, gives a fit of 800x600.
        const QSize full = reduced ? ctx.fullSize : QSize(w, h);
        const QSize fit = FitImageSize(full, bound);
        // Already the fitted size: returned without resampling.
        if (fit == QSize(w, h))
            return image.release();
        SourceWindow window;
        if (reduced) {
            // Original pixel x (continuous) sits at x / reduction in the reduced image, moved
            // by half a reduced pixel less half an original one when the samples are cosited.
            const double shift = ctx.cosited ? 0.5 - 0.5 / ctx.reduction : 0.0;
            // Example: reduction 4 and cosited give shift 0.375 and a 1000 x 750 window for a 4000
            // x 3000 original. Without reduction the window stays default-constructed.
            window = {shift, shift, double(full.width()) / ctx.reduction,
                      double(full.height()) / ctx.reduction};
        }
        // Resample makes a new block; ImagePtr frees the decoded one on return.
        return Resample(image.get(), fit.width(), fit.height(), cancel, window);
    } catch (...) {
        return nullptr;
    }
}

bool SaveImageFile(ImageHandle image, const QString& path, ImageSaveMode mode) {
    const ImageFormat format = FormatFromName(path);
    // Checked before anything is opened, so a bad image or an unknown extension leaves no file
    // behind.
    if (!IsValidImage(image) || format == ImageFormat::Unknown)
        return false;
    if (mode == ImageSaveMode::Cache)
        return WriteCacheFile(image, format, path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    DeviceSink sink(file);
    if (!EncodeImage(image, format, sink)) {
        // Discards the temporary data so the existing target stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool ConvertImageFile(const QString& sourcePath, const QString& targetPath) {
    // Checked first, so an unsupported target costs no decoding.
    if (FormatFromName(targetPath) == ImageFormat::Unknown)
        return false;
    ImagePtr image(LoadImageFile(sourcePath));
    // Saved in Durable mode; the loaded block is freed when image goes out of scope.
    return image && SaveImageFile(image.get(), targetPath);
}

bool IsImageFileSupported(const QString& path) {
    // Only the name is checked; the file's contents and existence are not.
    return FormatFromName(path) != ImageFormat::Unknown;
}
