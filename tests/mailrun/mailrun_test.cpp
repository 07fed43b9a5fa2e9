/*
 * Checks that SendPhotoByMail hands a photo to an xdg-email program found through PATH as exactly
 * two arguments, "--attach" and the photo's absolute path, and that it starts nothing when the
 * file or the program is missing. SetUp writes a shell script named xdg-email into a temporary bin
 * folder and puts that folder ahead of PATH. It points MAILRUN_LOG at the file the script writes
 * and makes the photos folder the current directory. TearDown restores PATH and the directory and
 * removes MAILRUN_LOG. recordedArguments waits for the log, so the launcher may finish after
 * SendPhotoByMail returns.
 */
#include "outside/mailrun/Mailrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A stand-in mail launcher, first in PATH, that records its arguments split by NUL bytes.
class SendPhotoByMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(tmp.path()).mkpath("photos"));
        const QString script = tmp.filePath("bin/xdg-email");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // printf '%s\0' ends every argument with a NUL, so spaces and line breaks inside a name
        // survive. Writing to a .part file and then renaming it makes the log appear only when it
        // is complete, so the existence poll never reads half of it.
        f.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$MAILRUN_LOG.part\"\n"
                "mv \"$MAILRUN_LOG.part\" \"$MAILRUN_LOG\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        savedPath = qgetenv("PATH");
        savedCwd = QDir::currentPath();
        // The temporary bin folder comes first, so this script is found before any other
        // xdg-email.
        qputenv("PATH", QFile::encodeName(tmp.filePath("bin")) + ':' + savedPath);
        qputenv("MAILRUN_LOG", QFile::encodeName(log()));
        // The current directory is the photos folder, so a relative name such as "-rel.jpg"
        // resolves there.
        QDir::setCurrent(tmp.filePath("photos"));
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        qunsetenv("MAILRUN_LOG");
        QDir::setCurrent(savedCwd);
    }
    QString log() const { return tmp.filePath("arguments"); }

    // The arguments the launcher got, or nothing when it did not run in time.
    QStringList recordedArguments() {
        // qWaitFor keeps processing events while it polls, for up to 10000 ms.
        if (!QTest::qWaitFor([&] { return QFile::exists(log()); }, 10000))
            return {};
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments;
        for (const QByteArray& part : f.readAll().split('\0'))
            arguments << QFile::decodeName(part);
        // Splitting "a\0b\0" gives "a", "b" and an empty last part, which is dropped here.
        arguments.removeLast(); // after the final NUL
        // The log is removed so that the next call in a loop waits for a fresh one.
        QFile::remove(log());
        return arguments;
    }

    QTemporaryDir tmp;
    QByteArray savedPath;
    QString savedCwd;
};

TEST_F(SendPhotoByMailTest, FileReachesTheLauncherAsOneArgument) {
    // Each name holds spaces, shell substitutions, quotes, a glob, a line break, a leading dash or
    // non-ASCII text, and each must arrive as one unchanged argument.
    const char* names[] = {
        "photo.jpg",
        "with spaces in it.jpg",
        "$(touch pwned).jpg",
        "`touch pwned`; touch pwned & echo | cat > pwned.jpg",
        "quote ' and \" and \\ backslash.jpg",
        "*.jpg",
        "line\nbreak.jpg",
        "-starts-with-dash.jpg",
        "照片.jpg",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = tmp.filePath("photos/") + QString::fromUtf8(name);
        QFile photo(path);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.close();

        ASSERT_TRUE(SendPhotoByMail(path));
        EXPECT_EQ(recordedArguments(), (QStringList{"--attach", path}));
        // A file named pwned would mean a shell ran part of a name.
        EXPECT_FALSE(QFile::exists(tmp.filePath("photos/pwned")));
    }
}

TEST_F(SendPhotoByMailTest, RelativePathIsMadeAbsolute) {
    QFile photo(tmp.filePath("photos/-rel.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    // The name is both relative and dash-led, and it must come back absolute, under photos.
    ASSERT_TRUE(SendPhotoByMail("-rel.jpg"));
    EXPECT_EQ(recordedArguments(), (QStringList{"--attach", tmp.filePath("photos/-rel.jpg")}));
}

TEST_F(SendPhotoByMailTest, NothingStartsForAMissingFileOrLauncher) {
    EXPECT_FALSE(SendPhotoByMail(tmp.filePath("photos/missing.jpg")));
    // A folder is not accepted as a photo.
    EXPECT_FALSE(SendPhotoByMail(tmp.filePath("photos"))); // a folder
    EXPECT_FALSE(SendPhotoByMail(QString()));

    QFile photo(tmp.filePath("photos/a.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    // PATH now names only the photos folder, which has no xdg-email, so the launcher cannot be
    // found; the log then never appears.
    qputenv("PATH", QFile::encodeName(tmp.filePath("photos")));
    EXPECT_FALSE(SendPhotoByMail(photo.fileName()));
    EXPECT_FALSE(QFile::exists(log()));
}

} // namespace
