// The Vellora executable, started as the shell starts it, with a temporary home: what it does
// without a display, and that a second start leaves the running program alone. (Start-up with
// a display is tested in-process in tests/app_frame and end to end in tests/acceptance.)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary home. Run starts the real executable in a given environment and
// collects its exit code and standard error.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        QDir().mkpath(Runtime());
        // The runtime folder is made owner-only, as XDG_RUNTIME_DIR must be, so it is accepted as
        // the place for the instance lock.
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Executable() const { return QCoreApplication::applicationDirPath() + "/Vellora"; }
    QString Runtime() const { return m_home.path() + "/run"; }

    // The environment of a desktop session without any display.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_DATA_HOME", m_home.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", Runtime());
        // Removing the documents and display variables and forcing the C locale keeps the result
        // the same on any host, with messages in English.
        env.remove("XDG_DOCUMENTS_DIR");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("LC_ALL", "C");
        return env;
    }

    struct Outcome {
        bool finished = false;
        int exitCode = -1;
        QString err;
    };
    Outcome Run(const QProcessEnvironment& env, const QStringList& arguments = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(Executable(), arguments);
        Outcome r;
        // Waits up to 60 seconds; a hung process is killed, so the test cannot block forever.
        r.finished = p.waitForFinished(60000);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        // A crash gives -1, so it never matches an expected exit code.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QTemporaryDir m_home;
};

TEST_F(Program, WithoutADisplaySaysHowToRunIt) {
    const Outcome r = Run(Environment(), {m_home.path() + "/Trips.vl"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no graphical display")) << r.err.toStdString();
    // Standard error must suggest running under xvfb-run, with the full path of the executable.
    EXPECT_TRUE(r.err.contains("xvfb-run -a " + Executable())) << r.err.toStdString();
    // It touched nothing.
    EXPECT_FALSE(QDir(m_home.path() + "/Documents").exists());
    // The library file named on the command line must not be created when there is no display.
    EXPECT_FALSE(QFile::exists(m_home.path() + "/Trips.vl"));
}

TEST_F(Program, AnUnreachableDisplayIsNamed) {
    QProcessEnvironment env = Environment();
    env.insert("DISPLAY", ":97531");
    const Outcome r = Run(env);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    // The display variable's value appears in quotes in the message.
    EXPECT_TRUE(r.err.contains("\":97531\" cannot be reached")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("xvfb-run -a")) << r.err.toStdString();
}

TEST_F(Program, ASecondStartEndsAtOnceAndLeavesTheFirstRunning) {
    QProcessEnvironment env = Environment();
    // The offscreen platform lets the first instance run with no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(Executable(), QStringList());
    ASSERT_TRUE(first.waitForStarted());
    // The first instance holds its mark once it runs.
    const QString mark = Runtime() + "/VelloraEvent.lock";
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms until the lock file appears. It gives up after 60 seconds, or as soon as
    // the first process exits.
    while (!QFile::exists(mark) && waited.elapsed() < 60000 && first.state() == QProcess::Running)
        QThread::msleep(20);
    // On failure, prints the first instance's standard error to show why it ended.
    ASSERT_TRUE(QFile::exists(mark))
        << QString::fromLocal8Bit(first.readAllStandardError()).toStdString();

    const Outcome second = Run(env);
    EXPECT_TRUE(second.finished);
    // The second start must end normally with code 0 and leave the first instance running.
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first instance would not end by itself, so it is killed.
    first.kill();
    first.waitForFinished();
}

} // namespace
