/*
 * Tests how the program finds the library file. CommandLineFileName picks a file name out of the
 * arguments. DetermineLibraryPath takes that name, the program folder and a callback for the user
 * files folder. It returns either a path or a message string id, and may create the default
 * Vellora folder along the way.
 */
#include "app/LibraryPath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Arguments that begin with '-' are skipped, and the last remaining one wins. For {"a.vl", "-x",
// "b.txt", "--flag"} that is "b.txt". With no such argument the result is empty, and spaces and
// letter case in a path are kept as given.
TEST(CommandLine, LastParameterThatIsNotAFlagWins) {
    struct Case {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{}, ""},
        {{"-nosplash"}, ""},
        {{"a.vl"}, "a.vl"},
        {{"a.vl", "b.vl"}, "b.vl"},
        {{"a.vl", "-x", "b.txt", "--flag"}, "b.txt"},
        {{"/home/u/My Albums/x.VL"}, "/home/u/My Albums/x.VL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineFileName(c.arguments), c.file) << c.arguments.join(' ').toStdString();
}

TEST(LibraryPath, DefaultLivesInTheUserFilesFolderAndTheFolderIsCreated) {
    QTemporaryDir docs, program;
    ASSERT_TRUE(docs.isValid() && program.isValid());
    // The callback fills in the user files folder and returns true when there is one.
    const LibraryPathResult r = DetermineLibraryPath({}, program.path(), [&](QString& folder) {
        folder = docs.path();
        return true;
    });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, docs.path() + "/Vellora/Vellora.vl");
    EXPECT_TRUE(QFileInfo(docs.path() + "/Vellora").isDir());
    // Only the folder is made; the library file is created later.
    EXPECT_FALSE(QFileInfo::exists(r.path)); // the file itself comes with the first save
    EXPECT_FALSE(QFileInfo::exists(program.path() + "/Vellora"));
}

TEST(LibraryPath, WithoutAUserFilesFolderTheLibraryLivesBesideTheProgram) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    // Both a callback that returns false and an empty callback count as no user files folder, and
    // each falls back to the program folder.
    for (const UserFilesFolderFunction& none :
         {UserFilesFolderFunction([](QString&) { return false; }), UserFilesFolderFunction()}) {
        const LibraryPathResult r = DetermineLibraryPath({}, program.path(), none);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.path, program.path() + "/Vellora/Vellora.vl");
        EXPECT_TRUE(QFileInfo(program.path() + "/Vellora").isDir());
    }
}

TEST(LibraryPath, AFolderThatCannotBeCreatedIsNotAFailureHere) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // A plain file sits where the user files folder is expected, so no folder can be created
    // beneath it. The path is still returned and counted as success.
    const QString blocked = base.path() + "/file-not-folder";
    QFile f(blocked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const LibraryPathResult r = DetermineLibraryPath({}, base.path(), [&](QString& folder) {
        folder = blocked;
        return true;
    });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.path, blocked + "/Vellora/Vellora.vl");
}

TEST(LibraryPath, CommandLineFileIsAcceptedOnlyWithTheVlExtension) {
    QTemporaryDir docs;
    ASSERT_TRUE(docs.isValid());
    const auto userFiles = [&](QString& folder) {
        folder = docs.path();
        return true;
    };
    struct Case {
        const char* file;
        bool ok;
    } cases[] = {
        {"/data/albums/Family.vl", true}, {"/data/albums/X.VL", true},
        {"/data/albums/x.Vl", true},      {"/data/albums/notes.txt", false},
        {"/data/albums/Vellora", false},  {"/data/albums/x.vl.txt", false},
        {"/data/albums.vl/x", false},     {"/data/albums/x.vl2", false},
        {"/data/albums/x.", false},
    };
    for (const Case& c : cases) {
        // The program folder "/nowhere" is never used, because a command-line file takes
        // precedence.
        const LibraryPathResult r = DetermineLibraryPath(c.file, "/nowhere", userFiles);
        EXPECT_EQ(r.ok, c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(r.path, QString(c.file)) << c.file;
            EXPECT_EQ(r.messageString, 0);
        } else {
            // A name is rejected unless its last suffix is "vl" in any letter case. A rejection
            // gives message string 2363 and an empty path; "x.vl.txt", "x.vl2" and a ".vl" folder
            // are all rejected.
            EXPECT_EQ(r.messageString, 2363) << c.file;
            EXPECT_TRUE(r.path.isEmpty());
        }
    }
    // A command-line file never creates the default folder.
    EXPECT_FALSE(QFileInfo::exists(docs.path() + "/Vellora"));
}

TEST(LibraryPath, RelativeCommandLineFileBecomesAbsolute) {
    const LibraryPathResult r = DetermineLibraryPath("albums/x.vl", "/nowhere", {});
    ASSERT_TRUE(r.ok);
    // A relative name is resolved against the current working directory.
    EXPECT_EQ(r.path, QDir::current().absoluteFilePath("albums/x.vl"));
}

} // namespace
