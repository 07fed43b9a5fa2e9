/*
 * Tests the display copies CVelloraDoc makes: scaled BMP files of library photos, kept in a
 * per-library folder under a chosen parent. It also tests the background worker that makes missing
 * copies, photo import into numbered library files, the rules for library photo paths, saving,
 * undo and lazily read picture sets. Each fixture test has three temporary folders: the library,
 * the parent for display-copy folders, and an outside folder that stands for the user's own files.
 * Tests fill album pages from page 2, then call MakeDisplayCopy directly or start the worker and
 * poll until it ends.
 */
#include "library/DisplayCopy.h"
#include "library/PictureSets.h"
#include "outside/utilo/Utilo.h"
#include "tests/library/LibraryTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {
// The default colour is an opaque ARGB value whose channels the pixel check reads back.
bool MakeImageFile(const QString& path, int width, int height, std::uint32_t rgb = 0xFF336699) {
    ImagePtr image(CreateImage(width, height, rgb));
    return image && SaveImageFile(image.get(), path);
}

// Decodes with the library's own loader, and an empty QSize means the file could not be read.
QSize ImageFileSize(const QString& path) {
    ImagePtr image(LoadImageFile(path));
    return image ? QSize(GetImageWidth(image.get()), GetImageHeight(image.get())) : QSize();
}

// Waits for the worker to finish its walk (generously; the walk itself is short).
bool WaitForWorker(const CVelloraDoc& doc) {
    // Polls every 10 ms until the worker ends or two minutes pass. The result is false only if the
    // worker is still running, so a hung worker fails the test instead of blocking it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (doc.IsDisplayCopyWorkerRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !doc.IsDisplayCopyWorkerRunning();
}

// These metrics give a bound of 408×564, and every copy size below is checked against that bound.
const DisplayMetrics kSmallScreen{1024, 768, 4, 4, 30};

class PhotoStoreTest : public ::testing::Test {
protected:
    // The library file's path fixes the library folder. The copy parent and bound are set before
    // any copy is made.
    void SetUp() override {
        ASSERT_TRUE(m_library.isValid() && m_temp.isValid() && m_outside.isValid());
        folder = m_library.path();
        doc.SetLibraryPath(folder + u8("/Vellora.vl"));
        doc.SetDisplayCopyParent(m_temp.path());
        doc.SetDisplayCopyBound(DisplayCopyBound(kSmallScreen));
    }
    // Stands for a file of the user's, outside the library.
    QString Outside(const QString& name, int width = 40, int height = 30) {
        const QString path = m_outside.path() + u8("/") + name;
        EXPECT_TRUE(MakeImageFile(path, width, height));
        return path;
    }
    QString InLibrary(const QString& name, int width = 40, int height = 30) {
        const QString path = folder + u8("/") + name;
        EXPECT_TRUE(MakeImageFile(path, width, height));
        return path;
    }
    // Makes the new album current, because the imports and page hooks below work on the current
    // album.
    CAlbum& AddAlbum(int layout, int photoPages) {
        doc.AddAlbum(MakeAlbum(u8("album"), layout, photoPages));
        doc.SetCurrentAlbum(doc.GetAlbumCount() - 1);
        return *doc.GetCurrentAlbumPtr();
    }

    QTemporaryDir m_library, m_temp, m_outside;
    QString folder;
    CVelloraDoc doc;
};

TEST(DisplayCopyBound, FollowsTheScreenAndTheStyle) {
    EXPECT_EQ(DisplayCopyBound(kSmallScreen), QSize(408, 564));
    EXPECT_EQ(DisplayCopyBound({1920, 1080, 6, 8, 28}), QSize(854, 876));
    // A screen too small for the style still gives a 1×1 bound rather than an empty size.
    EXPECT_EQ(DisplayCopyBound({100, 100, 0, 0, 0}), QSize(1, 1));
}

TEST_F(PhotoStoreTest, ALargePhotoGetsADisplayCopyWithinTheBound) {
    auto item = Photo(InLibrary(u8("1.jpg"), 4000, 3000));
    ASSERT_TRUE(doc.MakeDisplayCopy(*item));
    const QString copy = item->GetDisplayCopyPath();
    EXPECT_EQ(GetPathFolder(copy), doc.GetDisplayCopyFolder());
    EXPECT_EQ(GetPathExtension(copy), u8("bmp"));
    // A 4000×3000 photo fits the 408 width first: 3000 × 408 / 4000 = 306, within the 564 height.
    EXPECT_EQ(ImageFileSize(copy), QSize(408, 306));
    EXPECT_EQ(QImage(copy).size(), QSize(408, 306)); // a BMP others read too
    const QRgb pixel = QImage(copy).pixel(200, 150); // the photo's colour, within JPEG's loss
    EXPECT_NEAR(qRed(pixel), 0x33, 3);
    EXPECT_NEAR(qGreen(pixel), 0x66, 3);
    EXPECT_NEAR(qBlue(pixel), 0x99, 3);

    // A new copy replaces the old one, which disappears.
    ASSERT_TRUE(doc.MakeDisplayCopy(*item));
    EXPECT_NE(item->GetDisplayCopyPath(), copy);
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(PhotoStoreTest, DisplayCopiesOfSmallOrGivenImagesAndOfVanishedPhotos) {
    auto small = Photo(InLibrary(u8("2.png"), 120, 90));
    ASSERT_TRUE(doc.MakeDisplayCopy(*small));
    // 120×90 already fits, and copies are not enlarged.
    EXPECT_EQ(ImageFileSize(small->GetDisplayCopyPath()), QSize(120, 90));

    // From an image in memory (an edit not yet saved), not from the file.
    ImagePtr edited(CreateImage(1000, 200, 0xFF00FF00));
    ASSERT_TRUE(doc.MakeDisplayCopy(*small, edited.get()));
    // The given 1000×200 image scales to 408 × (200 × 408 / 1000) = 408 × 81.6, which rounds to
    // 82.
    EXPECT_EQ(ImageFileSize(small->GetDisplayCopyPath()), QSize(408, 82));
    EXPECT_EQ(GetImageWidth(edited.get()), 1000); // the given image stays as it was

    auto gone = Photo(folder + u8("/3.png"));
    // A photo whose file is gone makes no copy, and its slot is emptied.
    EXPECT_FALSE(doc.MakeDisplayCopy(*gone));
    EXPECT_FALSE(gone->HasPhoto());

    // The cancel flag is already set, so the item's own MakeDisplayCopy fails, records no copy
    // path and keeps the photo.
    std::atomic<bool> cancel{true};
    auto cancelled = Photo(InLibrary(u8("4.jpg"), 800, 600));
    EXPECT_FALSE(cancelled->MakeDisplayCopy(doc.GetDisplayCopyFolder(), nullptr,
                                            doc.GetDisplayCopyBound(), &cancel));
    EXPECT_EQ(cancelled->GetDisplayCopyPath(), QString());
    EXPECT_TRUE(cancelled->HasPhoto());
}

TEST_F(PhotoStoreTest, TheWorkerMakesMissingCopiesAndEmptiesSlotsOfVanishedPhotos) {
    CAlbum& album = AddAlbum(Layout2x2, 2);
    // Page 2 holds 1.png, a 2.png that was never written, an empty slot and a 900×900 3.jpg. Page
    // 3 slot 0 holds 4.png, which gets its copy before the worker starts.
    FillPhotos(album, {InLibrary(u8("1.png")), folder + u8("/2.png"), QString(),
                       InLibrary(u8("3.jpg"), 900, 900), InLibrary(u8("4.png"))});
    CPhotoItem* withCopy = album.GetPage(3)->GetSlot(0);
    ASSERT_TRUE(doc.MakeDisplayCopy(*withCopy));
    const QString existing = withCopy->GetDisplayCopyPath();

    doc.StartDisplayCopyWorker();
    ASSERT_TRUE(WaitForWorker(doc));
    const CAlbumPage& page = *album.GetPage(2);
    EXPECT_TRUE(QFileInfo(page.GetSlot(0)->GetDisplayCopyPath()).isFile());
    EXPECT_FALSE(page.GetSlot(1)->HasPhoto()); // its file vanished
    // The emptied slot keeps its caption.
    EXPECT_EQ(page.GetSlot(1)->GetCaption(), u8("caption ") + folder + u8("/2.png"));
    EXPECT_EQ(page.GetSlot(2)->GetDisplayCopyPath(), QString());
    // A square 900×900 photo scales to 408×408, limited by the width.
    EXPECT_EQ(ImageFileSize(page.GetSlot(3)->GetDisplayCopyPath()), QSize(408, 408));
    EXPECT_EQ(withCopy->GetDisplayCopyPath(), existing); // already there: left alone

    doc.StopDisplayCopyWorker(); // not running: returns at once
    EXPECT_FALSE(doc.IsDisplayCopyWorkerRunning());
}

TEST_F(PhotoStoreTest, StoppingTheWorkerAtOnceOrMidwayLeavesConsistentSlots) {
    CAlbum& album = AddAlbum(Layout1x1, 4);
    FillPhotos(album, {InLibrary(u8("1.jpg"), 3000, 2000), InLibrary(u8("2.jpg"), 3000, 2000),
                       InLibrary(u8("3.jpg"), 3000, 2000), InLibrary(u8("4.jpg"), 3000, 2000)});
    // Round 0 stops at once, and rounds 1 and 2 stop after 40 and 80 ms. Each slot must then have
    // either no copy or a complete 408×272 one, since 3000×2000 scales by 408/3000.
    for (int round = 0; round < 3; ++round) {
        doc.StartDisplayCopyWorker();
        doc.StartDisplayCopyWorker(); // already running: nothing more
        if (round > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(round * 40));
        doc.StopDisplayCopyWorker(); // also before the worker reached its loop
        EXPECT_FALSE(doc.IsDisplayCopyWorkerRunning());
        // Pages 2 to 5 are the four photo pages.
        for (int p = 2; p < 6; ++p) {
            const QString copy = album.GetPage(p)->GetSlot(0)->GetDisplayCopyPath();
            EXPECT_TRUE(copy.isEmpty() || ImageFileSize(copy) == QSize(408, 272)) << round;
        }
    }
    // A final run without interruption must finish all four copies.
    doc.StartDisplayCopyWorker();
    ASSERT_TRUE(WaitForWorker(doc));
    for (int p = 2; p < 6; ++p)
        EXPECT_EQ(ImageFileSize(album.GetPage(p)->GetSlot(0)->GetDisplayCopyPath()),
                  QSize(408, 272));
}

TEST_F(PhotoStoreTest, ReadingTheLibraryStartsTheWorkerAndTheDocumentCleansUp) {
    QString displayFolder;
    {
        // The writer and reader exist only inside this block. Leaving it destroys the reader,
        // which must take its display-copy folder with it.
        CVelloraDoc writer;
        writer.SetLibraryPath(doc.GetLibraryPath());
        auto album = MakeAlbum(u8("a"), Layout2x1, 2);
        FillPhotos(*album, {InLibrary(u8("1.png")), InLibrary(u8("2.png"))});
        writer.AddAlbum(std::move(album));
        ASSERT_TRUE(writer.WriteLibraryFile());

        CVelloraDoc reader;
        reader.SetDisplayCopyParent(m_temp.path());
        reader.SetDisplayCopyBound(DisplayCopyBound(kSmallScreen));
        // Reading the library starts the worker with no explicit call.
        ASSERT_TRUE(reader.ReadLibraryFile(doc.GetLibraryPath()));
        displayFolder = reader.GetDisplayCopyFolder();
        EXPECT_EQ(GetPathFolder(displayFolder), m_temp.path());
        EXPECT_TRUE(GetPathFileName(displayFolder).startsWith(u8("Vellora-")));
        ASSERT_TRUE(WaitForWorker(reader));
        // Two files, one copy for each photo.
        EXPECT_EQ(QDir(displayFolder).entryList(QDir::Files).size(), 2);
    }
    EXPECT_FALSE(QFileInfo::exists(displayFolder));
    EXPECT_TRUE(QFile::exists(folder + u8("/1.png"))); // photos stay

    // A library that does not exist yet makes no folder until the worker is started.
    CVelloraDoc empty;
    empty.SetDisplayCopyParent(m_temp.path());
    empty.SetDisplayCopyBound(QSize(400, 400));
    // A library file that does not exist still reads as success.
    ASSERT_TRUE(empty.ReadLibraryFile(folder + u8("/none.vl")));
    EXPECT_EQ(empty.GetDisplayCopyFolder(), QString());
    empty.StartDisplayCopyWorker();
    EXPECT_FALSE(empty.GetDisplayCopyFolder().isEmpty());
}

TEST_F(PhotoStoreTest, TheDisplayCopyFolderIsOurOwn) {
    // Someone else's link under our folder's name must not receive our files or lose its own.
    QString name;
    {
        // The probe finds the folder name this library gets, and its destruction removes the
        // folder, leaving the name free for the link.
        CVelloraDoc probe;
        probe.SetLibraryPath(doc.GetLibraryPath());
        probe.SetDisplayCopyParent(m_temp.path());
        ASSERT_TRUE(probe.CreateDisplayCopyFolder());
        name = probe.GetDisplayCopyFolder();
    }
    ASSERT_FALSE(QFileInfo::exists(name));
    QTemporaryDir victim;
    ASSERT_TRUE(WriteFile(victim.path() + u8("/keep.txt"), "mine"));
    // The link at that name points to the victim folder.
    ASSERT_TRUE(QFile::link(victim.path(), name));
    ASSERT_TRUE(doc.CreateDisplayCopyFolder());
    const QString folderUsed = doc.GetDisplayCopyFolder();
    EXPECT_TRUE(GetPathFileName(folderUsed).startsWith(u8("Vellora-")));
    // The folder used is a real directory, not the link. lstat, which does not follow links, shows
    // only owner permissions, 0700.
    EXPECT_TRUE(QFileInfo(folderUsed).isDir() && !QFileInfo(folderUsed).isSymLink());
    struct stat info;
    ASSERT_EQ(lstat(QFile::encodeName(folderUsed).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    auto item = Photo(InLibrary(u8("1.png")));
    ASSERT_TRUE(doc.MakeDisplayCopy(*item));
    item->SetDisplayCopyPath({}); // keep the file for the removal below
    doc.RemoveDisplayCopyFolder();
    EXPECT_FALSE(QFileInfo::exists(folderUsed));
    EXPECT_EQ(doc.GetDisplayCopyFolder(), QString());
    // The file behind the link survives the removal.
    EXPECT_TRUE(QFile::exists(victim.path() + u8("/keep.txt")));
}

TEST_F(PhotoStoreTest, TwoLibrariesNeverTouchEachOthersDisplayCopies) {
    QTemporaryDir otherLibrary;
    CVelloraDoc other;
    other.SetLibraryPath(otherLibrary.path() + u8("/Vellora.vl"));
    other.SetDisplayCopyParent(m_temp.path());
    other.SetDisplayCopyBound(DisplayCopyBound(kSmallScreen));
    auto mine = Photo(InLibrary(u8("1.png")));
    auto theirs = Photo(InLibrary(u8("2.png")));
    ASSERT_TRUE(doc.MakeDisplayCopy(*mine));
    ASSERT_TRUE(other.MakeDisplayCopy(*theirs));
    // Each library path gets its own folder under the shared parent.
    EXPECT_NE(doc.GetDisplayCopyFolder(), other.GetDisplayCopyFolder());
    const QString theirCopy = theirs->GetDisplayCopyPath();
    // Something in our folder that is no display copy of ours (another part's sub-folder).
    const QString ours = doc.GetDisplayCopyFolder();
    // A sub-folder and a file that are not display copies are placed in our folder.
    ASSERT_TRUE(QDir(ours).mkpath(u8("History")));
    ASSERT_TRUE(WriteFile(ours + u8("/notes.txt"), "n"));

    mine->SetDisplayCopyPath({}); // left for the folder's removal
    doc.RemoveDisplayCopyFolder();
    // Removal touches only our own copies, never the other library's copy or foreign files.
    EXPECT_TRUE(QFile::exists(theirCopy));
    EXPECT_TRUE(QFile::exists(ours + u8("/notes.txt")));
    EXPECT_TRUE(QFileInfo(ours + u8("/History")).isDir());
    EXPECT_EQ(QDir(ours).entryList(QDir::Files).size(), 1); // our copy went

    // The same library finds the same folder again in the next run.
    CVelloraDoc again;
    // The folder survived around its foreign contents, and the same library path leads back to the
    // same name.
    again.SetLibraryPath(doc.GetLibraryPath());
    again.SetDisplayCopyParent(m_temp.path());
    ASSERT_TRUE(again.CreateDisplayCopyFolder());
    EXPECT_EQ(again.GetDisplayCopyFolder(), ours);
}

TEST_F(PhotoStoreTest, TheWorkerRemembersAPhotoItCouldNotDecode) {
    const QString good = InLibrary(u8("9.png"), 60, 40);
    const QByteArray picture = ReadFile(good);
    const QString photo = folder + u8("/1.png");
    // A zero-filled file the size of a real PNG cannot be decoded.
    ASSERT_TRUE(WriteFile(photo, QByteArray(picture.size(), '\0'))); // same size, no picture
    // The modification time is kept so the real picture can later be given the same size and time.
    const QDateTime when = QFileInfo(photo).lastModified();
    CAlbum& album = AddAlbum(Layout1x1, 2);
    FillPhotos(album, {photo});
    const CPhotoItem& item = *album.GetPage(2)->GetSlot(0);
    auto runWorker = [&] {
        doc.StartDisplayCopyWorker();
        ASSERT_TRUE(WaitForWorker(doc));
    };
    runWorker();
    EXPECT_EQ(item.GetDisplayCopyPath(), QString());
    EXPECT_TRUE(item.HasPhoto());

    // The same file (same size and time) is not decoded again: even now that it would decode,
    // the next walk passes it by.
    ASSERT_TRUE(WriteFile(photo, picture));
    QFile touched(photo);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite) &&
                touched.setFileTime(when, QFileDevice::FileModificationTime));
    touched.close();
    runWorker();
    EXPECT_EQ(item.GetDisplayCopyPath(), QString());

    // A file that changed is tried again.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite) &&
                touched.setFileTime(when.addSecs(10), QFileDevice::FileModificationTime));
    touched.close();
    runWorker();
    EXPECT_EQ(ImageFileSize(item.GetDisplayCopyPath()), QSize(60, 40));
}

TEST_F(PhotoStoreTest, ViewsReadSlotsWhileTheWorkerFillsThem) {
    CAlbum& album = AddAlbum(Layout2x2, 2);
    FillPhotos(album, {InLibrary(u8("1.jpg"), 1600, 1200), InLibrary(u8("2.png"), 900, 700),
                       folder + u8("/3.png"), InLibrary(u8("4.jpg"), 1600, 1200)});
    doc.StartDisplayCopyWorker();
    int reads = 0;
    do { // as a repaint does, slot by slot
        for (int p = 2; p < 4; ++p) {
            for (int s = 0; s < 4; ++s) {
                const CPhotoItem& item = *album.GetPage(p)->GetSlot(s);
                // Summing the lengths gives each read an effect the test checks.
                reads += int(item.GetImagePath().size() + item.GetDisplayCopyPath().size() +
                             item.GetCaption().size()) > 0;
            }
        }
    } while (doc.IsDisplayCopyWorkerRunning());
    EXPECT_GT(reads, 0);
    // The slot of the 3.png that was never written is emptied, and 4.jpg gets a copy.
    EXPECT_FALSE(album.GetPage(2)->GetSlot(2)->HasPhoto());
    EXPECT_FALSE(album.GetPage(2)->GetSlot(3)->GetDisplayCopyPath().isEmpty());
}

TEST_F(PhotoStoreTest, AChangeOfPagesWhileTheWorkerWalksStopsItFirst) {
    // Eight photo pages plus four cover pages make 12, and one insertion gives 13.
    CAlbum& album = AddAlbum(Layout1x1, 8);
    QStringList photos;
    for (int i = 1; i <= 8; ++i)
        photos << InLibrary(QString::number(i) + u8(".jpg"), 3000, 2000);
    FillPhotos(album, photos);
    auto change = [&] { album.InsertPage(2, CAlbumPage::NewPhotoPage(album.GetLayout())); };
    doc.StartDisplayCopyWorker();
#ifdef QT_NO_DEBUG
    change(); // a release build stops the worker rather than let it read a changing tree
    EXPECT_FALSE(doc.IsDisplayCopyWorkerRunning());
    EXPECT_EQ(album.GetPageCount(), 13);
#else
    // A death test with a worker thread running needs the threadsafe style, which runs the test
    // again in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(change(), "under the worker");
#endif
    // Ends the worker that is still running on the debug path.
    doc.StopDisplayCopyWorker();
}

TEST_F(PhotoStoreTest, ImportSkipsFilesItCannotReadAndNamesThem) {
    CAlbum& album = AddAlbum(Layout2x1, 0);
    const QString good = Outside(u8("good.jpg"));
    const QString empty = m_outside.path() + u8("/empty.jpg");
    const QString text = m_outside.path() + u8("/text.png");
    const QString notes = m_outside.path() + u8("/notes.txt");
    ASSERT_TRUE(WriteFile(empty, QByteArray()) && WriteFile(text, "hello") &&
                WriteFile(notes, "notes"));
    QStringList unreadable;
    // Only good.jpg is read. The other three are named in the order given.
    EXPECT_EQ(doc.ImportPhotos({text, good, empty, notes}, &unreadable), 1);
    EXPECT_EQ(unreadable, (QStringList{text, empty, notes}));
    // The 2×1 album had no photo pages. One photo fills one page, and a second empty page keeps
    // the number of new pages even, between the front and back covers.
    EXPECT_EQ(Layout(album), (QStringList{u8("-"), u8("-"), folder + u8("/1.jpg") + u8(","),
                                          u8(","), u8("-"), u8("-")}));
    // Nothing readable at all: no pages, no copies.
    unreadable.clear();
    EXPECT_EQ(doc.ImportPhotos({empty}, &unreadable), 0);
    EXPECT_EQ(unreadable, QStringList{empty});
    // Still 6 pages, and the library folder holds only the one imported file.
    EXPECT_EQ(album.GetPageCount(), 6);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u8("1.jpg")});
}

TEST_F(PhotoStoreTest, PhotoFileNamesAreTheFirstFreeNumberForTheExtension) {
    // Numbers start at 1 for each extension. With 1, 2 and 4 taken, the first gap is 3, .jpg
    // counts separately, and a name with no extension keeps a trailing dot.
    EXPECT_EQ(doc.MakePhotoFileName(u8("/x/a.png")), folder + u8("/1.png"));
    InLibrary(u8("1.png"));
    InLibrary(u8("2.png"));
    InLibrary(u8("4.png"));
    EXPECT_EQ(doc.MakePhotoFileName(u8("/x/b.png")), folder + u8("/3.png"));
    EXPECT_EQ(doc.MakePhotoFileName(u8("/x/b.jpg")), folder + u8("/1.jpg"));
    EXPECT_EQ(doc.MakePhotoFileName(u8("/x/noext")), folder + u8("/1."));
}

TEST_F(PhotoStoreTest, LibraryPhotoPathsAreNumberedNamesInTheLibraryFolder) {
    const QString photo = InLibrary(u8("3.jpg"));
    QDir(folder).mkpath(u8("sub"));
    QFile::link(photo, m_outside.path() + u8("/link.jpg"));
    const struct {
        // True cases are numbered names directly in the folder, even before the file exists, after
        // . and .. are resolved, or reached through a link. False cases are other names, a
        // sub-folder, the library file, an outside file and an empty path.
        QString path;
        bool library;
    } cases[] = {
        {photo, true},
        {folder + u8("/12.png"), true}, // not there yet: still a name the library takes
        {folder + u8("/1."), true},
        {folder + u8("/./sub/../7.bmp"), true},
        {m_outside.path() + u8("/link.jpg"), true}, // a link that leads to a photo
        {folder + u8("/holiday.jpg"), false},
        {folder + u8("/12a.png"), false},
        {folder + u8("/1.2.png"), false},
        {folder + u8("/Vellora.vl"), false},
        {folder + u8("/sub/5.jpg"), false},
        {m_outside.path() + u8("/5.jpg"), false},
        {QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.IsLibraryPhotoPath(c.path), c.library) << c.path.toStdString();
}

TEST_F(PhotoStoreTest, ImportSortsNumbersAndAddsAnEvenNumberOfPages) {
    CAlbum& album = AddAlbum(Layout1x1, 2);
    album.SetCurrentPage(3);
    const QString b = Outside(u8("b.jpg")), a = Outside(u8("a.png"));
    // notes.txt does not exist and is skipped. a.png goes in before b.jpg despite the order given,
    // and each gets number 1 for its own extension.
    EXPECT_EQ(doc.ImportPhotos({b, a, m_outside.path() + u8("/notes.txt")}), 2);
    // Page 3 is odd: the new leaf goes in at 4; the current page stays.
    EXPECT_EQ(Layout(album), (QStringList{u8("-"), u8("-"), u8(""), u8(""), folder + u8("/1.png"),
                                          folder + u8("/1.jpg"), u8("-"), u8("-")}));
    EXPECT_EQ(album.GetCurrentPage(), 3);
    EXPECT_EQ(ReadFile(folder + u8("/1.jpg")), ReadFile(b));
    EXPECT_TRUE(QFile::exists(b)); // the user's files stay where they were
}

TEST_F(PhotoStoreTest, ImportOnTheFrontCoverTurnsToPageTwoFirst) {
    std::vector<int> turns;
    CAlbum& album = AddAlbum(Layout1x1, 2);
    // The paths only mark both photo pages as used, and no files are read.
    FillPhotos(album, {u8("/old1"), u8("/old2")});
    // The hook records each turn and carries it out, so the import then works from page 2.
    doc.SetViewHooks({[&](int page) {
                          turns.push_back(page);
                          doc.GetCurrentAlbumPtr()->SetCurrentPage(page);
                      },
                      nullptr, nullptr});
    const QStringList chosen = {Outside(u8("c.jpg")), Outside(u8("a.jpg")), Outside(u8("b.jpg"))};
    EXPECT_EQ(doc.ImportPhotos(chosen), 3);
    EXPECT_EQ(turns, std::vector<int>{2});
    // 3 photos in "1 X 1": 4 new pages before the first photo page; the fourth stays empty.
    EXPECT_EQ(Layout(album),
              (QStringList{u8("-"), u8("-"), folder + u8("/1.jpg"), folder + u8("/2.jpg"),
                           folder + u8("/3.jpg"), u8(""), u8("/old1"), u8("/old2"), u8("-"),
                           u8("-")}));

    album.SetCurrentPage(album.GetPageCount() - 1); // the back cover
    EXPECT_EQ(doc.ImportPhotos({Outside(u8("d.png"))}), 1);
    // An import from the back cover also turns to page 2 first.
    EXPECT_EQ(turns, (std::vector<int>{2, 2}));
    // Nothing readable imports nothing.
    EXPECT_EQ(doc.ImportPhotos({m_outside.path() + u8("/readme.txt")}), 0);
}

TEST_F(PhotoStoreTest, SavePhotoAsWritesTheSelectedPhotoInTheNamedType) {
    CAlbum& album = AddAlbum(Layout2x1, 2);
    FillPhotos(album, {InLibrary(u8("1.png"), 64, 48)});
    album.SetCurrentPage(2);
    const QString target = m_outside.path() + u8("/out.tif");
    EXPECT_FALSE(album.SavePhotoAs(target)); // nothing selected
    album.GetPage(2)->SetSelectedSlot(1);
    EXPECT_FALSE(album.SavePhotoAs(target)); // an empty slot
    album.GetPage(2)->SetSelectedSlot(0);
    // A .doc target names no image type, so the save fails even with a photo selected.
    EXPECT_FALSE(album.SavePhotoAs(m_outside.path() + u8("/out.doc")));
    ASSERT_TRUE(album.SavePhotoAs(target));
    // The .tif file keeps the photo's 64×48 size.
    EXPECT_EQ(ImageFileSize(target), QSize(64, 48));
}

TEST_F(PhotoStoreTest, UndoGivesThePhotoBackItsDisplayCopy) {
    CAlbum& album = AddAlbum(Layout1x1, 2);
    FillPhotos(album, {InLibrary(u8("1.png"))});
    doc.ClearUndo();
    // The undo target is album 0, page 2, where the photo sits, and is set before DeletePhoto
    // records the step.
    doc.SetUndoAlbum(0);
    doc.SetUndoPage(2);
    album.GetPage(2)->SetSelectedSlot(0);
    ASSERT_TRUE(album.GetPage(2)->DeletePhoto(doc));
    album.SetCurrentPage(2);
    doc.Undo();
    const CPhotoItem& back = *album.GetPage(2)->GetSlot(0);
    EXPECT_EQ(back.GetImagePath(), folder + u8("/1.png"));
    EXPECT_TRUE(QFileInfo(back.GetDisplayCopyPath()).isFile());
    // Makes sure no worker is still running when the document and temporary folders are destroyed.
    doc.StopDisplayCopyWorker();
}

TEST(PictureSets, CountWhileTheFilesExist) {
    QTemporaryDir program;
    QDir(program.path()).mkpath(u8("cover"));
    QDir(program.path()).mkpath(u8("page"));
    auto picture = [&](const char* name, int width) {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(program.path() + u8("/") + u8(name), "BMP"));
    };
    picture("cover/coverb1.bmp", 30);
    picture("cover/covers1.bmp", 10);
    picture("cover/coverb2.bmp", 31);
    picture("cover/covers3.bmp", 11); // design 2 lacks its preview: counting stops there
    picture("page/page1.bmp", 20);
    // The unreadable page2.bmp still counts, as a null picture.
    ASSERT_TRUE(WriteFile(program.path() + u8("/page/page2.bmp"), "not a picture"));
    picture("page/page3.bmp", 22);
    // page5.bmp comes after the missing page4.bmp and is not counted.
    picture("page/page5.bmp", 24);

    CoverSet covers;
    covers.full.resize(7); // whatever was held before goes
    LoadCoverSet(covers, program.path());
    ASSERT_EQ(covers.GetCount(), 1);
    EXPECT_EQ(covers.full[0].width(), 30);
    EXPECT_EQ(covers.preview[0].width(), 10);

    PageBackgroundSet pages;
    LoadPageBackgroundSet(pages, program.path());
    ASSERT_EQ(pages.GetCount(), 3);
    EXPECT_EQ(pages.pictures[0].width(), 20);
    EXPECT_TRUE(pages.pictures[1].isNull());
    EXPECT_EQ(pages.pictures[2].width(), 22);

    // A folder that does not exist leaves an empty set.
    LoadPageBackgroundSet(pages, program.path() + u8("/nothing"));
    EXPECT_EQ(pages.GetCount(), 0);
}

// Covers and page backgrounds are read when first looked at, once, whichever thread looks.
TEST(PictureSets, CoversAndBackgroundsAreDecodedOnFirstUse) {
    QTemporaryDir program;
    QDir(program.path()).mkpath(u8("cover"));
    QDir(program.path()).mkpath(u8("page"));
    auto picture = [&](const char* name, int width) {
        QImage image(width, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(program.path() + u8("/") + u8(name), "BMP"));
    };
    picture("cover/coverb1.bmp", 30);
    picture("cover/covers1.bmp", 10);
    picture("page/page1.bmp", 20);
    CoverSet covers;
    LoadCoverSet(covers, program.path());
    PageBackgroundSet pages;
    LoadPageBackgroundSet(pages, program.path());
    picture("cover/coverb1.bmp", 40); // changed after loading, before the first look
    picture("page/page1.bmp", 50);

    std::vector<std::thread> lookers;
    std::vector<qint64> keys(8);
    for (std::size_t i = 0; i < keys.size(); ++i)
        lookers.emplace_back([&, i] { keys[i] = covers.full[0].Image().cacheKey(); });
    for (std::thread& looker : lookers)
        looker.join();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), keys[0]), 8); // one decoded picture
    EXPECT_EQ(covers.full[0].width(), 40);
    const QImage& page = pages.pictures[0];
    // The page background likewise shows the width saved after loading.
    EXPECT_EQ(page.width(), 50);
    picture("cover/coverb1.bmp", 60); // once read, the picture stays as it was
    EXPECT_EQ(covers.full[0].width(), 40);
    // A default LazyPicture holds no picture.
    EXPECT_TRUE(LazyPicture().isNull());
}
} // namespace
