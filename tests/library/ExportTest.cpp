/*
 * Exercises exporting the current album into a new folder, where its photos are copied under
 * consecutive numbers and a library file that opens on its own is written beside them. The fixture
 * builds a password-protected library with two albums. It makes the second album, "Trip", current
 * and gives one of its photos every caption field. The tests check the folder contents, the
 * decoded library file and the reopened album. They also cover refused targets, a missing photo, a
 * photo number that clashes with the library file's name, and a photo copy that fails.
 */
#include "library/LibraryFormat.h"
#include "outside/utilo/Utilo.h"
#include "tests/library/LibraryTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_library.isValid() && m_exports.isValid());
        folder = m_library.path();
        doc.SetLibraryPath(folder + u8("/Vellora.vl"));
        doc.SetUserName(u8("owner"));
        // A user name and password are set so the export can be shown to drop them.
        doc.SetPasswordRecord(PasswordRecord::FromPassword(u8("pw"), 1));
        // "2 X 1" on two photo pages: 3 photos and one empty slot.
        auto album = MakeAlbum(u8("Trip"), Layout2x1, 2);
        // Page 2 gets 1.jpg and an empty slot, and page 3 gets 2.jpg and 5.png; the byte sizes
        // matter to the file-size limit in the last test.
        FillPhotos(*album, {Photo(u8("1.jpg"), 3000), QString(), Photo(u8("2.jpg"), 2000),
                            Photo(u8("5.png"), 1000)});
        // Slot 1 of page 3 holds 5.png, which the export renames to 3.png.
        CPhotoItem& captioned = *album->GetPage(3)->GetSlot(1);
        captioned.SetCaption(u8("夕阳 sunset"));
        captioned.SetCaptionColor(RGB(10, 20, 30));
        captioned.SetCaptionX(0.3f);
        captioned.SetCaptionY(0.6f);
        captioned.SetFrame(2);
        LOGFONT font = captioned.GetCaptionFont();
        font.lfHeight = 40;
        font.lfFaceName = u8("楷体_GB2312");
        captioned.SetCaptionFont(font);
        doc.AddAlbum(MakeAlbum(u8("Other"), Layout1x1, 2));
        doc.AddAlbum(std::move(album));
        // Trip was added second, so it has index 1.
        doc.SetCurrentAlbum(1);
        target = m_exports.path() + u8("/trip.vl");
    }
    QString Photo(const QString& name, int bytes) {
        const QString path = folder + u8("/") + name;
        // Each file is filled with its name's first character, so a copy can be matched to its
        // source by content.
        EXPECT_TRUE(WriteFile(path, QByteArray(bytes, name[0].toLatin1())));
        return path;
    }
    QStringList Entries(const QString& path) const {
        QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Sorted so comparisons do not depend on the order in which the directory lists entries.
        names.sort();
        return names;
    }

    QTemporaryDir m_library, m_exports;
    QString folder, target;
    CVelloraDoc doc;
};

TEST_F(ExportTest, WritesTheAlbumAndNumberedCopiesIntoANewFolder) {
    const QStringList before = Entries(folder);
    ASSERT_TRUE(doc.ExportCurrentAlbum(target));
    // The empty slot gets no number, so 1.jpg, 2.jpg and 5.png become 1, 2 and 3 with their
    // extensions kept, and the library file takes the target's name.
    EXPECT_EQ(Entries(target), (QStringList{u8("1.jpg"), u8("2.jpg"), u8("3.png"), u8("trip.vl")}));
    EXPECT_EQ(ReadFile(target + u8("/3.png")), ReadFile(folder + u8("/5.png")));
    EXPECT_EQ(Entries(folder), before); // the library is untouched
    EXPECT_EQ(doc.GetAlbumCount(), 2);

    QByteArray data = ReadFile(target + u8("/trip.vl"));
    // One 196-byte record per slot, the empty slot included, follows the first 64 + 308 bytes.
    ASSERT_EQ(data.size(), 64 + 308 + 4 * 196);
    // The file is decoded in place before any field is read.
    DecodeBlock(reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size()));
    EXPECT_EQ(data.mid(16, 48), QByteArray(48, '\0')); // no user name, no password
    const char* names[] = {"1.jpg", "", "2.jpg", "3.png"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FromFileText(data.constData() + 64 + 308 + 196 * i + 24, 21), u8(names[i]));

    // It opens on its own with every caption field.
    CVelloraDoc opened;
    ASSERT_TRUE(opened.ReadLibraryFile(target + u8("/trip.vl")));
    EXPECT_FALSE(opened.HasPassword());
    EXPECT_EQ(opened.GetUserName(), QString());
    // Only the exported album is in the new file.
    ASSERT_EQ(opened.GetAlbumCount(), 1);
    const CAlbum& album = *opened.GetAlbum(0);
    EXPECT_EQ(album.GetName(), u8("Trip"));
    // Stored photo paths point into the export folder, not the library.
    EXPECT_EQ(Layout(album),
              (QStringList{u8("-"), u8("-"), target + u8("/1.jpg,"),
                           target + u8("/2.jpg,") + target + u8("/3.png"), u8("-"), u8("-")}));
    const CPhotoItem& captioned = *album.GetPage(3)->GetSlot(1);
    EXPECT_EQ(captioned.GetCaption(), u8("夕阳 sunset"));
    EXPECT_EQ(captioned.GetCaptionColor(), RGB(10, 20, 30));
    EXPECT_EQ(captioned.GetCaptionX(), 0.3f);
    EXPECT_EQ(captioned.GetCaptionY(), 0.6f);
    EXPECT_EQ(captioned.GetFrame(), 2);
    EXPECT_EQ(captioned.GetCaptionFont().lfHeight, 40);
    EXPECT_EQ(captioned.GetCaptionFont().lfFaceName, u8("楷体_GB2312"));
}

TEST_F(ExportTest, RefusesAnExistingPathAndNeedsAnAlbum) {
    ASSERT_TRUE(doc.ExportCurrentAlbum(target));
    // The folder now exists, so a second export to it fails.
    EXPECT_FALSE(doc.ExportCurrentAlbum(target)); // the second time
    ASSERT_TRUE(WriteFile(m_exports.path() + u8("/file.vl"), "x"));
    EXPECT_FALSE(doc.ExportCurrentAlbum(m_exports.path() + u8("/file.vl")));
    // An existing file at the target is left with its content.
    EXPECT_EQ(ReadFile(m_exports.path() + u8("/file.vl")), QByteArray("x"));
    EXPECT_FALSE(doc.ExportCurrentAlbum(QString()));
    // The export does not create a missing parent folder.
    EXPECT_FALSE(doc.ExportCurrentAlbum(m_exports.path() + u8("/missing/parent.vl")));

    CVelloraDoc empty;
    // A document without an album has nothing to export.
    EXPECT_FALSE(empty.ExportCurrentAlbum(m_exports.path() + u8("/empty.vl")));
}

TEST_F(ExportTest, AMissingPhotoIsExportedAsAnEmptySlot) {
    ASSERT_TRUE(QFile::remove(folder + u8("/2.jpg")));
    ASSERT_TRUE(doc.ExportCurrentAlbum(target));
    // The deleted photo's slot is treated as empty, so 5.png moves up to 2.png.
    EXPECT_EQ(Entries(target), (QStringList{u8("1.jpg"), u8("2.png"), u8("trip.vl")}));
}

TEST_F(ExportTest, APhotoNumberNeverTakesTheLibraryFilesName) {
    const QString odd = m_exports.path() + u8("/1.jpg");
    ASSERT_TRUE(doc.ExportCurrentAlbum(odd));
    // The folder is named 1.jpg, so the library file inside takes that name and the photos are
    // numbered from 2.
    EXPECT_EQ(Entries(odd), (QStringList{u8("1.jpg"), u8("2.jpg"), u8("3.jpg"), u8("4.png")}));
    CVelloraDoc opened;
    ASSERT_TRUE(opened.ReadLibraryFile(odd + u8("/1.jpg")));
    // All four slots are still there after reopening.
    EXPECT_EQ(opened.GetAlbum(0)->CountPhotoSlots(), 4);
}

TEST_F(ExportTest, AFailedPhotoCopyFailsTheExport) {
    // Files may not grow past 2000 bytes, as on a nearly full disk: the library file fits,
    // the 3000-byte photo does not.
    pid_t child = fork();
    // The export runs in a forked child so the file-size limit stays out of the test process, and
    // _exit skips the child's exit handlers.
    if (child == 0) {
        // Ignoring SIGXFSZ makes an oversized write fail with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        rlimit cap{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &cap);
        // Exit status 0 means the export reported failure, which is what the parent expects.
        _exit(doc.ExportCurrentAlbum(target) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
} // namespace
