/*
 * Tests RegisterFileType against a temporary home. The fixture points HOME and XDG_DATA_HOME there
 * and creates an empty program file whose path holds a space, a quote and a dollar sign. The tests
 * read the written MIME package and desktop entry back as text. Checks that need external tools
 * run only where those tools can be found.
 */
#include "outside/utilo/Utilo.h"
#include "tests/utilo/EnvOverride.h"
#include "tests/utilo/QtPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QString readText(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty text, so the contains checks on it fail rather
    // than pass by accident.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class RegisterFileTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_data = m_home.path() + u8("/data");
        // The overrides are made through pointers only after the temporary home is valid. As later
        // members, they are undone before that folder is removed.
        m_dataEnv = std::make_unique<EnvOverride>("XDG_DATA_HOME", m_data);
        m_homeEnv = std::make_unique<EnvOverride>("HOME", m_home.path());
        // The quote and the dollar sign both need escaping in a desktop entry's Exec key.
        m_program = m_home.path() + u8("/my apps/Vel\"lo$ra");
        QDir().mkpath(GetPathFolder(m_program));
        QFile program(m_program);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    // Both written files are expected under one name taken from the program and type names.
    QString entryPath() const { return m_data + u8("/applications/vel-lo-ra-vl-document.desktop"); }
    QString mimePath() const { return m_data + u8("/mime/packages/vel-lo-ra-vl-document.xml"); }

    QTemporaryDir m_home;
    QString m_data, m_program;
    std::unique_ptr<EnvOverride> m_dataEnv, m_homeEnv;
};

TEST_F(RegisterFileTypeTest, WritesAMimeTypeAndADesktopEntryThatOpensTheFile) {
    ASSERT_TRUE(RegisterFileType(u8(".vl"), u8("VL.Document"), m_program, 1, m_program));

    const QString mime = readText(mimePath());
    EXPECT_TRUE(mime.contains(u8("<mime-type type=\"application/x-vl-document\">")))
        << mime.toStdString();
    EXPECT_TRUE(mime.contains(u8("<glob pattern=\"*.vl\"/>")));

    const QString entry = readText(entryPath());
    // The path is quoted for the Exec key and then escaped as a string value.
    EXPECT_TRUE(
        entry.contains(u8("Exec=\"") + m_home.path() + u8("/my apps/Vel\\\\\"lo\\\\$ra\" %f\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(u8("MimeType=application/x-vl-document;\n")));
    EXPECT_FALSE(entry.contains(u8("Icon="))); // the program itself is no picture

    const QString validator = QStandardPaths::findExecutable(u8("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess check;
        // The validator runs only when it is installed, and its output explains any failure.
        check.start(validator, {entryPath()});
        ASSERT_TRUE(check.waitForFinished());
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    }
    // Each cache is expected only where the tool that builds it can be found.
    if (!QStandardPaths::findExecutable(u8("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(
            readText(m_data + u8("/mime/globs2")).contains(u8("application/x-vl-document:*.vl")));
    }
    if (!QStandardPaths::findExecutable(u8("update-desktop-database")).isEmpty()) {
        EXPECT_TRUE(readText(m_data + u8("/applications/mimeinfo.cache"))
                        .contains(u8("application/x-vl-document=vel-lo-ra-vl-document.desktop")));
    }
}

TEST_F(RegisterFileTypeTest, LeavesUnchangedFilesAloneAndNeedsNoTools) {
    // PATH now points at a folder that does not exist, so no tool can be found, yet registering
    // must still succeed.
    EnvOverride path("PATH", m_home.path() + u8("/no-tools"));
    ASSERT_TRUE(RegisterFileType(u8(".vl"), u8("VL.Document"), m_program, 1, m_program));
    EXPECT_FALSE(QFile::exists(m_data + u8("/mime/globs2")));
    // The entry's time is kept so the second registration can be shown to leave it untouched,
    // while the removed MIME file must be written again.
    const QDateTime written = QFileInfo(entryPath()).lastModified();
    QFile::remove(mimePath());

    ASSERT_TRUE(RegisterFileType(u8(".vl"), u8("VL.Document"), m_program, 1, m_program));
    EXPECT_TRUE(QFile::exists(mimePath()));
    EXPECT_EQ(QFileInfo(entryPath()).lastModified(), written);
}

TEST_F(RegisterFileTypeTest, UsesAPictureFileAsIconAndRefusesBadArguments) {
    const QString icon = m_home.path() + u8("/vellora.png");
    QFile(icon).open(QIODevice::WriteOnly);
    // An extension without its leading dot is accepted too, and it leads to the same entry path as
    // ".vl".
    ASSERT_TRUE(RegisterFileType(u8("vl"), u8("VL.Document"), m_program, 1, icon));
    EXPECT_TRUE(readText(entryPath()).contains(u8("Icon=") + icon + u8("\n")));

    // An empty extension, an empty program path or a path containing a line break must each be
    // refused.
    EXPECT_FALSE(RegisterFileType(u8(""), u8("VL.Document"), m_program, 1, icon));
    EXPECT_FALSE(RegisterFileType(u8(".vl"), u8("VL.Document"), QString(), 1, icon));
    EXPECT_FALSE(RegisterFileType(u8(".vl"), u8("VL.Document"), u8("/a\nb"), 1, icon));
}
} // namespace
