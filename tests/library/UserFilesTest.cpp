// What a library may do to the files around it: only its own photos are ever removed, saves
// keep a backup, and crashed saves leave nothing that stays.
#include "library/LibraryFormat.h"
#include "outside/utilo/Utilo.h"
#include "tests/library/LibraryTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LibraryFormat;

namespace {
// The path is built from VELLORA_SOURCE_DIR; when that variable is unset the path starts at
// "/tests".
QString Fixture(const char* name) {
    return QString::fromLocal8Bit(qgetenv("VELLORA_SOURCE_DIR")) + u8("/tests/fixtures/library/") +
           u8(name);
}

// Keeps only the permission bits; a failed stat gives 0, which differs from every mode the tests
// expect.
mode_t ModeOf(const QString& path) {
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        folder = m_dir.path();
        path = folder + u8("/my.vl");
    }
    // Each file's content is its own name, so ExpectKept can check content without a separate
    // table.
    void Put(const QStringList& names) {
        for (const QString& name : names)
            ASSERT_TRUE(WriteFile(folder + u8("/") + name, name.toUtf8()));
    }
    // Every file is still there with the content it had.
    void ExpectKept(const QStringList& names) {
        for (const QString& name : names)
            EXPECT_EQ(ReadFile(folder + u8("/") + name), name.toUtf8()) << name.toStdString();
    }
    // Hidden and system files are listed too, so no leftover escapes the count; sorting allows
    // comparison with fixed lists.
    QStringList Entries() const {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

    // Numbered names, mixed with other user files; the library must leave all of them alone.
    const QStringList foreign{u8("1.jpg"), u8("2.png"), u8("3.txt"), u8("holiday.jpg"),
                              u8("2024.pdf")};
    QTemporaryDir m_dir;
    QString folder, path;
};

// Reading a path that holds no library succeeds and leaves the document unmodified. The files must
// survive the save and the close at the end of the block.
TEST_F(UserFilesTest, ForeignNumberedFilesSurviveReadWriteAndCloseOfAMissingLibrary) {
    Put(foreign);
    {
        CVelloraDoc doc;
        ASSERT_TRUE(doc.ReadLibraryFile(path));
        EXPECT_FALSE(doc.IsModified()); // nothing to write at close
        doc.AddAlbum(MakeAlbum(u8("new"), Layout1x1, 2));
        ASSERT_TRUE(doc.WriteLibraryFile());
        ExpectKept(foreign);
    }
    ExpectKept(foreign);
}

TEST_F(UserFilesTest, ForeignNumberedFilesSurviveTheSavesOfAnExistingLibrary) {
    // 5.jpg becomes a photo of the library, so both the referenced photo and the foreign files
    // must survive two saves after reopening.
    Put({u8("5.jpg")});
    {
        CVelloraDoc writer;
        writer.SetLibraryPath(path);
        writer.AddAlbum(MakeAlbum(u8("a"), Layout1x1, 2));
        FillPhotos(*writer.GetAlbum(0), {folder + u8("/5.jpg")});
        ASSERT_TRUE(writer.WriteLibraryFile());
    }
    Put(foreign);
    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    EXPECT_FALSE(doc.IsModified());
    doc.GetAlbum(0)->SetName(u8("renamed"));
    ASSERT_TRUE(doc.WriteLibraryFile());
    ASSERT_TRUE(doc.WriteLibraryFile());
    ExpectKept(foreign);
    ExpectKept({u8("5.jpg")});
}

TEST_F(UserFilesTest, APhotoDeletedInTheRunIsTidiedAtTheSaveWhileAForeign1JpgIsNot) {
    // 2.jpg becomes the album's photo. 1.jpg is written only after that save, so the library never
    // references it.
    Put({u8("2.jpg")});
    {
        CVelloraDoc writer;
        writer.SetLibraryPath(path);
        writer.AddAlbum(MakeAlbum(u8("a"), Layout1x1, 2));
        FillPhotos(*writer.GetAlbum(0), {folder + u8("/2.jpg")});
        ASSERT_TRUE(writer.WriteLibraryFile());
    }
    Put({u8("1.jpg")});
    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    doc.SetCurrentAlbum(0);
    CAlbumPage& page = *doc.GetAlbum(0)->GetPage(2);
    page.SetSelectedSlot(0);
    doc.StopDisplayCopyWorker();
    ASSERT_TRUE(page.DeletePhoto(doc));
    ASSERT_TRUE(doc.WriteLibraryFile());
    EXPECT_TRUE(QFile::exists(folder + u8("/2.jpg"))); // Undo may still want it
    // Only once the undo record is gone may the next save remove the deleted photo's file.
    doc.ClearUndo();
    ASSERT_TRUE(doc.WriteLibraryFile());
    EXPECT_FALSE(QFile::exists(folder + u8("/2.jpg")));
    ExpectKept({u8("1.jpg")});
}

TEST_F(UserFilesTest, ALibraryThatLostAnAlbumKeepsThatAlbumsPhotos) {
    // The fixture reads as one album; the save must keep all four photo files and back up the file
    // it replaced byte for byte.
    ASSERT_TRUE(QFile::copy(Fixture("album-count-lowered.vl"), path));
    Put({u8("1.jpg"), u8("2.jpg"), u8("3.jpg"), u8("4.jpg")});
    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    ASSERT_EQ(doc.GetAlbumCount(), 1);
    doc.SetModified();
    ASSERT_TRUE(doc.WriteLibraryFile());
    ExpectKept({u8("1.jpg"), u8("2.jpg"), u8("3.jpg"), u8("4.jpg")});
    // The file as it was stays beside it, so the lost album can be recovered by hand.
    EXPECT_EQ(ReadFile(doc.GetBackupPath()), ReadFile(Fixture("album-count-lowered.vl")));
}

TEST_F(UserFilesTest, EachSaveKeepsThePreviousFileAsTheOneBackup) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.AddAlbum(MakeAlbum(u8("one"), 0, 0));
    ASSERT_TRUE(doc.WriteLibraryFile());
    EXPECT_FALSE(QFile::exists(doc.GetBackupPath())); // nothing before the first save
    // Mode 0640 is set after the first save so the test can check that later saves carry it to the
    // new file and to the backup.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QByteArray previous = ReadFile(path);
    for (const char* name : {"two", "three"}) {
        doc.AddAlbum(MakeAlbum(u8(name), 0, 0));
        ASSERT_TRUE(doc.WriteLibraryFile());
        EXPECT_EQ(ReadFile(doc.GetBackupPath()), previous) << name;
        EXPECT_NE(ReadFile(path), previous);
        previous = ReadFile(path);
    }
    EXPECT_EQ(doc.GetBackupPath(), path + u8(".bak"));
    EXPECT_FALSE(IsPhotoFileName(GetPathFileName(doc.GetBackupPath())));
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(ModeOf(doc.GetBackupPath()), 0640u);
    // Only the library and its backup remain: each save leaves no temporary behind.
    EXPECT_EQ(Entries(), (QStringList{u8("my.vl"), u8("my.vl.bak")}));
    // The backup reads as a library of its own.
    CVelloraDoc back;
    ASSERT_TRUE(back.ReadLibraryFile(doc.GetBackupPath()));
    // The backup holds the save before the last, with albums "one" and "two".
    EXPECT_EQ(back.GetAlbumCount(), 2);
}

TEST(LibraryTemporaryNames, OurPatternAndNothingElse) {
    QTemporaryDir dir;
    for (int i = 0; i < 50; ++i) {
        const QString name = GetPathFileName(MakeUniqueFileName(dir.path(), u8("vl")));
        EXPECT_TRUE(IsLibraryTemporaryName(name)) << name.toStdString();
    }
    for (const char* name : {"tmp0123abcd.vl", "tmp00000000.vl", "tmpffffffff.vl"})
        EXPECT_TRUE(IsLibraryTemporaryName(u8(name))) << name;
    // Together with the accepted names these fix the form: "tmp", exactly eight lowercase hex
    // digits, ".vl", with nothing before or after.
    for (const char* name : {"tmp0123abcd.VL", "tmp0123ABCD.vl", "tmp0123abc.vl", "tmp0123abcde.vl",
                             "my.vl", "xtmp0123abcd.vl", "tmp0123abcd.vl.bak", "tmp0123abcg.vl",
                             "1.vl", ""})
        EXPECT_FALSE(IsLibraryTemporaryName(u8(name))) << name;
}

// Runs a save in a child process that the system kills once its file passes limit bytes,
// as a crash in the middle of the write would end it.
void SaveAndDieAtSize(CVelloraDoc& doc, rlim_t limit) {
    // The child works on its own copy of doc, so the parent's document stays as it was.
    pid_t child = fork();
    if (child == 0) {
        // Core dumps are turned off so the killed child leaves no core file.
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        // SIGXFSZ's default action ends the process once a write passes RLIMIT_FSIZE, set just
        // below.
        signal(SIGXFSZ, SIG_DFL);
        rlimit cap{limit, limit};
        setrlimit(RLIMIT_FSIZE, &cap);
        doc.WriteLibraryFile();
        // _exit skips the parent's exit handlers; a save that stays under the limit gets here, and
        // the expectation below fails.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save did not die";
}

TEST_F(UserFilesTest, ACrashedSaveLeavesAPrivateTemporaryThatTheNextStartRemoves) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    for (int i = 0; i < 20; ++i)
        doc.AddAlbum(MakeAlbum(u8("album"), Layout4x4, 2));
    ASSERT_TRUE(doc.WriteLibraryFile());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray saved = ReadFile(path);
    // Names close to the temporary pattern that must not be taken for temporaries.
    Put({u8("tmp0123abcd.vl.txt"), u8("mytmp0123abcd.vl"), u8("tmpnotours.vl")});

    SaveAndDieAtSize(doc, 4096);
    EXPECT_EQ(ReadFile(path), saved); // the library is whole
    QStringList leftovers;
    for (const QString& name : Entries()) {
        if (IsLibraryTemporaryName(name))
            leftovers << name;
    }
    ASSERT_EQ(leftovers.size(), 1);
    // Never readable by others, not even for the moment before it took the library's mode.
    EXPECT_EQ(ModeOf(folder + u8("/") + leftovers[0]), 0600u);

    CVelloraDoc next;
    ASSERT_TRUE(next.ReadLibraryFile(path));
    // Without the instance guard nothing is removed; with it exactly the one leftover goes.
    EXPECT_EQ(next.RemoveStaleTemporaries(), 0); // another instance may be saving
    next.SetHoldsInstanceGuard(true);
    EXPECT_EQ(next.RemoveStaleTemporaries(), 1);
    EXPECT_EQ(Entries(), (QStringList{u8("my.vl"), u8("mytmp0123abcd.vl"),
                                      u8("tmp0123abcd.vl.txt"), u8("tmpnotours.vl")}));

    // A successful save also sweeps them away.
    SaveAndDieAtSize(doc, 4096);
    next.SetModified();
    ASSERT_TRUE(next.WriteLibraryFile());
    for (const QString& name : Entries())
        EXPECT_FALSE(IsLibraryTemporaryName(name)) << name.toStdString();
}

TEST_F(UserFilesTest, AHashCostBeyondTheBoundIsADamagedHeader) {
    ASSERT_TRUE(QFile::copy(Fixture("hash-cost-255.vl"), path));
    LibraryHeader header;
    // Header read and full read both reject the damaged header; the failed read leaves the library
    // path empty.
    EXPECT_FALSE(ReadLibraryHeader(path, header));
    CVelloraDoc doc;
    EXPECT_FALSE(doc.ReadLibraryFile(path));
    EXPECT_EQ(doc.GetLibraryPath(), QString());
}

TEST_F(UserFilesTest, ANoPasswordRecordIsWrittenAsZeros) {
    ASSERT_TRUE(QFile::copy(Fixture("stale-no-password.vl"), path));
    // The copied fixture gets owner read and write before the save.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(path));
    EXPECT_FALSE(doc.HasPassword());
    doc.SetModified();
    ASSERT_TRUE(doc.WriteLibraryFile());
    QByteArray data = ReadFile(path);
    // DecodeBlock decodes the saved bytes in place, so the password record can be sliced out at
    // kHeaderPassword.
    DecodeBlock(reinterpret_cast<unsigned char*>(data.data()), std::size_t(data.size()));
    EXPECT_EQ(data.mid(kHeaderPassword, PasswordRecord::kSize),
              QByteArray(PasswordRecord::kSize, '\0'));
}
} // namespace
