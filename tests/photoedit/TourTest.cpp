// The photo-editing screen used as a person uses it, in the running program offscreen, in both
// styles and both languages: every operation from the bar with the mouse, the caption typed on
// the photo, a full history list, the keys, saving and leaving; portrait, very wide and tiny
// photos. Pictures of each step go to build/gallery/photoedit_tour/ for people to look at.
#include "app/FrameGeometry.h"
#include "controls/FrameMessages.h"
#include "controls/SkinSlider.h"
#include "photoedit/PanelLayout.h"
#include "res/Resources.h"
#include "tests/app_frame/AppFixture.h"
#include "tests/photoedit/Landscape.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace {

const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::ModalDriver;
using apptest::PrivateHome;

QImage Landscape(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    phototest::PaintLandscape(picture);
    return picture;
}

class PhotoTour : public AppFixture {
protected:
    // The program in a style and language, its book open on a selected photo.
    void StartIn(int style, int language) {
        apptest::SetSetting("Language", language);
        apptest::SetSetting("StyleIndex", style);
        folder = PrivateHome::Documents() + "/Vellora";
        ASSERT_TRUE(apptest::WriteLibrary(folder + "/Vellora.vl", {"Sea"}));
        photo = folder + "/1.png";
        ASSERT_TRUE(Landscape(QSize(640, 420)).save(photo));
        ASSERT_TRUE(Start({}, [this](QWidget*, CWnd* dialog) {
            auto* message = dynamic_cast<CMessageDialog*>(dialog);
            if (!message)
                return;
            asked << message->GetText();
            if (message->GetText() == Res::LoadString(2507) && !answerSave)
                ModalDriver::Click(message->CancelButton());
        }));
        CAlbum* album = app->GetDocument().GetCurrentAlbumPtr();
        ASSERT_NE(album, nullptr);
        album->SetCurrentPage(1);
        album->AddLeaf();
        item = album->GetPage(2)->GetSlot(0);
        item->SetImagePath(photo);
        ClickWidget(Frame()->AlbumBar().Button(556)->GetSafeHwnd());
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        Frame()->BookView().SetFramePacer([](int) {});
        album->SetCurrentPage(2);
        SelectPhoto();
        prefix = QStringLiteral("style%1_%2").arg(style).arg(language ? "en" : "zh");
    }
    // A click on the photo in the book selects it.
    void SelectPhoto() {
        CBookView& book = Frame()->BookView();
        book.RedrawNow();
        const CRect slot = CBookView::GetSlotRect(
            book.GetRightPageRect(), app->GetDocument().GetCurrentAlbumPtr()->GetLayout(), 0);
        apptest::Click(book.GetSafeHwnd(),
                       apptest::ClientPoint(&book, slot.CenterPoint().x, slot.CenterPoint().y));
        ASSERT_EQ(app->GetDocument().GetCurrentAlbumPtr()->GetPage(2)->GetSelectedSlot(), 0);
    }
    void ClickWidget(QWidget* w) { apptest::Click(w, w->rect().center()); }
    void Edit() {
        ClickWidget(Frame()->BookBar().Button(579)->GetSafeHwnd());
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kPhotoEdit);
    }
    void Back() {
        apptest::Press(FrameWidget(), ButtonCentre(kCloseButton));
        apptest::Release(FrameWidget(), ButtonCentre(kCloseButton));
    }
    // An operation of the bar, clicked.
    void Bar(UINT command) {
        CSkinButton* button = Frame()->PhotoBar()->Button(command);
        ASSERT_TRUE(button && button->IsWindowVisible()) << command;
        ClickWidget(button->GetSafeHwnd());
    }
    // A button of the panel, clicked.
    void Panel(UINT id) {
        CWnd* control = Frame()->PhotoPanel()->Control(id);
        ASSERT_TRUE(control && control->IsWindowVisible()) << id;
        ClickWidget(control->GetSafeHwnd());
    }
    // Drags a slider's thumb from the middle of its track to a fraction of it.
    void DragSlider(UINT id, double to) {
        CSkinSlider* slider = Frame()->PhotoPanel()->Slider(id);
        ASSERT_NE(slider, nullptr);
        const CRect track = slider->GetTrackRect();
        QWidget* w = slider->GetSafeHwnd();
        const QPoint start = apptest::ClientPoint(slider, track.left + track.Width() / 2, track.top + 2);
        const QPoint end = apptest::ClientPoint(slider, track.left + int(track.Width() * to), track.top + 2);
        apptest::Press(w, start);
        apptest::DragTo(w, end);
        apptest::Release(w, end);
    }
    // A drag on the photo, in its hit rectangle's coordinates.
    void DragOnPhoto(QPoint from, QPoint to) {
        CPhotoView& view = Frame()->PhotoView();
        const CRect hit = view.GetPlacement().HitRect();
        QWidget* w = view.GetSafeHwnd();
        const QPoint a = apptest::ClientPoint(&view, hit.left + from.x(), hit.top + from.y());
        const QPoint b = apptest::ClientPoint(&view, hit.left + to.x(), hit.top + to.y());
        apptest::Press(w, a);
        apptest::DragTo(w, b);
        apptest::Release(w, b);
    }
    // Ctrl and a key, where a keyboard sends it: to the widget with the focus.
    void Key(int key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : FrameWidget(), Qt::Key(key), Qt::ControlModifier);
    }
    void Shoot(const QString& name) {
        Frame()->PhotoView().RedrawNow();
        if (CPhotoEditPanel* panel = Frame()->PhotoPanel())
            panel->RedrawNow();
        QCoreApplication::processEvents();
        const QString out = QDir::cleanPath(
            QDir(qEnvironmentVariable("VELLORA_BIN_DIR")).filePath("../gallery/photoedit_tour"));
        QDir().mkpath(out);
        EXPECT_TRUE(FrameWidget()->grab().toImage().save(
            QDir(out).filePath(prefix + "_" + name + ".png")));
    }
    // Records are written off the user-interface thread; count them once they are complete.
    int Records() {
        Frame()->PhotoView().History().WaitForWrites();
        return Frame()->PhotoView().History().CompleteCount();
    }
    bool Asked() { return asked.contains(Res::LoadString(2507)); }

    QString folder, photo, prefix;
    CPhotoItem* item = nullptr;
    QStringList asked;
    bool answerSave = true;
};

const std::pair<int, int> kLooks[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}}; // style, language

// Every operation of the bar with its panel, used with the mouse; the caption typed on the
// photo; eleven records in the history list; Ctrl+Z, Ctrl+Y, Ctrl+S; leaving.
TEST_F(PhotoTour, EveryOperationWithTheMouseInBothStylesAndLanguages) {
    for (const auto& [style, language] : kLooks) {
        SCOPED_TRACE(style * 10 + language);
        app.reset();
        apptest::ResetHome();
        asked.clear();
        answerSave = true;
        StartIn(style, language);
        CPhotoView& view = Frame()->PhotoView();
        CPhotoEditPanel& panel = *Frame()->PhotoPanel();
        Edit();
        Shoot("00_entered");
        // Leaving at once asks nothing.
        Back();
        EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        EXPECT_FALSE(Asked());
        Edit();

        Bar(600); // rotate
        Panel(641);
        EXPECT_EQ(GetImageWidth(view.GetImage()), 420);
        QTest::keyClicks(panel.AngleBox().GetEditor(), "15");
        Panel(642);
        Shoot("01_rotate");
        Bar(601); // flip
        Panel(650);
        Shoot("02_flip");
        Bar(602); // scale
        DragSlider(PhotoPanel::kScaleSlider, 0.3);
        Shoot("03_scale_preview");
        Panel(661);
        Shoot("03_scale");
        Bar(603); // brightness
        DragSlider(PhotoPanel::kBrightnessSlider, 0.75);
        Panel(671);
        Shoot("04_brightness");
        Bar(604); // contrast
        DragSlider(PhotoPanel::kContrastSlider, 0.7);
        Panel(681);
        Shoot("05_contrast");
        Bar(605); // black and white
        Shoot("06_gray");
        Bar(606); // negative
        Shoot("07_negative");
        Bar(606); // and back
        Bar(607); // cut
        Panel(690);
        DragOnPhoto(QPoint(30, 30), QPoint(150, 110));
        Panel(691);
        Shoot("08_cut");
        Bar(608); // merge
        Panel(701);
        DragOnPhoto(QPoint(160, 60), QPoint(300, 160));
        Shoot("09_merge_selected");
        Panel(702);
        Shoot("09_merge");
        Bar(609); // text
        {
            const CRect hit = view.GetPlacement().HitRect();
            apptest::Click(view.GetSafeHwnd(),
                           apptest::ClientPoint(&view, hit.left + 40, hit.top + 40));
            CPhotoTextBox* box = view.GetTextBox();
            ASSERT_NE(box, nullptr);
            apptest::TypeText(box->GetEditor(), language ? QStringLiteral("By the lake")
                                                         : QStringLiteral("湖边"));
            QTest::keyClick(box->GetEditor(), Qt::Key_Return);
            apptest::TypeText(box->GetEditor(), "2026");
            Shoot("10_text");
        }
        Bar(610); // frame
        panel.FrameList().SetCurSel(2);
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(PhotoPanel::kFrameList, LBN_SELCHANGE));
        Shoot("11_frame");
        for (int i = 0; i < 4; ++i)
            Bar(606);
        view.History().WaitForWrites();
        Bar(613); // history
        EXPECT_EQ(Records(), 11);
        Shoot("14_history_11");
        Key(Qt::Key_Z);
        Key(Qt::Key_Z);
        EXPECT_EQ(view.History().GetPosition(), 8);
        Shoot("14_history_ctrl_z");
        Key(Qt::Key_Y);
        EXPECT_EQ(view.History().GetPosition(), 9);
        // A row of the list, clicked.
        {
            const CRect row = view.History().Get(3)->rowRect;
            QWidget* w = panel.GetSafeHwnd();
            const QPoint at = apptest::ClientPoint(&panel, row.CenterPoint().x, row.CenterPoint().y);
            apptest::Hover(w, at);
            apptest::Click(w, at);
            EXPECT_EQ(view.History().GetPosition(), 3);
            Shoot("14_history_row_clicked");
        }
        Key(Qt::Key_Y);
        EXPECT_EQ(view.History().GetPosition(), 4);
        Key(Qt::Key_S);
        EXPECT_EQ(Records(), 1);
        EXPECT_NE(item->GetImagePath(), photo);
        Shoot("15_saved");
        Back(); // nothing changed since the save
        EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        EXPECT_FALSE(Asked());
        // A change, then leaving without saving it.
        Edit();
        Bar(605);
        answerSave = false;
        const QString saved = item->GetImagePath();
        Back();
        EXPECT_TRUE(Asked());
        EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        EXPECT_EQ(item->GetImagePath(), saved);
    }
    Res::UseBuiltinResources();
}

// Photos of other shapes: a portrait, a very wide strip and a tiny one.
TEST_F(PhotoTour, PortraitWideAndTinyPhotos) {
    struct Case {
        const char* name;
        QSize size;
        bool fits;
    };
    const Case cases[] = {{"portrait", {420, 640}, false},
                          {"wide", {2400, 160}, false},
                          {"tiny", {48, 32}, true}};
    for (const auto& [style, language] : kLooks) {
        app.reset();
        apptest::ResetHome();
        StartIn(style, language);
        CPhotoView& view = Frame()->PhotoView();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(Landscape(c.size).save(folder + "/" + c.name + ".png"));
            item->SetImagePath(folder + "/" + c.name + ".png");
            Edit();
            ASSERT_NE(view.GetImage(), nullptr);
            EXPECT_EQ(view.GetPlacement().fits, c.fits);
            Shoot(QStringLiteral("shape_%1").arg(c.name));
            if (!c.fits) {
                const CRect hit = view.GetPlacement().HitRect();
                const QPoint centre(hit.Width() / 2, hit.Height() / 2);
                DragOnPhoto(centre, centre - QPoint(3000, 3000));
                EXPECT_EQ(view.GetPan(), CPoint(c.size.width() - view.GetPlacement().fitted.cx,
                                                c.size.height() - view.GetPlacement().fitted.cy));
                Shoot(QStringLiteral("shape_%1_panned").arg(c.name));
            }
            Bar(600);
            Panel(641);
            Shoot(QStringLiteral("shape_%1_turned").arg(c.name));
            answerSave = false;
            Back();
            EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        }
    }
    Res::UseBuiltinResources();
}

// A caption typed on a photo larger than the view lands where it was typed (starting the
// caption shows the photo from its top-left again, as every change does); full screen (a double
// click beside the photo) lays the screen out again.
TEST_F(PhotoTour, ACaptionOnALargePhotoAndFullScreen) {
    for (const auto& [style, language] : kLooks) {
        app.reset();
        apptest::ResetHome();
        StartIn(style, language);
        CPhotoView& view = Frame()->PhotoView();
        ASSERT_TRUE(Landscape(QSize(1600, 1200)).save(folder + "/big.png"));
        item->SetImagePath(folder + "/big.png");
        Edit();
        const PhotoPlacement placement = view.GetPlacement();
        ASSERT_FALSE(placement.fits);
        const QPoint centre(placement.fitted.cx / 2, placement.fitted.cy / 2);
        DragOnPhoto(centre, centre - QPoint(300, 200));
        EXPECT_EQ(view.GetPan(), CPoint(300, 200));
        Shoot("large_panned");
        Bar(609);
        EXPECT_EQ(view.GetPan(), CPoint(0, 0));
        const CRect hit = view.GetPlacement().HitRect();
        apptest::Click(view.GetSafeHwnd(), apptest::ClientPoint(&view, hit.left + 50, hit.top + 60));
        ASSERT_NE(view.GetTextBox(), nullptr);
        apptest::TypeText(view.GetTextBox()->GetEditor(), "Hi");
        Bar(610);
        // The caption's place in the photo's pixels: where the box was on the photo.
        EXPECT_NEAR(view.GetCaption().x * 1600, 50 - 1, 1.0);
        EXPECT_NEAR(view.GetCaption().y * 1200, 60 - 1, 1.0);
        Shoot("large_caption");
        // Full screen and back, by double clicks beside the photo.
        CRect client;
        view.GetClientRect(&client);
        const QPoint beside = apptest::ClientPoint(&view, 5, client.Height() / 2);
        apptest::DoubleClick(view.GetSafeHwnd(), beside);
        EXPECT_TRUE(Frame()->IsFullScreen());
        CRect full;
        view.GetClientRect(&full);
        EXPECT_GT(full.Width(), client.Width());
        EXPECT_EQ(view.GetPlacement().fitted.cx,
                  PlacePhoto(full, 1600, 1200).fitted.cx);
        Shoot("full_screen");
        apptest::DoubleClick(view.GetSafeHwnd(), apptest::ClientPoint(&view, 5, full.Height() / 2));
        EXPECT_FALSE(Frame()->IsFullScreen());
        answerSave = false;
        Back();
        EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
    }
    Res::UseBuiltinResources();
}

} // namespace
