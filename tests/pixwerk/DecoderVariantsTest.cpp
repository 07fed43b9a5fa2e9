// Layouts other programs write: our reading agrees with an independent reader's.
#include "tests/pixwerk/Fixtures.h"
#include "tests/pixwerk/VariantFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixtest;

namespace {

TEST(DecoderVariants, AgreeWithImageMagick) {
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(45, 27, 5);
    ImagePtr few = MakeFewColours(45, 27);
    for (const VariantFile& v : MakeVariantFiles(photo.get(), few.get())) {
        SCOPED_TRACE(v.name.toStdString());
        ASSERT_FALSE(v.bytes.isEmpty());
        const QString file = dir.filePath(v.name + "." + v.extension);
        ASSERT_TRUE(WriteFile(file, v.bytes));
        ImagePtr ours(LoadImageFile(file));
        ASSERT_TRUE(ours);
        bool ok = false;
        if (v.tolerance < 0)
            continue; // readers disagree on this layout; checked on its own below
        const QByteArray rgb = RunTool("convert",
                                       {file + "[0]", "-auto-orient", "-background", "white",
                                        "-flatten", "-depth", "8", "rgb:-"},
                                       &ok);
        ASSERT_TRUE(ok);
        const Difference d = CompareRgb(ours.get(), rgb);
        ASSERT_TRUE(d.sameSize) << GetImageWidth(ours.get()) << "x" << GetImageHeight(ours.get())
                                << " vs " << rgb.size() / 3 << " pixels";
        if (v.tolerance == 0)
            EXPECT_EQ(d.maxAbs, 0);
        else
            EXPECT_LE(d.meanAbs, v.tolerance);
    }
}

TEST(DecoderVariants, MonochromePcxBitsAreBlackForZeroAndWhiteForOne) {
    // ImageMagick reads these the other way round; most readers and writers agree with us.
    QByteArray file(128, '\0');
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = 1;
    file[8] = 15; // 16 x 2
    file[10] = 1;
    file[65] = 1;
    file[66] = 2;
    file += QByteArray("\x0F\xC1\xF0\x00\xC1\xFF", 6); // bytes from 0xC0 up go in runs
    ImagePtr image(LoadImageMemory(file.constData(), std::size_t(file.size())));
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(image.get(), 0, 0), 0x000000u);
    EXPECT_EQ(PixelAt(image.get(), 4, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image.get(), 12, 0), 0x000000u);
    EXPECT_EQ(PixelAt(image.get(), 7, 1), 0x000000u);
    EXPECT_EQ(PixelAt(image.get(), 8, 1), 0xFFFFFFu);
}

} // namespace
