// Import a file at a time (steps, stopping), the worker started after every change, and
// display copies made by several threads.
#include "library/DisplayCopy.h"
#include "library/WorkerPause.h"
#include "outside/utilo/Utilo.h"
#include "tests/library/LibraryTestSupport.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
// Polls every 10 ms for up to two minutes and is true only if the display-copy worker has stopped.
bool WaitForWorker(const CVelloraDoc& doc) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (doc.IsDisplayCopyWorkerRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !doc.IsDisplayCopyWorkerRunning();
}

class ImportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_library.isValid() && m_temp.isValid() && m_outside.isValid());
        folder = m_library.path();
        doc.SetLibraryPath(folder + u8("/Vellora.vl"));
        // Display copies go to a separate temporary folder, apart from the library folder whose
        // files the tests count.
        doc.SetDisplayCopyParent(m_temp.path());
    }
    QString Outside(const QString& name, int width = 40, int height = 30) {
        const QString path = m_outside.path() + u8("/") + name;
        // A solid-colour image of the given size, saved under the given name.
        ImagePtr image(CreateImage(width, height, 0xFF336699));
        EXPECT_TRUE(image && SaveImageFile(image.get(), path));
        return path;
    }
    QStringList OutsideFiles(int count, int width = 40, int height = 30) {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << Outside(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), width,
                             height);
        return files;
    }
    CAlbum& AddAlbum(int layout, int photoPages) {
        doc.AddAlbum(MakeAlbum(u8("album"), layout, photoPages));
        // The new album becomes current, the album the import functions work on.
        doc.SetCurrentAlbum(doc.GetAlbumCount() - 1);
        return *doc.GetCurrentAlbumPtr();
    }
    int LibraryPhotoCount() const {
        // Counts only the .jpg files directly in the library folder, that is the imported copies.
        return int(QDir(folder).entryList({u8("*.jpg")}, QDir::Files).size());
    }

    QTemporaryDir m_library, m_temp, m_outside;
    QString folder;
    CVelloraDoc doc;
};
} // namespace

TEST_F(ImportRunTest, StepsCountTheFilesAsTheyAreCopied) {
    AddAlbum(Layout2x1, 2);
    const QStringList files = OutsideFiles(3);
    std::vector<std::pair<int, int>> steps;
    std::vector<int> copiedAtStep;
    const ImportReport report = doc.ImportPhotosStepwise(
        QStringList{files[2], m_outside.path() + u8("/notes.txt"), files[0], files[1]},
        [&](int done, int total) {
            steps.emplace_back(done, total);
            // Recording the count at each call shows the callback runs after each copy: at done =
            // n the library already holds n files.
            copiedAtStep.push_back(LibraryPhotoCount());
            return true;
        });
    // The first call, 0 of 3, comes before any copy.
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(copiedAtStep, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(report.copied, 3);
    EXPECT_EQ(report.taken, 3);
    // Three photos at two per page need two new pages.
    EXPECT_EQ(report.pagesAdded, 2);
    EXPECT_FALSE(report.cancelled);
    EXPECT_EQ(report.unreadable, QStringList{m_outside.path() + u8("/notes.txt")});
}

TEST_F(ImportRunTest, AStopKeepsWhatWasCopiedOnAnEvenNumberOfPages) {
    struct Case {
        int layout;
        int files;
        int stopBefore; // the step that says stop
        int copied;
        int pagesAdded;
    } cases[] = {
        {Layout1x1, 5, 1, 1, 2}, // one photo still takes a whole leaf
        {Layout1x1, 5, 3, 3, 4},
        {Layout2x1, 5, 3, 3, 2},
        {Layout2x2, 9, 5, 5, 2},
        {Layout2x1, 5, 0, 0, 0}, // stopped before the first: the album stays as it was
    };
    int index = 0;
    // Each case uses its own sub-folder and document, so the file count below sees only that
    // case's copies.
    for (const Case& c : cases) {
        const QString own = QStringLiteral("case%1").arg(index++);
        ASSERT_TRUE(QDir(folder).mkpath(own));
        CVelloraDoc fresh;
        fresh.SetLibraryPath(QDir(folder).filePath(own) + u8("/Vellora.vl"));
        fresh.AddAlbum(MakeAlbum(u8("album"), c.layout, 2));
        fresh.SetCurrentAlbum(0);
        CAlbum& album = *fresh.GetCurrentAlbumPtr();
        const QStringList before = Layout(album);
        const ImportReport report =
            fresh.ImportPhotosStepwise(OutsideFiles(c.files), [&](int done, int) {
                // Returning false at done == stopBefore stops before that file, so exactly
                // stopBefore files are copied; e.g. layout 1x1 with 3 copies needs 3 pages,
                // rounded up to 4.
                return done < c.stopBefore;
            });
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << ", stop before "
                                        << c.stopBefore);
        EXPECT_TRUE(report.cancelled);
        EXPECT_EQ(report.copied, c.copied);
        EXPECT_EQ(report.pagesAdded, c.pagesAdded);
        EXPECT_EQ(album.GetPageCount(), int(before.size()) + c.pagesAdded);
        int filled = 0;
        for (int p = 0; p < album.GetPageCount(); ++p)
            for (int s = 0; s < album.GetPage(p)->GetSlotCount(); ++s)
                filled += album.GetPage(p)->GetSlot(s)->HasPhoto();
        // Only the copied photos fill slots, and every other new slot stays empty.
        EXPECT_EQ(filled, c.copied);
        EXPECT_EQ(QDir(GetPathFolder(fresh.GetLibraryPath())).entryList(QDir::Files).size(),
                  c.copied); // nothing copied after the stop
    }
}

TEST_F(ImportRunTest, AFileDroppedOnAnEmptySlotFillsItAndTheRestFollowItsLeaf) {
    // "2 X 1" pages 2..5: page 2 holds one photo, the others are empty; page 5 is current.
    struct Case {
        ImportTarget target;
        int files;
        bool intoTarget;
        QStringList layout; // "N" = the N-th file in sorted order (0-based)
        int current;
    } cases[] = {
        {{2, 1}, 1, true, {"-", "-", "x,0", ",", ",", ",", "-", "-"}, 2},
        {{3, 0}, 3, true, {"-", "-", "x,", "0,", "1,2", ",", ",", ",", "-", "-"}, 3},
        {{5, 1}, 2, true, {"-", "-", "x,", ",", ",", ",0", "1,", ",", "-", "-"}, 5},
        // Not an empty slot of a photo page: appended as a plain import (after page 5's leaf).
        {{2, 0}, 1, false, {"-", "-", "x,", ",", ",", ",", "0,", ",", "-", "-"}, 5},
        {{1, 0}, 1, false, {"-", "-", "x,", ",", ",", ",", "0,", ",", "-", "-"}, 5},
        {{3, 7}, 1, false, {"-", "-", "x,", ",", ",", ",", "0,", ",", "-", "-"}, 5},
    };
    // Rows one to three drop on empty slots: 2/1 is filled; 3/0 is filled with 4/0 and 4/1 after
    // it; 5/1 is filled and a new page 6 takes the rest. The last three rows aim at a filled slot,
    // a page without photo slots and a slot past the page's end.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target.page << "/" << c.target.slot
                                        << ", " << c.files << " files");
        const QString own = QStringLiteral("drop%1").arg(index++);
        ASSERT_TRUE(QDir(folder).mkpath(own));
        CVelloraDoc fresh;
        fresh.SetLibraryPath(QDir(folder).filePath(own) + u8("/Vellora.vl"));
        fresh.AddAlbum(MakeAlbum(u8("album"), Layout2x1, 4));
        fresh.SetCurrentAlbum(0);
        CAlbum& album = *fresh.GetCurrentAlbumPtr();
        // Page 2 slot 0 gets a placeholder photo "x", leaving page 2 slot 1 and pages 3 to 5
        // empty.
        FillPhotos(album, {u8("x")});
        album.SetCurrentPage(5);
        QStringList files = OutsideFiles(c.files);
        // Reversed so the expected order proves the import sorts the files itself.
        std::reverse(files.begin(), files.end()); // sorted by the import, not by the caller
        // With no step callback the import runs to the end.
        const ImportReport report = fresh.ImportPhotosStepwise(files, nullptr, c.target);
        EXPECT_EQ(report.intoTarget, c.intoTarget);
        EXPECT_EQ(report.copied, c.files);
        QStringList layout = Layout(album);
        for (QString& page : layout) {
            QStringList parts = page.split(u',');
            for (QString& slot : parts) {
                if (slot.isEmpty() || slot == u8("x") || slot == u8("-"))
                    continue;
                // The copies are numbered in the order taken: 1.jpg is the first file.
                slot = QString::number(GetPathFileName(slot).section(u'.', 0, 0).toInt() - 1);
            }
            page = parts.join(u',');
        }
        EXPECT_EQ(layout, c.layout);
        // A fill into the target makes the target's page current, while a plain import leaves page
        // 5 current.
        EXPECT_EQ(album.GetCurrentPage(), c.current);
    }
}

TEST_F(ImportRunTest, ImportLeftNewPhotosWithoutDisplayCopies) {
    doc.SetDisplayCopyBound(DisplayCopyBound({1024, 768, 4, 4, 30}));
    CAlbum& album = AddAlbum(Layout2x1, 2);
    ASSERT_TRUE(WaitForWorker(doc));
    // Stopped so that only the import can start it again.
    doc.StopDisplayCopyWorker(); // not running before the import
    ASSERT_EQ(doc.ImportPhotos(OutsideFiles(3, 900, 600)), 3);
    ASSERT_TRUE(WaitForWorker(doc));
    // Every new slot ends up with an existing display copy, so the import started the worker after
    // adding its photos.
    for (const auto& [page, slot] : {std::pair{2, 0}, std::pair{2, 1}, std::pair{3, 0}})
        EXPECT_TRUE(QFileInfo::exists(album.GetPage(page)->GetSlot(slot)->GetDisplayCopyPath()))
            << page << "/" << slot;
}

TEST_F(ImportRunTest, PausesNestAndTheLastOneStartsTheWorker) {
    doc.SetDisplayCopyBound(QSize(100, 100));
    AddAlbum(Layout1x1, 2);
    ASSERT_TRUE(WaitForWorker(doc));
    {
        WorkerPause outer(doc);
        {
            // Ending the inner pause must not start the worker while the outer one is still held.
            WorkerPause inner(doc);
        }
        EXPECT_FALSE(doc.IsDisplayCopyWorkerRunning());
        doc.StartDisplayCopyWorker(); // held off by the pause
        EXPECT_FALSE(doc.IsDisplayCopyWorkerRunning());
        // Photos added under the pause are the ones the worker must reach afterwards.
        FillPhotos(*doc.GetCurrentAlbumPtr(), {Outside(u8("x.jpg"), 500, 500)});
    }
    // When the outer pause ends the worker starts and makes a copy for the photo put in page 2
    // slot 0.
    ASSERT_TRUE(WaitForWorker(doc));
    EXPECT_FALSE(
        doc.GetCurrentAlbumPtr()->GetPage(2)->GetSlot(0)->GetDisplayCopyPath().isEmpty());
}

TEST_F(ImportRunTest, SeveralThreadsGiveEveryPhotoItsOwnCopy) {
    doc.SetDisplayCopyBound(DisplayCopyBound({1024, 768, 4, 4, 30}));
    doc.SetDisplayCopyThreads(4);
    CAlbum& album = AddAlbum(Layout2x2, 2);
    {
        // The pause keeps the worker from starting until the whole album is set up.
        WorkerPause pause(doc);
        QStringList photos;
        for (const QString& file : OutsideFiles(16, 1200, 900)) {
            // MakePhotoFileName gives a name in the library, so the copies are library photos.
            const QString target = doc.MakePhotoFileName(file);
            ASSERT_TRUE(QFile::copy(file, target));
            photos << target;
        }
        for (int extra = 0; extra < 2; ++extra)
            album.InsertPage(2, CAlbumPage::NewPhotoPage(album.GetLayout()));
        FillPhotos(album, photos);
    }
    ASSERT_TRUE(WaitForWorker(doc));
    QSet<QString> copies;
    for (int p = 2; p < 6; ++p) {
        for (int s = 0; s < 4; ++s) {
            const QString copy = album.GetPage(p)->GetSlot(s)->GetDisplayCopyPath();
            EXPECT_TRUE(QFileInfo(copy).size() > 0) << p << "/" << s;
            copies.insert(copy);
        }
    }
    // Sixteen distinct non-empty copies and exactly 16 files show that no two threads wrote the
    // same copy and none left an extra file.
    EXPECT_EQ(copies.size(), 16);
    EXPECT_EQ(QDir(doc.GetDisplayCopyFolder()).entryList(QDir::Files).size(), 16);
}

TEST_F(ImportRunTest, StoppingThePoolLeavesNoHalfMadeCopies) {
    doc.SetDisplayCopyBound(DisplayCopyBound({1024, 768, 4, 4, 30}));
    CAlbum& album = AddAlbum(Layout1x1, 2);
    {
        WorkerPause pause(doc);
        QStringList photos;
        for (const QString& file : OutsideFiles(12, 2400, 1800)) {
            const QString target = doc.MakePhotoFileName(file);
            ASSERT_TRUE(QFile::copy(file, target));
            photos << target;
        }
        // Ten inserted pages plus the two existing ones give pages 2 to 13, one slot each, for the
        // twelve large photos.
        for (int extra = 0; extra < 10; ++extra)
            album.InsertPage(2, CAlbumPage::NewPhotoPage(album.GetLayout()));
        FillPhotos(album, photos);
    }
    // Stopping right after the pause lifts may catch the worker in the middle of its work.
    doc.StopDisplayCopyWorker();
    EXPECT_FALSE(doc.IsDisplayCopyWorkerRunning());
    // Every copy file belongs to a slot, every slot's copy exists.
    QSet<QString> named;
    for (int p = 2; p < 14; ++p) {
        const QString copy = album.GetPage(p)->GetSlot(0)->GetDisplayCopyPath();
        if (!copy.isEmpty()) {
            EXPECT_GT(QFileInfo(copy).size(), 0);
            named.insert(QFileInfo(copy).fileName());
        }
    }
    const QStringList onDisk = QDir(doc.GetDisplayCopyFolder()).entryList(QDir::Files);
    // Compared by file name both ways: no file lacks a slot, and no slot names a missing file.
    EXPECT_EQ(QSet<QString>(onDisk.begin(), onDisk.end()), named);
}
