// The edit panel and the operation bar for real, offscreen.
#include "tests/photoedit/PhotoFixture.h"

#include <QColorDialog>

namespace {

// Built during static initialisation, before any test in this binary runs, and kept until the
// binary ends.
const apptest::PrivateHome home;
::testing::Environment* const pictures =
    ::testing::AddGlobalTestEnvironment(new phototest::PicturesEnvironment);

using namespace phototest;
using apptest::ModalDriver;

// The fixture puts one 40 x 30 pattern photo in slot (2, 0), selects that slot and enters the
// editor, so each test starts inside the view with that photo.
class PanelTest : public ScreenTest {
protected:
    void EnterWithPhoto() {
        photo = Pattern(40, 30);
        PutPhoto(2, 0, photo.get());
        SelectSlot(2, 0);
        Enter();
    }
    // Held by the fixture, so the image handed to PutPhoto by raw pointer lives as long as the
    // test.
    ImagePtr photo;
};

TEST_F(PanelTest, EachOperationShowsItsTitleHintAndControlsOnly) {
    EnterWithPhoto();
    // Operations are numbered 0 to 15. Each one's hint is string 1900 + op, so operation 3 reads
    // string 1903, and its title comes from PhotoPanel::TitleString.
    for (int op = 0; op <= 15; ++op) {
        if (op == CPhotoView::kSave || op == CPhotoView::kText)
            continue; // they act at once
        SCOPED_TRACE(op);
        Operation(op);
        panel.RedrawNow();
        EXPECT_EQ(panel.GetTitle(), Res::LoadString(PhotoPanel::TitleString(op)));
        EXPECT_EQ(panel.GetHint(), Res::LoadString(1900 + op));
        // One control id per group of controls. A control must be visible exactly when
        // PhotoPanel::OperationOf maps it to the current operation, so every other operation's
        // controls are checked hidden.
        for (UINT id : {640u, 644u, 650u, 660u, 661u, 670u, 681u, 690u, 700u, 702u, 711u, 713u, 720u}) {
            CWnd* control = panel.Control(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(bool(control->IsWindowVisible()), PhotoPanel::OperationOf(id) == op) << id;
        }
    }
    // Choosing the operation that is current repaints nothing.
    Operation(CPhotoView::kFlip);
    // The record write and queued events from the first choice are settled first; otherwise a late
    // paint from it would be counted against the second choice.
    view.History().WaitForWrites();
    QApplication::processEvents();
    const int paints = panel.GetPaintCount();
    Operation(CPhotoView::kFlip);
    QApplication::processEvents();
    EXPECT_EQ(panel.GetPaintCount(), paints);
}

TEST_F(PanelTest, TheAngleBoxTakesThreeDigitsAndSendsZeroWhenEmpty) {
    EnterWithPhoto();
    Operation(CPhotoView::kRotate);
    panel.AngleBox().SetFocus();
    QWidget* editor = panel.AngleBox().GetEditor();
    // The minus sign and the fourth digit are both refused, so only "123" reaches the box.
    apptest::TypeText(editor, "-1234");
    EXPECT_EQ(panel.AngleBox().GetWindowText(), QStringLiteral("123"));
    PressButton(642);
    EXPECT_EQ(view.GetRotation(), 123);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_TRUE(panel.AngleBox().GetWindowText().isEmpty());
    // With the box emptied the button sends zero, so turning by 0 leaves the rotation at 123.
    PressButton(642);
    EXPECT_EQ(view.GetRotation(), 123);
}

TEST_F(PanelTest, TheHistoryListHighlightsTheRowUnderThePointer) {
    EnterWithPhoto();
    Operation(CPhotoView::kNegative);
    Operation(CPhotoView::kGray);
    view.History().WaitForWrites();
    Operation(CPhotoView::kHistory);
    panel.RedrawNow();
    QWidget* w = panel.GetSafeHwnd();
    const CRect second = view.History().Get(1)->rowRect;
    ASSERT_FALSE(second.IsRectEmpty());
    // The panel is captured before hovering, as the baseline that each pixel is compared against.
    const QImage plain = w->grab().toImage();
    apptest::Hover(w, QPoint(second.left + 3, second.top + 3));
    EXPECT_EQ(panel.GetHotRow(), 1);
    // Only that label changes its colour.
    const QImage hot = w->grab().toImage();
    // Scans the rectangle with its right and bottom edges excluded, stopping at the first pixel
    // that differs.
    auto differs = [&](const CRect& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (plain.pixel(x, y) != hot.pixel(x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE(differs(second));
    EXPECT_FALSE(differs(view.History().Get(0)->rowRect));
    // A point 5 pixels right of the row's right edge lies outside every row, so no row is hot.
    apptest::Hover(w, QPoint(second.right + 5, second.top + 3));
    EXPECT_EQ(panel.GetHotRow(), -1);
}

TEST_F(PanelTest, TheFrameListsFirstItemMeansNoFrame) {
    EnterWithPhoto();
    Operation(CPhotoView::kFrame);
    CSkinListBox& list = panel.FrameList();
    // Row 0 is the extra "no frame" entry, so row i means frame i - 1.
    ASSERT_EQ(list.GetCount(), Pictures::Get().frames.GetCount() + 1);
    // Lays out the rows so that rcItem holds real positions before the clicks are aimed at them.
    list.UpdateLayout();
    ListItem third, first;
    ASSERT_TRUE(list.GetItem(2, third));
    apptest::Click(list.GetSafeHwnd(), apptest::ClientPoint(&list, third.rcItem.CenterPoint().x,
                                                           third.rcItem.CenterPoint().y));
    // The third row, index 2, is frame 1.
    EXPECT_EQ(view.GetFrameIndex(), 1);
    ASSERT_TRUE(list.GetItem(0, first));
    apptest::Click(list.GetSafeHwnd(), apptest::ClientPoint(&list, first.rcItem.CenterPoint().x,
                                                           first.rcItem.CenterPoint().y));
    EXPECT_EQ(view.GetFrameIndex(), -1);
}

TEST_F(PanelTest, TheCaptionPickersAndTheSwatchSetTheCaptionLook) {
    EnterWithPhoto();
    Operation(CPhotoView::kText);
    EXPECT_TRUE(panel.SizeBox().IsWindowVisible());
    QString size;
    panel.SizeBox().GetText(panel.SizeBox().GetCurSel(), size);
    EXPECT_EQ(size, QStringLiteral("18"));
    panel.SizeBox().SetCurSel(4);
    // The panel acts on this LBN_SELCHANGE command. Sent after selecting entry 4, it sets the
    // caption font height to 36, up from 18.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(PhotoPanel::kSizeBox, LBN_SELCHANGE));
    EXPECT_EQ(view.GetCaption().font.lfHeight, 36);
    panel.FaceBox().SetCurSel(0);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(PhotoPanel::kFaceBox, LBN_SELCHANGE));
    QString face;
    panel.FaceBox().GetText(0, face);
    EXPECT_EQ(view.GetCaption().font.lfFaceName, face);
    {
        // Runs when the swatch opens a modal QColorDialog: it picks (10, 20, 30) and accepts.
        // Other modal windows are left alone.
        ModalDriver driver([](QWidget* modal, CWnd*) {
            if (auto* dialog = qobject_cast<QColorDialog*>(modal)) {
                dialog->setCurrentColor(QColor(10, 20, 30));
                dialog->accept();
            }
        });
        ModalDriver::Click(&panel.Swatch());
    }
    EXPECT_EQ(view.GetPanelColor(), RGB(10, 20, 30));
    EXPECT_EQ(panel.Swatch().GetColor(), RGB(10, 20, 30));
}

TEST_F(PanelTest, InHelpModeAClickOnThePanelOnlyEndsHelpMode) {
    EnterWithPhoto();
    Operation(CPhotoView::kRotate);
    hosts.helpMode = true;
    // While in help mode, the turn button only ends help mode, so the rotation stays 0.
    PressButton(640);
    EXPECT_EQ(hosts.helpEnds, 1);
    EXPECT_EQ(view.GetRotation(), 0);
    // Help mode is set again so that the second click also starts in help mode.
    hosts.helpMode = true;
    apptest::Click(panel.GetSafeHwnd(), QPoint(5, 5));
    EXPECT_EQ(hosts.helpEnds, 2);
}

TEST_F(PanelTest, TheOperationBarHasThirteenVisibleButtonsThatReachTheFrame) {
    EnterWithPhoto();
    int visible = 0;
    // Ids 600 to 614 are 15 buttons. Two of them, 611 and 612, are hidden, which leaves 13
    // visible.
    for (UINT id = 600; id <= 614; ++id) {
        CSkinButton* button = bar.Button(id);
        ASSERT_NE(button, nullptr) << id;
        visible += button->IsWindowVisible() ? 1 : 0;
    }
    EXPECT_EQ(visible, 13);
    EXPECT_FALSE(bar.Button(611)->IsWindowVisible());
    EXPECT_FALSE(bar.Button(612)->IsWindowVisible());
    EXPECT_EQ(bar.Button(603)->GetWindowText(), Res::LoadString(1574));
    // The click must reach the frame as exactly one command carrying the button's own id.
    ModalDriver::Click(bar.Button(606));
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 606u);
}

// The English "Brightness" and "Grayscale" once ran over the ends of their middle-width
// buttons.
TEST_F(PanelTest, EveryLabelOfTheOperationBarFitsItsButtonInBothLanguagesAndStyles) {
    // A second style with index 2, so that every layout is measured in two styles.
    CStyle second(Pictures::Get().folder.Path());
    second.SetStyleIndex(2);
    // Two styles and two languages give four bars to check.
    for (CStyle* style : {&Pictures::Get().style, &second}) {
        hosts.style = style;
        for (int language : {Res::kChinese, Res::kEnglish}) {
            if (language == Res::kEnglish)
                ASSERT_EQ(Res::UseLanguageModule(Pictures::Get().folder.Path()),
                          Res::ModuleStatus::Loaded);
            else
                Res::UseBuiltinResources();
            // A new bar is created in each round, so its layout follows the current style and
            // language.
            CPhotoToolBar fresh;
            ASSERT_TRUE(fresh.Create(&frame));
            fresh.MoveWindow(0, 0, kFrameWidth, barHeight, TRUE);
            // Measured as the buttons draw their labels: in the bar's font.
            LOGFONT lf;
            // Uses the bar's own font, because that is the font its buttons draw their labels in.
            ASSERT_TRUE(fresh.GetFont() && fresh.GetFont()->GetLogFont(&lf));
            CFont font;
            font.CreateFontIndirect(&lf);
            CDC dc;
            ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
            dc.SelectObject(&font);
            int right = 0;
            for (UINT id = 600; id <= 614; ++id) {
                if (id == 611 || id == 612)
                    continue;
                CSkinButton* button = fresh.Button(id);
                ASSERT_NE(button, nullptr);
                CRect r;
                button->GetWindowRect(&r);
                fresh.ScreenToClient(&r);
                const CSize label = dc.GetTextExtent(button->GetWindowText());
                const std::string name = button->GetWindowText().toStdString();
                EXPECT_GE(label.cy, 11) << name; // legible, not shrunk
                // The label needs its width plus the margin on each side. For example, a 60-pixel
                // label needs a button at least 60 + 2 * kLabelMargin wide.
                EXPECT_LE(label.cx + 2 * PhotoBar::kLabelMargin, r.Width())
                    << name << " in style " << style->GetStyleIndex();
                // right holds the previous button's right edge, so the buttons must run left to
                // right with no overlap.
                EXPECT_GE(r.left, right) << name << " overlaps the button before it";
                EXPECT_LE(r.right, kFrameWidth) << name;
                right = r.right;
            }
        }
    }
    // Restores the built-in resources and clears the style, so later tests start from the
    // defaults.
    Res::UseBuiltinResources();
    hosts.style = nullptr;
}

} // namespace
