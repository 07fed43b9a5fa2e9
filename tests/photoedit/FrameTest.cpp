// The photo-editing screen inside the running program, offscreen: Edit on a selected photo of
// the book opens it, the operation bar's commands reach the panel and the view, and leaving
// (the back button, or closing the program) asks to save a changed photo first.
#include "controls/FrameMessages.h"
#include "res/Resources.h"
#include "tests/app_frame/AppFixture.h"

#include <QImage>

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


// A photo of four coloured quarters with a marked top-left pixel: any turn or mirror moves
// every quarter somewhere else.
QImage Quarters(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, y < h / 2 ? (x < w / 2 ? qRgb(200, 30, 30) : qRgb(30, 160, 30))
                                             : (x < w / 2 ? qRgb(30, 30, 200) : qRgb(220, 200, 40)));
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    return picture;
}

class QuickEditThenPhotoScreen : public PhotoFrame {
protected:
    // The photo of slot 0 of page 2, selected, on the book screen.
    void StartWith(const QImage& picture) {
        const QString folder = PrivateHome::Documents() + "/Vellora";
        ASSERT_TRUE(apptest::WriteLibrary(folder + "/Vellora.vl", {"Sea"}));
        original = folder + "/1.png";
        ASSERT_TRUE(picture.save(original));
        ASSERT_TRUE(Start());
        CAlbum* album = app->GetDocument().GetCurrentAlbumPtr();
        ASSERT_NE(album, nullptr);
        album->SetCurrentPage(1);
        album->AddLeaf();
        item = album->GetPage(2)->GetSlot(0);
        item->SetImagePath(original);
        Command(556);
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        album->SetCurrentPage(2);
        album->GetPage(2)->SetSelectedSlot(0);
    }
    // What the photo view shows in its client area.
    QImage Shown() {
        CPhotoView& view = Frame()->PhotoView();
        view.RedrawNow();
        const QImage whole = view.GetSafeHwnd()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
        CRect client;
        view.GetClientRect(&client);
        const QPoint at = apptest::ClientPoint(&view, 0, 0);
        return whole.copy(at.x(), at.y(), client.Width(), client.Height());
    }
    QString original;
};

// Seen once: after a quick turn on the book, the photo-editing screen seemed to show an
// enlarged part of the photo. Every quick edit writes a new file; the screen must show that
// file, whole and 1:1 when it fits the view, with nothing left of the photo as it was.
TEST_F(QuickEditThenPhotoScreen, ShowsTheEditedFileWholeAfterEveryQuickEdit) {
    StartWith(Quarters(QSize(300, 200)));
    struct Case {
        UINT command;
        QSize size;
    };
    const Case cases[] = {{1401, {200, 300}}, {1402, {200, 300}}, {1403, {300, 200}},
                          {1404, {300, 200}}, {1405, {300, 200}}, {1406, {300, 200}},
                          {1407, {300, 200}}, {1409, {300, 200}}};
    CPhotoView& view = Frame()->PhotoView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        item->SetImagePath(original);
        Command(c.command);
        const QString edited = item->GetImagePath();
        ASSERT_NE(edited, original);
        const QImage file = QImage(edited).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(file.size(), c.size);
        Command(579);
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kPhotoEdit);
        ASSERT_NE(view.GetImage(), nullptr);
        EXPECT_EQ(WrapImage(view.GetImage()).convertToFormat(QImage::Format_RGB32), file);
        const PhotoPlacement placement = view.GetPlacement();
        ASSERT_TRUE(placement.fits);
        EXPECT_EQ(placement.image.Width(), c.size.width());
        EXPECT_EQ(placement.image.Height(), c.size.height());
        // Whole and unscaled on the screen: every pixel of the file where the photo lies.
        const QImage shown = Shown();
        const QRect where = placement.image.ToQRect();
        EXPECT_EQ(shown.copy(where), file);
        Frame()->SendMessage(WM_CLOSE_OR_BACK); // no change: nothing asked
        EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
    }
    EXPECT_FALSE(AskedToSave());
}

// The reported case itself: a landscape photo that fits the view is turned into a portrait
// taller than the view. The screen shows photos at their natural size, so it shows the top-left
// part of the turned photo in a frame of the photo's proportions, and panning reaches every
// edge of it: the photo is all there, not enlarged.
TEST_F(QuickEditThenPhotoScreen, APhotoTurnedTallerThanTheViewShowsAtNaturalSizeAndPansToEveryEdge) {
    StartWith(Quarters(QSize(700, 500)));
    CPhotoView& view = Frame()->PhotoView();
    Command(579);
    ASSERT_TRUE(view.GetPlacement().fits); // before the turn: whole
    Frame()->SendMessage(WM_CLOSE_OR_BACK);
    Command(1402);
    Command(579);
    const QImage file = QImage(item->GetImagePath()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(file.size(), QSize(500, 700));
    const PhotoPlacement placement = view.GetPlacement();
    CRect client;
    view.GetClientRect(&client);
    ASSERT_GT(700, client.Height() - 40);
    ASSERT_FALSE(placement.fits);
    // The frame has the turned photo's proportions.
    EXPECT_NEAR(double(placement.fitted.cx) / placement.fitted.cy, 500.0 / 700.0, 0.01);
    // 1:1 from the top-left corner.
    const QRect inside(placement.frame.left + 1, placement.frame.top + 1, placement.fitted.cx,
                       placement.fitted.cy);
    EXPECT_EQ(Shown().copy(inside), file.copy(0, 0, inside.width(), inside.height()));
    // Dragging the photo up and left reaches its bottom-right corner.
    QWidget* w = view.GetSafeHwnd();
    const QPoint from = apptest::ClientPoint(&view, inside.right() - 2, inside.bottom() - 2);
    apptest::Press(w, from);
    apptest::DragTo(w, from - QPoint(1000, 1000));
    apptest::Release(w, from - QPoint(1000, 1000));
    EXPECT_EQ(view.GetPan(), CPoint(500 - placement.fitted.cx, 700 - placement.fitted.cy));
    EXPECT_EQ(Shown().copy(inside), file.copy(500 - inside.width(), 700 - inside.height(),
                                              inside.width(), inside.height()));
}

} // namespace
