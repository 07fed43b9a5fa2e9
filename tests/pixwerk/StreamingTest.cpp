// Files written and read a strip or a buffer at a time, cache saves and the worker threads.
#include "outside/pixwerk/Parallel.h"
#include "tests/pixwerk/Fixtures.h"
#include "tests/pixwerk/VariantFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace pixtest;

namespace {

// Reads the top byte of each 32-bit pixel. It assumes width x height pixels stored without row
// padding, as the header test's sizeImage = width x height x 4 confirms.
bool AllOpaque(ImageHandle image) {
    const auto* px = reinterpret_cast<const std::uint32_t*>(ImagePixels(image));
    const std::size_t n = std::size_t(GetImageWidth(image)) * GetImageHeight(image);
    for (std::size_t i = 0; i < n; ++i)
        if (px[i] >> 24 != 0xFF)
            return false;
    return true;
}

TEST(Strips, EveryRowSurvivesPicturesSpanningSeveralStrips) {
    QTemporaryDir dir;
    // A wide odd row (a few rows per strip, the last strip short) and a narrow tall picture.
    const QSize sizes[] = {{6001, 47}, {2, 513}};
    // Lossless types must reproduce the photo exactly; JPEG is compared to its own decode from
    // memory.
    for (const char* ext : {"bmp", "tga", "pcx", "png", "jpg"}) {
        for (QSize size : sizes) {
            SCOPED_TRACE(QString("%1 %2x%3").arg(ext).arg(size.width()).arg(size.height())
                             .toStdString());
            ImagePtr photo = MakePhoto(size.width(), size.height(), 5);
            const QString file = dir.filePath(QString("strips.%1").arg(ext));
            // Each pair reuses the same file name, so every save replaces the previous file.
            ASSERT_TRUE(SaveImageFile(photo.get(), file));
            ImagePtr back(LoadImageFile(file));
            ASSERT_TRUE(back);
            // The lossy type must read back as it does from memory.
            const QByteArray bytes = ReadFile(file);
            // For JPEG the reference is the same bytes decoded from memory, so strip reading is
            // tested and not the lossy coding. The other types must equal a copy of the photo.
            ImagePtr expected(QByteArray(ext) == "jpg"
                                  ? LoadImageMemory(bytes.constData(), std::size_t(bytes.size()))
                                  : DuplicateImage(photo.get()));
            const Difference d = Compare(expected.get(), back.get());
            ASSERT_TRUE(d.sameSize);
            EXPECT_EQ(d.maxAbs, 0);
            // Every decoded pixel must have 0xFF in its top byte.
            EXPECT_TRUE(AllOpaque(back.get()));
        }
    }
}

TEST(Strips, JpegReadInBuffersMatchesJpegFromMemory) {
    QTemporaryDir dir;
    const QString file = dir.filePath("large.jpg");
    ImagePtr photo = MakePhoto(1201, 803, 9);
    ASSERT_TRUE(SaveImageFile(photo.get(), file));
    const QByteArray bytes = ReadFile(file);
    // More than two 64 KB buffers' worth of data, so reading from the file crosses buffer
    // boundaries.
    ASSERT_GT(bytes.size(), 2 * 64 * 1024) << "should need several buffers";
    ImagePtr fromFile(LoadImageFile(file));
    ImagePtr fromMemory(LoadImageMemory(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_TRUE(fromFile && fromMemory);
    // The file and memory decodes must agree exactly.
    EXPECT_EQ(Compare(fromFile.get(), fromMemory.get()).maxAbs, 0);
    EXPECT_TRUE(AllOpaque(fromFile.get()));
    ImagePtr fitted(LoadImageFileFitted(file, QSize(150, 150)));
    ASSERT_TRUE(fitted);
    // 1201 x 803 into 150 x 150: 1201/150 = 8.0 beats 803/150 = 5.35. The result is 150 wide and
    // 803 x 150 / 1201 = 100.3, rounded to 100, high.
    EXPECT_EQ(QSize(GetImageWidth(fitted.get()), GetImageHeight(fitted.get())), QSize(150, 100));
    EXPECT_TRUE(AllOpaque(fitted.get()));
}

TEST(Strips, EveryLayoutReadsFromAFileAsFromMemory) {
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(45, 27, 5);
    ImagePtr few = MakeFewColours(45, 27);
    // Every variant the helper builds from a photo and a few-colour picture.
    for (const VariantFile& v : MakeVariantFiles(photo.get(), few.get())) {
        SCOPED_TRACE(v.name.toStdString());
        const QString file = dir.filePath(v.name + "." + v.extension);
        ASSERT_TRUE(WriteFile(file, v.bytes));
        ImagePtr fromFile(LoadImageFile(file));
        // The file path goes in as the name hint, so both loads treat the bytes as the same type.
        ImagePtr fromMemory(LoadImageMemory(v.bytes.constData(), std::size_t(v.bytes.size()),
                                            file));
        ASSERT_TRUE(fromFile && fromMemory);
        const Difference d = Compare(fromFile.get(), fromMemory.get());
        EXPECT_TRUE(d.sameSize);
        EXPECT_EQ(d.maxAbs, 0);
    }
}

TEST(Strips, TruncatedFilesOnDiskGiveNull) {
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(1201, 803, 3);
    for (const char* ext : {"jpg", "bmp"}) {
        const QString whole = dir.filePath(QString("whole.%1").arg(ext));
        const QString cut = dir.filePath(QString("cut.%1").arg(ext));
        ASSERT_TRUE(SaveImageFile(photo.get(), whole));
        const QByteArray bytes = ReadFile(whole);
        // In the header, at a buffer's end, in the middle and just before the end.
        for (qsizetype keep : {qsizetype(40), qsizetype(64 * 1024), bytes.size() / 2,
                               bytes.size() - 10}) {
            ASSERT_TRUE(WriteFile(cut, bytes.left(keep)));
            EXPECT_FALSE(ImagePtr(LoadImageFile(cut))) << ext << " cut to " << keep;
            // Both the whole load and the fitted load must refuse each cut.
            EXPECT_FALSE(ImagePtr(LoadImageFileFitted(cut, QSize(100, 100))))
                << ext << " cut to " << keep;
        }
    }
}

TEST(CacheSaves, ReplaceWholeFilesAndLeaveNothingElse) {
    QTemporaryDir dir;
    const QString file = dir.filePath("copy.bmp");
    // The two pictures differ in size, so a second save that replaced only part of the file would
    // not read back as the second picture.
    ImagePtr first = MakePhoto(31, 17, 1), second = MakePhoto(19, 23, 2);
    ASSERT_TRUE(SaveImageFile(first.get(), file, ImageSaveMode::Cache));
    ASSERT_TRUE(SaveImageFile(second.get(), file, ImageSaveMode::Cache));
    ImagePtr back(LoadImageFile(file));
    ASSERT_TRUE(back);
    EXPECT_EQ(Compare(second.get(), back.get()).maxAbs, 0);
    // Hidden files are listed too, so any temporary file left by either save would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("copy.bmp")});

    const QString missing = dir.filePath("no such folder/copy.bmp");
    // A save into a missing folder and one with an unknown extension both fail; the listing below
    // shows they left nothing behind.
    EXPECT_FALSE(SaveImageFile(first.get(), missing, ImageSaveMode::Cache));
    EXPECT_FALSE(SaveImageFile(first.get(), dir.filePath("copy.xyz"), ImageSaveMode::Cache));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("copy.bmp")});
}

TEST(Threads, EveryItemRunsOnceWithCallsFromManyThreadsAndWithin) {
    // Six workers for this test; 997 items do not split evenly over them.
    SetImageThreadCount(6);
    constexpr int kCount = 997, kCalls = 40;
    std::atomic<bool> wrong{false};
    auto oneCall = [&] {
        // One counter per item, starting at zero. Each must end at exactly 1, so no item was run
        // twice or skipped.
        std::vector<std::atomic<int>> hits(kCount);
        pixwerk::ParallelFor(kCount, 1 << 20, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                ++hits[std::size_t(i)];
            // A call from inside a worker finishes too.
            std::atomic<int> inner{0};
            // A nested call from inside a worker. It must cover all 64 items and return while the
            // workers are busy with the outer call.
            pixwerk::ParallelFor(64, 1 << 20, [&](int b, int e) { inner += e - b; });
            if (inner != 64)
                wrong = true;
        });
        for (const auto& h : hits)
            if (h != 1)
                wrong = true;
    };
    std::vector<std::thread> callers;
    // Four threads make forty calls each, all using the workers at the same time.
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int c = 0; c < kCalls; ++c)
                oneCall();
        });
    for (auto& t : callers)
        t.join();
    // Restored before the check, so a failed expectation does not leave later tests on six
    // threads.
    SetImageThreadCount(0);
    EXPECT_FALSE(wrong);
}

} // namespace
