// Block copies with their raster operations, stretching, and bitmaps from files.
#include "Canvas.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The three channels of each colour use different bit patterns, so every operation yields a
// different result. For SRCPAINT the red channel is 0x0F | 0x33 = 0x3F; for SRCAND it is 0x0F &
// 0x33 = 0x03; for SRCINVERT it is 0x0F ^ 0x33 = 0x3C.
TEST(Blit, RasterOperationsCombineSourceAndDestination) {
    constexpr COLORREF dst = RGB(0x0F, 0xF0, 0x55);
    constexpr COLORREF src = RGB(0x33, 0x3C, 0xF0);
    struct Case {
        DWORD rop;
        COLORREF want;
    } cases[] = {
        {SRCCOPY, src},
        {SRCPAINT, RGB(0x3F, 0xFC, 0xF5)},
        {SRCAND, RGB(0x03, 0x30, 0x50)},
        {SRCINVERT, RGB(0x3C, 0xCC, 0xA5)},
        {NOTSRCCOPY, RGB(0xCC, 0xC3, 0x0F)},
        {DSTINVERT, RGB(0xF0, 0x0F, 0xAA)},
        {BLACKNESS, RGB(0, 0, 0)},
        {WHITENESS, RGB(255, 255, 255)},
    };
    for (const Case& k : cases) {
        // Each case builds fresh canvases, so the result of one operation cannot leak into the
        // next.
        Canvas d(6, 6, dst), s(6, 6, src);
        // The 3 x 3 block at (1, 1) covers pixels 1 to 3 on both axes. That puts (3, 3) inside it
        // and (4, 4) and (0, 0) outside.
        d.dc.BitBlt(1, 1, 3, 3, &s.dc, 0, 0, k.rop);
        // std::hex prints the failing raster operation in hex.
        EXPECT_EQ(d.At(1, 1), k.want) << std::hex << k.rop;
        EXPECT_EQ(d.At(3, 3), k.want) << std::hex << k.rop;
        EXPECT_EQ(d.At(4, 4), dst) << std::hex << k.rop;
        EXPECT_EQ(d.At(0, 0), dst) << std::hex << k.rop;
    }
}

TEST(Blit, OrThenAndOverlaysFollowTheBlackAndWhiteRule) {
    // Where the OR overlay is black and the AND overlay white the picture shows through;
    // elsewhere the overlay colour replaces it.
    Canvas photo(2, 1, RGB(10, 200, 30));
    Canvas orMask(2, 1, RGB(0, 0, 0)), andMask(2, 1, RGB(255, 255, 255));
    orMask.dc.SetPixel(1, 0, RGB(200, 100, 50));
    andMask.dc.SetPixel(1, 0, RGB(200, 100, 50));
    photo.dc.BitBlt(0, 0, 2, 1, &orMask.dc, 0, 0, SRCPAINT);
    photo.dc.BitBlt(0, 0, 2, 1, &andMask.dc, 0, 0, SRCAND);
    EXPECT_EQ(photo.At(0, 0), RGB(10, 200, 30));
    // Bitwise, (p | c) & c is always c, so the second pixel must come out as the overlay colour
    // whatever the picture held there.
    EXPECT_EQ(photo.At(1, 0), RGB(200, 100, 50) & (RGB(10, 200, 30) | RGB(200, 100, 50)));
}

TEST(Blit, OverlappingCopyWithinOneBitmap) {
    Canvas c(8, 1);
    for (int x = 0; x < 8; ++x)
        c.dc.SetPixel(x, 0, RGB(x, 0, 0));
    // Source columns 0 to 5 and destination columns 2 to 7 overlap in one bitmap. The copy must
    // act as if the whole source were read first; otherwise values 0 and 1 would repeat down the
    // row.
    c.dc.BitBlt(2, 0, 6, 1, &c.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(c.At(x, 0), RGB(x - 2, 0, 0));
}

TEST(Blit, SourceOutsideItsBitmapLeavesTheDestination) {
    Canvas d(6, 6, RGB(1, 2, 3)), s(2, 2, RGB(9, 9, 9));
    // Only the 2 x 2 part that exists in the source is copied. Pixels beyond it keep the
    // destination's colour.
    d.dc.BitBlt(0, 0, 6, 6, &s.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(d.At(1, 1), RGB(9, 9, 9));
    EXPECT_EQ(d.At(2, 2), RGB(1, 2, 3));
}

TEST(Blit, ColourOnColourStretchingIsNearestNeighbour) {
    Canvas src(2, 2);
    const COLORREF q[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)};
    src.dc.SetPixel(0, 0, q[0]);
    src.dc.SetPixel(1, 0, q[1]);
    src.dc.SetPixel(0, 1, q[2]);
    src.dc.SetPixel(1, 1, q[3]);
    // Enlarging repeats each pixel exactly.
    Canvas big(6, 4);
    big.dc.SetStretchBltMode(COLORONCOLOR);
    // The width grows by 3 and the height by 2, so pixel (x, y) comes from source (x / 3, y / 2).
    // For example, (4, 3) maps to source (1, 1), which is q[3].
    big.dc.StretchBlt(0, 0, 6, 4, &src.dc, 0, 0, 2, 2, SRCCOPY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(big.At(x, y), q[(y / 2) * 2 + x / 3]) << x << "," << y;
    // Reducing picks source pixels, never mixes them.
    Canvas row(8, 1);
    for (int x = 0; x < 8; ++x)
        row.dc.SetPixel(x, 0, RGB(x * 10, 0, 0));
    Canvas small(3, 1);
    small.dc.SetStretchBltMode(COLORONCOLOR);
    // Each destination column x takes source column x * 8 / 3, truncated, which gives columns 0, 2
    // and 5.
    small.dc.StretchBlt(0, 0, 3, 1, &row.dc, 0, 0, 8, 1, SRCCOPY);
    EXPECT_EQ(small.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(small.At(1, 0), RGB(20, 0, 0)); // 1 * 8 / 3
    EXPECT_EQ(small.At(2, 0), RGB(50, 0, 0)); // 2 * 8 / 3
}

TEST(Blit, StretchWithOrAndAnd) {
    Canvas d(4, 4, RGB(0x0F, 0x0F, 0x0F)), s(1, 1, RGB(0xF0, 0x00, 0xFF));
    // No stretch mode is set here. A 1 x 1 source fills each 4 x 2 band, so the top band becomes
    // 0x0F | source and the bottom band 0x0F & source: red 0x0F | 0xF0 = 0xFF, then 0x0F & 0xF0 =
    // 0x00.
    d.dc.StretchBlt(0, 0, 4, 2, &s.dc, 0, 0, 1, 1, SRCPAINT);
    d.dc.StretchBlt(0, 2, 4, 2, &s.dc, 0, 0, 1, 1, SRCAND);
    EXPECT_EQ(d.At(3, 1), RGB(0xFF, 0x0F, 0xFF));
    EXPECT_EQ(d.At(3, 3), RGB(0x00, 0x00, 0x0F));
}

TEST(Blit, BlitIsClippedToTheSelectedRegion) {
    Canvas d(20, 20), s(20, 20, RGB(0, 0, 0));
    CRgn round;
    // The rounded corners cut away (0, 0) and (19, 19), so those pixels keep the canvas's default
    // white fill. The middles of the edges lie inside the region and turn black.
    round.CreateRoundRectRgn(0, 0, 21, 21, 10, 10);
    d.dc.SelectClipRgn(&round);
    d.dc.BitBlt(0, 0, 20, 20, &s.dc, 0, 0, SRCCOPY);
    d.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(d.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(d.At(19, 19), RGB(255, 255, 255));
    EXPECT_EQ(d.At(10, 0), RGB(0, 0, 0));
    EXPECT_EQ(d.At(19, 10), RGB(0, 0, 0));
}

TEST(Bitmap, LoadsABmpFileAtItsOwnSize) {
    QTemporaryDir dir;
    QImage image(7, 5, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(6, 4, QColor(200, 100, 0));
    const QString path = dir.filePath("face.bmp");
    // The file is saved as 24-bit RGB.
    ASSERT_TRUE(image.save(path, "BMP"));

    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadFromFile(path));
    BITMAP info;
    ASSERT_TRUE(bmp.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 5);
    // The loaded bitmap reports 32 bits per pixel even though the file holds 24.
    EXPECT_EQ(info.bmBitsPixel, 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bmp);
    EXPECT_EQ(dc.GetPixel(6, 4), RGB(200, 100, 0));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30));

    CBitmap missing;
    // A missing file fails and leaves no handle behind, so GetBitmap on it fails too.
    EXPECT_FALSE(missing.LoadFromFile(dir.filePath("none.bmp")));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    EXPECT_FALSE(missing.GetBitmap(&info));
}

TEST(Bitmap, DrawingIntoABitmapLeavesTheCallersPixelsAlone) {
    // Pixels in a buffer the caller owns, once in the bitmap's own format and once in another.
    std::uint32_t pixels[4 * 3];
    std::fill(std::begin(pixels), std::end(pixels), 0xFF102030u);
    // Both images wrap the same caller-owned array. The stride of 16 bytes is 4 pixels of 4 bytes
    // each.
    const QImage formats[] = {QImage(reinterpret_cast<uchar*>(pixels), 4, 3, 16,
                                     QImage::Format_RGB32),
                              QImage(reinterpret_cast<uchar*>(pixels), 4, 3, 16,
                                     QImage::Format_ARGB32)};
    for (const QImage& source : formats) {
        CBitmap bmp;
        // Filling the bitmap afterwards must not reach the array, so the bitmap cannot draw into
        // the caller's buffer.
        ASSERT_TRUE(bmp.CreateFromImage(source));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bmp);
        CBrush white(RGB(255, 255, 255));
        const CRect all(0, 0, 4, 3);
        dc.FillRect(&all, &white);
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));
        // Every caller pixel still holds its original value after the white fill.
        for (std::uint32_t p : pixels)
            ASSERT_EQ(p, 0xFF102030u) << source.format();
    }
}
