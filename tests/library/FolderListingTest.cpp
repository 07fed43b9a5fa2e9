/*
 * Checks FolderListing, which keeps the names of a folder's regular files and of links to existing
 * files, reading the folder in some number of parts, and answers exact name and path lookups. One
 * test fills a folder with 12000 files plus a sub-folder and two links, and requires the same set
 * of names for every part count. The other shows that paths in a different folder are answered
 * from the file system instead of the listing.
 */
#include "library/FolderListing.h"
#include "tests/library/LibraryTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {

std::set<std::string> NamesOf(const FolderListing& listing) {
    std::set<std::string> names;
    // Collected into a set so the comparison ignores listing order.
    listing.ForEachName([&](std::string_view name) { names.emplace(name); });
    return names;
}

// A folder large enough to be read in parts: whatever the number of parts, the listing
// holds every regular file and link to one, and nothing else.
TEST(FolderListing, AnyNumberOfPartsListsTheSameFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    std::set<std::string> expected;
    for (int i = 1; i <= 12000; ++i) {
        // Every tenth name is non-ASCII with a space, e.g. i = 120 gives "照片 120.png".
        const QString name = (i % 10 ? u8("%1.jpg") : u8("照片 %1.png")).arg(i);
        ASSERT_TRUE(QFile(folder + u8("/") + name).open(QIODevice::WriteOnly));
        // Expected names are kept in the file-system encoding, the form ContainsBytes is given.
        expected.insert(QFile::encodeName(name).toStdString());
    }
    ASSERT_TRUE(QDir(folder).mkdir(u8("sub")));
    // link.jpg points at an existing file and is listed, while dangling.jpg and the sub folder are
    // not.
    ASSERT_EQ(::symlink("1.jpg", QFile::encodeName(folder + u8("/link.jpg")).constData()), 0);
    ASSERT_EQ(::symlink("none.jpg", QFile::encodeName(folder + u8("/dangling.jpg")).constData()),
              0);
    expected.insert("link.jpg");

    for (int parts : {0, 1, 2, 3, 8, 64}) {
        const FolderListing listing(folder, parts);
        EXPECT_EQ(NamesOf(listing), expected) << parts << " parts";
        EXPECT_TRUE(listing.Contains(u8("照片 120.png"))) << parts;
        EXPECT_TRUE(listing.ContainsBytes("11999.jpg")) << parts;
        EXPECT_TRUE(listing.HasFile(folder + u8("/link.jpg"))) << parts;
        // Lookups are exact: prefixes, longer names and the empty name all miss.
        for (const char* absent : {"sub", "dangling.jpg", "12001.jpg", "1.jp", "1.jpg2", ""})
            EXPECT_FALSE(listing.ContainsBytes(absent)) << absent << ", " << parts;
    }
}

TEST(FolderListing, PathsOutsideTheFolderAreAskedOfTheFileSystem) {
    QTemporaryDir dir, other;
    ASSERT_TRUE(dir.isValid() && other.isValid());
    ASSERT_TRUE(QFile(other.filePath(u8("5.jpg"))).open(QIODevice::WriteOnly));
    const FolderListing listing(dir.path());
    EXPECT_EQ(listing.GetCount(), 0);
    EXPECT_TRUE(listing.HasFile(other.filePath(u8("5.jpg"))));
    EXPECT_FALSE(listing.HasFile(other.filePath(u8("6.jpg"))));
    // A name in the listed folder that is missing from the listing is false, even though a file of
    // that name exists in the other folder.
    EXPECT_FALSE(listing.HasFile(dir.filePath(u8("5.jpg"))));
}

} // namespace
