// The main frame for real, offscreen: caption buttons, moving and resizing by the outline, full
// screen, placement memory, help mode, closing and the album-list commands.
#include "app/SplashWnd.h"
#include "browse/AlbumBarLayout.h"
#include "controls/FrameMessages.h"
#include "controls/DialogResources.h"
#include "controls/SkinShade.h"
#include "platform/Profile.h"
#include "platform/TrackingFrame.h"
#include "res/Resources.h"
#include "tests/app_frame/AppFixture.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

namespace {

// One private home serves the whole test program and is made before any test runs; the library
// path, the export folder and the screen size used below come from it.
const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::ModalDriver;
using apptest::PrivateHome;

// Reads one value from the program's settings store. -99 stands for a key that was never written,
// which the cancelled-close test relies on to show that no placement was saved.
int Setting(const QString& key) {
    return QSettings("Vellora", "Vellora").value("Settings/" + key, -99).toInt();
}

// Adds helpers that drive the real frame offscreen. Each test starts the program itself through
// Start and may pass a handler that answers its modal dialogs.
class MainFrame : public AppFixture {
protected:
    // Starts on a library with one album, so that every album command is enabled.
    void StartWithAlbum(ModalDriver::Handler handler = nullptr) {
        // The library is written where Start looks for it, before the program starts, with one
        // album, so the chooser, the album buttons and the book are all present.
        const QString path = PrivateHome::Documents() + "/Vellora/Vellora.vl";
        ASSERT_TRUE(apptest::WriteLibrary(path, {"Sea"}));
        ASSERT_TRUE(Start({}, std::move(handler)));
    }
    QWidget* W() const { return FrameWidget(); }
    CRect Client() const {
        CRect r;
        Frame()->GetClientRect(&r);
        return r;
    }
    // Press and release land on the same centre, so the button both captures and releases over
    // itself; the tests that drag off a button call Press and Release separately.
    void ClickButton(int button) {
        apptest::Press(W(), ButtonCentre(button));
        apptest::Release(W(), ButtonCentre(button));
    }
    // A third of the way across and 20 pixels down lies inside the caption for the caption heights
    // used here, and left of the caption buttons at the right end.
    QPoint Caption() const { return QPoint(FrameRect().Width() / 3, 20); }
};

// Both off-screen lefts come with a top of 5000, so both edges fall back to 50. app.reset() ends
// the program so that the next Start reads the settings afresh. A placement inside the screen is
// kept exactly: 120, 80 with 1000 x 700 ends at (1120, 780).
TEST_F(MainFrame, StoredPlacementOffTheScreenGivesFifty) {
    for (int left : {-20, 5000}) {
        SCOPED_TRACE(left);
        apptest::SetSetting("WindowLeft", left);
        apptest::SetSetting("WindowTop", 5000);
        ASSERT_TRUE(Start());
        EXPECT_EQ(FrameRect().left, 50);
        EXPECT_EQ(FrameRect().top, 50);
        app.reset();
    }
    apptest::SetSetting("WindowLeft", 120);
    apptest::SetSetting("WindowTop", 80);
    apptest::SetSetting("WindowWidth", 1000);
    apptest::SetSetting("WindowHeight", 700);
    ASSERT_TRUE(Start());
    EXPECT_EQ(FrameRect(), CRect(120, 80, 1120, 780));
}

TEST_F(MainFrame, DraggingTheCornerResizesOnReleaseAndKeepsTheSmallestClientArea) {
    ASSERT_TRUE(Start());
    const CRect before = FrameRect();
    const FrameMetrics m = Frame()->Metrics();
    // Inside the rounded outline, in the corner's grip.
    const QPoint corner(before.Width() - 8, before.Height() - 8);
    // Shrink until the client area would be 700 x 500.
    const QPoint target(corner.x() - (Client().Width() - 700),
                        corner.y() - (Client().Height() - 500));
    // Worked: with a client 1000 wide the target lies 300 left of the corner. The outline is then
    // 700 plus both side borders wide and 500 plus the caption and bottom border tall, anchored at
    // the old top-left.
    apptest::Press(W(), corner);
    // Pressing the grip creates exactly one tracking outline, and releasing destroys it.
    EXPECT_EQ(TrackingFrameCount(), 1);
    apptest::DragTo(W(), target);
    // Only the outline moves while the button is down.
    EXPECT_EQ(FrameRect(), before);
    EXPECT_TRUE(IsTrackingFrameShown(CRect(before.left, before.top,
                                           before.left + 700 + m.borderLeft + m.borderRight,
                                           before.top + 500 + m.captionHeight + m.borderBottom)));
    // On release the 700 x 500 request is grown back to the smallest client area, the same
    // shortfall rule GrowToMinimumClient follows, while the top-left stays where it was.
    apptest::Release(W(), target);
    EXPECT_EQ(TrackingFrameCount(), 0);
    EXPECT_EQ(Client().Width(), kMinClientWidth);
    EXPECT_EQ(Client().Height(), kMinClientHeight);
    EXPECT_EQ(FrameRect().TopLeft(), before.TopLeft());
}

// As with resizing, the frame stays put during the drag and moves by the full (40, 30) only on
// release.
TEST_F(MainFrame, DraggingTheCaptionMovesTheWindow) {
    ASSERT_TRUE(Start());
    const CRect before = FrameRect();
    apptest::Press(W(), Caption());
    apptest::DragTo(W(), Caption() + QPoint(40, 30));
    EXPECT_EQ(FrameRect(), before);
    apptest::Release(W(), Caption() + QPoint(40, 30));
    CRect moved = before;
    moved.OffsetRect(40, 30);
    EXPECT_EQ(FrameRect(), moved);
}

// In full screen the frame equals the primary screen's geometry. The caption then shows the arrow
// instead of the move cursor and a press starts no outline, matching the hit test's HTNOWHERE for
// the caption in full screen. Leaving full screen restores the exact earlier rectangle.
TEST_F(MainFrame, FullScreenCoversTheScreenAndOnlyItsButtonsAnswer) {
    ASSERT_TRUE(Start());
    const CRect normal = FrameRect();
    ClickButton(kFullScreenButton);
    ASSERT_TRUE(Frame()->IsFullScreen());
    const CRect screen(QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(FrameRect(), screen);
    // The caption neither moves the window nor shows the moving pointer.
    apptest::Hover(W(), Caption());
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_ARROW));
    apptest::Press(W(), Caption());
    EXPECT_EQ(TrackingFrameCount(), 0);
    apptest::DragTo(W(), Caption() + QPoint(50, 50));
    apptest::Release(W(), Caption() + QPoint(50, 50));
    EXPECT_EQ(FrameRect(), screen);
    ClickButton(kFullScreenButton);
    EXPECT_FALSE(Frame()->IsFullScreen());
    EXPECT_EQ(FrameRect(), normal);
    apptest::Hover(W(), Caption());
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_SIZEALL));
}

// Closing stores the full-screen rectangle itself (left 0, the screen's width) together with the
// flag. The next start therefore opens in full screen, and leaving it gives the screen inset by 50
// on every side rather than the stored rectangle.
TEST_F(MainFrame, ClosingInFullScreenIsRememberedAndTheNextStartReturnsInsetByFifty) {
    ASSERT_TRUE(Start());
    ClickButton(kFullScreenButton);
    ClickButton(kCloseButton); // nothing changed: closes without saving
    EXPECT_FALSE(Frame()->IsWindow());
    EXPECT_EQ(Setting("FullScreenFlag"), 1);
    EXPECT_EQ(Setting("WindowLeft"), 0);
    EXPECT_EQ(Setting("WindowWidth"), PrivateHome::kScreenWidth);
    app.reset();

    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_EQ(FrameRect(), CRect(0, 0, PrivateHome::kScreenWidth, PrivateHome::kScreenHeight));
    ClickButton(kFullScreenButton);
    EXPECT_EQ(FrameRect(),
              CRect(50, 50, PrivateHome::kScreenWidth - 50, PrivateHome::kScreenHeight - 50));
}

// Starts without a written library, so the path does not exist. Closing with no change shows no
// message and creates neither the file nor anything else in its folder; comparing the listings
// checks this.
TEST_F(MainFrame, AnUntouchedMissingLibraryClosesWithoutWriting) {
    ASSERT_TRUE(Start());
    const QString folder = QFileInfo(app->GetLibraryPath()).absolutePath();
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ClickButton(kCloseButton);
    EXPECT_FALSE(Frame()->IsWindow());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(QFileInfo::exists(app->GetLibraryPath()));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Adding an album marks the library changed, so closing saves it and shows exactly one message.
// The placement is stored from the frame rectangle as it was before the close, with the
// full-screen flag 0.
TEST_F(MainFrame, ClosingSavesTheLibraryAndStoresThePlacement) {
    ASSERT_TRUE(Start());
    app->GetDocument().AddAlbum(std::make_unique<CAlbum>());
    const CRect rect = FrameRect();
    ClickButton(kCloseButton);
    EXPECT_FALSE(Frame()->IsWindow());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(2352));
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2601));
    EXPECT_TRUE(QFileInfo::exists(app->GetLibraryPath()));
    EXPECT_EQ(Setting("WindowLeft"), rect.left);
    EXPECT_EQ(Setting("WindowTop"), rect.top);
    EXPECT_EQ(Setting("WindowWidth"), rect.Width());
    EXPECT_EQ(Setting("WindowHeight"), rect.Height());
    EXPECT_EQ(Setting("FullScreenFlag"), 0);
}

// Answers the question whether to close without saving with Cancel.
void CancelClosingUnsaved(QWidget*, CWnd* dialog) {
    auto* message = dynamic_cast<CMessageDialog*>(dialog);
    if (message && message->GetText() == Res::LoadString(2508))
        ModalDriver::Click(message->CancelButton());
}

// Putting a file where the library folder was makes the save fail. The failure message naming the
// folder comes first, then the question, which Cancel answers. The frame stays, the album and the
// changed state survive, and the placement key still reads -99.
TEST_F(MainFrame, AFailedSaveAsksAndCancelKeepsTheProgramOpenWithEverything) {
    ASSERT_TRUE(Start({}, CancelClosingUnsaved));
    const QString folder = QFileInfo(app->GetLibraryPath()).absolutePath();
    app->GetDocument().AddAlbum(std::make_unique<CAlbum>());
    // A file where the library folder was: nothing can be written there, whoever runs this.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ClickButton(kCloseButton);
    // By the time the click returns both messages have been shown, so the folder can be rebuilt
    // here before the second close saves.
    QFile::remove(folder);
    QDir().mkpath(folder);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(2350));
    EXPECT_EQ(Messages()[0].text, Res::LoadFormattedString(2365, {folder}));
    EXPECT_EQ(Messages()[1].title, Res::LoadString(2351));
    EXPECT_EQ(Messages()[1].text, Res::LoadString(2508));
    EXPECT_TRUE(Frame()->IsWindowVisible());
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 1);
    EXPECT_TRUE(app->GetDocument().IsModified());
    EXPECT_EQ(Setting("WindowLeft"), -99); // nothing of the close went through
    // Once the folder can be written again, closing saves.
    ClickButton(kCloseButton);
    EXPECT_FALSE(Frame()->IsWindow());
    EXPECT_EQ(apptest::AlbumNames(app->GetLibraryPath()).size(), 1);
}

// With no handler the question is answered with OK and the program closes. It stores the placement
// even though the save failed, and leaves the blocking file empty and as it was.
TEST_F(MainFrame, AnUnwritableLibraryClosesAfterTheQuestion) {
    ASSERT_TRUE(Start()); // the question is answered with OK
    const QString folder = QFileInfo(app->GetLibraryPath()).absolutePath();
    app->GetDocument().AddAlbum(std::make_unique<CAlbum>());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const CRect rect = FrameRect();
    ClickButton(kCloseButton);
    EXPECT_FALSE(Frame()->IsWindow());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].text, Res::LoadString(2508));
    EXPECT_EQ(Setting("WindowLeft"), rect.left);
    EXPECT_TRUE(QFileInfo(folder).isFile()); // the blocker is as it was
    EXPECT_EQ(QFileInfo(folder).size(), 0);
    QFile::remove(folder);
}

// Help mode turns the next command into its description. The album bar's button 553 shows cursor
// 508 on hover and, when clicked, fills the help window instead of asking or deleting. Spaces are
// stripped on both sides so the comparison does not depend on where the window breaks the text
// into lines.
TEST_F(MainFrame, HelpModeShowsACommandsDescriptionInsteadOfRunningIt) {
    StartWithAlbum();
    ClickButton(kHelpButton);
    ASSERT_TRUE(Frame()->IsHelpMode());
    EXPECT_EQ(Frame()->GetButtonLook(kHelpButton), kLookPressed);
    QWidget* remove = Frame()->AlbumBar().Button(553)->GetSafeHwnd();
    apptest::Hover(remove, remove->rect().center());
    EXPECT_EQ(GetCursor(), LoadAppCursor(508));
    apptest::Click(remove, remove->rect().center());
    // The description, and no question: nothing is deleted.
    CHelpWnd& help = Frame()->HelpWindow();
    EXPECT_TRUE(help.IsWindowVisible());
    EXPECT_EQ(help.Lines().join("").remove(' '), Res::LoadString(2003).remove(' '));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 1);
    // Any click ends help mode.
    apptest::Click(help.GetSafeHwnd(), QPoint(5, 5));
    EXPECT_FALSE(Frame()->IsHelpMode());
    EXPECT_FALSE(help.IsWindowVisible());
    EXPECT_EQ(Frame()->GetButtonLook(kHelpButton), kLookNormal);
}

// Help mode starts on the press itself; dragging off and releasing over the caption cancels it.
TEST_F(MainFrame, ReleasingOffTheHelpButtonLeavesHelpModeOff) {
    ASSERT_TRUE(Start());
    apptest::Press(W(), ButtonCentre(kHelpButton));
    EXPECT_TRUE(Frame()->IsHelpMode());
    apptest::DragTo(W(), Caption());
    apptest::Release(W(), Caption());
    EXPECT_FALSE(Frame()->IsHelpMode());
    EXPECT_EQ(Frame()->GetButtonLook(kHelpButton), kLookNormal);
}

// A single click in the view ends help mode and does not toggle full screen, which the view does
// on a double click.
TEST_F(MainFrame, AClickOnTheViewEndsHelpMode) {
    ASSERT_TRUE(Start());
    ClickButton(kHelpButton);
    ASSERT_TRUE(Frame()->IsHelpMode());
    CAlbumView& view = Frame()->AlbumView();
    apptest::Click(view.GetSafeHwnd(), apptest::ClientPoint(&view, 30, 30));
    EXPECT_FALSE(Frame()->IsHelpMode());
    EXPECT_FALSE(Frame()->IsFullScreen());
}

// The close button looks pressed while held over it and hot once the pointer leaves with the mouse
// button still down. Releasing away from it neither closes nor asks anything.
TEST_F(MainFrame, PressingTheCloseButtonAndLeavingItKeepsTheProgram) {
    ASSERT_TRUE(Start());
    apptest::Press(W(), ButtonCentre(kCloseButton));
    EXPECT_EQ(Frame()->GetButtonLook(kCloseButton), kLookPressed);
    apptest::DragTo(W(), Caption());
    EXPECT_EQ(Frame()->GetButtonLook(kCloseButton), kLookHot);
    apptest::Release(W(), Caption());
    EXPECT_TRUE(Frame()->IsWindowVisible());
    EXPECT_EQ(Frame()->GetButtonLook(kCloseButton), kLookNormal);
    EXPECT_TRUE(Messages().empty());
}

// The first double click, on the background, enters full screen. The second, at the book's centre,
// keeps full screen and switches to the book screen.
TEST_F(MainFrame, DoubleClickOnTheBackgroundTogglesFullScreen) {
    StartWithAlbum();
    CAlbumView& view = Frame()->AlbumView();
    apptest::DoubleClick(view.GetSafeHwnd(), apptest::ClientPoint(&view, 20, 20));
    EXPECT_TRUE(Frame()->IsFullScreen());
    // On the book it opens the book.
    const CPoint book = view.GetBookRect().CenterPoint();
    apptest::DoubleClick(view.GetSafeHwnd(), apptest::ClientPoint(&view, book.x, book.y));
    EXPECT_TRUE(Frame()->IsFullScreen());
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
}

// The handler cancels the first question and accepts every later one, and both questions are
// recorded, hence two messages. After the delete the chooser is empty, the delete button is
// disabled and the view has no book.
TEST_F(MainFrame, DeleteAsksFirstAndCancelKeepsTheAlbum) {
    int answers = 0;
    StartWithAlbum([&](QWidget*, CWnd* wnd) {
        auto* question = dynamic_cast<CMessageDialog*>(wnd);
        if (!question)
            return;
        ModalDriver::Click(answers++ == 0 ? question->CancelButton() : question->OkButton());
    });
    QWidget* remove = Frame()->AlbumBar().Button(553)->GetSafeHwnd();
    apptest::Click(remove, remove->rect().center());
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 1);
    apptest::Click(remove, remove->rect().center());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(2351));
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2500));
    EXPECT_EQ(app->GetDocument().GetAlbumCount(), 0);
    EXPECT_EQ(Frame()->AlbumBar().Chooser().GetItemCount(), 0);
    EXPECT_FALSE(Frame()->AlbumBar().Button(553)->IsWindowEnabled());
    EXPECT_TRUE(Frame()->AlbumView().GetBookRect().IsRectNull());
}

// The handler acts only on skin dialogs that are not message dialogs, which picks out About, and
// reads control 1002 before pressing OK. Save shows one message and clears the changed state.
// About's text ends with the build's version macro.
TEST_F(MainFrame, SaveAndAboutShowTheirMessages) {
    bool aboutShown = false;
    QString version;
    StartWithAlbum([&](QWidget*, CWnd* wnd) {
        auto* about = dynamic_cast<CSkinDialog*>(wnd);
        if (!about || dynamic_cast<CMessageDialog*>(wnd))
            return;
        aboutShown = true;
        if (CWnd* text = about->GetDlgItem(1002))
            version = text->GetWindowText();
        ModalDriver::Click(about->OkButton());
    });
    QWidget* save = Frame()->AlbumBar().Button(558)->GetSafeHwnd();
    apptest::Click(save, save->rect().center());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2601));
    EXPECT_FALSE(app->GetDocument().IsModified());
    QWidget* about = Frame()->AlbumBar().Button(559)->GetSafeHwnd();
    apptest::Click(about, about->rect().center());
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(version.endsWith(QStringLiteral(VELLORA_VERSION))) << version.toStdString();
}

// choice is captured by reference, so setting it before each click picks the name the handler
// types. The first export turns "Sea trip.vl" into a new folder holding a library of the same name
// with the album "Sea", and remembers the exports folder.
TEST_F(MainFrame, ExportWritesTheAlbumIntoANewFolderAndRefusesAnExistingName) {
    const QString exports = PrivateHome::Path() + "/exports";
    QDir().mkpath(exports);
    QString choice;
    StartWithAlbum([&](QWidget* modal, CWnd*) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            // Typed into the name box, as a user does.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, choice);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto* overwrite = qobject_cast<QMessageBox*>(modal)) {
            overwrite->button(QMessageBox::Yes)->click(); // the dialog's own question
        }
    });
    QWidget* exportButton = Frame()->AlbumBar().Button(554)->GetSafeHwnd();
    choice = exports + "/Sea trip.vl";
    apptest::Click(exportButton, exportButton->rect().center());
    EXPECT_EQ(apptest::AlbumNames(choice + "/Sea trip.vl"), QStringList{"Sea"});
    EXPECT_EQ(QSettings("Vellora", "Vellora").value("Settings/ExportAlbumPath").toString(),
              exports);
    EXPECT_TRUE(Messages().empty());
    // A name that is taken is never overwritten, even when the user agrees to.
    choice = exports + "/taken.vl";
    QFile taken(choice);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();
    apptest::Click(exportButton, exportButton->rect().center());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, Res::LoadFormattedString(2366, {choice}));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "mine");
}

// Style 3 has side borders 6, caption 42 and bottom 12, so the client area in window coordinates
// is inset by those. The album bar spans the client width. After converting from screen to bar
// coordinates, the About button sits exactly where LayoutAlbumBar puts it for that bar and the
// style's button sizes.
TEST_F(MainFrame, ANewStyleLaysTheFrameAndBarsOutAgain) {
    StartWithAlbum();
    ASSERT_EQ(app->GetStyle().GetStyleIndex(), 1);
    app->GetStyle().SetStyleIndex(3); // borders 6, caption 42, bottom 12
    Frame()->ApplyStyle();
    const CRect window = FrameRect();
    EXPECT_EQ(Frame()->GetClientRectInWindow(),
              CRect(6, 42, window.Width() - 6, window.Height() - 12));
    CRect barClient;
    Frame()->AlbumBar().GetClientRect(&barClient);
    EXPECT_EQ(barClient.Width(), Client().Width());
    const CStyle& style = app->GetStyle();
    const AlbumBarLayout layout = LayoutAlbumBar(barClient, style.m_nButtonMiddleWidth,
                                                 style.m_nButtonBigWidth, style.m_nButtonHeight);
    CRect about;
    Frame()->AlbumBar().Button(559)->GetWindowRect(&about);
    Frame()->AlbumBar().ScreenToClient(&about);
    EXPECT_EQ(about, layout.Button(559));
}

// Language 0 gives the label shown and language 1 gives English. After ReloadBars the new album
// bar still lists the one album and keeps its album buttons enabled. It is also visible and found
// under kAlbumBarId, so the frame's commands still reach it.
TEST_F(MainFrame, ANewLanguageRemakesTheBarsWithTheirAlbums) {
    apptest::SetSetting("Language", 0);
    StartWithAlbum();
    EXPECT_EQ(Frame()->AlbumBar().Button(551)->GetWindowText(), QString::fromUtf8("新 建"));
    apptest::SetSetting("Language", 1);
    app->SelectLanguage();
    ASSERT_EQ(app->GetLanguage(), Res::kEnglish);
    Frame()->ReloadBars();
    EXPECT_EQ(Frame()->AlbumBar().Button(551)->GetWindowText(), "New");
    EXPECT_EQ(Frame()->AlbumBar().Chooser().GetItemCount(), 1);
    EXPECT_TRUE(Frame()->AlbumBar().Button(552)->IsWindowEnabled());
    EXPECT_TRUE(Frame()->AlbumBar().Button(556)->IsWindowEnabled());
    // The bar is still where the frame's commands reach it.
    QWidget* about = Frame()->AlbumBar().Button(559)->GetSafeHwnd();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(Frame()->GetDlgItem(CMainFrame::kAlbumBarId), &Frame()->AlbumBar());
}

// Drops the alpha byte so that pixels compare by colour alone.
QRgb Rgb(QRgb c) {
    return c & 0xFFFFFF;
}

// y lies 60 rows below the caption, away from the corners, and y + 1 is the row after it. In style
// 2 the border pixel i columns in from either side is the border colour shaded by -20 * i. In
// style 1 the outermost column is black on row y + 1, and column 2 from each side is black on y
// and the border colour on y + 1, the alternating hatch.
TEST_F(MainFrame, PaintsItsBordersAndCaptionButtonsFromTheStyle) {
    ASSERT_TRUE(Start());
    for (int styleIndex : {1, 2}) {
        SCOPED_TRACE(styleIndex);
        CStyle& style = app->GetStyle();
        style.SetStyleIndex(styleIndex);
        Frame()->ApplyStyle();
        const QImage frame = W()->grab().toImage();
        const int w = frame.width();
        const int y = style.m_nCaptionHeight + 60; // an even row from the caption down
        const QRgb border = ToQRgb(style.m_crBorder) & 0xFFFFFF;
        if (styleIndex == 2) {
            // Lines darker towards the inside, on both sides.
            for (int i = 0; i < style.m_nBorderLeft; ++i) {
                const QRgb shade = ToQRgb(ShadeBy(style.m_crBorder, -20 * i)) & 0xFFFFFF;
                EXPECT_EQ(Rgb(frame.pixel(i, y + 1)), shade) << i;
                EXPECT_EQ(Rgb(frame.pixel(w - 1 - i, y + 1)), shade) << i;
            }
        } else {
            // Filled, outlined and hatched every second row.
            EXPECT_EQ(Rgb(frame.pixel(0, y + 1)), 0u);
            EXPECT_EQ(Rgb(frame.pixel(w - 1, y + 1)), 0u);
            EXPECT_EQ(Rgb(frame.pixel(2, y)), 0u);
            EXPECT_EQ(Rgb(frame.pixel(2, y + 1)), border);
            EXPECT_EQ(Rgb(frame.pixel(w - 3, y)), 0u);
            EXPECT_EQ(Rgb(frame.pixel(w - 3, y + 1)), border);
        }
        // Each caption button shows its picture for its look.
        const QPoint close = ButtonCentre(kCloseButton);
        const CRect bounds = CaptionButtonBounds(w, Frame()->Metrics(), kCloseButton);
        const QImage& normal = style.m_bmpExit[0].Image();
        const QPoint inPicture(close.x() - bounds.left, close.y() - bounds.top);
        EXPECT_EQ(Rgb(frame.pixel(close)), Rgb(normal.pixel(inPicture)));
        apptest::Hover(W(), close);
        EXPECT_EQ(Frame()->GetButtonLook(kCloseButton), kLookHot);
        const QImage hot = W()->grab().toImage();
        EXPECT_EQ(Rgb(hot.pixel(close)), Rgb(style.m_bmpExit[1].Image().pixel(inPicture)));
        const QPoint help = ButtonCentre(kHelpButton);
        EXPECT_EQ(Rgb(hot.pixel(help)),
                  Rgb(style.m_bmpHelp[0].Image().pixel(inPicture.x(), inPicture.y())));
        // Moving to the caption returns close to its normal look, so the next style's pass starts
        // from rest.
        apptest::Hover(W(), Caption());
        EXPECT_EQ(Frame()->GetButtonLook(kCloseButton), kLookNormal);
    }
}

// Language 0 uses splash_ch.bmp and language 1 splash_en.bmp from the program folder. The window
// takes the picture's size and is centred with integer halving: a 500 x 300 picture on a 1024 x
// 768 screen lands at (262, 234). Escape leaves it visible, and the window's pixel at (100, 100)
// matches the picture.
TEST(Splash, ShowsThePictureOfTheLanguageCentredOrHidesWhenThereIsNone) {
    apptest::ProgramFolder program;
    UseResourceDialogTemplates();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int language : {0, 1}) {
        CSplashWnd splash(program.Path(), language);
        ASSERT_TRUE(splash.Show());
        ASSERT_TRUE(splash.HasPicture());
        const QImage picture(program.Path() + (language ? "/splash_en.bmp" : "/splash_ch.bmp"));
        CRect r;
        splash.GetWindowRect(&r);
        EXPECT_EQ(r.Size(), CSize(picture.width(), picture.height()));
        EXPECT_EQ(r.left, (screen.width() - picture.width()) / 2);
        EXPECT_EQ(r.top, (screen.height() - picture.height()) / 2);
        EXPECT_TRUE(splash.IsWindowVisible());
        // Keys do nothing to it.
        QTest::keyClick(splash.GetSafeHwnd(), Qt::Key_Escape);
        EXPECT_TRUE(splash.IsWindowVisible());
        // It shows the picture itself.
        const QImage shown = splash.GetSafeHwnd()->grab().toImage();
        EXPECT_EQ(shown.pixel(100, 100) & 0xFFFFFF, picture.pixel(100, 100) & 0xFFFFFF);
    }
    // With no picture in the folder the splash still reports Show as successful, takes a 400 x 300
    // size and hides itself at its first paint.
    QTemporaryDir empty;
    CSplashWnd bare(empty.path(), 0);
    ASSERT_TRUE(bare.Show());
    EXPECT_FALSE(bare.HasPicture());
    CRect r;
    bare.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(400, 300));
    EXPECT_FALSE(bare.IsWindowVisible()); // hidden at its first paint
}

} // namespace
