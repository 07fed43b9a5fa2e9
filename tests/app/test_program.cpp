// The Vellora executable, started with a temporary home as the shell would start it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
};

class Program : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    Outcome Start(const QStringList& arguments, const char* locale) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_DATA_HOME", m_home.path() + "/data");
        env.remove("XDG_DOCUMENTS_DIR");
        env.insert("LC_ALL", locale);
        env.insert("LANG", locale);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/Vellora", arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        Outcome r;
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }
    QString Home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};

TEST_F(Program, StartsOnTheDefaultLibraryInTheLanguageOfTheLocale) {
    const Outcome en = Start({}, "en_US.UTF-8");
    EXPECT_EQ(en.exitCode, 0) << en.out.toStdString();
    EXPECT_TRUE(en.out.contains("Interface language: English (profile key \"Language\" not set; "
                                "user locale en_US)"))
        << en.out.toStdString();
    EXPECT_TRUE(en.out.contains("Library file: " + Home() + "/Documents/Vellora/Vellora.vl"))
        << en.out.toStdString();
    EXPECT_TRUE(QDir(Home() + "/Documents/Vellora").exists());
    EXPECT_TRUE(en.out.contains("windows are not built yet")) << en.out.toStdString();

    const Outcome zh = Start({}, "zh_CN.UTF-8");
    EXPECT_EQ(zh.exitCode, 0);
    EXPECT_TRUE(zh.out.contains("Interface language: Chinese")) << zh.out.toStdString();
}

TEST_F(Program, UnsupportedFileEndsStartUpWithTheMessageInTheInterfaceLanguage) {
    struct Case {
        const char* locale;
        const char* message;
    } cases[] = {
        {"zh_CN.UTF-8", "错误: 对不起，这是不支持的文件类型。"},
        {"en_US.UTF-8", "Error: Sorry, this file type is not supported."},
    };
    for (const Case& c : cases) {
        const Outcome r = Start({Home() + "/a.vl", Home() + "/notes.txt"}, c.locale);
        EXPECT_EQ(r.exitCode, 1) << c.locale;
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.message))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("Library file:")) << r.out.toStdString();
    }
}

TEST_F(Program, OpensALibraryNamedOnTheCommandLine) {
    const Outcome r = Start({"-x", Home() + "/Trip.VL"}, "en_US.UTF-8");
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("Library file: " + Home() + "/Trip.VL (does not exist yet"))
        << r.out.toStdString();
    EXPECT_FALSE(QDir(Home() + "/Documents/Vellora").exists());
}

#ifdef VELLORA_HAVE_LIBRARY
TEST_F(Program, DamagedLibraryEndsStartUpWithTheReadMessage) {
    const QString path = Home() + "/Broken.vl";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library file");
    f.close();
    const Outcome r = Start({path}, "en_US.UTF-8");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("Error: Could not read the data.")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("File:\n" + path)) << r.out.toStdString();
}

TEST_F(Program, EmptyLibraryReadsNoAlbums) {
    const Outcome r = Start({}, "en_US.UTF-8");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("Albums read: 0")) << r.out.toStdString();
}
#endif

} // namespace
