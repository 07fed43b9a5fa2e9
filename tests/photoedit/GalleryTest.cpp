// Pictures of the photo-editing screen with each operation's panel, in two styles and both
// languages, for people to look at (build/gallery/photoedit_*.png).
#include "tests/photoedit/Landscape.h"
#include "tests/photoedit/PhotoFixture.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

const apptest::PrivateHome home;
::testing::Environment* const pictures =
    ::testing::AddGlobalTestEnvironment(new phototest::PicturesEnvironment);

using namespace phototest;

// Fills a w by h image with 0xFFFFFFFF, then hands the QImage that WrapImage gives for it to
// PaintLandscape.
ImagePtr Landscape(int w, int h) {
    ImagePtr image(CreateImage(w, h, 0xFFFFFFFF));
    QImage pixels = WrapImage(image.get());
    PaintLandscape(pixels);
    return image;
}

// Gives the frame a photo bar and an edit panel for one round of pictures. The bar spans the top
// at its created height, the panel runs down the left below it at its created width, and the view
// takes the rest. The panel and the view are linked to each other.
class Screen {
public:
    Screen(FrameStandIn& frame, CPhotoView& view) : m_view(view) {
        bar.Create(&frame);
        panel.Create(&frame);
        panel.SetPhotoView(&view);
        view.SetEditPanel(&panel);
        CRect barRect, panelRect;
        bar.GetWindowRect(&barRect);
        panel.GetWindowRect(&panelRect);
        CRect client;
        frame.GetClientRect(&client);
        bar.MoveWindow(0, 0, client.Width(), barRect.Height(), TRUE);
        panel.MoveWindow(0, barRect.Height(), panelRect.Width(), client.Height() - barRect.Height(),
                         TRUE);
        view.MoveWindow(panelRect.Width(), barRect.Height(), client.Width() - panelRect.Width(),
                        client.Height() - barRect.Height(), TRUE);
        bar.ShowWindow(SW_SHOW);
        panel.ShowWindow(SW_SHOW);
    }
    // The view outlives this object, so it is unlinked from the panel that is destroyed with it.
    ~Screen() { m_view.SetEditPanel(nullptr); }
    // Both the panel and the view receive the operation, so the panel's controls and the view's
    // behaviour match.
    void Operation(int op) {
        panel.SendMessage(WM_EDIT_OPERATION, WPARAM(op));
        m_view.SendMessage(WM_EDIT_OPERATION, WPARAM(op));
    }
    CPhotoToolBar bar;
    CPhotoEditPanel panel;

private:
    CPhotoView& m_view;
};

// The gallery folder is derived from this variable; for example "/x/build/bin" gives
// "/x/build/gallery" after cleanPath resolves "..". An unset variable gives "../gallery", relative
// to the current directory.
QString BinFolder() {
    return qEnvironmentVariable("VELLORA_BIN_DIR");
}

class GalleryTest : public ScreenTest {};

TEST_F(GalleryTest, TheScreenWithEachOperationsPanelInTwoStylesAndTwoLanguages) {
    const QString out = QDir::cleanPath(QDir(BinFolder()).filePath("../gallery"));
    QDir().mkpath(out);
    ImagePtr photo = Landscape(640, 420);
    PutPhoto(2, 0, photo.get());
    SelectSlot(2, 0);
    // Hides the bar and panel named here, so that only the ones each Screen creates appear in the
    // pictures.
    bar.ShowWindow(SW_HIDE);
    panel.ShowWindow(SW_HIDE);
    frame.MoveWindow(0, 0, 1100, 700, TRUE);

    // Style 1 uses the Pictures environment's own style, and style 2 this one, read from the same
    // folder.
    CStyle second(Pictures::Get().folder.Path());
    second.SetStyleIndex(2);
    int shots = 0;
    for (int styleIndex : {1, 2}) {
        hosts.style = styleIndex == 1 ? &Pictures::Get().style : &second;
        for (int language : {Res::kChinese, Res::kEnglish}) {
            // English comes from the language module in the pictures folder and must load; Chinese
            // uses the built-in resources.
            if (language == Res::kEnglish)
                ASSERT_EQ(Res::UseLanguageModule(Pictures::Get().folder.Path()),
                          Res::ModuleStatus::Loaded);
            else
                Res::UseBuiltinResources();
            hosts.language = language;
            // A new Screen is made for each style and language and destroyed at the end of the
            // round.
            Screen screen(frame, view);
            view.ShowWindow(SW_SHOW);
            view.LoadPhoto();
            screen.Operation(0);
            const QString lang = language == Res::kEnglish ? "en" : "zh";
            // Redraws the view and the panel and processes pending events before grabbing the
            // whole frame. The operation is padded to two digits, so style 2, English, operation 5
            // gives photoedit_style2_en_op05.png.
            auto shoot = [&](int op) {
                view.RedrawNow();
                screen.panel.RedrawNow();
                QCoreApplication::processEvents();
                const QImage image = frame.GetSafeHwnd()->grab().toImage();
                const QString file = QDir(out).filePath(
                    QStringLiteral("photoedit_style%1_%2_op%3.png").arg(styleIndex).arg(lang).arg(op, 2, 10, QChar('0')));
                EXPECT_TRUE(image.save(file)) << file.toStdString();
                ++shots;
            };
            shoot(0);
            // These thirteen operations plus the shot of operation 0 make fourteen pictures per
            // round.
            for (int op : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15}) {
                screen.Operation(op);
                switch (op) {
                case 1:
                    view.SendMessage(WM_COMMAND, 641);
                    break;
                case 3:
                    // The slider is moved and the view is told the same value separately, so both
                    // the panel and the photo show 120.
                    screen.panel.Slider(660)->SetPos(120);
                    view.SendMessage(WM_SLIDER_VALUE, 660, 120);
                    break;
                case 4:
                    screen.panel.Slider(670)->SetPos(35);
                    view.SendMessage(WM_SLIDER_VALUE, 670, 35);
                    break;
                // The hit rectangle is read once, and the same drag from (330, 80) to (470, 200)
                // inside it is made twice, with commands 691 and 690 sent between the two drags.
                case 8: {
                    view.SendMessage(WM_COMMAND, 690);
                    const CRect image = view.GetPlacement().HitRect();
                    apptest::Press(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 330, image.top + 80));
                    apptest::DragTo(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 470, image.top + 200));
                    apptest::Release(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 470, image.top + 200));
                    view.SendMessage(WM_COMMAND, 691);
                    view.SendMessage(WM_COMMAND, 690);
                    apptest::Press(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 330, image.top + 80));
                    apptest::DragTo(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 470, image.top + 200));
                    apptest::Release(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 470, image.top + 200));
                    break;
                }
                case 9: {
                    view.SendMessage(WM_COMMAND, 701);
                    const CRect image = view.GetPlacement().HitRect();
                    apptest::Press(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 40, image.top + 250));
                    apptest::DragTo(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 200, image.top + 380));
                    apptest::Release(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 200, image.top + 380));
                    break;
                }
                case 10: {
                    const CRect image = view.GetPlacement().HitRect();
                    // The text box is typed into only if the click opened one. The Chinese caption
                    // goes through QStringLiteral because it is not ASCII, and Return starts the
                    // second line, which holds "2026".
                    apptest::Click(view.GetSafeHwnd(), apptest::ClientPoint(&view, image.left + 40, image.top + 30));
                    if (CPhotoTextBox* box = view.GetTextBox()) {
                        apptest::TypeText(box->GetEditor(), language == Res::kEnglish ? "Summer by the lake" : "");
                        if (language == Res::kChinese)
                            apptest::TypeText(box->GetEditor(), QStringLiteral("湖边的夏天"));
                        QTest::keyClick(box->GetEditor(), Qt::Key_Return);
                        apptest::TypeText(box->GetEditor(), "2026");
                    }
                    break;
                }
                case 11:
                    // The notification is sent by hand, because setting a list box selection from
                    // code does not report a change on its own.
                    screen.panel.FrameList().SetCurSel(3);
                    screen.panel.SendMessage(WM_COMMAND, MAKEWPARAM(PhotoPanel::kFrameList, LBN_SELCHANGE));
                    break;
                case 14:
                    // Pending history writes finish before this operation's picture is taken.
                    view.History().WaitForWrites();
                    break;
                default:
                    break;
                }
                shoot(op);
            }
            // Returns to operation 0 and lets the history's writes end before it is cleared.
            screen.Operation(0);
            view.History().WaitForWrites();
            // Leave without saving for the next round.
            view.History().Clear();
            view.SendMessage(WM_PHOTOVIEW_CLOSING);
            // Puts the unedited photo back with no caption and frame -1, so the next round starts
            // from the same state.
            CPhotoItem* item = PutPhoto(2, 0, photo.get());
            item->SetCaption(QString());
            item->SetFrame(-1);
        }
    }
    // Restores the built-in resources and clears the style, so later tests see neither.
    Res::UseBuiltinResources();
    hosts.style = nullptr;
    // 2 styles times 2 languages times 14 pictures gives 56.
    EXPECT_EQ(shots, 56);
}

} // namespace
