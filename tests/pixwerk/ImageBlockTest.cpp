// Large freed pixel blocks are kept a moment for the next image: reuse, limits, hand-back.
#include "outside/pixwerk/ImageBlock.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace pixwerk;

namespace {

// 24 MB of pixels: large enough to be kept.
constexpr int kW = 3000, kH = 2000;

// Writes the value into the first and last rows only. That is enough to catch two live images
// sharing one block, because the later mark would overwrite the earlier one, and it avoids
// touching all 24 MB.
void Mark(ImageHandle image, std::uint32_t value) {
    std::fill_n(Row(image, 0), Width(image), value);
    std::fill_n(Row(image, Height(image) - 1), Width(image), value);
}

// True only if every pixel of the first and last rows holds the value. For a one-row image both
// passes read row 0.
bool Marked(ImageHandle image, std::uint32_t value) {
    for (int y : {0, Height(image) - 1})
        for (int x = 0; x < Width(image); ++x)
            if (Row(image, y)[x] != value)
                return false;
    return true;
}

// Trimming before and after each test empties the kept blocks. The counts every test asserts then
// start from zero, and no test's freed blocks serve the next test's images.
class ImageBlocks : public ::testing::Test {
protected:
    void SetUp() override { TrimImageBlocks(); }
    void TearDown() override { TrimImageBlocks(); }
};

TEST_F(ImageBlocks, AFreedLargeBlockServesTheNextImageOfAboutItsSize) {
    ImageHandle first = AllocateImage(kW, kH);
    ASSERT_NE(first, nullptr);
    // Saved before freeing, so the next allocation can be checked for getting this same block
    // back.
    const void* address = first;
    FreeImage(first);
    EXPECT_EQ(KeptImageBlocks(), 1u);
    ImageHandle again = AllocateImage(kW - 100, kH); // a little smaller still fits
    ASSERT_NE(again, nullptr);
    // The same address means the 2900 x 2000 request took the kept 3000 x 2000 block instead of a
    // fresh one, which also empties the kept list.
    EXPECT_EQ(static_cast<const void*>(again), address);
    EXPECT_EQ(KeptImageBlocks(), 0u);
    EXPECT_TRUE(IsValidImage(again));
    EXPECT_EQ(GetImageWidth(again), kW - 100);
    // A much larger image resizes the kept block rather than leaving it unused.
    FreeImage(again);
    // Twice the width needs about 48 MB. The count of zero shows the kept block was taken, and
    // marking both end rows checks that the block now spans the whole larger picture.
    ImageHandle larger = AllocateImage(kW * 2, kH);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(KeptImageBlocks(), 0u);
    Mark(larger, 0xFF123456u);
    EXPECT_TRUE(Marked(larger, 0xFF123456u));
    FreeImage(larger);
}

TEST_F(ImageBlocks, SmallBlocksAreNotKept) {
    // 100 x 100 x 4 = 40,000 bytes, far below the 24 MB picture, so the block is released at once
    // rather than kept.
    FreeImage(AllocateImage(100, 100));
    EXPECT_EQ(KeptImageBlocks(), 0u);
}

TEST_F(ImageBlocks, LiveImagesNeverShareABlock) {
    ImageHandle a = AllocateImage(kW, kH);
    ASSERT_NE(a, nullptr);
    FreeImage(a);
    // Only one kept block exists, so at most one of b and c can receive it; the other must be
    // freshly allocated.
    ImageHandle b = AllocateImage(kW, kH);
    ImageHandle c = AllocateImage(kW, kH);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(b, c);
    Mark(b, 0xFF0000FFu);
    Mark(c, 0xFFFF0000u);
    // Checked after c was marked: had the two shared memory, c's mark would have replaced b's.
    EXPECT_TRUE(Marked(b, 0xFF0000FFu));
    FreeImage(b);
    FreeImage(c);
}

TEST_F(ImageBlocks, AtMostThreeAreKeptAndTheOldestGoFirst) {
    std::vector<ImageHandle> images;
    for (int i = 0; i < 5; ++i)
        images.push_back(AllocateImage(kW + i * 100, kH));
    for (ImageHandle image : images)
        FreeImage(image);
    EXPECT_EQ(KeptImageBlocks(), 3u);
    EXPECT_LE(KeptImageBytes(), std::size_t(512) << 20);
    // Lower bound: three blocks of at least 3000 x 2000 x 4 bytes give 72,000,000 bytes.
    EXPECT_GE(KeptImageBytes(), std::size_t(3) * kW * kH * 4);
    // The newest (widest) are the ones kept: the widest request gets one back unresized.
    const void* newest = images.back();
    // 3400 x 2000 is the last image freed. Getting its address back shows the newest three stayed
    // and the two older ones went.
    ImageHandle again = AllocateImage(kW + 400, kH);
    EXPECT_EQ(static_cast<const void*>(again), newest);
    FreeImage(again);
}

TEST_F(ImageBlocks, KeptBlocksGoBackToTheSystemWhenNothingAsksForThem) {
    FreeImage(AllocateImage(kW, kH));
    ASSERT_EQ(KeptImageBlocks(), 1u);
    // Polls every 50 ms for up to 20 seconds, so the test ends as soon as the kept bytes are
    // released rather than after a fixed wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (KeptImageBytes() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(KeptImageBytes(), 0u);
}

TEST_F(ImageBlocks, ThreadsAllocatingAndFreingAtOnceEachGetTheirOwnBlock) {
    std::vector<std::thread> threads;
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &faults] {
            // A distinct opaque mark per thread: thread 0 writes 0xFF010203 and thread 3 writes
            // 0xFF04080C.
            const std::uint32_t mark = 0xFF000000u | std::uint32_t(t + 1) * 0x010203u;
            for (int round = 0; round < 12; ++round) {
                // Widths cycle through 3000, 3200 and 3400, so blocks freed by one thread can
                // serve requests from another.
                ImageHandle image = AllocateImage(kW + (round % 3) * 200, kH);
                if (!image) {
                    ++faults[std::size_t(t)];
                    continue;
                }
                Mark(image, mark);
                // Yielding while holding the marked image gives other threads time to allocate. A
                // block handed to two threads at once would show up as a changed mark.
                std::this_thread::yield();
                if (!Marked(image, mark))
                    ++faults[std::size_t(t)];
                FreeImage(image);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(4, 0));
    // Frees from four threads at once still leave no more than three blocks kept.
    EXPECT_LE(KeptImageBlocks(), 3u);
}

TEST_F(ImageBlocks, DuplicateCopiesEveryPixelAndTheHeader) {
    ImageHandle source = AllocateImage(kW, kH);
    ASSERT_NE(source, nullptr);
    source->xPelsPerMeter = 3780;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; x += 97)
            Row(source, y)[x] = Pack(x & 255, y & 255, (x + y) & 255);
    Mark(source, 0xFF00FF00u);
    ImageHandle copy = DuplicateImage(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->xPelsPerMeter, 3780);
    // Compares sizeImage bytes of pixels; the header field set above checks that the header is
    // copied as well.
    EXPECT_EQ(std::memcmp(ImagePixels(copy), ImagePixels(source), source->sizeImage), 0);
    FreeImage(source);
    FreeImage(copy);
}

} // namespace
