// Start-up as the program runs it: its order, and what each failure does.
#include "browse/LoginDialog.h"
#include "platform/InstanceGuard.h"
#include "res/Resources.h"
#include "tests/app_frame/AppFixture.h"

#include <QFileInfo>

namespace {

// Built at namespace scope, so it exists before the first test runs and lasts until every test in
// this file has finished.
const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::ModalDriver;

// These are the step names StartupSteps() records, in order, for a start that succeeds. The
// failure tests check only the last recorded name: "instance" for a second instance, "library
// path" for an unsupported file, "login" for a cancelled login and "read" for a damaged library.
const QStringList kFullStart = {"instance", "language",      "splash",    "style", "pictures",
                                "sounds",   "splash closed", "file type", "frame", "library path",
                                "login",    "read",          "ready"};

// Adds nothing to AppFixture. Start, app, Frame and Messages all come from the fixture.
class Startup : public AppFixture {};

TEST_F(Startup, AMissingLibraryStartsEmptyInTheDocumentsFolder) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->StartupSteps(), kFullStart);
    EXPECT_TRUE(Messages().empty());
    // Without arguments the library path is built under the documents folder. The next check shows
    // that its folder is created even though no library file is read.
    const QString library = apptest::PrivateHome::Documents() + "/Vellora/Vellora.vl";
    EXPECT_EQ(app->GetLibraryPath(), library);
    EXPECT_TRUE(QFileInfo(library).absoluteDir().exists());
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 0);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(Frame()->IsWindowVisible());
    EXPECT_EQ(Frame()->GetTitle(), "Vellora");
    EXPECT_EQ(Frame()->AlbumBar().Chooser().GetItemCount(), 0);
    // With no albums, the book area has an empty rectangle.
    EXPECT_TRUE(Frame()->AlbumView().GetBookRect().IsRectNull());
    // Only what works without albums (and exists in this build) is enabled.
    for (UINT id = 551; id <= 559; ++id) {
        // Of the nine IDs from 551 to 559, only 551, 557, 558 and 559 are expected to be enabled.
        // Printing the id names the button whose check fails.
        const bool enabled = id == 551 || id == 557 || id == 558 || id == 559;
        EXPECT_EQ(bool(Frame()->AlbumBar().Button(id)->IsWindowEnabled()), enabled) << id;
    }
    // The shell opens library files with the program.
    app->WaitForFileTypeRegistration();
    // This runs only after WaitForFileTypeRegistration, so the test does not rely on registration
    // being finished when Start returns. The desktop entry lands in the applications folder under
    // the private home's data directory.
    EXPECT_TRUE(QFileInfo::exists(apptest::PrivateHome::Path() +
                                  "/data/applications/vellora-vl-document.desktop"));
}

TEST_F(Startup, ASecondInstanceEndsSilently) {
    // The guard takes the same name under the fixture's instances folder, so the program finds an
    // instance already running.
    InstanceGuard running(QStringLiteral("VelloraEvent"), instances.path());
    ASSERT_TRUE(running.Acquire());
    EXPECT_FALSE(Start());
    EXPECT_EQ(app->StartupSteps(), QStringList{"instance"});
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(Messages().empty());
    // ExitInstance is still called after the failed start. The check below shows that it leaves
    // the other holder's guard in place.
    app->ExitInstance();
    // The first instance keeps its mark.
    EXPECT_TRUE(running.IsHeld());
}

TEST_F(Startup, AnUnsupportedFileShowsItsMessageAndEnds) {
    const QString notes = apptest::PrivateHome::Path() + "/notes.txt";
    // "-x" with a text file gets as far as "library path" and stops there. The file did not exist
    // before, and the check below shows that nothing creates it.
    EXPECT_FALSE(Start({"-x", notes}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(2350));
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2363));
    EXPECT_EQ(app->StartupSteps().last(), "library path");
    EXPECT_FALSE(QFileInfo::exists(notes));
    app->ExitInstance();
    // Frame() is not null here because the "frame" step ran before "library path". After
    // ExitInstance its window no longer exists.
    EXPECT_FALSE(Frame()->IsWindow());
}

TEST_F(Startup, ADamagedLibraryShowsItsMessageWithThePathAndEnds) {
    // The upper-case ".VL" extension is still taken as a library, since start-up reaches "read"
    // instead of stopping at "library path" as the .txt file does.
    const QString path = apptest::PrivateHome::Path() + "/broken.VL";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
    file.close();
    EXPECT_FALSE(Start({path}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(2350));
    // The message text is formatted with the full path of the file that failed.
    EXPECT_EQ(Messages()[0].text, Res::LoadFormattedString(2364, {path}));
    EXPECT_EQ(app->StartupSteps().last(), "read");
    app->ExitInstance();
    // Nothing was written over the damaged file.
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray(200, 'x'));
}

TEST_F(Startup, ALibraryOnTheCommandLineOpensWithItsAlbumsAndUser) {
    const QString path = apptest::PrivateHome::Path() + "/trips/Trips.vl";
    ASSERT_TRUE(apptest::WriteLibrary(path, {"Sea", "Hills"}, "Ann"));
    ASSERT_TRUE(Start({path}));
    EXPECT_EQ(app->GetLibraryPath(), path);
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 2);
    EXPECT_EQ(Frame()->GetTitle(), "Ann - Vellora");
    CComboxTopWnd& chooser = Frame()->AlbumBar().Chooser();
    ASSERT_EQ(chooser.GetItemCount(), 2);
    ComboxItem item;
    // Index 1 holds the second album written, so the chooser keeps the albums in the order they
    // were written.
    chooser.GetItem(1, item);
    EXPECT_EQ(item.strText, "Hills");
    EXPECT_EQ(chooser.GetCurSel(), app->GetDocument().GetCurrentAlbum());
    EXPECT_FALSE(Frame()->AlbumView().GetBookRect().IsRectNull());
    EXPECT_TRUE(Frame()->AlbumBar().Button(552)->IsWindowEnabled());
    EXPECT_TRUE(Frame()->AlbumBar().Button(556)->IsWindowEnabled());
    // When a library is given, the default documents folder is never created. Compare the first
    // test, where it is.
    EXPECT_FALSE(QDir(apptest::PrivateHome::Documents() + "/Vellora").exists());
}

TEST_F(Startup, AProtectedLibraryOpensOnlyWithItsPassword) {
    const QString path = apptest::PrivateHome::Path() + "/Locked.vl";
    ASSERT_TRUE(apptest::WriteLibrary(path, {"Secret"}, "Ann", "s3cret"));
    QStringList tries{"S3CRET", "s3cret"};
    bool readBeforeLogin = false;
    // The callback runs for each modal window Start opens. Windows that are not the login dialog
    // are ignored.
    ASSERT_TRUE(Start({path}, [&](QWidget*, CWnd* wnd) {
        auto* login = dynamic_cast<CLoginDialog*>(wnd);
        if (!login)
            return;
        // This is sampled while the dialog is open, to show that no albums are read before the
        // password is accepted.
        readBeforeLogin = app->GetDocument().GetAlbumCount() != 0;
        EXPECT_EQ(login->UserNameBox().GetWindowText(), "Ann");
        // Each try clears the box before typing. The first try differs from the right password
        // only in case, so it produces the single message checked below, and the second try is
        // accepted.
        for (const QString& typed : tries) {
            login->PasswordBox().SetWindowText(QString());
            apptest::TypeText(login->PasswordBox().GetEditor(), typed);
            ModalDriver::Click(login->OkButton());
        }
    }));
    EXPECT_FALSE(readBeforeLogin);
    ASSERT_EQ(Messages().size(), 1u); // one wrong password
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2360));
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 1);
    EXPECT_EQ(Frame()->GetTitle(), "Ann - Vellora");
}

TEST_F(Startup, ACancelledLoginReadsNothing) {
    const QString path = apptest::PrivateHome::Path() + "/Locked.vl";
    ASSERT_TRUE(apptest::WriteLibrary(path, {"Secret"}, "Ann", "s3cret"));
    int cancels = 0;
    // The cancel hook is static, so it outlives this test.
    CLoginDialog::SetCancelAction([&] { ++cancels; });
    EXPECT_FALSE(Start({path}, [&](QWidget*, CWnd* wnd) {
        if (auto* login = dynamic_cast<CLoginDialog*>(wnd))
            ModalDriver::Click(login->CancelButton());
    }));
    // The hook is cleared at once. Otherwise a later test would call a lambda that captures the
    // dead local `cancels`.
    CLoginDialog::SetCancelAction(nullptr);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(app->StartupSteps().last(), "login");
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 0);
    app->ExitInstance();
}

TEST_F(Startup, TheLanguageSettingChoosesTheResources) {
    apptest::SetSetting("Language", 1);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->GetLanguage(), Res::kEnglish);
    EXPECT_EQ(Frame()->AlbumBar().Button(551)->GetWindowText(), "New");
    // This destroys the first application, so the second Start reads the changed setting in a new
    // instance.
    app.reset();
    apptest::SetSetting("Language", 0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->GetLanguage(), Res::kChinese);
    EXPECT_EQ(Frame()->AlbumBar().Button(551)->GetWindowText(), QString::fromUtf8("新 建"));
}

} // namespace
