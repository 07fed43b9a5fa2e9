/*
 * Tests two picture sets that read bitmaps out of zip archives in a program folder: frames, each
 * with an AND overlay, an OR overlay and a thumbnail taken from numbered archives, and six layout
 * pictograms taken from one archive. Each test builds its archives with testzip, loads the set
 * from a temporary program folder and checks the results. Every bitmap carries a colour that names
 * its archive, frame and kind, so a test can tell which file a bitmap was read from. Other checks
 * cover whether extracted files are left on disk and, through the live GDI object count, whether
 * bitmaps are created only when first needed and freed on release or reload.
 */
#include "outside/bundlo/Bundlo.h"
#include "photoedit/sets/FrameSet.h"
#include "photoedit/sets/LayoutPictogramSet.h"
#include "platform/DC.h"
#include "tests/bundlo/ZipFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Encodes a solid picture as BMP bytes in memory, ready to be stored as a zip entry.
QByteArray bmp(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The colour of a picture tells where it came from: red the archive, green the frame number
// within it, blue the kind (1 AND overlay, 2 OR overlay, 3 thumbnail, 4 "no frame").
QRgb tag(int archive, int frame, int kind) {
    return qRgb(archive, frame, kind);
}

QRgb colourOf(const CBitmap* bitmap) {
    if (!bitmap || !bitmap->GetSafeHandle())
        return 0;
    // Forcing the alpha bits makes the result comparable with tag(), whose qRgb value is always
    // opaque; a null or empty bitmap gives 0, which has alpha 0 and so never equals any tag.
    return bitmap->Image().pixel(0, 0) | 0xFF000000u;
}

// A name nested one folder past the depth limit of every archive.
std::string tooDeepName() {
    // With a maxDepth of 3, for example, the loop makes "d/d/d/" and the name is "d/d/d/x.bmp".
    std::string name;
    for (int i = 0; i < ArchiveLimits().maxDepth; ++i)
        name += "d/";
    return name + "x.bmp";
}

// Writes frameN.bmp, framemN.bmp and framesN.bmp for N from 1 to 15, tagged with kinds 1, 2 and 3,
// skipping any name in omitted. An optional 3 x 3 frame.bmp is added, then a text file that is not
// a picture, then the extras, so extras always come after every picture. Returns whether the zip
// was written.
bool writeFrameArchive(const QString& path, int archive, bool withNoFrame,
                       const std::set<std::string>& omitted = {},
                       const std::vector<testzip::Item>& extras = {}) {
    std::vector<testzip::Item> items;
    for (int j = 1; j <= 15; ++j) {
        const std::string n = std::to_string(j);
        for (auto [name, kind] :
             {std::pair{"frame" + n, 1}, std::pair{"framem" + n, 2}, std::pair{"frames" + n, 3}}) {
            if (!omitted.count(name + ".bmp"))
                items.push_back(testzip::File(name + ".bmp", bmp({2, 2}, tag(archive, j, kind))));
        }
    }
    if (withNoFrame)
        items.push_back(testzip::File("frame.bmp", bmp({3, 3}, tag(archive, 0, 4))));
    items.push_back(testzip::File("credits.txt", "artwork"));
    items.insert(items.end(), extras.begin(), extras.end());
    return testzip::WriteZip(path, items);
}

class FrameSetTest : public ::testing::Test {
protected:
    // The program folder needs an empty "frame" subfolder, where archive(n) places
    // frame/frameN.data.
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(QDir(program.path()).mkpath("frame"));
    }
    QString archive(int n) const {
        return program.filePath(QStringLiteral("frame/frame%1.data").arg(n));
    }
    // Collects .bmp files from both the program folder and its frame folder, so a test can check
    // that loading left no extracted picture behind.
    QStringList bitmapsLeft() const {
        QStringList left = QDir(program.path()).entryList({"*.bmp"}, QDir::Files);
        left += QDir(program.filePath("frame")).entryList({"*.bmp"}, QDir::Files);
        return left;
    }

    QTemporaryDir program;
    FrameSet frames;
};

TEST_F(FrameSetTest, ArchivesNumberTheirFramesInTurn) {
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, false));
    ASSERT_TRUE(writeFrameArchive(archive(2), 2, false));
    frames.Load(program.path());

    // Two archives of 15 frames give 30. Index 15 is the first frame of archive 2, so frames are
    // numbered across archives in archive order.
    EXPECT_EQ(frames.GetCount(), 30);
    struct Case {
        int index;
        int archive;
        int frame;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{14, 1, 15}, Case{15, 2, 1}, Case{29, 2, 15}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(colourOf(frames.GetAndOverlay(c.index)), tag(c.archive, c.frame, 1));
        EXPECT_EQ(colourOf(frames.GetOrOverlay(c.index)), tag(c.archive, c.frame, 2));
        EXPECT_EQ(colourOf(frames.GetThumbnail(c.index)), tag(c.archive, c.frame, 3));
    }
    for (int outside : {-1, 30, 1000}) {
        EXPECT_EQ(frames.GetAndOverlay(outside), nullptr);
        EXPECT_EQ(frames.GetOrOverlay(outside), nullptr);
        EXPECT_EQ(frames.GetThumbnail(outside), nullptr);
    }
    // Neither archive has frame.bmp, so the no-frame thumbnail is a non-null bitmap with no
    // handle.
    EXPECT_FALSE(frames.GetNoFrameThumbnail()->GetSafeHandle());
    EXPECT_TRUE(bitmapsLeft().isEmpty());
}

TEST_F(FrameSetTest, AGapEndsTheArchives) {
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, false));
    ASSERT_TRUE(writeFrameArchive(archive(3), 3, true));
    frames.Load(program.path());
    // frame2.data is missing, so archive 3 is never reached and only archive 1's 15 frames count.
    EXPECT_EQ(frames.GetCount(), 15);
    EXPECT_EQ(frames.GetAndOverlay(15), nullptr);
    EXPECT_FALSE(frames.GetNoFrameThumbnail()->GetSafeHandle()); // archive 3 was never opened
    // Loading leaves both archives on disk and extracts nothing into the frame folder.
    EXPECT_EQ(QDir(program.filePath("frame")).entryList(QDir::Files),
              (QStringList{"frame1.data", "frame3.data"}));
}

TEST_F(FrameSetTest, FirstNoFrameThumbnailIsKept) {
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, false));
    ASSERT_TRUE(writeFrameArchive(archive(2), 2, true));
    ASSERT_TRUE(writeFrameArchive(archive(3), 3, true));
    frames.Load(program.path());
    // Archives 2 and 3 both have frame.bmp, and the one from archive 2 is kept.
    EXPECT_EQ(colourOf(frames.GetNoFrameThumbnail()), tag(2, 0, 4));
    EXPECT_TRUE(bitmapsLeft().isEmpty());
}

TEST_F(FrameSetTest, UnreadableArchiveGivesNoFramesAndTheNextMovesUp) {
    struct Case {
        const char* what;
        std::function<bool()> writeFirst;
    };
    const std::vector<Case> cases = {
        {"not an archive",
         [&] {
             QFile broken(archive(1));
             return broken.open(QIODevice::WriteOnly) && broken.write("not an archive") == 14;
         }},
        // Every picture comes first: an archive fails whole, never with some frames.
        {"all frames, then an entry past the depth limit",
         [&] {
             return writeFrameArchive(archive(1), 1, true, {}, {testzip::File(tooDeepName(), "")});
         }},
        {"all frames, then a link",
         [&] {
             return writeFrameArchive(archive(1), 1, true, {}, {testzip::Symlink("l", "/etc")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same FrameSet is reloaded for each case, so archive 1 is rewritten from scratch
        // every time.
        QFile::remove(archive(1));
        ASSERT_TRUE(c.writeFirst());
        ASSERT_TRUE(writeFrameArchive(archive(2), 2, false));
        frames.Load(program.path());
        EXPECT_EQ(frames.GetCount(), 15);
        // Index 0 holds archive 2's first frame, so the unreadable archive adds no frames and does
        // not leave a gap in the numbering.
        EXPECT_EQ(colourOf(frames.GetAndOverlay(0)), tag(2, 1, 1));
        EXPECT_FALSE(frames.GetNoFrameThumbnail()->GetSafeHandle());
        EXPECT_TRUE(bitmapsLeft().isEmpty());
    }
}

TEST_F(FrameSetTest, ArchivesAreReadOnFirstUseOnly) {
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, true));
    // Load alone creates no GDI objects; bitmaps appear only when a frame is first used.
    const int before = CGdiObject::LiveObjectCount();
    frames.Load(program.path());
    EXPECT_EQ(CGdiObject::LiveObjectCount(), before);

    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(4, 4));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&canvas);
    EXPECT_TRUE(frames.DrawFrame(&dc, CRect(0, 0, 4, 4), 3)); // a framed photo drawn
    // One object is the canvas; the other 46 are 15 frames times three pictures plus the no-frame
    // thumbnail, so the first DrawFrame reads the whole archive.
    EXPECT_EQ(CGdiObject::LiveObjectCount(), before + 1 + 46);
    EXPECT_EQ(frames.GetCount(), 15);
}

TEST_F(FrameSetTest, ReadingInTheBackgroundGivesTheSameSet) {
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, false));
    ASSERT_TRUE(writeFrameArchive(archive(2), 2, true));
    frames.Load(program.path());
    frames.LoadInBackground();
    frames.LoadInBackground(); // a second call starts nothing more
    EXPECT_EQ(frames.GetCount(), 30);
    // Index 16 is archive 2's second frame, read here after loading in the background.
    EXPECT_EQ(colourOf(frames.GetOrOverlay(16)), tag(2, 2, 2));
    EXPECT_EQ(colourOf(frames.GetNoFrameThumbnail()), tag(2, 0, 4));

    // Released or destroyed while the worker still reads: it is waited for, nothing leaks.
    const int before = CGdiObject::LiveObjectCount() - 91;
    // 91 is 30 frames times three pictures plus one no-frame thumbnail, so before is the count
    // with no set loaded.
    frames.Load(program.path());
    frames.LoadInBackground();
    frames.Release();
    // Release waits for the background worker, then empties the set.
    EXPECT_EQ(frames.GetCount(), 0);
    EXPECT_EQ(CGdiObject::LiveObjectCount(), before);
    {
        FrameSet other;
        other.Load(program.path());
        // The destructor runs at the closing brace while the worker may still be reading, and the
        // count must still come back to before.
        other.LoadInBackground();
    }
    EXPECT_EQ(CGdiObject::LiveObjectCount(), before);
}

TEST_F(FrameSetTest, MissingPicturesStayEmpty) {
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, false, {"framem3.bmp", "frames15.bmp"}));
    frames.Load(program.path());
    // Index 2 is frame 3, whose framem3.bmp was omitted; index 14 is frame 15, whose thumbnail was
    // omitted.
    ASSERT_EQ(frames.GetCount(), 15);
    ASSERT_NE(frames.GetOrOverlay(2), nullptr);
    // A missing picture is a non-null bitmap with no handle, while the other pictures of the same
    // frame still load.
    EXPECT_FALSE(frames.GetOrOverlay(2)->GetSafeHandle());
    EXPECT_TRUE(frames.GetAndOverlay(2)->GetSafeHandle());
    EXPECT_FALSE(frames.GetThumbnail(14)->GetSafeHandle());
}

TEST_F(FrameSetTest, NoFolderNoFramesAndReloadingKeepsNothingOld) {
    QDir(program.filePath("frame")).removeRecursively();
    frames.Load(program.path());
    EXPECT_EQ(frames.GetCount(), 0);
    // A missing frame folder gives an empty set, and every index gives nullptr.
    EXPECT_EQ(frames.GetAndOverlay(0), nullptr);

    ASSERT_TRUE(QDir(program.path()).mkpath("frame"));
    ASSERT_TRUE(writeFrameArchive(archive(1), 1, true));
    const int before = CGdiObject::LiveObjectCount();
    frames.Load(program.path());
    ASSERT_EQ(frames.GetCount(), 15);
    const int loaded = CGdiObject::LiveObjectCount();
    // 46 is 15 frames times three pictures plus the no-frame thumbnail.
    EXPECT_EQ(loaded, before + 46);
    frames.Load(program.path());
    ASSERT_EQ(frames.GetCount(), 15);
    // A second Load leaves the count unchanged, so the bitmaps from the first load were freed
    // rather than kept beside the new ones.
    EXPECT_EQ(CGdiObject::LiveObjectCount(), loaded);
    frames.Release();
    EXPECT_EQ(CGdiObject::LiveObjectCount(), before);
    EXPECT_EQ(frames.GetCount(), 0);
}

TEST_F(FrameSetTest, FrameShowsThePhotoWhereItsOverlaysSaySo) {
    // 4 x 4 overlays: a one-pixel border of the frame colour around a see-through middle.
    const QRgb frameColour = qRgb(200, 40, 90);
    // The border is frameColour in both overlays. The middle 2 x 2 is black in the OR overlay and
    // white in the AND overlay, which marks where the photo shows through.
    QImage orOverlay(4, 4, QImage::Format_RGB32), andOverlay(4, 4, QImage::Format_RGB32);
    orOverlay.fill(frameColour);
    andOverlay.fill(frameColour);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) {
            orOverlay.setPixel(x, y, qRgb(0, 0, 0));
            andOverlay.setPixel(x, y, qRgb(255, 255, 255));
        }
    auto bytesOf = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    };
    std::vector<testzip::Item> items = {testzip::File("frame1.bmp", bytesOf(andOverlay)),
                                        testzip::File("framem1.bmp", bytesOf(orOverlay))};
    ASSERT_TRUE(testzip::WriteZip(archive(1), items));
    frames.Load(program.path());

    const QRgb photo = qRgb(30, 160, 220);
    CBitmap canvas;
    ASSERT_TRUE(canvas.CreateBitmap(12, 12));
    canvas.Image().fill(photo);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&canvas);
    // DrawFrame stretches the 4 x 4 overlays onto an 8 x 8 rectangle, so each overlay pixel covers
    // 2 x 2 canvas pixels; COLORONCOLOR keeps those pixels whole instead of blending them.
    dc.SetStretchBltMode(COLORONCOLOR);

    EXPECT_FALSE(frames.DrawFrame(&dc, CRect(2, 2, 10, 10), -1));
    // Out-of-range indices return false, and pixel (5, 5) shows that the canvas was left
    // unchanged.
    EXPECT_FALSE(frames.DrawFrame(&dc, CRect(2, 2, 10, 10), 1)); // only frame 0 exists
    EXPECT_EQ(canvas.Image().pixel(5, 5), photo);
    ASSERT_TRUE(frames.DrawFrame(&dc, CRect(2, 2, 10, 10), 0));

    const QImage& out = canvas.Image();
    EXPECT_EQ(out.pixel(0, 0), photo);       // outside the rectangle
    // Overlay column 0 maps to canvas columns 2 and 3, and column 3 maps to 8 and 9. So (3, 6) and
    // (9, 9) lie on the border, and columns 4 to 7 are the middle.
    EXPECT_EQ(out.pixel(2, 2), frameColour); // the border, stretched to two pixels
    EXPECT_EQ(out.pixel(3, 6), frameColour);
    EXPECT_EQ(out.pixel(9, 9), frameColour);
    EXPECT_EQ(out.pixel(4, 4), photo); // the see-through middle
    EXPECT_EQ(out.pixel(7, 7), photo);
    EXPECT_EQ(out.pixel(10, 10), photo); // right and bottom edges excluded
}

class PictogramSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.isValid()); }
    QString show() const { return program.filePath("show.data"); }
    // Writes show1.bmp to show6.bmp, each 8 pixels tall and 10 + i pixels wide, so each pictogram
    // can be identified by its width; numbers in omitted are skipped and extras are appended after
    // the pictures.
    bool writeShow(const std::set<int>& omitted = {}, std::vector<testzip::Item> extras = {}) {
        std::vector<testzip::Item> items;
        for (int i = 1; i <= 6; ++i)
            if (!omitted.count(i))
                items.push_back(testzip::File("show" + std::to_string(i) + ".bmp",
                                              bmp({10 + i, 8}, qRgb(i, 0, 0))));
        items.insert(items.end(), extras.begin(), extras.end());
        return testzip::WriteZip(show(), items);
    }

    QTemporaryDir program;
    LayoutPictogramSet pictograms;
};

TEST_F(PictogramSetTest, SixPicturesInLayoutOrderAndNoFileLeft) {
    ASSERT_TRUE(writeShow());
    pictograms.Load(program.path());
    EXPECT_EQ(pictograms.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pictograms.GetPictogram(i)->GetSafeHandle());
        // Pictogram index i comes from showN.bmp with N = i + 1, which is 11 + i pixels wide.
        EXPECT_EQ(pictograms.GetPictogram(i)->GetSize().cx, 11 + i);
    }
    EXPECT_EQ(pictograms.GetPictogram(-1), nullptr);
    EXPECT_EQ(pictograms.GetPictogram(6), nullptr);
    // After loading, only the archive itself is left in the program folder.
    EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), QStringList{"show.data"});
}

TEST_F(PictogramSetTest, WithoutAReadableArchiveAllSixStayEmpty) {
    struct Case {
        const char* what;
        std::function<bool()> prepare;
    };
    const std::vector<Case> cases = {
        {"no archive", [] { return true; }},
        {"broken archive",
         [&] {
             QFile f(show());
             return f.open(QIODevice::WriteOnly) && f.write("broken") == 6;
         }},
        {"the six pictures, then an entry past the depth limit",
         [&] { return writeShow({}, {testzip::File(tooDeepName(), "x")}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeShow());
        // A good load comes first, so each case also checks that a failed reload clears the old
        // pictograms.
        pictograms.Load(program.path()); // something loaded before
        QFile::remove(show());
        ASSERT_TRUE(c.prepare());
        pictograms.Load(program.path());
        // The count stays 6 even when nothing could be read, and each slot is a non-null bitmap
        // with no handle.
        EXPECT_EQ(pictograms.GetCount(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(pictograms.GetPictogram(i)->GetSafeHandle());
    }
}

TEST_F(PictogramSetTest, MissingPictureStaysEmpty) {
    ASSERT_TRUE(writeShow({4}));
    pictograms.Load(program.path());
    // Index 3 is show4.bmp, which was omitted; index 4 still loads.
    EXPECT_FALSE(pictograms.GetPictogram(3)->GetSafeHandle());
    EXPECT_TRUE(pictograms.GetPictogram(4)->GetSafeHandle());
}

} // namespace
