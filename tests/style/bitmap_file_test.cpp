// The style's own bitmap decoding gives exactly what the general image reader gives, for the
// files it unpacks itself and for the ones it hands on.
#include "style/BitmapFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

void put16(QByteArray& b, std::uint32_t v) {
    b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A bitmap file of width x |height| pixels at bitCount bits (24, 32 or 8 with a grey
// palette); negative height stores the rows from the top. gap bytes lie between the headers
// (and palette) and the rows; trailing bytes follow them.
struct BmpSpec {
    int width = 5;
    int height = 3;
    int bitCount = 24;
    int infoSize = 40;
    int gap = 0;
    int trailing = 0;
    int cut = 0; // bytes taken off the end
};

QByteArray makeBmp(const BmpSpec& s) {
    const int rows = s.height < 0 ? -s.height : s.height;
    const int stride = (s.width * s.bitCount / 8 + 3) & ~3;
    const int palette = s.bitCount == 8 ? 256 * 4 : 0;
    const std::uint32_t offBits = std::uint32_t(14 + s.infoSize + palette + s.gap);
    QByteArray b("BM");
    put32(b, offBits + std::uint32_t(stride * rows));
    put32(b, 0);
    put32(b, offBits);
    put32(b, std::uint32_t(s.infoSize));
    put32(b, std::uint32_t(s.width));
    put32(b, std::uint32_t(s.height));
    put16(b, 1);
    put16(b, std::uint32_t(s.bitCount));
    put32(b, 0); // uncompressed
    put32(b, std::uint32_t(stride * rows));
    put32(b, 3780); // 96 dots per inch
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    b.append(QByteArray(s.infoSize - 40, '\0')); // the later header fields, all zero
    for (int i = 0; i < palette / 4; ++i)
        put32(b, std::uint32_t(i * 0x010101));
    b.append(QByteArray(s.gap, char(0x5A)));
    // Every byte of every row differs, padding included, so a row or byte out of place shows.
    for (int i = 0; i < stride * rows; ++i)
        b.append(char((i * 37 + i / 7) & 0xFF));
    b.append(QByteArray(s.trailing, char(0x33)));
    b.chop(s.cut);
    return b;
}

TEST(BitmapFile, DecodesAsTheGeneralReaderDoes) {
    struct Case {
        const char* what;
        QByteArray file;
        bool plain; // unpacked by the style itself
        // The general reader leaves the rows a cut file lacks as memory happened to be, so
        // only the rows of whole files compare.
        bool whole = true;
    };
    std::vector<Case> cases;
    for (int width : {1, 2, 3, 4, 5, 7, 1281})
        cases.push_back({"24 bits, rows from the bottom", makeBmp({width, 4}), true});
    cases.push_back({"24 bits, rows from the top", makeBmp({6, -5}), true});
    cases.push_back({"a single row from the top", makeBmp({9, -1}), true});
    cases.push_back({"rows after a gap", makeBmp({5, 3, 24, 40, 30}), true});
    cases.push_back({"bytes after the rows", makeBmp({5, 3, 24, 40, 0, 17}), true});
    cases.push_back({"large, in many bands", makeBmp({1280, 800}), true});
    cases.push_back({"one byte short", makeBmp({5, 3, 24, 40, 0, 0, 1}), false, false});
    cases.push_back(
        {"half the rows missing", makeBmp({64, 40, 24, 40, 0, 0, 64 * 3 * 20}), false, false});
    cases.push_back({"32 bits", makeBmp({5, 3, 32}), false});
    cases.push_back({"8 bits with a palette", makeBmp({5, 3, 8}), false});
    cases.push_back({"a longer info header", makeBmp({5, 3, 24, 108}), false});
    cases.push_back({"a longer info header, top-down", makeBmp({5, -3, 24, 124}), false});
    cases.push_back({"no picture", QByteArray("not a picture at all, not even close"), false});
    cases.push_back({"nothing", QByteArray(), false});
    QByteArray noWidth = makeBmp({5, 3});
    noWidth[18] = noWidth[19] = noWidth[20] = noWidth[21] = 0;
    cases.push_back({"no width", noWidth, false});
    QByteArray wrongMagic = makeBmp({5, 3});
    wrongMagic[1] = 'X';
    cases.push_back({"wrong signature", wrongMagic, false});
    QByteArray runs = makeBmp({5, 3, 24});
    runs[30] = 4; // compressed: not a kind a 24-bit file may have
    cases.push_back({"24 bits marked compressed", runs, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stylebitmap::PlainLayoutOf(c.file).width != 0, c.plain);
        const QImage expected = QImage::fromData(c.file);
        const QImage decoded = stylebitmap::Decode(c.file);
        EXPECT_EQ(decoded.isNull(), expected.isNull());
        EXPECT_EQ(decoded.format(), expected.format());
        EXPECT_EQ(decoded.size(), expected.size());
        if (c.whole) {
            EXPECT_TRUE(decoded == expected);
        }
        EXPECT_EQ(decoded.dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(decoded.dotsPerMeterY(), expected.dotsPerMeterY());
    }
}

TEST(BitmapFile, BandsUnpackedAtOnceMakeTheWholePicture) {
    const QByteArray file = makeBmp({1000, 701});
    const stylebitmap::PlainLayout layout = stylebitmap::PlainLayoutOf(file);
    ASSERT_EQ(layout.width, 1000);
    for (int bands : {1, 2, 3, 7, 701}) {
        SCOPED_TRACE(bands);
        QImage image = stylebitmap::NewImage(layout);
        uchar* pixels = image.bits();
        const qsizetype bytesPerLine = image.bytesPerLine();
        std::vector<std::thread> threads;
        for (int band = 0; band < bands; ++band) {
            const int first = layout.height * band / bands;
            const int end = layout.height * (band + 1) / bands;
            threads.emplace_back([&, first, end] {
                stylebitmap::UnpackRows(file, layout, pixels, bytesPerLine, first, end);
            });
        }
        for (std::thread& t : threads)
            t.join();
        EXPECT_TRUE(image == QImage::fromData(file));
    }
}

} // namespace
