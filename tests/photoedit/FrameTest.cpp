// The photo-editing screen inside the running program, offscreen: Edit on a selected photo of
// the book opens it, the operation bar's commands reach the panel and the view, and leaving
// (the back button, or closing the program) asks to save a changed photo first.
#include "controls/FrameMessages.h"
#include "res/Resources.h"
#include "tests/app_frame/AppFixture.h"

namespace {

const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::ModalDriver;
using apptest::PrivateHome;

class PhotoFrame : public AppFixture {
protected:
    // A library with one album whose first photo page holds a photo.
    void StartWithPhoto() {
        const QString folder = PrivateHome::Documents() + "/Vellora";
        ASSERT_TRUE(apptest::WriteLibrary(folder + "/Vellora.vl", {"Sea"}));
        ImagePtr photo(CreateImage(60, 40, 0xFF336699));
        ASSERT_TRUE(SaveImageFile(photo.get(), folder + "/1.png"));
        ASSERT_TRUE(Start({}, [this](QWidget*, CWnd* dialog) {
            auto* message = dynamic_cast<CMessageDialog*>(dialog);
            if (message && message->GetText() == Res::LoadString(2507) && !answerSave)
                ModalDriver::Click(message->CancelButton());
        }));
        CAlbum* album = app->GetDocument().GetCurrentAlbumPtr();
        ASSERT_NE(album, nullptr);
        album->SetCurrentPage(1);
        album->AddLeaf();
        item = album->GetPage(2)->GetSlot(0);
        item->SetImagePath(folder + "/1.png");
        Command(556); // open the book
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        album->SetCurrentPage(2);
        album->GetPage(2)->SetSelectedSlot(0);
    }
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
    bool AskedToSave() const {
        for (const auto& m : Messages())
            if (m.text == Res::LoadString(2507))
                return true;
        return false;
    }
    CPhotoItem* item = nullptr;
    bool answerSave = true;
};

TEST_F(PhotoFrame, EditOpensThePhotoAndTheBackButtonAsksToSaveIt) {
    StartWithPhoto();
    Command(579);
    ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kPhotoEdit);
    CPhotoView& view = Frame()->PhotoView();
    ASSERT_NE(view.GetImage(), nullptr);
    EXPECT_TRUE(view.IsWindowVisible());
    EXPECT_TRUE(Frame()->PhotoPanel()->IsWindowVisible());
    EXPECT_EQ(Frame()->PhotoPanel()->GetOperation(), 0);
    // A bar command reaches both the panel and the view.
    Command(606);
    EXPECT_EQ(Frame()->PhotoPanel()->GetOperation(), 7);
    EXPECT_EQ(view.GetOperation(), 7);
    view.History().WaitForWrites();
    const QString before = item->GetImagePath();
    Frame()->SendMessage(WM_CLOSE_OR_BACK);
    EXPECT_TRUE(AskedToSave());
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
    EXPECT_NE(item->GetImagePath(), before);
    EXPECT_EQ(view.GetImage(), nullptr);
}

TEST_F(PhotoFrame, ClosingTheProgramOnThePhotoScreenAsksToSaveFirst) {
    StartWithPhoto();
    answerSave = false;
    Command(579);
    Command(605);
    const QString path = item->GetImagePath();
    const QString history = Frame()->PhotoView().History().GetFolder();
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_TRUE(AskedToSave());
    // Not saved, the history gone, the program ended.
    EXPECT_EQ(item->GetImagePath(), path);
    EXPECT_FALSE(QDir(history).exists());
    EXPECT_FALSE(Frame() && Frame()->IsWindow());
}

TEST_F(PhotoFrame, AFailedSaveWhenClosingKeepsTheProgramOnThePhotoScreen) {
    StartWithPhoto();
    Command(579);
    Command(606);
    app->GetDocument().SetLibraryPath(PrivateHome::Path() + "/gone/Vellora.vl");
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_TRUE(AskedToSave());
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kPhotoEdit);
    EXPECT_NE(Frame()->PhotoView().GetImage(), nullptr);
}

} // namespace
