// Hostile files: every decoder refuses them with a null image, without stepping outside its
// input or asking for absurd memory.
#include "tests/pixwerk/Fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <unistd.h>

using namespace pixtest;

namespace {

// Every type the tests save and load; jp2 and jpc are both produced by SaveImageFile.
const char* const kExtensions[] = {"bmp", "jpg", "jp2", "jpc", "gif", "tif", "pcx", "tga", "png"};

// Saves through a temporary file and returns its bytes, or an empty array if saving fails. The
// folder and file are removed when dir leaves scope.
QByteArray Encoded(const char* extension, ImageHandle image) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QString("x.%1").arg(extension));
    return SaveImageFile(image, file) ? ReadFile(file) : QByteArray();
}

// Passes a name ending in the extension as the loader's hint.
ImageHandle Load(const QByteArray& bytes, const char* extension) {
    return LoadImageMemory(bytes.constData(), std::size_t(bytes.size()),
                           QString("x.%1").arg(extension));
}

// Computed bit by bit without a table. 0u - (c & 1) is all ones when the low bit is set and zero
// otherwise, so the constant is XORed in only then, without a branch.
std::uint32_t Crc32(const char* data, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= std::uint8_t(data[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Most significant byte first.
void PutBe32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (24 - 8 * i));
}
void PutBe16(QByteArray& b, int at, unsigned v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}
// Least significant byte first; PutLe32 below works the same way.
void PutLe16(QByteArray& b, int at, unsigned v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void PutLe32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// The file with its declared size raised to width x height (as far as the format allows).
QByteArray WithHugeSize(const char* extension, QByteArray b, std::uint32_t w, std::uint32_t h) {
    // Only the first matching format is patched; an extension outside this list returns the bytes
    // unchanged.
    const QString ext(extension);
    if (ext == "bmp") {
        // Width and height go at offsets 18 and 22; a later test writes the same two fields.
        PutLe32(b, 18, w);
        PutLe32(b, 22, h);
    } else if (ext == "tga") {
        PutLe16(b, 12, w);
        PutLe16(b, 14, h);
    } else if (ext == "pcx") {
        // The start corner is set to 0 and the end corner to w - 1, h - 1. Offset 66 gets the
        // width rounded up to even, so 9 becomes 10.
        PutLe16(b, 4, 0);
        PutLe16(b, 6, 0);
        PutLe16(b, 8, w - 1);
        PutLe16(b, 10, h - 1);
        PutLe16(b, 66, (w + 1) & ~1u);
    } else if (ext == "gif") {
        PutLe16(b, 6, w);
        PutLe16(b, 8, h);
        // Skips 13 + 3 x 256 = 781 bytes before searching for ',', then writes the size after it
        // too. Both the size at offset 6 and the one after the ',' then claim the new dimensions.
        const int desc = b.indexOf(',', 13 + 3 * 256);
        PutLe16(b, desc + 5, w);
        PutLe16(b, desc + 7, h);
    } else if (ext == "png") {
        PutBe32(b, 16, w);
        PutBe32(b, 20, h);
        // The CRC over the 17 bytes from offset 12 is recomputed after the change. The file still
        // passes its checksum, so only the size can make the loader refuse it.
        PutBe32(b, 29, Crc32(b.constData() + 12, 17));
    } else if (ext == "jpg") {
        const int sof = b.indexOf("\xFF\xC0");
        // Looks for the first marker, then the second. Height is written before width here, the
        // reverse of the other formats.
        const int at = sof >= 0 ? sof : b.indexOf("\xFF\xC2");
        PutBe16(b, at + 5, h);
        PutBe16(b, at + 7, w);
    } else if (ext == "jp2" || ext == "jpc") {
        const int siz = b.indexOf("\xFF\x51");
        PutBe32(b, siz + 6, w);
        PutBe32(b, siz + 10, h);
        // The tile size is made equal to the image, keeping a single tile, so the refusal is about
        // picture size and not tile count.
        PutBe32(b, siz + 22, w); // one tile
        PutBe32(b, siz + 26, h);
    } else if (ext == "tif") {
        // Little-endian file from our writer: walk the first directory.
        const std::uint32_t ifd = std::uint8_t(b[4]) | std::uint8_t(b[5]) << 8 |
                                  std::uint8_t(b[6]) << 16 |
                                  std::uint32_t(std::uint8_t(b[7])) << 24;
        // The entry count is in the two bytes at the directory offset; the 12-byte entries follow
        // from ifd + 2.
        const int count = std::uint8_t(b[ifd]) | std::uint8_t(b[ifd + 1]) << 8;
        for (int i = 0; i < count; ++i) {
            const int e = int(ifd) + 2 + 12 * i;
            const int tag = std::uint8_t(b[e]) | std::uint8_t(b[e + 1]) << 8;
            const int type = std::uint8_t(b[e + 2]) | std::uint8_t(b[e + 3]) << 8;
            // Only tags 256 and 257 change: 256 receives the width and 257 the height.
            if (tag != 256 && tag != 257)
                continue;
            const std::uint32_t v = tag == 256 ? w : h;
            // Type 3 entries are written as 16 bits and others as 32; the clamp stores any value
            // above 0xFFFF as 0xFFFF.
            if (type == 3)
                PutLe16(b, e + 8, std::min<std::uint32_t>(v, 0xFFFF));
            else
                PutLe32(b, e + 8, v);
        }
    }
    return b;
}

TEST(MalformedInput, TruncatedFilesGiveNull) {
    ImagePtr photo = MakePhoto(64, 48);
    for (const char* ext : kExtensions) {
        const QByteArray whole = Encoded(ext, photo.get());
        ASSERT_FALSE(whole.isEmpty()) << ext;
        ImagePtr full(Load(whole, ext));
        // The uncut file must load, so a null from a cut copy comes from the cut and not from the
        // encoding.
        ASSERT_TRUE(full) << ext;
        // Cut in the header, just after it, in the middle and just before the end.
        for (int keep : {8, 40, int(whole.size() / 2), int(whole.size() * 9 / 10)}) {
            ImagePtr cut(Load(whole.left(keep), ext));
            // Every cut must be refused, even at nine tenths of the file where most pixels are
            // present.
            EXPECT_FALSE(cut) << ext << " cut to " << keep << " of " << whole.size();
        }
    }
}

TEST(MalformedInput, HugeDeclaredSizesGiveNull) {
    ImagePtr photo = MakePhoto(32, 32);
    const struct {
        std::uint32_t w, h;
    } sizes[] = {{65535, 65535}, {20000, 20000}, {0, 10}, {10, 0}};
    for (const char* ext : kExtensions) {
        const QByteArray small = Encoded(ext, photo.get());
        for (auto s : sizes) {
            // The patched header claims a size the 32 x 32 data cannot fill, or a zero side. 65535
            // x 65535 x 4 bytes is about 17 GB.
            const QByteArray huge = WithHugeSize(ext, small, s.w, s.h);
            ImagePtr image(Load(huge, ext));
            EXPECT_FALSE(image) << ext << " " << s.w << "x" << s.h;
        }
    }
    // A modest picture cut into tens of thousands of tiny tiles.
    ImagePtr square = MakePhoto(300, 300);
    for (const char* ext : {"jpc", "jp2"}) {
        QByteArray tiny = Encoded(ext, square.get());
        const int siz = tiny.indexOf("\xFF\x51");
        // A 2 x 2 tile size on a 300 x 300 picture means 150 x 150 = 22,500 tiles.
        PutBe32(tiny, siz + 22, 2);
        PutBe32(tiny, siz + 26, 2);
        EXPECT_FALSE(ImagePtr(Load(tiny, ext))) << ext << " in 2 x 2 tiles";
    }
    // The largest size a BMP header can state, with its height negative.
    QByteArray bmp = Encoded("bmp", photo.get());
    PutLe32(bmp, 18, 0x7FFFFFFF);
    // 0x80000000 read as a signed 32-bit height is the most negative value, which has no positive
    // counterpart; together with width 0x7FFFFFFF the load must give null.
    PutLe32(bmp, 22, 0x80000000u);
    EXPECT_FALSE(ImagePtr(Load(bmp, "bmp")));
}

TEST(MalformedInput, GarbageAfterEachSignatureGivesNull) {
    const QByteArray signatures[] = {
        QByteArray("BM", 2),
        QByteArray("\xFF\xD8\xFF", 3),
        QByteArray("\x89PNG\r\n\x1A\n", 8),
        QByteArray("GIF89a", 6),
        QByteArray("II*\0", 4),
        QByteArray("MM\0*", 4),
        QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12),
        QByteArray("\xFF\x4F\xFF\x51", 4),
        QByteArray("\x0A\x05\x01\x08", 4),
        QByteArray(),
    };
    // A fixed seed makes the noise the same on every run, so a failure reproduces.
    std::mt19937 random(42);
    for (const QByteArray& signature : signatures) {
        // Each prefix gets noise of four lengths, from a single byte to 5000.
        for (int size : {1, 17, 200, 5000}) {
            QByteArray bytes = signature;
            for (int i = 0; i < size; ++i)
                bytes.append(char(random()));
            // Each byte string is tried under two names, x.tga and x.bin, and must be refused
            // under both.
            for (const char* hint : {"x.tga", "x.bin"}) {
                ImagePtr image(LoadImageMemory(bytes.constData(), std::size_t(bytes.size()), hint));
                EXPECT_FALSE(image) << signature.toHex().toStdString() << " + " << size;
            }
        }
    }
}

// Collects what is written to the standard error stream while it lives.
class StderrCapture {
public:
    // Flushes first so text buffered earlier reaches the real stream. Then fd 2 is saved with dup
    // and pointed at a temporary file.
    StderrCapture() {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = dup(2);
        dup2(fileno(m_file), 2);
    }
    // Must be called exactly once. The class has no destructor, so without this call fd 2 stays
    // redirected and the saved descriptor and file stay open.
    QByteArray finish() {
        // Flushing before restoring fd 2 makes buffered output land in the temporary file, not the
        // terminal.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        QByteArray text;
        // Reads the captured text from the start of the file in 512-byte pieces.
        std::rewind(m_file);
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            text.append(buffer, qsizetype(n));
        std::fclose(m_file);
        return text;
    }

private:
    std::FILE* m_file;
    int m_saved;
};

// No decoder may write to the standard error stream while refusing damaged input.
TEST(MalformedInput, DecodersStayQuiet) {
    ImagePtr photo = MakePhoto(40, 30);
    std::vector<QByteArray> broken;
    for (const char* ext : kExtensions) {
        const QByteArray whole = Encoded(ext, photo.get());
        // Two damaged forms per type: the first three quarters of the file, and a copy with every
        // 7th byte from a third to half of the file XORed with 0x5A.
        broken.push_back(whole.left(whole.size() * 3 / 4));
        QByteArray damaged = whole;
        for (qsizetype i = damaged.size() / 3; i < damaged.size() / 2; i += 7)
            damaged[i] = char(damaged[i] ^ 0x5A);
        broken.push_back(damaged);
    }
    // Started after encoding, so only output from the loads below is captured.
    StderrCapture capture;
    for (const QByteArray& bytes : broken)
        ImagePtr(LoadImageMemory(bytes.constData(), std::size_t(bytes.size()), "x.tga"));
    EXPECT_EQ(capture.finish().toStdString(), "");
}

// A missing file, an empty file, a folder path and a null buffer of size zero must each give null.
TEST(MalformedInput, MissingEmptyAndUnreadableFilesGiveNull) {
    QTemporaryDir dir;
    EXPECT_FALSE(ImagePtr(LoadImageFile(dir.filePath("none.png"))));
    ASSERT_TRUE(WriteFile(dir.filePath("empty.png"), {}));
    EXPECT_FALSE(ImagePtr(LoadImageFile(dir.filePath("empty.png"))));
    EXPECT_FALSE(ImagePtr(LoadImageFile(dir.path())));
    EXPECT_FALSE(ImagePtr(LoadImageMemory(nullptr, 0)));
}

} // namespace
