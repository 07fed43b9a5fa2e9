// A second run of the generator writes the same bytes: no time stamps, no randomness that
// depends on the run, a fixed order in every archive.
#include "tests/assetgen/AssetSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace assetgen_test;

namespace {

TEST(Reproducible, ASecondGenerationIsByteIdentical) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess gen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    gen.setProcessEnvironment(env);
    gen.start(VELLORA_ASSETGEN_EXE, {dir.path()});
    ASSERT_TRUE(gen.waitForFinished(300000));
    ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    int files = 0;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(dir.path().size() + 1);
        QFile fresh(path);
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        EXPECT_EQ(fresh.readAll(), readFile(relative)) << relative.toStdString();
        ++files;
    }
    EXPECT_GE(files, 50);
}

} // namespace
