// Display-size loading: the fitted size, reduced decoding, orientation tags and cancelling.
#include "tests/pixwerk/Fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// The expected sizes scale by the larger of image/bound per side. For 3000 x 4000 into 408 x 564,
// 3000/408 = 7.35 beats 4000/564 = 7.09, so the height becomes 4000 x 408 / 3000 = 544. For 409 x
// 100, the height is 100 x 408 / 409 = 99.76, rounded to 100. For 5000 x 10, the height is 0.2,
// raised to one pixel.
TEST(FitSize, KeepsProportionsWithinTheBound) {
    const struct {
        QSize image, bound, expected;
    } cases[] = {
        {{4000, 3000}, {408, 564}, {408, 306}}, // wider than tall: width sets the scale
        {{3000, 4000}, {408, 564}, {408, 544}}, // rx 7.35 > ry 7.09: still the width
        {{300, 200}, {408, 564}, {300, 200}},   // already fits: unchanged
        {{408, 564}, {408, 564}, {408, 564}},
        {{5000, 10}, {100, 100}, {100, 1}}, // never below one pixel
        {{409, 100}, {408, 564}, {408, 100}},
    };
    // The streamed text names the failing case by its source size.
    for (const auto& c : cases)
        EXPECT_EQ(FitImageSize(c.image, c.bound), c.expected)
            << c.image.width() << "x" << c.image.height();
}

TEST(FittedLoading, MatchesLoadingWholeAndShrinking) {
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(1601, 1203);
    const QSize bound(200, 300);
    // 1601 x 1203 into 200 x 300: 1601/200 = 8.0 beats 1203/300 = 4.0. The result is 200 wide and
    // 1203 x 200 / 1601 = 150.3, rounded to 150, high.
    const QSize expected = FitImageSize({1601, 1203}, bound);
    // Reduced decoding (JPEG, JPEG 2000) filters a little differently; the rest is exact.
    const struct {
        const char* ext;
        // Upper limit on the mean absolute channel difference from the reference; zero where the
        // fitted load must match exactly.
        double tolerance;
    } types[] = {{"jpg", 1.5}, {"jp2", 3.5}, {"png", 0}, {"bmp", 0}};
    for (auto [ext, tolerance] : types) {
        const QString file = dir.filePath(QString("big.%1").arg(ext));
        // Saved afresh for each type, so every file holds the same 1601 x 1203 photo.
        ASSERT_TRUE(SaveImageFile(photo.get(), file));
        ImagePtr fitted(LoadImageFileFitted(file, bound));
        ASSERT_TRUE(fitted) << ext;
        EXPECT_EQ(GetImageWidth(fitted.get()), expected.width()) << ext;
        EXPECT_EQ(GetImageHeight(fitted.get()), expected.height()) << ext;
        ImagePtr whole(LoadImageFile(file));
        // The reference is the whole picture, loaded and then resized to exactly the fitted size.
        ASSERT_TRUE(ResizeImage(whole, expected.width(), expected.height()));
        EXPECT_LE(Compare(fitted.get(), whole.get()).meanAbs, tolerance) << ext;
    }
    // A picture that already fits comes back as it is.
    ImagePtr small = MakePhoto(120, 90);
    ASSERT_TRUE(SaveImageFile(small.get(), dir.filePath("small.png")));
    ImagePtr same(LoadImageFileFitted(dir.filePath("small.png"), bound));
    ASSERT_TRUE(same);
    // A maximum difference of zero shows the fitting load returned the small picture without
    // resampling it.
    EXPECT_EQ(Compare(small.get(), same.get()).maxAbs, 0);
}

TEST(FittedLoading, ACancelledLoadGivesNull) {
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(800, 600);
    // The flag is already set before the call, so every decoder must give up with null instead of
    // returning a picture.
    std::atomic<bool> cancel{true};
    for (const char* ext : {"jpg", "png", "tif", "gif", "bmp", "tga", "pcx", "jp2"}) {
        const QString file = dir.filePath(QString("c.%1").arg(ext));
        ASSERT_TRUE(SaveImageFile(photo.get(), file));
        EXPECT_FALSE(ImagePtr(LoadImageFileFitted(file, {100, 100}, &cancel))) << ext;
    }
    // A flag that stays false must not stop the load.
    std::atomic<bool> keepGoing{false};
    EXPECT_TRUE(ImagePtr(LoadImageFileFitted(dir.filePath("c.jpg"), {100, 100}, &keepGoing)));
}

// A JPEG with an orientation tag inserted after its start marker.
QByteArray WithOrientation(QByteArray jpeg, int orientation, bool bigEndian) {
    // Builds the payload in either byte order. The orientation value goes in the low-order byte
    // for that order: first in the little-endian branch, second in the big-endian one.
    QByteArray exif("Exif\0\0", 6);
    if (bigEndian)
        exif += QByteArray("MM\0\x2A\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                QByteArray("\x01\x12\0\x03\0\0\0\x01", 8) + char(0) + char(orientation) +
                QByteArray(2, '\0') + QByteArray(4, '\0');
    else
        exif += QByteArray("II\x2A\0\x08\0\0\0", 8) + QByteArray("\x01\0", 2) +
                QByteArray("\x12\x01\x03\0\x01\0\0\0", 8) + char(orientation) + char(0) +
                QByteArray(2, '\0') + QByteArray(4, '\0');
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes plus the payload, but not the marker. The 32 payload
    // bytes here give 34, written high byte first as 0x00, 0x22.
    const int length = int(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += exif;
    // Inserted at offset 2, right after the file's first two bytes, so the tag comes before every
    // other segment.
    return jpeg.insert(2, segment);
}

TEST(Orientation, TagsTurnThePictureUpright) {
    // Each tag value below is paired with the size and the two top corner colours the loader must
    // produce.
    QTemporaryDir dir;
    // Quadrants of flat colours survive JPEG well enough to be told apart.
    ImagePtr picture(CreateImage(64, 32, 0x0000FF));
    auto* px = reinterpret_cast<std::uint32_t*>(ImagePixels(picture.get()));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * 64 + x] = 0xFF000000u | (x < 32 ? (y < 16 ? 0xFF0000 : 0x00FF00)
                                                   : (y < 16 ? 0xFFFF00 : 0x0000FF));
    ASSERT_TRUE(SaveImageFile(picture.get(), dir.filePath("o.jpg")));
    const QByteArray plain = ReadFile(dir.filePath("o.jpg"));
    // Expected colour at the top-left and top-right of the upright picture.
    const struct {
        // Tags 5 to 8 swap width and height. Tag 6, for example, expects a 32 x 64 picture whose
        // top row runs from 0x00FF00 to 0xFF0000, which is the stored left column read from bottom
        // to top.
        int orientation, width, height;
        std::uint32_t topLeft, topRight;
    } cases[] = {
        {1, 64, 32, 0xFF0000, 0xFFFF00}, {2, 64, 32, 0xFFFF00, 0xFF0000},
        {3, 64, 32, 0x0000FF, 0x00FF00}, {4, 64, 32, 0x00FF00, 0x0000FF},
        {5, 32, 64, 0xFF0000, 0x00FF00}, {6, 32, 64, 0x00FF00, 0xFF0000},
        {7, 32, 64, 0x0000FF, 0xFFFF00}, {8, 32, 64, 0xFFFF00, 0x0000FF},
    };
    // Allows 40 levels per channel: enough for JPEG loss on flat blocks, far less than the gap
    // between any two of the four colours.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int s : {0, 8, 16})
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 40)
                return false;
        return true;
    };
    for (const auto& c : cases) {
        // Every tag is tried in both byte orders, so the reader must honour both.
        for (bool big : {false, true}) {
            const QByteArray bytes = WithOrientation(plain, c.orientation, big);
            ImagePtr image(LoadImageMemory(bytes.constData(), std::size_t(bytes.size())));
            ASSERT_TRUE(image) << c.orientation;
            EXPECT_EQ(GetImageWidth(image.get()), c.width) << c.orientation;
            EXPECT_EQ(GetImageHeight(image.get()), c.height) << c.orientation;
            const int w = GetImageWidth(image.get());
            // Sampled two pixels in from the top-left corner and three from the right edge, inside
            // one quadrant and away from the block edges where colours blur.
            EXPECT_TRUE(near(PixelAt(image.get(), 2, 2), c.topLeft)) << c.orientation;
            EXPECT_TRUE(near(PixelAt(image.get(), w - 3, 2), c.topRight)) << c.orientation;
        }
    }
    // The fitted load applies the tag too, and fits the upright size.
    ASSERT_TRUE(WriteFile(dir.filePath("six.jpg"), WithOrientation(plain, 6, false)));
    // Upright, the picture is 32 x 64. In a 16 x 16 bound the height ratio 4 beats the width ratio
    // 2, giving 8 x 16. Fitting the stored 64 x 32 instead would give 16 x 8.
    ImagePtr fitted(LoadImageFileFitted(dir.filePath("six.jpg"), {16, 16}));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(GetImageWidth(fitted.get()), 8);
    EXPECT_EQ(GetImageHeight(fitted.get()), 16);
}

} // namespace
