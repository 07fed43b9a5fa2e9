// The login: shown only for a library with a user name and a password, checks the typed
// password against the stored hash, says so when it is wrong, and writes nothing.
#include "browse/LoginDialog.h"
#include "controls/DialogResources.h"
#include "controls/MessageDialog.h"
#include "library/LibraryFormat.h"
#include "res/Resources.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"
#include "tests/support/ModalDriving.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace guitest;
using screentest::MessageWatch;
using screentest::RunModal;

namespace {

// A library file with its header only: enough for the login, which reads nothing else.
QString WriteLibrary(const QString& folder, const QString& user, const QString& password) {
    const QString path = QDir(folder).filePath(QStringLiteral("Vellora.vl"));
    QFile file(path);
    // EXPECT rather than ASSERT, since gtest's ASSERT needs a void function; the path is returned
    // even if the file could not be opened.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the header block is written, under a fixed file name, so a second call in the same
    // folder replaces the first library.
    file.write(LibraryFormat::MakeHeaderBlock(user, PasswordRecord::FromPassword(password, 1), 0));
    return path;
}

// Every file of the folder with a digest of its bytes.
QStringList FolderState(const QString& folder) {
    QStringList state;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(info.filePath());
        f.open(QIODevice::ReadOnly);
        // One "name digest" line per file; comparing two lists shows any file added, removed or
        // changed, though subfolders are not looked at.
        state << info.fileName() + QLatin1Char(' ') +
                     QString::fromLatin1(
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return state;
}

QWidget* Focused() {
    // Tests compare this with the line editor inside a box, not with the box itself.
    return QApplication::focusWidget();
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseResourceDialogTemplates();
        ASSERT_TRUE(folder.isValid());
        // Replaces what a cancel normally does, which LoginExit shows is ending the process with
        // code 0, with a count, so the test process lives on.
        CLoginDialog::SetCancelAction([this] { ++programEnds; });
    }
    // Cleared so the action, which captures this fixture, cannot run after the fixture is gone.
    void TearDown() override { CLoginDialog::SetCancelAction({}); }
    void Type(CLoginDialog& d, const QString& text) {
        QWidget* editor = d.PasswordBox().GetEditor();
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_TRUE(line);
        // Selecting first makes the typed text replace the old one instead of being appended to
        // it.
        line->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Declared before host, and members are built in declaration order, so host gets a built
    // style.
    std::unique_ptr<CStyle> style = skinfixture::MakeStyle(1);
    skinfixture::RecordingHost host{style.get()};
    QTemporaryDir folder;
    int programEnds = 0;
};

} // namespace

TEST_F(LoginTest, LibrariesWithoutAPasswordOpenWithoutTheDialog) {
    const QString dir = folder.path();
    QFile(QDir(dir).filePath("short.vl")).open(QIODevice::WriteOnly);
    {
        QFile f(QDir(dir).filePath("short.vl"));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(40, 'x'));
    }
    const QString cases[] = {
        QString(),                        // no path
        QDir(dir).filePath("missing.vl"), // no file
        QDir(dir).filePath("short.vl"),   // shorter than a header
        WriteLibrary(QDir(dir).filePath(""), QStringLiteral("anna"), QString()), // no password
    };
    for (const QString& path : cases) {
        CLoginDialog d(path);
        // The dialog never shows, so the body must not run; the modal run still ends with IDCANCEL
        // while the login counts as done.
        EXPECT_EQ(RunModal(d, [] { ADD_FAILURE() << "the dialog showed"; }), IDCANCEL)
            << path.toStdString();
        EXPECT_TRUE(d.IsLoggedIn());
        // The start-up path lets the same library through.
        EXPECT_TRUE(RunLogin(path));
    }
    // A password without a user name asks for nothing either.
    EXPECT_TRUE(RunLogin(WriteLibrary(dir, QString(), QStringLiteral("secret"))));
    // No sound and no cancel action, since no dialog was shown in any case.
    EXPECT_EQ(host.dialogSounds, 0);
    EXPECT_EQ(programEnds, 0);
}

TEST_F(LoginTest, WrongPasswordsAreRefusedUntilTheRightOne) {
    const QString path =
        WriteLibrary(folder.path(), QStringLiteral("安娜"), QStringLiteral("Secret1"));
    CLoginDialog d(path);
    MessageWatch watch;
    const int result = RunModal(d, [&] {
        // The sound is counted once, when the dialog appears.
        EXPECT_EQ(host.dialogSounds, 1);
        EXPECT_EQ(d.GetTitle(), Res::LoadString(2302));
        EXPECT_EQ(d.UserNameBox().GetWindowText(), QStringLiteral("安娜"));
        EXPECT_TRUE(qobject_cast<QLineEdit*>(d.UserNameBox().GetEditor())->isReadOnly());
        EXPECT_EQ(Focused(), d.PasswordBox().GetEditor());
        for (const QString& wrong :
             {QStringLiteral("nope"), QStringLiteral("secret1"), QStringLiteral("Secret")}) {
            Type(d, wrong);
            // Armed before each Return, since each wrong password raises one message; these three
            // are the records checked at the end.
            watch.ArmEnterOnce();
            QTest::keyClick(Focused(), Qt::Key_Return);
            EXPECT_FALSE(d.IsEnded()) << wrong.toStdString();
            EXPECT_FALSE(d.IsLoggedIn());
            EXPECT_EQ(d.PasswordBox().GetWindowText(), wrong); // the typed text stays
            // Back in the login, the password box has the focus again.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == d.PasswordBox().GetEditor(); }));
        }
        Type(d, QStringLiteral("Secret1"));
        // No watch is armed here, since the right password raises no message.
        QTest::keyClick(Focused(), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(d.IsLoggedIn());
    EXPECT_EQ(programEnds, 0);
    // All three refusals gave the same text and title.
    EXPECT_EQ(watch.texts, QStringList(3, Res::LoadString(2360)));
    EXPECT_EQ(watch.titles, QStringList(3, Res::LoadString(2350)));
}

TEST_F(LoginTest, OkButtonWithTheRightPassword) {
    const QString path = WriteLibrary(folder.path(), QStringLiteral("anna"), QStringLiteral("pw"));
    CLoginDialog d(path);
    EXPECT_EQ(RunModal(d,
                       [&] {
                           Type(d, QStringLiteral("pw"));
                           // (30, 15) is a point inside the button.
                           Click(d.OkButton()->GetSafeHwnd(), QPoint(30, 15));
                       }),
              IDOK);
    EXPECT_TRUE(d.IsLoggedIn());
}

TEST_F(LoginTest, CancelEndsWithoutWritingAnything) {
    const QString path = WriteLibrary(folder.path(), QStringLiteral("anna"), QStringLiteral("pw"));
    const QStringList before = FolderState(folder.path());
    struct Case {
        const char* how;
        std::function<void(CLoginDialog&)> act;
    };
    const Case cases[] = {
        {"Cancel", [](CLoginDialog& d) { Click(d.CancelButton()->GetSafeHwnd(), QPoint(30, 15)); }},
        {"Escape", [](CLoginDialog&) { QTest::keyClick(Focused(), Qt::Key_Escape); }},
        {"close", [](CLoginDialog& d) { d.SendMessage(WM_CLOSE); }},
    };
    for (const Case& c : cases) {
        CLoginDialog d(path);
        EXPECT_EQ(RunModal(d,
                           [&] {
                               // The right password is typed first, so the cancel wins even with
                               // correct text.
                               Type(d, QStringLiteral("pw"));
                               c.act(d);
                           }),
                  IDCANCEL)
            << c.how;
        EXPECT_FALSE(d.IsLoggedIn()) << c.how;
    }
    // Each of the three ways called the cancel action once.
    EXPECT_EQ(programEnds, 3);
    // The start-up's view of it: cancelled means the program ends.
    QTimer::singleShot(0, [] {
        CLoginDialog* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto* login = dynamic_cast<CLoginDialog*>(CWnd::FromWidget(w)))
                    shown = login;
        ASSERT_TRUE(shown);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() == shown->GetSafeHwnd(); }));
        QTest::keyClick(Focused(), Qt::Key_Escape);
    });
    EXPECT_FALSE(RunLogin(path));
    EXPECT_EQ(programEnds, 4);
    // Cancelling after typing the right password left every file of the folder as it was.
    EXPECT_EQ(FolderState(folder.path()), before);
}

TEST(LoginExit, CancelEndsTheProcessWithCodeZero) {
    // The threadsafe style runs the child in a fresh process of the test binary, which suits a
    // process running Qt's event loop.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    const QString path = WriteLibrary(folder.path(), QStringLiteral("anna"), QStringLiteral("pw"));
    EXPECT_EXIT(
        {
            auto style = skinfixture::MakeStyle(1);
            skinfixture::RecordingHost host(style.get());
            UseResourceDialogTemplates();
            CLoginDialog d(path);
            RunModal(d, [] { QTest::keyClick(Focused(), Qt::Key_Escape); });
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoginTest, PasswordIsMaskedAndLimited) {
    const QString path = WriteLibrary(folder.path(), QStringLiteral("anna"), QStringLiteral("pw"));
    CLoginDialog d(path);
    RunModal(d, [&] {
        auto* line = qobject_cast<QLineEdit*>(d.PasswordBox().GetEditor());
        ASSERT_TRUE(line);
        // Two different texts of the same length look the same.
        Type(d, QStringLiteral("abcdef"));
        const QImage first = Shot(d.PasswordBox());
        Type(d, QStringLiteral("xyzuvw"));
        const QImage second = Shot(d.PasswordBox());
        // Two different texts of the same length draw the same pixels, so the characters are not
        // shown.
        EXPECT_EQ(first, second);
        EXPECT_NE(line->displayText(), QStringLiteral("xyzuvw"));
        // At most 10 bytes are taken.
        Type(d, QStringLiteral("0123456789ABC"));
        // Thirteen one-byte characters typed, ten kept.
        EXPECT_EQ(d.PasswordBox().GetWindowText(), QStringLiteral("0123456789"));
    });
}

TEST_F(LoginTest, LayoutAndTabOrder) {
    const QString path = WriteLibrary(folder.path(), QStringLiteral("anna"), QStringLiteral("pw"));
    CLoginDialog d(path);
    RunModal(d, [&] {
        CRect client;
        d.GetClientRect(&client);
        // The fields form a 200-wide block centred over the buttons: for a 400 by 300 client with
        // 30-high buttons, x = 100 and y = (300 - 30 - 110) / 2 = 80.
        const int x = (client.Width() - 200) / 2;
        const int y = (client.Height() - style->m_nButtonHeight - 110) / 2;
        auto at = [&](CWnd* w) {
            CRect r;
            w->GetWindowRect(&r);
            d.ScreenToClient(&r);
            return r;
        };
        EXPECT_EQ(at(d.GetDlgItem(CLoginDialog::kUserLabelId)).TopLeft(), CPoint(x, y));
        EXPECT_EQ(at(d.GetDlgItem(CLoginDialog::kUserLabelId)).Height(), 25);
        // Each row is 25 high: user label, user box, password label, password box.
        EXPECT_EQ(at(&d.UserNameBox()), CRect(x, y + 25, x + 200, y + 50));
        EXPECT_EQ(at(d.GetDlgItem(CLoginDialog::kPasswordLabelId)).TopLeft(), CPoint(x, y + 50));
        EXPECT_EQ(at(&d.PasswordBox()), CRect(x, y + 75, x + 200, y + 100));

        // Tab: password, OK, Cancel, and round again.
        EXPECT_EQ(Focused(), d.PasswordBox().GetEditor());
        // The read-only user name box is not in the tab order.
        QTest::keyClick(Focused(), Qt::Key_Tab);
        EXPECT_EQ(CWnd::GetFocus(), d.OkButton());
        QTest::keyClick(Focused(), Qt::Key_Tab);
        EXPECT_EQ(CWnd::GetFocus(), d.CancelButton());
        QTest::keyClick(Focused(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), d.PasswordBox().GetEditor());
    });
}
