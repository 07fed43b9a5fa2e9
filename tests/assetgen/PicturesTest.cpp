// Covers, page backgrounds, layout pictures, splash pictures, pointers and the icon.
#include "tests/assetgen/AssetSupport.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace assetgen_test;

namespace {

// Image lists take pure black as transparent, so pictures shown in them must not contain it.
int pureBlackPixels(const QImage& img) {
    // Converting to RGB32 first gives every decoded format the same 32-bit pixel layout, so one
    // scan-line cast can read any BMP or PNG.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // Masking with 0xFFFFFF drops the alpha byte, so 0xFF000000 and 0x00000000 both count as
        // pure black, and any non-zero colour channel leaves the pixel out.
        for (int x = 0; x < rgb.width(); ++x)
            n += (line[x] & 0xFFFFFF) == 0;
    }
    return n;
}

// How many consecutive numbered files exist from 1 on.
int countRun(const QString& pattern) {
    int n = 0;
    // Stops at the first gap. With files 1, 2 and 4 present the result is 2, and with file 1
    // missing it is 0, which the callers' minimum-count checks then catch.
    while (QFile::exists(binDir() + '/' + pattern.arg(n + 1)))
        ++n;
    return n;
}

TEST(Pictures, CoversComeInFullAndPreviewPairs) {
    // The two runs are counted separately, so a full picture without its preview, or a preview
    // without its full picture, shows up as unequal counts.
    const int full = countRun("cover/coverb%1.bmp"), small = countRun("cover/covers%1.bmp");
    EXPECT_GE(full, 8);
    EXPECT_EQ(full, small);
    for (int i = 1; i <= full; ++i) {
        const QImage b = decode(readFile(QString("cover/coverb%1.bmp").arg(i)), "BMP");
        const QImage s = decode(readFile(QString("cover/covers%1.bmp").arg(i)), "BMP");
        EXPECT_EQ(b.size(), QSize(480, 640)) << i;
        EXPECT_EQ(s.size(), QSize(50, 50)) << i;
        // Both sizes of every pair must be free of pure black, by the rule stated above
        // pureBlackPixels.
        EXPECT_EQ(pureBlackPixels(b), 0) << i;
        EXPECT_EQ(pureBlackPixels(s), 0) << i;
    }
}

// Mean absolute difference of two pixel runs.
double difference(const QImage& img, QPoint a, QPoint b, QPoint step, int count) {
    double sum = 0;
    // Pixel i of the first run is compared with pixel i of the second, both advancing by step. The
    // result is the mean over count pixels of the summed red, green and blue differences, so it
    // lies between 0 and 765, and count must be positive.
    for (int i = 0; i < count; ++i) {
        const QRgb p = img.pixel(a + step * i), q = img.pixel(b + step * i);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
               std::abs(qBlue(p) - qBlue(q));
    }
    return sum / count;
}

// The step across the wrap-around edge must look like the steps inside the picture: not much
// above their mean, unless the pattern itself has steps that large (grid lines).
bool seamlessAlong(const QImage& img, QPoint step, QPoint along, int steps, int length) {
    double mean = 0, largest = 0;
    // Compares each neighbouring pair of columns or rows inside the picture, steps - 1 pairs in
    // all, keeping their mean and the largest single step, so steps must be at least 2.
    for (int k = 0; k + 1 < steps; ++k) {
        const double d = difference(img, step * k, step * (k + 1), along, length);
        mean += d;
        largest = std::max(largest, d);
    }
    mean /= steps - 1;
    // The wrap-around pair is the last column or row against the first, which is what two tiled
    // copies put side by side.
    const double across = difference(img, step * (steps - 1), {0, 0}, along, length);
    // For a 64-wide ramp whose red rises by 1 per column, mean and largest are both 1, so the
    // limit is max(2.6, 1) = 2.6, and column 63 against column 0 differs by 63 and fails. For the
    // 8-pixel checkerboard, inside steps are 0 or 330, so largest is 330, and its wrap-around step
    // of 330 passes.
    return across <= std::max(mean * 1.6 + 1.0, largest);
}
// Across: steps run along x, and each compared run is a whole column of height pixels.
bool tilesAcross(const QImage& img) {
    return seamlessAlong(img, {1, 0}, {0, 1}, img.width(), img.height());
}
// Down: steps run along y, and each compared run is a whole row of width pixels.
bool tilesDown(const QImage& img) {
    return seamlessAlong(img, {0, 1}, {1, 0}, img.height(), img.width());
}

// Tries the seam check on pictures with a known answer, so the page test below cannot pass just
// because the check accepts everything.
TEST(Pictures, SeamCheckNoticesPicturesThatDoNotTile) {
    QImage ramp(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, qRgb(100 + x, 120, 140 + y));
    EXPECT_FALSE(tilesAcross(ramp));
    EXPECT_FALSE(tilesDown(ramp));
    QImage stripes(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, (x / 8 + y / 8) % 2 ? qRgb(200, 200, 200) : qRgb(90, 90, 90));
    EXPECT_TRUE(tilesAcross(stripes));
    EXPECT_TRUE(tilesDown(stripes));
}

TEST(Pictures, PageBackgroundsTileWithoutSeams) {
    const int count = countRun("page/page%1.bmp");
    EXPECT_GE(count, 8);
    for (int i = 1; i <= count; ++i) {
        const QImage img = decode(readFile(QString("page/page%1.bmp").arg(i)), "BMP");
        // ASSERT inside the loop ends the whole test at the first unreadable page, before the seam
        // checks read pixels of a null image.
        ASSERT_FALSE(img.isNull()) << i;
        EXPECT_GE(img.width(), 64) << i;
        EXPECT_EQ(pureBlackPixels(img), 0) << i;
        EXPECT_TRUE(tilesAcross(img)) << "page " << i << " left/right edges";
        EXPECT_TRUE(tilesDown(img)) << "page " << i << " top/bottom edges";
    }
}

TEST(Pictures, ShowArchiveHoldsTheSixLayoutPictures) {
    const auto names = zipNames("show.data");
    const QSet<QString> expected = {"show1.bmp", "show2.bmp", "show3.bmp",
                                    "show4.bmp", "show5.bmp", "show6.bmp"};
    // Comparing as sets makes the order of the archive's entries irrelevant.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), expected);
    const auto entries = readZip("show.data");
    ASSERT_TRUE(entries.has_value());
    QSet<size_t> distinct;
    for (const QString& name : expected) {
        const QImage img = decode(entries->at(name), "BMP");
        EXPECT_EQ(img.size(), QSize(30, 30)) << name.toStdString();
        EXPECT_EQ(pureBlackPixels(img), 0) << name.toStdString();
        // Hashing each picture's raw pixel bytes and counting distinct hashes checks that no two
        // of the six pictures are identical.
        distinct << qHashBits(img.constBits(), size_t(img.sizeInBytes()));
    }
    EXPECT_EQ(distinct.size(), 6);
}

TEST(Pictures, SplashPicturesExistInBothLanguages) {
    const QImage en = decode(readFile("splash_en.bmp"), "BMP");
    const QImage ch = decode(readFile("splash_ch.bmp"), "BMP");
    ASSERT_FALSE(en.isNull() || ch.isNull());
    EXPECT_EQ(en.size(), ch.size());
    EXPECT_GE(en.width(), 300);
    // QImage equality compares pixels, so the two splashes must differ in content, not only as
    // files.
    EXPECT_NE(en, ch) << "the two carry different text";
}

TEST(Pictures, PointersCarryTheirHotSpots) {
    struct Case {
        int id, x, y;
    };
    // Where the photo view's pointers point; the others point with a fingertip or a centre.
    const Case cases[] = {{500, 2, 1},   {501, 0, 0},   {502, 0, 0}, {503, 13, 13}, {504, 7, 1},
                          {505, 16, 16}, {506, 16, 16}, {507, 7, 1}, {508, 0, 6}};
    for (const Case& c : cases) {
        const QImage img = decode(readFile(QString("cursors/cursor%1.png").arg(c.id)), "PNG");
        ASSERT_FALSE(img.isNull()) << c.id;
        EXPECT_EQ(img.size(), QSize(32, 32)) << c.id;
        EXPECT_TRUE(img.hasAlphaChannel()) << c.id;
        // The hot spot is read from the PNG text entries HotspotX and HotspotY and compared as
        // decimal strings from QString::number, so a value of 2 must be stored as "2".
        EXPECT_EQ(img.text("HotspotX"), QString::number(c.x)) << c.id;
        EXPECT_EQ(img.text("HotspotY"), QString::number(c.y)) << c.id;
        // Pixel (31, 31) is the bottom-right corner of the 32 by 32 image, and alpha 0 there means
        // the drawing does not fill the whole square.
        EXPECT_EQ(qAlpha(img.pixel(31, 31)), 0) << c.id << ": the corner stays see-through";
    }
    // The text beam and the cross put ink exactly on their hot spot.
    for (int id : {501, 503}) {
        const QImage img = decode(readFile(QString("cursors/cursor%1.png").arg(id)), "PNG");
        // The hot spot comes from the file's own text entries, so this check follows whatever
        // values the file carries for 501 and 503.
        const QPoint hot(img.text("HotspotX").toInt(), img.text("HotspotY").toInt());
        // Alpha above 128 means the pixel under the hot spot is more opaque than not.
        EXPECT_GT(qAlpha(img.pixel(hot)), 128) << id;
    }
}

TEST(Pictures, IconIsSquareWithATransparentSurround) {
    const QImage icon = decode(readFile("icons/vellora.png"), "PNG");
    ASSERT_EQ(icon.size(), QSize(256, 256));
    // At 256 by 256, the corner must be fully transparent and the centre fully opaque.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(128, 128)), 255);
    // The smaller icons only have to have their exact square size.
    for (int size : {16, 32, 48}) {
        const QImage small = decode(readFile(QString("icons/vellora_%1.png").arg(size)), "PNG");
        EXPECT_EQ(small.size(), QSize(size, size));
    }
}

TEST(Pictures, ImageMagickReadsWhatWeWrite) {
    const QString identify = QStandardPaths::findExecutable("identify");
    // Skips rather than fails when identify is not found on the search path.
    if (identify.isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    struct Case {
        const char* path;
        const char* expected;
    };
    // BMP3: the Windows bitmap with the 40-byte information header.
    const Case cases[] = {{"cover/coverb1.bmp", "BMP3 480x640"},
                          {"page/page1.bmp", "BMP3 256x256"},
                          {"splash_en.bmp", "BMP3 "},
                          {"cursors/cursor508.png", "PNG 32x32"}};
    for (const Case& c : cases) {
        QProcess p;
        // identify prints the format name and the pixel size, for example "BMP3 480x640". The
        // splash case checks only the format prefix, since no size for it is fixed here.
        p.start(identify, {"-format", "%m %wx%h", binDir() + '/' + c.path});
        // A 30-second limit keeps a hung identify from stalling the suite.
        ASSERT_TRUE(p.waitForFinished(30000)) << c.path;
        EXPECT_EQ(p.exitCode(), 0) << c.path << ": " << p.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // startsWith lets identify print anything after the expected text.
        EXPECT_TRUE(out.startsWith(c.expected)) << c.path << ": " << out.toStdString();
    }
}

} // namespace
