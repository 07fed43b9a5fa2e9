/*
 * Checks ExtractArchive and ReadArchive against archives built with the ZipFixture helpers: plain
 * extraction, replacing files, refusing entries that would reach outside the destination or make
 * links and devices, taking back what was written after a failure, and the edges of ArchiveLimits.
 * ExtractArchive is treated as returning zero on failure and nonzero on success. ReadArchive hands
 * each file's name and bytes to a callback and returns false if an entry is refused or damaged, or
 * if the callback returns false. Each ExtractArchiveTest gets work/dest and an outside folder
 * holding target.txt with "keep" in one temporary folder, so comparing trees before and after
 * shows any stray write.
 */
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
    // A marker rather than an empty array, so a missing file never compares equal to an extracted
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every path below root, links not followed, relative to root.
std::string treeOf(const QString& root) {
    QStringList paths;
    // QDirIterator does not follow links without FollowSymlinks, so a link to a folder shows as
    // one entry and what lies behind it is not listed; the sort makes the string independent of
    // listing order.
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
    // 70000 bytes of a repeating pattern, large enough to span more than one read or write block.
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7));
    ASSERT_TRUE(
        WriteZip(zip(), {File("style.ini", "[frame]\nbcr=300\n"), Folder("sub/"),
                         File("sub/ground.bmp", binary), File("deeper/still/empty.txt", {})}));
    // None of these levels exists yet, so extraction must create them.
    const QString fresh = dest() + "/not/yet/there";

    ASSERT_NE(ExtractArchive(zip(), fresh, 0), 0);

    EXPECT_EQ(contentOf(fresh + "/style.ini"), "[frame]\nbcr=300\n");
    EXPECT_EQ(contentOf(fresh + "/sub/ground.bmp"), binary);
    EXPECT_EQ(contentOf(fresh + "/deeper/still/empty.txt"), "");
    // deeper and deeper/still appear though the archive has no folder entries for them; extraction
    // makes parent folders as needed.
    EXPECT_EQ(treeOf(fresh),
              "deeper deeper/still deeper/still/empty.txt style.ini sub sub/ground.bmp");
}

TEST_F(ExtractArchiveTest, ReplacesExistingFiles) {
    // The old text is longer than the new, so any leftover tail would show in the comparison
    // below.
    ASSERT_TRUE(writeFile(dest() + "/a.txt", "old and longer"));
    ASSERT_TRUE(WriteZip(zip(), {File("a.txt", "new")}));
    ASSERT_NE(ExtractArchive(zip(), dest(), 0), 0);
    EXPECT_EQ(contentOf(dest() + "/a.txt"), "new");
}

TEST_F(ExtractArchiveTest, NotAnArchiveFails) {
    // A missing file, text that is no ZIP, and an empty file all fail, and none leaves anything in
    // the destination.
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
        // harmless.txt comes first, so it may already be on disk when the bad entry is met; the
        // unchanged tree shows it was taken back.
        std::vector<Item> items = {File("harmless.txt", "ok")};
        items.insert(items.end(), c.items.begin(), c.items.end());
        QFile::remove(zip());
        ASSERT_TRUE(WriteZip(zip(), items));
        if (c.patchedMode) {
            // The writer cannot make devices or sockets, so a plain empty entry gets its stored
            // mode rewritten.
            ASSERT_TRUE(SetEntryMode(zip(), "special", c.patchedMode));
        }
        // Taken over the whole temporary folder, so a file appearing in outside or next to work
        // counts as a change too.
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
    // An absent file also passes; the test only rules out anything but a regular file.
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
        // A link count of 1 shows the file shares its data with no other name.
        EXPECT_EQ(st.st_nlink, 1u);
    }
    EXPECT_EQ(contentOf(outside() + "/target.txt"), "keep");
}

TEST_F(ExtractArchiveTest, ExistingLinkInsideTheDestinationIsReplacedNotFollowed) {
    // a.txt starts as a symlink to the outside file; writing through it would change "keep".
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
    // first.txt was extracted before the refused entry and is gone again; the link is left as it
    // was found.
    EXPECT_EQ(treeOf(dest()), "sub"); // the link itself, and nothing written
}

TEST_F(ExtractArchiveTest, DamagedEntryTakesBackWhatWasWritten) {
    QByteArray big(50000, 'a');
    // A pattern that compresses poorly keeps the deflated data long enough for DamageEntryData,
    // which needs at least four bytes.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 31) ^ (i >> 3));
    ASSERT_TRUE(WriteZip(zip(), {File("first.txt", "fine"), File("folder/second.bin", big),
                                 File("third.bin", big)}));
    // Only the last entry is damaged, so first.txt and folder/second.bin are written before the
    // failure and must both be taken back.
    ASSERT_TRUE(DamageEntryData(zip(), "third.bin"));

    EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);

    EXPECT_EQ(treeOf(dest()), "");
}

// Each limit: an archive just inside it extracts, one just past it fails and leaves the
// destination as it was.
TEST_F(ExtractArchiveTest, EachLimitIsAHardEdge) {
    ArchiveLimits tight;
    tight.maxUnpackedBytes = 1000;
    tight.maxEntries = 4;
    tight.maxDepth = 3;
    // The path-length edge counts characters of the stored name: abcdefghij/abcdefghi is 10 + 1 +
    // 9 = 20, and one more letter makes 21.
    tight.maxPathLength = 20;
    struct Case {
        const char* what;
        std::vector<Item> inside, past;
    };
    const std::vector<Case> cases = {
        {"unpacked bytes, one file",
         {File("a", QByteArray(1000, 'x'))},
         {File("a", QByteArray(1001, 'x'))}},
        {"unpacked bytes, all files together",
         {File("a", QByteArray(500, 'x')), File("b", QByteArray(500, 'y'))},
         {File("a", QByteArray(500, 'x')), File("b", QByteArray(501, 'y'))}},
        {"entries, folders counted",
         {Folder("f/"), File("f/a", "1"), File("b", "2"), File("c", "3")},
         {Folder("f/"), File("f/a", "1"), File("b", "2"), File("c", "3"), File("d", "4")}},
        {"depth", {File("a/b/c", "x")}, {File("a/b/c/d", "x")}},
        {"depth of a folder", {Folder("a/b/c/")}, {Folder("a/b/c/d/")}},
        {"path length", {File("abcdefghij/abcdefghi", "x")}, {File("abcdefghij/abcdefghij", "x")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The destination is remade before each half so files from the accepted archive cannot
        // hide or fake the empty tree expected after the refused one.
        QDir(dest()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest()));
        QFile::remove(zip());
        ASSERT_TRUE(WriteZip(zip(), c.inside));
        EXPECT_NE(ExtractArchive(zip(), dest(), 0, tight), 0);

        QDir(dest()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest()));
        QFile::remove(zip());
        ASSERT_TRUE(WriteZip(zip(), c.past));
        EXPECT_EQ(ExtractArchive(zip(), dest(), 0, tight), 0);
        EXPECT_EQ(treeOf(dest()), "");
    }
}

// The shapes of the hostile archives met in trials, small enough for a test, against the
// limits every caller gets.
TEST_F(ExtractArchiveTest, HostileShapesFailUnderTheDefaultLimits) {
    std::string deep;
    // 200 levels of "d/", 400 characters, and every prefix becomes its own folder entry, so this
    // case is 200 entries deep.
    for (int i = 0; i < 200; ++i)
        deep += "d/";
    std::vector<Item> nested;
    for (std::size_t at = 2; at <= deep.size(); at += 2)
        nested.push_back(Folder(deep.substr(0, at)));
    std::vector<Item> many;
    // One empty file past the default entry limit.
    for (int i = 0; i < ArchiveLimits().maxEntries + 1; ++i)
        many.push_back(File(std::string("f").append(std::to_string(i)), {}));
    // Two such files add up to two bytes past the limit: with a limit of 1000 each holds 501
    // zeros, 1002 in all, while zeros deflate to a small archive.
    const QByteArray zeros(int(ArchiveLimits().maxUnpackedBytes / 2 + 1), '\0');

    struct Case {
        const char* what;
        std::vector<Item> items;
    };
    const std::vector<Case> cases = {
        {"nested folders", nested},
        {"a long name",
         {File(std::string(ArchiveLimits().maxPathLength / 2, 'n') + "/" +
                   std::string(ArchiveLimits().maxPathLength / 2, 'n'),
               "x")}},
        {"a name part longer than any file system takes", {File(std::string(256, 'n'), "x")}},
        {"too many entries", many},
        {"zeros past the unpacked limit", {File("a.bmp", zeros), File("b.bmp", zeros)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(zip());
        ASSERT_TRUE(WriteZip(zip(), c.items));
        EXPECT_EQ(ExtractArchive(zip(), dest(), 0), 0);
        EXPECT_EQ(treeOf(dest()), "");
        // ReadArchive refuses the same shapes, even with a callback that accepts every file.
        EXPECT_FALSE(ReadArchive(zip(), [](const QString&, QByteArray&&) { return true; }));
    }
}

// Folders nested deeper than a path may be long are still taken back: the clean-up never
// builds the whole path.
TEST_F(ExtractArchiveTest, TakingBackWorksPastThePathLengthLimit) {
    ArchiveLimits roomy;
    roomy.maxDepth = 64;
    // 64 levels of up to 256 bytes, so the deep tree below stays inside these limits and only the
    // refused device fails the archive.
    roomy.maxPathLength = 64 * 256;
    const std::string part(250, 'p');
    std::string path;
    std::vector<Item> items;
    for (int i = 0; i < 24; ++i) { // about 6,000 bytes, past the system's path limit
        path += part + "/";
        items.push_back(Folder(path));
    }
    items.push_back(File(path + "last.bin", QByteArray(3000, 'z')));
    // Last in the archive, so the deep folders and last.bin are all on disk when this entry,
    // patched into a character device, makes extraction fail.
    items.push_back(File("refused", {}));
    ASSERT_TRUE(WriteZip(zip(), items));
    ASSERT_TRUE(SetEntryMode(zip(), "refused", S_IFCHR | 0644));

    EXPECT_EQ(ExtractArchive(zip(), dest(), 0, roomy), 0);
    EXPECT_EQ(treeOf(dest()), "");
}

TEST_F(ExtractArchiveTest, AFolderMadeForTheDestinationGoesWhenTheArchiveFails) {
    ASSERT_TRUE(WriteZip(zip(), {File("a.txt", "x"), File("../escape.txt", "x")}));
    // Neither new nor deeper exists beforehand; both are made for the extraction and removed when
    // the escaping entry fails it.
    EXPECT_EQ(ExtractArchive(zip(), dest() + "/new/deeper", 0), 0);
    EXPECT_EQ(treeOf(dest()), "");
}

TEST(ReadArchiveTest, HandsOverEveryFileInOrderAndNoFolder) {
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.zip");
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 13 ^ i >> 7);
    ASSERT_TRUE(WriteZip(zip, {File("style.ini", "[frame]\n"), Folder("sub/"),
                               File("./sub//ground.bmp", big), File("empty", {})}));
    std::vector<std::pair<QString, QByteArray>> got;
    ASSERT_TRUE(ReadArchive(zip, [&got](const QString& name, QByteArray&& data) {
        got.emplace_back(name, std::move(data));
        return true;
    }));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(QString("style.ini"), QByteArray("[frame]\n")));
    EXPECT_EQ(got[1].first, "sub/ground.bmp");
    EXPECT_TRUE(got[1].second == big);
    // An empty file still reaches the callback, with empty data.
    EXPECT_EQ(got[2], std::make_pair(QString("empty"), QByteArray()));
}

TEST(ReadArchiveTest, FailsOnRefusedDamagedOrStoppedArchives) {
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.zip");
    auto all = [](const QString&, QByteArray&&) { return true; };

    EXPECT_FALSE(ReadArchive(tmp.filePath("missing.zip"), all));
    // A single symlink fails the whole read, though the plain file before it is fine.
    ASSERT_TRUE(WriteZip(zip, {File("a", "1"), Symlink("link", "/etc")}));
    EXPECT_FALSE(ReadArchive(zip, all));

    QByteArray data(50000, 'a');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 31) ^ (i >> 3));
    ASSERT_TRUE(WriteZip(zip, {File("a", data), File("b", data)}));
    ASSERT_TRUE(DamageEntryData(zip, "b"));
    EXPECT_FALSE(ReadArchive(zip, all));

    ASSERT_TRUE(WriteZip(zip, {File("a", "1"), File("b", "2")}));
    int calls = 0;
    // The first call returns false, which stops the read at once and makes it fail, so there is no
    // second call.
    EXPECT_FALSE(ReadArchive(zip, [&calls](const QString&, QByteArray&&) { return ++calls > 5; }));
    EXPECT_EQ(calls, 1);
}

// Readers each for their own files: every entry is still checked by each, but only the
// wanted bytes are read and counted, so two such readers together read the archive once.
TEST(ReadArchiveTest, AReaderOfSomeFilesPassesOverTheOthersBytes) {
    QTemporaryDir tmp;
    const QString zip = tmp.filePath("a.zip");
    QByteArray big(400000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 ^ i >> 5);
    ASSERT_TRUE(WriteZip(zip, {File("a.ini", "one"), StoredFile("big.bmp", big),
                               File("big.bmp", "again"), File("c.bmp", big)}));
    ArchiveLimits small;
    // With 1000 bytes allowed, reading passes only if the skipped large files are not counted
    // against the limit.
    small.maxUnpackedBytes = 1000; // less than either large file
    struct Case {
        const char* what;
        ArchiveNameFilter wanted;
        bool read;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"small files only", [](const QString& n) { return n != "c.bmp" && n != "big.bmp"; },
         true, {"a.ini"}},
        {"nothing", [](const QString&) { return false; }, true, {}},
        {"one large file, past the limit", [](const QString& n) { return n == "c.bmp"; }, false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        EXPECT_EQ(ReadArchive(zip, c.wanted,
                              [&names](const QString& name, QByteArray&&) {
                                  names << name;
                                  return true;
                              },
                              small),
                  c.read);
        EXPECT_EQ(names, c.names);
    }
    // A name kept twice comes twice, in order, to the reader that wants it.
    std::vector<QByteArray> bigs;
    ASSERT_TRUE(ReadArchive(zip, [](const QString& n) { return n == "big.bmp"; },
                            [&bigs](const QString&, QByteArray&& data) {
                                bigs.push_back(std::move(data));
                                return true;
                            }));
    ASSERT_EQ(bigs.size(), 2u);
    EXPECT_TRUE(bigs[0] == big);
    // Both copies of big.bmp come through in archive order, and the default limits allow 400000
    // bytes.
    EXPECT_EQ(bigs[1], QByteArray("again"));
    // Damage in a file passed over is for the reader of that file to find; a refused entry
    // fails every reader.
    ASSERT_TRUE(DamageEntryData(zip, "c.bmp"));
    const auto nothing = [](const QString&, QByteArray&&) { return true; };
    // c.bmp is damaged, but a reader that skips it still succeeds, while one that wants it fails.
    EXPECT_TRUE(ReadArchive(zip, [](const QString& n) { return n != "c.bmp"; }, nothing));
    EXPECT_FALSE(ReadArchive(zip, [](const QString& n) { return n == "c.bmp"; }, nothing));
    ASSERT_TRUE(WriteZip(zip, {File("a", "1"), Symlink("link", "/etc")}));
    // The filter wants nothing, yet the symlink entry still fails the read.
    EXPECT_FALSE(ReadArchive(zip, [](const QString&) { return false; }, nothing));
}

} // namespace
