#pragma once
// The file formats: one decoder and one encoder each, on bytes in memory.
#include "outside/pixwerk/ImageBlock.h"

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pixwerk {

enum class ImageFormat { Unknown, Bmp, Jpeg, Jp2, J2k, Gif, Tiff, Pcx, Tga, Png };

// By the extension of a name, case-insensitive.
ImageFormat FormatFromName(const QString& path);
// By the first bytes (TGA only by its optional footer).
ImageFormat FormatFromSignature(const std::uint8_t* data, std::size_t size);

struct DecodeContext {
    // Stop when this becomes true (checked between scanlines).
    const std::atomic<bool>* cancel = nullptr;
    // When valid, a decoder may return a smaller image that still covers
    // FitImageSize(full size, bound).
    QSize bound;
    // Set by a decoder that reduced: the size of the whole picture (after orientation) and the
    // reduction (the image is ceil(full / reduction) pixels).
    QSize fullSize;
    int reduction = 1;
    // Reduced pixels centred on every reduction-th original pixel rather than on the middle
    // of each group (as wavelet levels are).
    bool cosited = false;
    // Fuzzing only: accept damaged checksums so that mutated files reach the decoding proper.
    bool ignoreChecksums = false;
};

// Bytes a decoder reads in order, a buffer at a time, so that files need not be read whole.
class ByteSource {
public:
    // Up to size bytes; fewer only at the end; 0 at the end or on failure.
    virtual std::size_t read(void* data, std::size_t size) = 0;

protected:
    ~ByteSource() = default;
};

// A whole file in memory, read from the front by the format libraries' own read callbacks.
struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    std::size_t Left() const { return pos < size ? size - pos : 0; }
    // Up to count bytes into out; fewer only at the end.
    std::size_t Read(void* out, std::size_t count);
};

class DeviceSource final : public ByteSource {
public:
    explicit DeviceSource(QIODevice& device) : m_device(device) {}
    std::size_t read(void* data, std::size_t size) override;

private:
    QIODevice& m_device;
};

// Where an encoder's bytes go, in order, a strip of rows at a time.
class ByteSink {
public:
    // False when the bytes could not be taken; the encoder then gives up.
    virtual bool write(const void* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

class ArraySink final : public ByteSink {
public:
    explicit ArraySink(QByteArray& bytes) : m_bytes(bytes) {}
    bool write(const void* data, std::size_t size) override;

private:
    QByteArray& m_bytes;
};

class DeviceSink final : public ByteSink {
public:
    explicit DeviceSink(QIODevice& device) : m_device(device) {}
    bool write(const void* data, std::size_t size) override;

private:
    QIODevice& m_device;
};

// Bytes collected in memory and handed to a sink whenever a strip's worth has gathered.
class StripBuffer {
public:
    explicit StripBuffer(ByteSink& sink) : m_sink(sink) {}
    QByteArray& bytes() { return m_bytes; }
    // Hands the bytes on once there are enough of them (always when force is true).
    bool flush(bool force = false);

private:
    ByteSink& m_sink;
    QByteArray m_bytes;
};

ImageHandle DecodeBmp(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
// The same, reading the rows a strip at a time from a file of fileSize bytes.
ImageHandle DecodeBmp(ByteSource& in, std::uint64_t fileSize, DecodeContext& ctx);
ImageHandle DecodeTga(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
ImageHandle DecodePcx(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
ImageHandle DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
// The same, reading the bytes a buffer at a time.
ImageHandle DecodeJpeg(ByteSource& in, DecodeContext& ctx);
ImageHandle DecodePng(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
ImageHandle DecodeTiff(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
ImageHandle DecodeGif(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);
// Both the JP2 file format and a bare codestream.
ImageHandle DecodeJp2(const std::uint8_t* data, std::size_t size, DecodeContext& ctx);

// Decodes by signature, else by the name's extension; null if unknown or malformed.
ImageHandle DecodeImage(const std::uint8_t* data, std::size_t size, const QString& nameHint,
                        DecodeContext& ctx);

// Encoders write the whole file to out, in strips where the format allows; false (what was
// written unspecified) on failure.
bool EncodeBmp(const BitmapInfoHeader* image, ByteSink& out);
bool EncodeTga(const BitmapInfoHeader* image, ByteSink& out);
bool EncodePcx(const BitmapInfoHeader* image, ByteSink& out);
bool EncodeJpeg(const BitmapInfoHeader* image, ByteSink& out, int quality = 92);
bool EncodePng(const BitmapInfoHeader* image, ByteSink& out);
bool EncodeTiff(const BitmapInfoHeader* image, ByteSink& out);
bool EncodeGif(const BitmapInfoHeader* image, ByteSink& out);
// codestreamOnly: a bare codestream (.jpc) instead of the JP2 file format.
bool EncodeJp2(const BitmapInfoHeader* image, ByteSink& out, bool codestreamOnly);

bool EncodeImage(const BitmapInfoHeader* image, ImageFormat format, ByteSink& out);

// Exact turns and mirrors used by decoders for orientation tags and by RotateImage.
// orientation as in the photo orientation tag: 1 as is, 2 mirrored, 3 half turn, 4 flipped,
// 5 transposed, 6 turned clockwise, 7 transversed, 8 turned counter-clockwise.
bool OrientImage(ImageHandle* image, int orientation);

// Little helpers for reading bytes without ever stepping outside them.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t size() const { return m_size; }
    bool has(std::size_t offset, std::size_t count) const {
        return offset <= m_size && count <= m_size - offset;
    }
    std::uint8_t u8(std::size_t o) const { return has(o, 1) ? m_data[o] : 0; }
    std::uint16_t le16(std::size_t o) const {
        return has(o, 2) ? std::uint16_t(m_data[o] | (m_data[o + 1] << 8)) : 0;
    }
    std::uint32_t le32(std::size_t o) const {
        return has(o, 4)
                   ? std::uint32_t(m_data[o]) | (std::uint32_t(m_data[o + 1]) << 8) |
                         (std::uint32_t(m_data[o + 2]) << 16) | (std::uint32_t(m_data[o + 3]) << 24)
                   : 0;
    }
    std::uint16_t be16(std::size_t o) const {
        return has(o, 2) ? std::uint16_t((m_data[o] << 8) | m_data[o + 1]) : 0;
    }
    std::uint32_t be32(std::size_t o) const {
        return has(o, 4) ? (std::uint32_t(m_data[o]) << 24) | (std::uint32_t(m_data[o + 1]) << 16) |
                               (std::uint32_t(m_data[o + 2]) << 8) | std::uint32_t(m_data[o + 3])
                         : 0;
    }
    const std::uint8_t* data() const { return m_data; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// A growable byte buffer with a position, for libraries that seek while writing.
struct MemoryWriter {
    QByteArray bytes;
    std::int64_t position = 0;

    bool write(const void* data, std::int64_t count);
    bool seek(std::int64_t offset) {
        if (offset < 0)
            return false;
        position = offset;
        return true;
    }
};

void PutLe16(QByteArray& out, unsigned v);
void PutLe32(QByteArray& out, std::uint32_t v);

} // namespace pixwerk
