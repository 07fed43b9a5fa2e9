/*
 * Tests ProbePhotoFile, which reads an image's width and height from the file's contents and
 * returns an empty QSize for anything it cannot use. The fixture owns a temporary folder. File
 * writes given bytes under a name, and Image saves a new picture through the library's own image
 * code, so each probe has a known size to match. The refusal cases empty, cut or alter real files
 * to reach each way a header can fail.
 */
#include "library/PhotoProbe.h"
#include "tests/library/LibraryTestSupport.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
class PhotoProbeTest : public ::testing::Test {
protected:
    // Every helper writes into m_dir, so an invalid temporary folder stops the test here.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString File(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, content));
        return path;
    }
    QString Image(const QString& name, int width, int height) {
        const QString path = m_dir.filePath(name);
        ImagePtr image(CreateImage(width, height));
        EXPECT_TRUE(image && SaveImageFile(image.get(), path)) << name.toStdString();
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(PhotoProbeTest, ReadsTheSizeOfEveryTypeFromItsHeader) {
    // Unequal sides of 37 and 21 make a swapped width and height fail for each of the nine types.
    for (const char* name : {"a.bmp", "a.jpg", "a.png", "a.gif", "a.tif", "a.pcx", "a.tga",
                             "a.jp2", "a.jpc"})
        EXPECT_EQ(ProbePhotoFile(Image(u8(name), 37, 21)), QSize(37, 21)) << name;
    // The type comes from the contents, not the name.
    const QString png = Image(u8("b.png"), 5, 7);
    // PNG bytes saved under a .jpg name still give 5×7.
    EXPECT_EQ(ProbePhotoFile(File(u8("png.jpg"), ReadFile(png))), QSize(5, 7));
}

TEST_F(PhotoProbeTest, JpegSizeIsFoundBehindLargeMetadata) {
    QByteArray jpeg = ReadFile(Image(u8("c.jpg"), 30, 20));
    // An application segment of 60 KB, twice, before the frame header.
    QByteArray segment("\xFF\xE1\xEA\x62", 4);
    segment += QByteArray(0xEA62 - 2, 'x');
    // Offset 2 is just after the JPEG start marker, so both segments, over 120000 bytes, come
    // before the frame header.
    jpeg.insert(2, segment + segment);
    EXPECT_EQ(ProbePhotoFile(File(u8("big.jpg"), jpeg)), QSize(30, 20));
}

TEST_F(PhotoProbeTest, FilesThatAreNoImageWeReadAreRefused) {
    const QByteArray png = ReadFile(Image(u8("d.png"), 10, 10));
    QByteArray huge = png;
    // Offsets 16 and 20 hold the PNG header's width and height, and 20000 by 20000 makes 400
    // million pixels. The copy below sets the width to 0 instead.
    qToBigEndian<quint32>(20000, huge.data() + 16);
    qToBigEndian<quint32>(20000, huge.data() + 20);
    QByteArray zero = png;
    qToBigEndian<quint32>(0, zero.data() + 16);
    // Besides the emptied and resized PNGs, the cases are an empty file, plain text, 12 bytes that
    // stop before the PNG size fields, a JPEG cut to 3 bytes, and an 18-byte TGA header of zeros.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty.jpg", QByteArray()},
        {"text.jpg", "just some words, no picture"},
        {"header-only.png", png.left(12)},
        {"cut-jpeg.jpg", ReadFile(Image(u8("e.jpg"), 8, 8)).left(3)},
        {"too-many-pixels.png", huge},
        {"no-width.png", zero},
        {"bad-tga.tga", QByteArray(18, '\0')},
    };
    for (const auto& [name, content] : cases)
        EXPECT_TRUE(ProbePhotoFile(File(u8(name), content)).isEmpty()) << name;
    // A path that does not exist and a path to a folder also give an empty size.
    EXPECT_TRUE(ProbePhotoFile(m_dir.filePath(u8("missing.jpg"))).isEmpty());
    EXPECT_TRUE(ProbePhotoFile(m_dir.path()).isEmpty());
}

TEST_F(PhotoProbeTest, ABigTiffDirectoryOffsetAtTheTopOfTheRangeIsRefusedWithoutOverflow) {
    // Found by fuzzing: a directory offset of 2^63 − 1 overflowed the bounds check.
    const QByteArray tiff = QByteArray::fromBase64("SU1NACtJ//8sf/////////8=").mid(1);
    // mid(1) drops the first decoded byte. The test passes only on an empty size.
    EXPECT_TRUE(ProbePhotoFile(File(u8("big.tif"), tiff)).isEmpty());
}
} // namespace
