// The photo transforms on small pictures whose every pixel is known.
#include "outside/pixwerk/Resample.h"
#include "outside/pixwerk/Transforms.h"
#include "tests/pixwerk/Fixtures.h"

#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// 3 x 2:  A B C
//         D E F
const std::uint32_t kA = 0x102030, kB = 0x405060, kC = 0x708090, kD = 0xA0B0C0, kE = 0xD0E0F0,
                    kF = 0x0F1F2F;
// Six distinct values with every channel different, so any pixel moved to the wrong place shows in
// the comparison.
const std::uint32_t kSmall[] = {kA, kB, kC, kD, kE, kF};

// Lists the pixels row by row as PixelAt reports them, without a top byte, so whole pictures
// compare against plain lists.
std::vector<std::uint32_t> Pixels(ImageHandle image) {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < GetImageHeight(image); ++y)
        for (int x = 0; x < GetImageWidth(image); ++x)
            v.push_back(PixelAt(image, x, y));
    return v;
}

// Angles outside 0 to 360 reduce to quarter turns: 270 equals -90, -540 equals 180 and 720 equals
// 0.
TEST(Rotate, QuarterTurnsMovePixelsExactly) {
    const struct {
        double degrees;
        int width, height;
        // Expected pixels row by row. For 90, the new top row C, F is the old right column read
        // top down.
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {90, 2, 3, {kC, kF, kB, kE, kA, kD}},  // counter-clockwise
        {-90, 2, 3, {kD, kA, kE, kB, kF, kC}}, // clockwise
        {270, 2, 3, {kD, kA, kE, kB, kF, kC}},  {180, 3, 2, {kF, kE, kD, kC, kB, kA}},
        {-540, 3, 2, {kF, kE, kD, kC, kB, kA}}, {0, 3, 2, {kA, kB, kC, kD, kE, kF}},
        {720, 3, 2, {kA, kB, kC, kD, kE, kF}},
    };
    for (const auto& c : cases) {
        ImagePtr image = MakeFromRows(3, 2, kSmall);
        // Quarter turns expose no corners, so the fill colour never appears in the result.
        ASSERT_TRUE(RotateImage(image, c.degrees, 0xFFFFFF));
        EXPECT_EQ(GetImageWidth(image.get()), c.width) << c.degrees;
        EXPECT_EQ(GetImageHeight(image.get()), c.height) << c.degrees;
        EXPECT_EQ(Pixels(image.get()), c.pixels) << c.degrees;
    }
}

TEST(Rotate, FourQuarterTurnsRestoreThePhoto) {
    ImagePtr photo = MakePhoto(101, 67);
    ImagePtr turned(DuplicateImage(photo.get()));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(RotateImage(turned, 90, 0));
    // Four counter-clockwise quarter turns must restore every pixel and the size exactly.
    EXPECT_EQ(Compare(photo.get(), turned.get()).maxAbs, 0);
    EXPECT_TRUE(Compare(photo.get(), turned.get()).sameSize);
}

TEST(Rotate, FreeAngleGrowsTheCanvasAndFillsTheCorners) {
    // The top byte is zero; the corners are read back as 0xFFE6FF, since PixelAt gives no top
    // byte.
    const std::uint32_t fill = 0x00FFE6FF; // colour reference: red 255, green 230, blue 255
    ImagePtr image(CreateImage(100, 60, 0x204060));
    ASSERT_TRUE(RotateImage(image, 30, fill));
    const double rad = 30 * M_PI / 180;
    const int w = GetImageWidth(image.get()), h = GetImageHeight(image.get());
    // Bounding box of the turned 100 x 60 rectangle: 100 cos 30 + 60 sin 30 = 86.6 + 30 = 116.6
    // wide, and 100 sin 30 + 60 cos 30 = 50 + 52.0 = 102.0 high, each within one pixel.
    EXPECT_NEAR(w, 100 * std::cos(rad) + 60 * std::sin(rad), 1.0);
    EXPECT_NEAR(h, 100 * std::sin(rad) + 60 * std::cos(rad), 1.0);
    const std::uint32_t fillRgb = 0xFFE6FF;
    // The turned rectangle never reaches the canvas corners, so each corner holds the fill.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(PixelAt(image.get(), x, y), fillRgb) << x << "," << y;
    EXPECT_EQ(PixelAt(image.get(), w / 2, h / 2), 0x204060u);
    // Counter-clockwise: the picture's top-right corner swings up to the canvas's top edge.
    // With a marked corner pixel region, the top row holds picture colour near x = 100 cos 30.
    ImagePtr marked(CreateImage(100, 60, 0x000000));
    // Marks the 10 x 10 block at the picture's top-right with 0xFFFF0000.
    for (int y = 0; y < 10; ++y)
        for (int x = 90; x < 100; ++x)
            reinterpret_cast<std::uint32_t*>(ImagePixels(marked.get()))[y * 100 + x] = 0xFFFF0000;
    ASSERT_TRUE(RotateImage(marked, 30, 0xFFFFFF));
    // lround(86.6) = 87. Row 3 lies just below the canvas's top edge, where the marked corner
    // lands after the turn.
    const int topX = int(std::lround(100 * std::cos(rad)));
    EXPECT_EQ(PixelAt(marked.get(), topX, 3), 0xFF0000u);
}

TEST(Rotate, SmoothEdgesBlendWithTheFill) {
    ImagePtr image(CreateImage(50, 50, 0x000000));
    // A 45 degree turn of black onto a white fill gives a diagonal edge that crosses row 10.
    ASSERT_TRUE(RotateImage(image, 45, 0xFFFFFF));
    // Along the edge there are levels between black and white, not a hard staircase.
    bool between = false;
    const int w = GetImageWidth(image.get());
    for (int x = 0; x < w && !between; ++x) {
        const std::uint32_t v = PixelAt(image.get(), x, 10) & 0xFF;
        // Any low-channel level strictly between 20 and 235 counts as a blended edge pixel.
        between = v > 20 && v < 235;
    }
    EXPECT_TRUE(between);
}

// Bilinear sampling written out plainly in doubles: what the turn and the enlargement must
// give, within the rounding of their integer arithmetic.
double Channel(ImageHandle image, int x, int y, int shift, double outside) {
    // Neighbours outside the picture read as the fill level, so samples along the border blend
    // towards the fill.
    if (x < 0 || y < 0 || x >= GetImageWidth(image) || y >= GetImageHeight(image))
        return outside;
    return double((PixelAt(image, x, y) >> shift) & 0xFF);
}
// Blends the four neighbours around (sx, sy) per channel, across and then down, and rounds once.
// For example, sx = 1.25 weights columns 1 and 2 by 0.75 and 0.25.
std::uint32_t SampleAt(ImageHandle image, double sx, double sy, std::uint32_t outsideRgb) {
    const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    const double tx = sx - x0, ty = sy - y0;
    std::uint32_t rgb = 0;
    for (int shift : {0, 8, 16}) {
        const double o = double((outsideRgb >> shift) & 0xFF);
        const double top = Channel(image, x0, y0, shift, o) * (1 - tx) +
                           Channel(image, x0 + 1, y0, shift, o) * tx;
        const double bottom = Channel(image, x0, y0 + 1, shift, o) * (1 - tx) +
                              Channel(image, x0 + 1, y0 + 1, shift, o) * tx;
        rgb |= std::uint32_t(std::lround(top * (1 - ty) + bottom * ty)) << shift;
    }
    return rgb;
}
// The largest of the three per-channel absolute differences, ignoring the top byte.
int MaxChannelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

TEST(Rotate, FreeAngleSamplesEveryPixelBilinearly) {
    ImagePtr photo = MakePhoto(37, 23, 3);
    for (double degrees : {7.0, 33.0, -12.5, 135.0}) {
        ImagePtr turned(DuplicateImage(photo.get()));
        ASSERT_TRUE(RotateImage(turned, degrees, 0x00FFE6FF));
        const int w = GetImageWidth(turned.get()), h = GetImageHeight(turned.get());
        // Brought into 0 to 360 first, so -12.5 becomes 347.5 degrees.
        double rad = std::fmod(degrees, 360.0);
        rad = (rad < 0 ? rad + 360 : rad) * M_PI / 180;
        const double c = std::cos(rad), s = std::sin(rad);
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Counter-clockwise about the centres of both canvases.
                const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
                // Inverse mapping: each canvas pixel centre, taken relative to the canvas centre,
                // is turned back into the 37 x 23 source, whose centre pixel sits at 18, 11.
                const double sx = dx * c - dy * s + 37 / 2.0 - 0.5;
                const double sy = dx * s + dy * c + 23 / 2.0 - 0.5;
                // More than one pixel outside on any side the result is pure fill. Within that
                // margin SampleAt blends the edge pixels with the fill.
                const std::uint32_t want =
                    sx < -1 || sy < -1 || sx >= 37 || sy >= 23
                        ? 0xFFE6FFu
                        : SampleAt(photo.get(), sx, sy, 0xFFE6FF);
                worst = std::max(worst, MaxChannelDifference(PixelAt(turned.get(), x, y), want));
            }
        // Weights in 256ths and a rounding after each of the two blends: at most 2 levels.
        EXPECT_LE(worst, 2) << degrees;
    }
}

// Each result pixel maps back to the source by its centre, (x + 0.5) x 29 / w - 0.5, clamped to
// the first and last column.
TEST(Scale, EnlargingSamplesEveryPixelBilinearly) {
    ImagePtr photo = MakePhoto(29, 17, 4);
    for (int percent : {101, 150, 137, 200, 333}) {
        ImagePtr grown(DuplicateImage(photo.get()));
        ASSERT_TRUE(ScaleImage(grown, percent));
        const int w = GetImageWidth(grown.get()), h = GetImageHeight(grown.get());
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixel centres map onto pixel centres; the edges hold their colours.
                const double sx = std::clamp((x + 0.5) * 29 / w - 0.5, 0.0, 28.0);
                const double sy = std::clamp((y + 0.5) * 17 / h - 0.5, 0.0, 16.0);
                worst = std::max(worst, MaxChannelDifference(PixelAt(grown.get(), x, y),
                                                             SampleAt(photo.get(), sx, sy, 0)));
            }
        // One level is allowed for rounding in the integer arithmetic.
        EXPECT_LE(worst, 1) << percent;
    }
}

TEST(Copies, EqualTheChangesInPlaceAndLeaveTheSourceAlone) {
    ImagePtr photo = MakePhoto(61, 43, 5);
    ImagePtr untouched(DuplicateImage(photo.get()));
    // 400 degrees is a 40 degree turn. 7 and 400 are free angles; the rest are quarter turns.
    for (double degrees : {0.0, 90.0, 180.0, 270.0, -90.0, 7.0, 400.0}) {
        ImagePtr inPlace(DuplicateImage(photo.get()));
        ASSERT_TRUE(RotateImage(inPlace, degrees, 0x00FFE6FF));
        // Each copy function must produce exactly what the in-place version produces from the same
        // photo.
        ImagePtr copy(pixwerk::RotatedCopy(photo.get(), degrees, 0x00FFE6FF));
        ASSERT_TRUE(copy) << degrees;
        EXPECT_TRUE(Compare(inPlace.get(), copy.get()).sameSize) << degrees;
        EXPECT_EQ(Compare(inPlace.get(), copy.get()).maxAbs, 0) << degrees;
    }
    for (int percent : {50, 100, 150, 200}) {
        ImagePtr inPlace(DuplicateImage(photo.get()));
        ASSERT_TRUE(ScaleImage(inPlace, percent));
        ImagePtr copy(pixwerk::ScaledCopy(photo.get(), percent));
        ASSERT_TRUE(copy) << percent;
        EXPECT_TRUE(Compare(inPlace.get(), copy.get()).sameSize) << percent;
        EXPECT_EQ(Compare(inPlace.get(), copy.get()).maxAbs, 0) << percent;
    }
    for (int amount : {-100, -30, 0, 40, 100}) {
        ImagePtr brighter(DuplicateImage(photo.get())), stronger(DuplicateImage(photo.get()));
        ASSERT_TRUE(AdjustImageBrightness(brighter, amount));
        ASSERT_TRUE(AdjustImageContrast(stronger, amount));
        ImagePtr brighterCopy(pixwerk::BrightenedCopy(photo.get(), amount));
        ImagePtr strongerCopy(pixwerk::ContrastedCopy(photo.get(), amount));
        EXPECT_EQ(Compare(brighter.get(), brighterCopy.get()).maxAbs, 0) << amount;
        EXPECT_TRUE(Compare(brighter.get(), brighterCopy.get()).sameSize) << amount;
        EXPECT_EQ(Compare(stronger.get(), strongerCopy.get()).maxAbs, 0) << amount;
    }
    // The copies above only read photo, so it must still equal the duplicate made before them.
    EXPECT_EQ(Compare(photo.get(), untouched.get()).maxAbs, 0);
    // A null source and a 0 percent scale both give null copies.
    EXPECT_FALSE(ImagePtr(pixwerk::RotatedCopy(nullptr, 7, 0)));
    EXPECT_FALSE(ImagePtr(pixwerk::ScaledCopy(photo.get(), 0)));
}

TEST(Flip, DirectionsAndTwiceRestores) {
    ImagePtr image = MakeFromRows(3, 2, kSmall);
    // Direction 1 reverses the order of the rows and direction 2 reverses each row; 0 and 3 are
    // refused.
    ASSERT_TRUE(FlipImage(image, 1)); // top to bottom
    EXPECT_EQ(Pixels(image.get()), (std::vector<std::uint32_t>{kD, kE, kF, kA, kB, kC}));
    ASSERT_TRUE(FlipImage(image, 1));
    ASSERT_TRUE(FlipImage(image, 2)); // left to right
    EXPECT_EQ(Pixels(image.get()), (std::vector<std::uint32_t>{kC, kB, kA, kF, kE, kD}));
    ASSERT_TRUE(FlipImage(image, 2));
    EXPECT_EQ(Pixels(image.get()), (std::vector<std::uint32_t>{kA, kB, kC, kD, kE, kF}));
    EXPECT_FALSE(FlipImage(image, 0));
    EXPECT_FALSE(FlipImage(image, 3));
    ImagePtr photo = MakePhoto(77, 45);
    ImagePtr copy(DuplicateImage(photo.get()));
    // Applying each flip twice must restore the photo.
    for (int d : {1, 1, 2, 2})
        ASSERT_TRUE(FlipImage(copy, d));
    EXPECT_EQ(Compare(photo.get(), copy.get()).maxAbs, 0);
}

TEST(Tones, NegativeGreyBrightnessAndContrast) {
    ImagePtr image = MakeFromRows(3, 2, kSmall);
    ASSERT_TRUE(InvertImage(image.get()));
    // Inverting takes each channel from 0xFF. No channel borrows from another, so 0xFFFFFF - kA is
    // the expected value.
    EXPECT_EQ(PixelAt(image.get(), 0, 0), 0xFFFFFFu - kA);
    ASSERT_TRUE(InvertImage(image.get()));
    // Inverting twice must restore every pixel.
    EXPECT_EQ(Pixels(image.get()),
              std::vector<std::uint32_t>(std::begin(kSmall), std::end(kSmall)));

    ASSERT_TRUE(GrayImage(image.get()));
    for (std::uint32_t v : Pixels(image.get()))
        EXPECT_TRUE((v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == (v >> 16)) << std::hex << v;
    // Luma weights: pure green is far lighter than pure blue.
    const std::uint32_t rgb[] = {0x00FF00, 0x0000FF};
    ImagePtr pair = MakeFromRows(2, 1, rgb);
    GrayImage(pair.get());
    // Green alone greys to about 150 and blue alone to about 29, over five times as light.
    EXPECT_NEAR(int(PixelAt(pair.get(), 0, 0) & 0xFF), 150, 2);
    EXPECT_NEAR(int(PixelAt(pair.get(), 1, 0) & 0xFF), 29, 2);
}

TEST(Tones, BrightnessSteps) {
    const std::uint32_t levels[] = {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF};
    struct Case {
        int amount;
        std::uint32_t expected[5];
    };
    // The table fits moving each level amount percent of the way towards white, or towards black
    // when the amount is negative. For example, 64 + (255 - 64) x 0.10 = 83.1 gives 0x53, and 192
    // x 0.90 = 172.8 gives 0xAD.
    const Case cases[] = {
        {0, {0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF}},
        {10, {0x1A1A1A, 0x535353, 0x8D8D8D, 0xC6C6C6, 0xFFFFFF}}, // a menu step up
        {-10, {0x000000, 0x3A3A3A, 0x737373, 0xADADAD, 0xE6E6E6}},
        {100, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}},
        {-100, {0x000000, 0x000000, 0x000000, 0x000000, 0x000000}},
        {250, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}}, // clamped to 100
    };
    for (const Case& c : cases) {
        ImagePtr image = MakeFromRows(5, 1, levels);
        ASSERT_TRUE(AdjustImageBrightness(image, c.amount));
        EXPECT_EQ(Pixels(image.get()), std::vector<std::uint32_t>(c.expected, c.expected + 5))
            << c.amount;
    }
    // Applied from the same base, the same amount gives the same picture.
    ImagePtr base = MakePhoto(40, 30);
    // Two copies of one base brightened by the same amount must match.
    ImagePtr once(DuplicateImage(base.get())), again(DuplicateImage(base.get()));
    AdjustImageBrightness(once, 35);
    AdjustImageBrightness(again, 35);
    EXPECT_EQ(Compare(once.get(), again.get()).maxAbs, 0);
}

TEST(Tones, ContrastStretchesAboutMiddleGrey) {
    const std::uint32_t levels[] = {0x202020, 0x707070, 0x909090, 0xE0E0E0};
    ImagePtr up = MakeFromRows(4, 1, levels);
    // At +50, levels below 0x80 fall and those above rise.
    ASSERT_TRUE(AdjustImageContrast(up, 50));
    const auto u = Pixels(up.get());
    EXPECT_LT(u[0] & 0xFF, 0x20u);
    EXPECT_LT(u[1] & 0xFF, 0x70u);
    EXPECT_GT(u[2] & 0xFF, 0x90u);
    EXPECT_GT(u[3] & 0xFF, 0xE0u);
    ImagePtr flat = MakeFromRows(4, 1, levels);
    // At -100 every level collapses to 128, within one.
    ASSERT_TRUE(AdjustImageContrast(flat, -100));
    for (std::uint32_t v : Pixels(flat.get()))
        EXPECT_NEAR(int(v & 0xFF), 128, 1);
    ImagePtr same = MakeFromRows(4, 1, levels);
    // At 0 every pixel is left as it was.
    ASSERT_TRUE(AdjustImageContrast(same, 0));
    EXPECT_EQ(Pixels(same.get()), std::vector<std::uint32_t>(levels, levels + 4));
}

TEST(Scale, HalvingAveragesAndDoublingInterpolates) {
    // 4 x 2 into 2 x 1: each output pixel is the mean of a 2 x 2 block.
    const std::uint32_t rgb[] = {0x000000, 0x080808, 0xFF0000, 0xFF0000,
                                 0x101010, 0x181818, 0x0000FF, 0x0000FF};
    ImagePtr image = MakeFromRows(4, 2, rgb);
    ASSERT_TRUE(ScaleImage(image, 50));
    ASSERT_EQ(GetImageWidth(image.get()), 2);
    ASSERT_EQ(GetImageHeight(image.get()), 1);
    // The left block's mean is (0 + 8 + 16 + 24) / 4 = 12 = 0x0C. The right block gives 255 / 2 =
    // 127.5 in two channels, rounded up to 0x80.
    EXPECT_EQ(PixelAt(image.get(), 0, 0), 0x0C0C0Cu);
    EXPECT_EQ(PixelAt(image.get(), 1, 0), 0x800080u);

    const std::uint32_t two[] = {0x000000, 0xC8C8C8};
    ImagePtr grown = MakeFromRows(2, 1, two);
    ASSERT_TRUE(ScaleImage(grown, 200));
    ASSERT_EQ(GetImageWidth(grown.get()), 4);
    // Ends keep their colours, the middle ones lie between.
    EXPECT_EQ(PixelAt(grown.get(), 0, 0), 0x000000u);
    EXPECT_EQ(PixelAt(grown.get(), 3, 0), 0xC8C8C8u);
    // The pixel centres of the 4-wide result map to source positions -0.25, 0.25, 0.75 and 1.25.
    // The clamped ends keep 0 and 200, and the middle pixels get 0.25 x 200 = 50 = 0x32 and 0.75 x
    // 200 = 150 = 0x96.
    EXPECT_EQ(PixelAt(grown.get(), 1, 0), 0x323232u);
    EXPECT_EQ(PixelAt(grown.get(), 2, 0), 0x969696u);

    const struct {
        int percent, width, height;
    } sizes[] = {{50, 50, 31}, {75, 75, 47}, {150, 150, 93}, {200, 200, 124}, {100, 100, 62}};
    // Heights round to nearest: 62 x 0.75 = 46.5 becomes 47.
    for (auto s : sizes) {
        ImagePtr photo(CreateImage(100, 62, 0x336699));
        ASSERT_TRUE(ScaleImage(photo, s.percent));
        EXPECT_EQ(GetImageWidth(photo.get()), s.width) << s.percent;
        EXPECT_EQ(GetImageHeight(photo.get()), s.height) << s.percent;
        // A flat picture stays flat at any size.
        EXPECT_EQ(PixelAt(photo.get(), s.width - 1, s.height - 1), 0x336699u);
    }
    // A percent of 0 is refused.
    EXPECT_FALSE(ScaleImage(image, 0));
}

TEST(Regions, CopyClipsAndPasteBlends) {
    ImagePtr photo = MakePhoto(40, 30);
    // Copies the 10 x 8 block starting at (5, 6), so its last pixel matches the photo's (14, 13).
    ImagePtr part(CopyImageRegion(photo.get(), 5, 6, 10, 8));
    ASSERT_TRUE(part);
    EXPECT_EQ(GetImageWidth(part.get()), 10);
    EXPECT_EQ(GetImageHeight(part.get()), 8);
    EXPECT_EQ(PixelAt(part.get(), 0, 0), PixelAt(photo.get(), 5, 6));
    EXPECT_EQ(PixelAt(part.get(), 9, 7), PixelAt(photo.get(), 14, 13));
    // A region running past the 40 x 30 edges is cut to what remains, here 5 x 5. A region
    // starting outside or with zero width gives null.
    ImagePtr edge(CopyImageRegion(photo.get(), 35, 25, 10, 10));
    ASSERT_TRUE(edge);
    EXPECT_EQ(GetImageWidth(edge.get()), 5);
    EXPECT_EQ(GetImageHeight(edge.get()), 5);
    EXPECT_FALSE(ImagePtr(CopyImageRegion(photo.get(), 40, 0, 5, 5)));
    EXPECT_FALSE(ImagePtr(CopyImageRegion(photo.get(), 0, 0, 0, 5)));

    ImagePtr red(CreateImage(4, 4, 0xFF0000));
    const struct {
        int opacity;
        std::uint32_t inside;
    } blends[] = {{100, 0xFF0000}, {50, 0x800080}, {0, 0x0000FF}, {30, 0x4D00B3}};
    for (auto b : blends) {
        ImagePtr blue(CreateImage(10, 10, 0x0000FF));
        // Pasted at (2, 3) with size 4 x 4, covering x 2 to 5 and y 3 to 6. (5, 6) is the last
        // pixel inside; (6, 6) and (1, 3) lie just outside.
        ASSERT_TRUE(PasteImageRegion(blue, 2, 3, red.get(), 4, 4, b.opacity));
        EXPECT_EQ(PixelAt(blue.get(), 2, 3), b.inside) << b.opacity;
        EXPECT_EQ(PixelAt(blue.get(), 5, 6), b.inside) << b.opacity;
        EXPECT_EQ(PixelAt(blue.get(), 6, 6), 0x0000FFu) << b.opacity;
        EXPECT_EQ(PixelAt(blue.get(), 1, 3), 0x0000FFu) << b.opacity;
    }
    // Drawn scaled into the rectangle, and clipped at the edges.
    ImagePtr blue(CreateImage(10, 10, 0x0000FF));
    // An 8 x 5 rectangle at (7, -2) covers x 7 to 14 and y -2 to 2. Clipped to the 10 x 10 picture
    // it leaves x 7 to 9 and y 0 to 2, hence red at (9, 2) and blue at (9, 3) and (6, 0).
    ASSERT_TRUE(PasteImageRegion(blue, 7, -2, red.get(), 8, 5, 100));
    EXPECT_EQ(PixelAt(blue.get(), 9, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(blue.get(), 9, 2), 0xFF0000u);
    EXPECT_EQ(PixelAt(blue.get(), 9, 3), 0x0000FFu);
    EXPECT_EQ(PixelAt(blue.get(), 6, 0), 0x0000FFu);
}

TEST(Blocks, HeaderLayoutWrapAndDraw) {
    ImagePtr photo = MakePhoto(30, 20);
    const BitmapInfoHeader* h = photo.get();
    EXPECT_EQ(h->size, 40u);
    EXPECT_EQ(h->width, 30);
    // A negative height means the rows are stored top down, right after the 40-byte header, as the
    // pixel address check below shows.
    EXPECT_EQ(h->height, -20);
    EXPECT_EQ(h->bitCount, 32);
    EXPECT_EQ(h->sizeImage, 30u * 20 * 4);
    EXPECT_EQ(ImagePixels(photo.get()), reinterpret_cast<std::uint8_t*>(photo.get()) + 40);

    const QImage wrapped = WrapImage(photo.get());
    // The QImage points at the picture's own pixels, so it is usable only while the picture lives.
    EXPECT_EQ(wrapped.constBits(), ImagePixels(photo.get())); // no copy
    EXPECT_EQ(wrapped.format(), QImage::Format_RGB32);
    EXPECT_EQ(wrapped.pixel(3, 4) & 0xFFFFFF, PixelAt(photo.get(), 3, 4));

    QImage canvas(50, 50, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        // Draws the 8 x 6 block at source (5, 7) to canvas (10, 12). Canvas (17, 17) is its last
        // pixel, source (12, 12); (18, 12) and (9, 12) lie just outside and stay black.
        EXPECT_TRUE(DrawImageToDC(p, 10, 12, 8, 6, photo.get(), 5, 7, 8, 6));
    }
    EXPECT_EQ(canvas.pixel(10, 12) & 0xFFFFFF, PixelAt(photo.get(), 5, 7));
    EXPECT_EQ(canvas.pixel(17, 17) & 0xFFFFFF, PixelAt(photo.get(), 12, 12));
    EXPECT_EQ(canvas.pixel(18, 12) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.pixel(9, 12) & 0xFFFFFF, 0u);

    // Round trip: a 5 x 5 QImage copy taken from (2, 2) and converted back must start with the
    // photo's pixel (2, 2).
    ImagePtr fromQt(ImageFromQImage(wrapped.copy(2, 2, 5, 5)));
    ASSERT_TRUE(fromQt);
    EXPECT_EQ(PixelAt(fromQt.get(), 0, 0), PixelAt(photo.get(), 2, 2));
    ImagePtr dup(DuplicateImage(photo.get()));
    EXPECT_NE(dup.get(), photo.get());
    EXPECT_EQ(Compare(dup.get(), photo.get()).maxAbs, 0);
    // Null and impossible inputs: the width of null is 0, and 100000 x 100000 x 4 bytes, about 40
    // GB, is refused.
    EXPECT_EQ(GetImageWidth(nullptr), 0);
    EXPECT_FALSE(DuplicateImage(nullptr));
    EXPECT_FALSE(ImagePtr(CreateImage(0, 5)));
    EXPECT_FALSE(ImagePtr(CreateImage(100000, 100000)));
}

TEST(Threads, EveryOperationGivesTheSameResultOnOneThreadAsOnMany) {
    // Large enough to be split over threads.
    ImagePtr photo = MakePhoto(900, 700);
    using Op = std::function<bool(ImagePtr&)>;
    // Each operation runs on two copies, one with a single thread and one with eight, and the
    // results must match exactly.
    const std::pair<const char*, Op> ops[] = {
        {"rotate 7", [](ImagePtr& i) { return RotateImage(i, 7, 0x00FFE6FF); }},
        {"rotate 90", [](ImagePtr& i) { return RotateImage(i, 90, 0); }},
        {"scale 150", [](ImagePtr& i) { return ScaleImage(i, 150); }},
        {"scale 50", [](ImagePtr& i) { return ScaleImage(i, 50); }},
        {"brightness", [](ImagePtr& i) { return AdjustImageBrightness(i, 40); }},
        {"contrast", [](ImagePtr& i) { return AdjustImageContrast(i, -30); }},
        {"grey", [](ImagePtr& i) { return GrayImage(i.get()); }},
        {"flip", [](ImagePtr& i) { return FlipImage(i, 1); }},
        {"paste",
         [](ImagePtr& i) {
             ImagePtr part(CopyImageRegion(i.get(), 0, 0, 300, 300));
             // Takes a 300 x 300 part and pastes it back scaled to 700 x 600 at 60% opacity.
             return PasteImageRegion(i, 100, 50, part.get(), 700, 600, 60);
         }},
    };
    for (const auto& [name, op] : ops) {
        ImagePtr single(DuplicateImage(photo.get())), many(DuplicateImage(photo.get()));
        SetImageThreadCount(1);
        ASSERT_TRUE(op(single)) << name;
        SetImageThreadCount(8);
        ASSERT_TRUE(op(many)) << name;
        SetImageThreadCount(0);
        const Difference d = Compare(single.get(), many.get());
        EXPECT_TRUE(d.sameSize) << name;
        EXPECT_EQ(d.maxAbs, 0) << name;
    }
}

} // namespace
