// Frame archives: the named overlays and thumbnails, and overlays that obey the rule by which
// the photo shows through (OR overlay drawn first, AND overlay second).
#include "tests/assetgen/AssetSupport.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace assetgen_test;

namespace {

// Fifteen frames with three names each make 45 names. Adding "frame.bmp" makes 46 for the first
// archive.
QSet<QString> expectedNames(bool withNoFrame) {
    QSet<QString> names;
    for (int j = 1; j <= 15; ++j)
        names << QString("frame%1.bmp").arg(j) << QString("framem%1.bmp").arg(j)
              << QString("frames%1.bmp").arg(j);
    if (withNoFrame)
        names << "frame.bmp";
    return names;
}

TEST(FrameArchives, YieldTheNamedBitmapsAndTheNoFrameThumbnailOnce) {
    struct Case {
        const char* path;
        bool noFrame;
    };
    // Only the first archive carries the "frame.bmp" thumbnail.
    for (const Case c : {Case{"frame/frame1.data", true}, Case{"frame/frame2.data", false}}) {
        const auto names = zipNames(c.path);
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()), expectedNames(c.noFrame)) << c.path;
        // Comparing counts catches any duplicate entries, which the set comparison above would
        // hide.
        EXPECT_EQ(names.size(), std::size_t(expectedNames(c.noFrame).size())) << c.path;
    }
    // Thirty frames fit in the two archives, so a third archive must be missing or empty.
    EXPECT_FALSE(readFile("frame/frame3.data").size()) << "two archives make thirty frames";
}

struct Split {
    int photo = 0, frame = 0, broken = 0;
};

// A pixel is photo when OR is black and AND white; otherwise it is frame and both overlays must
// carry the same colour, so that (p | c) & c = c whatever the photo holds.
Split classify(const QImage& andOverlay, const QImage& orOverlay) {
    Split s;
    // Both images are converted to RGB32 so that each pixel can be read as a QRgb. Masking with
    // 0xFFFFFF then compares colour only, ignoring alpha.
    const QImage a = andOverlay.convertToFormat(QImage::Format_RGB32);
    const QImage o = orOverlay.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lo = reinterpret_cast<const QRgb*>(o.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = la[x] & 0xFFFFFF, po = lo[x] & 0xFFFFFF;
            if (po == 0 && pa == 0xFFFFFF)
                ++s.photo;
            else if (po == pa)
                ++s.frame;
            else
                ++s.broken;
        }
    }
    return s;
}

TEST(FrameArchives, OverlaysShowThePhotoExactlyWhereOrIsBlackAndAndIsWhite) {
    for (int archive = 1; archive <= 2; ++archive) {
        const auto entries = readZip(QString("frame/frame%1.data").arg(archive));
        ASSERT_TRUE(entries.has_value());
        for (int j = 1; j <= 15; ++j) {
            const QString tag = QString("archive %1 frame %2").arg(archive).arg(j);
            // "frameN.bmp" is passed as the AND overlay and "framemN.bmp" as the OR overlay,
            // matching the order of classify's arguments.
            const QImage a = decode(entries->at(QString("frame%1.bmp").arg(j)), "BMP");
            const QImage o = decode(entries->at(QString("framem%1.bmp").arg(j)), "BMP");
            ASSERT_FALSE(a.isNull() || o.isNull()) << tag.toStdString();
            ASSERT_EQ(a.size(), o.size()) << tag.toStdString();
            const Split s = classify(a, o);
            const double total = double(a.width()) * a.height();
            EXPECT_EQ(s.broken, 0) << tag.toStdString();
            // At least 30% of the pixels must be photo and more than 3% frame, so neither part can
            // be missing.
            EXPECT_GT(s.photo / total, 0.30) << tag.toStdString() << ": the photo must show";
            EXPECT_GT(s.frame / total, 0.03) << tag.toStdString() << ": the frame must show";
            // The middle of the picture is always photo.
            const QPoint c(a.width() / 2, a.height() / 2);
            // The centre pixel must follow the photo rule: black in the OR overlay and white in
            // the AND overlay.
            EXPECT_EQ(o.pixel(c) & 0xFFFFFF, 0u) << tag.toStdString();
            EXPECT_EQ(a.pixel(c) & 0xFFFFFF, 0xFFFFFFu) << tag.toStdString();
        }
    }
}

TEST(FrameArchives, ThumbnailsAreHundredSquareAndShowTheirFrame) {
    const auto first = readZip("frame/frame1.data");
    ASSERT_TRUE(first.has_value());
    const QImage none = decode(first->at("frame.bmp"), "BMP");
    EXPECT_EQ(none.size(), QSize(100, 100));
    // Hashing the pixel bytes makes a repeated thumbnail show up as a repeated hash.
    QSet<size_t> seen;
    for (int archive = 1; archive <= 2; ++archive) {
        const auto entries = readZip(QString("frame/frame%1.data").arg(archive));
        ASSERT_TRUE(entries.has_value());
        for (int j = 1; j <= 15; ++j) {
            const QImage thumb = decode(entries->at(QString("frames%1.bmp").arg(j)), "BMP");
            EXPECT_EQ(thumb.size(), QSize(100, 100)) << archive << "/" << j;
            // Each frame's thumbnail must differ from the no-frame thumbnail.
            EXPECT_NE(thumb, none) << archive << "/" << j;
            seen << qHashBits(thumb.constBits(), size_t(thumb.sizeInBytes()));
        }
    }
    // Thirty distinct hashes across fifteen thumbnails in each of the two archives mean no
    // thumbnail is repeated.
    EXPECT_EQ(seen.size(), 30) << "every frame has a thumbnail of its own";
}

} // namespace
