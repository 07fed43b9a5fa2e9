// The main frame's switch between the album list and the book, for real, offscreen: the panes
// and their identifiers, the caption's back button, the book bar, help mode, a new language,
// and the book turning for Undo.
#include "controls/FrameMessages.h"
#include "res/Resources.h"
#include "style/Style.h"
#include "tests/app_frame/AppFixture.h"

namespace {

// Held at namespace scope, so it exists before the first test and for the whole run, while every
// test builds its library under PrivateHome::Documents().
const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::PrivateHome;

// Each test calls StartWithBook first. The helpers then drive the frame through real clicks on its
// bars and caption buttons.
class BookFrame : public AppFixture {
protected:
    // A library with one album of two photo leaves.
    void StartWithBook() {
        // The library file is written before Start, so the app opens it with the album "Sea"
        // current.
        const QString path = PrivateHome::Documents() + "/Vellora/Vellora.vl";
        ASSERT_TRUE(apptest::WriteLibrary(path, {"Sea"}));
        ASSERT_TRUE(Start());
        CAlbum* album = app->GetDocument().GetCurrentAlbumPtr();
        ASSERT_NE(album, nullptr);
        // The two leaves are added with page 1 current. Page 0 is then made current, so the book
        // opens at its first page.
        album->SetCurrentPage(1);
        album->AddLeaf();
        album->AddLeaf();
        album->SetCurrentPage(0);
        // The pacer is told each frame number and ignores it. UndoTurnsTheOpenBookToItsPage
        // installs a counting one to see that frames ran.
        Frame()->BookView().SetFramePacer([](int) {});
    }
    // Album bar buttons are found by their command identifier; 556 is the one that opens the book.
    void ClickAlbumCommand(UINT command) {
        QWidget* w = Frame()->AlbumBar().Button(command)->GetSafeHwnd();
        apptest::Click(w, w->rect().center());
    }
    // Caption buttons have no widgets of their own, so the press and release go to the frame
    // widget at the button's centre.
    void ClickCaptionButton(int button) {
        apptest::Press(FrameWidget(), ButtonCentre(button));
        apptest::Release(FrameWidget(), ButtonCentre(button));
    }
    // Grabs the whole frame as drawn and reads the pixel at the button's centre, for comparison
    // with a bitmap's pixel.
    QRgb CaptionButtonPixel(int button) {
        const QImage shown = FrameWidget()->grab().toImage();
        const QPoint c = ButtonCentre(button);
        return shown.pixel(c);
    }
};

TEST_F(BookFrame, EditBrowseOpensTheBookAndTheBackButtonReturns) {
    StartWithBook();
    CStyle& style = app->GetStyle();
    const QPoint centre = ButtonCentre(kCloseButton);
    const QRect bounds(centre - QPoint(2, 2), QSize(5, 5));
    // Maps the frame point to the bitmap's own coordinates by subtracting the button's top-left.
    // For example, a centre at (830, 12) in bounds starting at (820, 2) reads bitmap pixel (10,
    // 10).
    const auto picture = [&](CBitmap& bitmap) {
        const CRect b = CaptionButtonBounds(FrameRect().Width(), Frame()->Metrics(), kCloseButton);
        return bitmap.Image().pixel(centre.x() - b.left, centre.y() - b.top);
    };
    // If the two bitmaps agreed at this pixel, the later checks could not tell the exit look from
    // the return look.
    ASSERT_NE(picture(style.m_bmpExit[0]), picture(style.m_bmpReturn[0]));
    EXPECT_EQ(CaptionButtonPixel(kCloseButton), picture(style.m_bmpExit[0]));
    app->GetDocument().SetModified(false);

    ClickAlbumCommand(556);
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
    EXPECT_TRUE(Frame()->BookView().IsWindowVisible());
    EXPECT_TRUE(Frame()->BookBar().IsWindowVisible());
    EXPECT_FALSE(Frame()->AlbumView().IsWindowVisible());
    EXPECT_FALSE(Frame()->AlbumBar().IsWindowVisible());
    // The shown pane takes kActivePane and the hidden one takes 0xE901. The identifiers swap back
    // on return.
    EXPECT_EQ(Frame()->BookView().GetDlgCtrlID(), CMainFrame::kActivePane);
    EXPECT_EQ(Frame()->AlbumView().GetDlgCtrlID(), 0xE901u);
    EXPECT_TRUE(app->GetDocument().IsModified());
    EXPECT_EQ(Frame()->BookBar().Selector().GetCurSel(), 0);
    // The book lies under the bar, the whole client width.
    CRect bar, view, client;
    Frame()->BookBar().GetWindowRect(&bar);
    Frame()->BookView().GetWindowRect(&view);
    Frame()->GetClientRect(&client);
    EXPECT_EQ(view.top, bar.bottom);
    EXPECT_EQ(view.Width(), client.Width());
    EXPECT_FALSE(Frame()->BookView().GetRightPageRect().IsRectNull());
    EXPECT_EQ(CaptionButtonPixel(kCloseButton), picture(style.m_bmpReturn[0]));
    // Book editing is the next step: only Save is at hand on the book bar.
    EXPECT_TRUE(Frame()->BookBar().Button(558)->IsWindowEnabled());
    EXPECT_FALSE(Frame()->BookBar().Button(571)->IsWindowEnabled());

    app->GetDocument().SetUndoAlbum(0);
    ClickCaptionButton(kCloseButton);
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kAlbumList);
    EXPECT_TRUE(Frame()->IsWindowVisible()); // back, not closed
    EXPECT_TRUE(Frame()->AlbumView().IsWindowVisible());
    EXPECT_FALSE(Frame()->BookView().IsWindowVisible());
    EXPECT_FALSE(Frame()->BookBar().IsWindowVisible());
    EXPECT_EQ(Frame()->AlbumView().GetDlgCtrlID(), CMainFrame::kActivePane);
    EXPECT_EQ(Frame()->BookView().GetDlgCtrlID(), 0xE901u);
    EXPECT_EQ(app->GetDocument().GetUndoAlbum(), -1);
    EXPECT_EQ(Frame()->GetButtonLook(kCloseButton), kLookNormal);
    EXPECT_EQ(CaptionButtonPixel(kCloseButton), picture(style.m_bmpExit[0]));
}

TEST_F(BookFrame, InHelpModeEditBrowseExplainsItselfAndStays) {
    StartWithBook();
    ClickCaptionButton(kHelpButton);
    ASSERT_TRUE(Frame()->IsHelpMode());
    ClickAlbumCommand(556);
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kAlbumList);
    EXPECT_TRUE(Frame()->HelpWindow().IsWindowVisible());
    // Spaces are dropped on both sides because the help window splits the text into lines, and the
    // joined lines may not keep the original spacing.
    EXPECT_EQ(Frame()->HelpWindow().Lines().join("").remove(' '),
              Res::LoadString(2006).remove(' '));
}

TEST_F(BookFrame, SaveOnTheBookBarWritesTheLibrary) {
    StartWithBook();
    ClickAlbumCommand(556);
    QWidget* save = Frame()->BookBar().Button(558)->GetSafeHwnd();
    apptest::Click(save, save->rect().center());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2601));
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
}

TEST_F(BookFrame, ANewLanguageRemakesTheBookBarAndShowsTheAlbumList) {
    // Language 0 is set before Start, so the first book bar is built in that language and its text
    // is saved for comparison.
    apptest::SetSetting("Language", 0);
    StartWithBook();
    ClickAlbumCommand(556);
    const QString chinese = Frame()->BookBar().Button(571)->GetWindowText();
    apptest::SetSetting("Language", 1);
    app->SelectLanguage();
    Frame()->ReloadBars();
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kAlbumList);
    EXPECT_TRUE(Frame()->AlbumView().IsWindowVisible());
    EXPECT_TRUE(Frame()->AlbumBar().IsWindowVisible());
    EXPECT_FALSE(Frame()->BookView().IsWindowVisible());
    EXPECT_FALSE(Frame()->BookBar().IsWindowVisible());
    EXPECT_EQ(Frame()->AlbumView().GetDlgCtrlID(), CMainFrame::kActivePane);
    ClickAlbumCommand(556);
    EXPECT_EQ(Frame()->BookBar().Button(571)->GetWindowText(), Res::LoadString(1530));
    EXPECT_NE(Frame()->BookBar().Button(571)->GetWindowText(), chinese);
    EXPECT_TRUE(Frame()->BookBar().IsWindowVisible());
}

TEST_F(BookFrame, UndoTurnsTheOpenBookToItsPage) {
    StartWithBook();
    CVelloraDoc& doc = app->GetDocument();
    CAlbum* album = doc.GetCurrentAlbumPtr();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString photo = PrivateHome::Documents() + "/photo.png";
    ASSERT_TRUE(picture.save(photo));
    auto item = std::make_unique<CPhotoItem>();
    item->SetImagePath(photo);
    // The photo is put on page 5 and selected, the undo target is recorded, and the photo is
    // deleted. The book then opens on page 0, so Undo has to turn it back to page 5.
    album->GetPage(5)->SetSlot(0, std::move(item));
    album->SetCurrentPage(5);
    album->GetPage(5)->SetSelectedSlot(0);
    doc.SetUndoAlbum(doc.GetCurrentAlbum());
    doc.SetUndoPage(5);
    ASSERT_TRUE(album->GetPage(5)->DeletePhoto(doc));
    album->SetCurrentPage(0);
    ClickAlbumCommand(556);
    int frames = 0;
    // Installed after the book opens, so only the turn made by Undo is counted.
    Frame()->BookView().SetFramePacer([&](int) { ++frames; });
    doc.Undo();
    EXPECT_EQ(album->GetCurrentPage(), 5);
    EXPECT_GT(frames, 0); // turned with the animation
    EXPECT_EQ(album->GetPage(5)->GetSlot(0)->GetImagePath(), photo);
}

} // namespace
