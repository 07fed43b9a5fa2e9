#include "outside/bundlo/Bundlo.h"
#include "tests/bundlo/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace testzip;

namespace {

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every path below root, links not followed, relative to root.
std::string treeOf(const QString& root) {
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(root).relativeFilePath(it.next());
    paths.sort();
    return paths.join(' ').toStdString();
}

class ExtractArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath("work/dest"));
        ASSERT_TRUE(QDir(tmp.path()).mkpath("outside"));
        ASSERT_TRUE(writeFile(outside() + "/target.txt", "keep"));
    }
    QString dest() const { return tmp.path() + "/work/dest"; }
    QString outside() const { return tmp.path() + "/outside"; }
    QString zip() const { return tmp.path() + "/archive.zip"; }

    QTemporaryDir tmp;
};

TEST_F(ExtractArchiveTest, WritesEveryFileUnderItsStoredName) {
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7));
    ASSERT_TRUE(
        WriteZip(zip(), {File("style.ini", "[frame]\nbcr=300\n"), Folder("sub/"),
                         File("sub/ground.bmp", binary), File("deeper/still/empty.txt", {})}));
    const QString fresh = dest() + "/not/yet/there";

    ASSERT_NE(ExtractArchive(zip(), fresh, 0), 0);

    EXPECT_EQ(contentOf(fresh + "/style.ini"), "[frame]\nbcr=300\n");
    EXPECT_EQ(contentOf(fresh + "/sub/ground.bmp"), binary);
    EXPECT_EQ(contentOf(fresh + "/deeper/still/empty.txt"), "");
    EXPECT_EQ(treeOf(fresh),
              "deeper deeper/still deeper/still/empty.txt style.ini sub sub/ground.bmp");
}

TEST_F(ExtractArchiveTest, ReplacesExistingFiles) {
    ASSERT_TRUE(writeFile(dest() + "/a.txt", "old and longer"));
    ASSERT_TRUE(WriteZip(zip(), {File("a.txt", "new")}));
    ASSERT_NE(ExtractArchive(zip(), dest(), 0), 0);
    EXPECT_EQ(contentOf(dest() + "/a.txt"), "new");
}

TEST_F(ExtractArchiveTest, NotAnArchiveFails) {
    EXPECT_EQ(ExtractArchive(tmp.path() + "/missing.zip", dest(), 0), 0);
    ASSERT_TRUE(writeFile(zip(), "this is not a zip file at all"));
    EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);
    ASSERT_TRUE(writeFile(zip(), ""));
    EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);
    EXPECT_EQ(treeOf(dest()), "");
}

// Each hostile archive also carries a harmless file: the archive fails as a whole, and
// neither that file nor anything outside the destination is written.
TEST_F(ExtractArchiveTest, HostileEntriesWriteNothingAnywhere) {
    const std::string outsideDir = outside().toStdString();
    struct Case {
        const char* what;
        std::vector<Item> items;
        unsigned patchedMode = 0; // applied to the entry named "special"
    };
    const std::vector<Case> cases = {
        {"parent step", {File("../escape.txt", "x")}},
        {"parent step inside a path", {File("sub/../../escape.txt", "x")}},
        {"parent step far up", {File("../../outside/target.txt", "overwritten")}},
        {"backslash parent step", {File("..\\escape.txt", "x")}},
        {"absolute path", {File(outsideDir + "/target.txt", "overwritten")}},
        {"absolute path to a new file", {File(outsideDir + "/new.txt", "x")}},
        {"drive letter", {File("C:/escape.txt", "x")}},
        {"symlink out", {Symlink("link", outsideDir)}},
        {"file through a symlink", {Symlink("link", outsideDir), File("link/new.txt", "x")}},
        {"symlink to a file", {Symlink("passwd", "/etc/passwd")}},
        {"relative symlink up", {Symlink("up", "../../outside/target.txt")}},
        {"character device", {File("special", {})}, S_IFCHR | 0644},
        {"block device", {File("special", {})}, S_IFBLK | 0644},
        {"socket", {File("special", {})}, S_IFSOCK | 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Item> items = {File("harmless.txt", "ok")};
        items.insert(items.end(), c.items.begin(), c.items.end());
        QFile::remove(zip());
        ASSERT_TRUE(WriteZip(zip(), items));
        if (c.patchedMode) {
            ASSERT_TRUE(SetEntryMode(zip(), "special", c.patchedMode));
        }
        const std::string before = treeOf(tmp.path());

        EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);

        EXPECT_EQ(treeOf(tmp.path()), before);
        EXPECT_EQ(contentOf(outside() + "/target.txt"), "keep");
    }
}

TEST_F(ExtractArchiveTest, PipeEntryBecomesAPlainFile) {
    // The reader itself presents a pipe entry as a plain file; it must land as nothing else.
    ASSERT_TRUE(WriteZip(zip(), {File("special", {})}));
    ASSERT_TRUE(SetEntryMode(zip(), "special", S_IFIFO | 0644));
    ExtractArchive(zip(), dest(), 0);
    struct stat st {};
    if (::lstat(QFile::encodeName(dest() + "/special").constData(), &st) == 0) {
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }
}

TEST_F(ExtractArchiveTest, HardlinkEntryNeverLinks) {
    // The writer stores a hard link as an empty plain file; reading it back must not link.
    ASSERT_TRUE(WriteZip(zip(), {Hardlink("hard.txt", (outside() + "/target.txt").toStdString())}));
    ExtractArchive(zip(), dest(), 0);
    QFileInfo info(dest() + "/hard.txt");
    if (info.exists()) {
        EXPECT_FALSE(info.isSymLink());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(info.filePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
    }
    EXPECT_EQ(contentOf(outside() + "/target.txt"), "keep");
}

TEST_F(ExtractArchiveTest, ExistingLinkInsideTheDestinationIsReplacedNotFollowed) {
    ASSERT_TRUE(QFile::link(outside() + "/target.txt", dest() + "/a.txt"));
    ASSERT_TRUE(WriteZip(zip(), {File("a.txt", "new")}));

    ASSERT_NE(ExtractArchive(zip(), dest(), 0), 0);

    EXPECT_EQ(contentOf(outside() + "/target.txt"), "keep");
    EXPECT_FALSE(QFileInfo(dest() + "/a.txt").isSymLink());
    EXPECT_EQ(contentOf(dest() + "/a.txt"), "new");
}

TEST_F(ExtractArchiveTest, ExistingFolderLinkInsideTheDestinationIsNotEntered) {
    ASSERT_TRUE(QFile::link(outside(), dest() + "/sub"));
    ASSERT_TRUE(WriteZip(zip(), {File("first.txt", "1"), File("sub/new.txt", "x")}));

    EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);

    EXPECT_EQ(treeOf(outside()), "target.txt");
    EXPECT_EQ(treeOf(dest()), "sub"); // the link itself, and nothing written
}

TEST_F(ExtractArchiveTest, DamagedEntryTakesBackWhatWasWritten) {
    QByteArray big(50000, 'a');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 31) ^ (i >> 3));
    ASSERT_TRUE(WriteZip(zip(), {File("first.txt", "fine"), File("folder/second.bin", big),
                                 File("third.bin", big)}));
    ASSERT_TRUE(DamageEntryData(zip(), "third.bin"));

    EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);

    EXPECT_EQ(treeOf(dest()), "");
}

} // namespace
