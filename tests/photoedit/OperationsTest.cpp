// The operations and their history records, the caption box, saving and leaving, and the
// mended faults, driven through the view, the panel and the keyboard.
#include "library/WorkerPause.h"
#include "tests/photoedit/PhotoFixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <condition_variable>
#include <mutex>

namespace {

const apptest::PrivateHome home;
::testing::Environment* const pictures =
    ::testing::AddGlobalTestEnvironment(new phototest::PicturesEnvironment);

using namespace phototest;
using apptest::ModalDriver;

bool SameImage(ImageHandle a, ImageHandle b) {
    return a && b && WrapImage(a) == WrapImage(b);
}

class OperationsTest : public ScreenTest {
protected:
    void EnterWith(int w, int h) {
        original = Pattern(w, h);
        item = PutPhoto(2, 0, original.get());
        SelectSlot(2, 0);
        Enter();
        ASSERT_NE(view.GetImage(), nullptr);
    }
    int Records() {
        view.History().WaitForWrites();
        return view.History().Count();
    }
    // The text operation's box on a w x h photo, opened by a click 30, 40 pixels into the image.
    CPhotoTextBox* OpenCaptionBox(int w, int h) {
        EnterWith(w, h);
        Operation(CPhotoView::kText);
        const CRect image = view.GetPlacement().image;
        apptest::Click(ViewWidget(), ViewPoint(image.left + 30, image.top + 40));
        return view.GetTextBox();
    }
    ImagePtr original;
    CPhotoItem* item = nullptr;
};

TEST_F(OperationsTest, FourQuarterTurnsGiveTheOriginalBackEachComputedFromTheBase) {
    EnterWith(40, 30);
    Operation(CPhotoView::kRotate);
    for (int turn = 1; turn <= 4; ++turn) {
        PressButton(640);
        EXPECT_EQ(view.GetRotation(), 90 * turn);
        EXPECT_EQ(GetImageWidth(view.GetImage()), turn % 2 ? 30 : 40);
    }
    EXPECT_TRUE(SameImage(view.GetImage(), original.get()));
    EXPECT_EQ(Records(), 5);
    // +90 turns counter-clockwise: the top-right corner comes to the top left.
    PressButton(640);
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), PatternAt(39, 0));
    // Entering again starts from the current image at 0; the typed angle turns by it.
    Operation(CPhotoView::kFlip);
    Operation(CPhotoView::kRotate);
    EXPECT_EQ(view.GetRotation(), 0);
    panel.AngleBox().SetFocus();
    apptest::TypeText(panel.AngleBox().GetEditor(), "180");
    PressButton(643);
    EXPECT_EQ(view.GetRotation(), -180);
    // The base was the quarter-turned photo: its far corner is the original's (0, 29).
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), PatternAt(0, 29));
}

TEST_F(OperationsTest, NegativeTwiceRecordsTwiceAndBlackAndWhiteTwiceOnce) {
    EnterWith(20, 10);
    Operation(CPhotoView::kNegative);
    EXPECT_EQ(PixelOf(view.GetImage(), 3, 4), PatternAt(3, 4) ^ 0xFFFFFFu);
    Operation(CPhotoView::kNegative);
    EXPECT_TRUE(SameImage(view.GetImage(), original.get()));
    EXPECT_EQ(Records(), 3);
    Operation(CPhotoView::kGray);
    Operation(CPhotoView::kGray);
    EXPECT_EQ(Records(), 4);
    const QRgb grey = PixelOf(view.GetImage(), 7, 5);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    EXPECT_EQ(view.History().Get(3)->label, QStringLiteral("照片黑白化"));
}

// The view and a record waiting for its file share one image: a change in place must not
// reach the file that is still to be written.
TEST_F(OperationsTest, RecordsWaitingForTheirFilesKeepTheirPicturesThroughChangesInPlace) {
    EnterWith(20, 10);
    view.History().WaitForWrites();
    struct Gate {
        std::mutex lock;
        std::condition_variable opened;
        bool open = false;
        void Open() {
            {
                std::lock_guard guard(lock);
                open = true;
            }
            opened.notify_all();
        }
    };
    auto gate = std::make_shared<Gate>();
    view.History().SetImageWriter([gate](ImageHandle image, const QString& path) {
        std::unique_lock guard(gate->lock);
        gate->opened.wait(guard, [&] { return gate->open; });
        return SaveImageFile(image, path);
    });
    struct OpenAtEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtEnd() { gate->Open(); }
    } openAtEnd{gate};
    Operation(CPhotoView::kNegative);
    Operation(CPhotoView::kGray);
    Operation(CPhotoView::kFlip);
    PressButton(652); // top to bottom
    Operation(CPhotoView::kNegative);
    gate->Open();
    ASSERT_EQ(Records(), 5);
    ImagePtr want(DuplicateImage(original.get()));
    std::vector<ImagePtr> states;
    InvertImage(want.get());
    states.emplace_back(DuplicateImage(want.get()));
    GrayImage(want.get());
    states.emplace_back(DuplicateImage(want.get()));
    FlipImage(want, 1);
    states.emplace_back(DuplicateImage(want.get()));
    InvertImage(want.get());
    states.emplace_back(DuplicateImage(want.get()));
    for (int i = 1; i <= 4; ++i) {
        ImagePtr recorded(LoadImageFile(view.History().Get(i)->imageFile));
        EXPECT_TRUE(SameImage(recorded.get(), states[size_t(i - 1)].get())) << i;
    }
    EXPECT_TRUE(SameImage(view.GetImage(), states.back().get()));
}

TEST_F(OperationsTest, FlipMirrorsTheCurrentImageAndScaleBrightnessContrastStartFromTheBase) {
    EnterWith(40, 20);
    Operation(CPhotoView::kFlip);
    PressButton(651);
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), PatternAt(39, 0));
    PressButton(652);
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), PatternAt(39, 19));
    EXPECT_EQ(Records(), 3);

    Operation(CPhotoView::kScale);
    panel.Slider(660)->SetPos(150);
    view.SendMessage(WM_SLIDER_VALUE, 660, 150);
    PressButton(661);
    PressButton(661); // the same value twice is the same photo
    EXPECT_EQ(GetImageWidth(view.GetImage()), 60);
    EXPECT_EQ(view.GetCaption().font.lfHeight, 27); // 18 at 150 %

    Operation(CPhotoView::kBrightness);
    ImagePtr before(DuplicateImage(view.GetImage()));
    view.SendMessage(WM_SLIDER_VALUE, 670, 50);
    PressButton(671);
    ImagePtr once(DuplicateImage(view.GetImage()));
    PressButton(671);
    EXPECT_TRUE(SameImage(view.GetImage(), once.get()));
    EXPECT_FALSE(SameImage(view.GetImage(), before.get()));
    EXPECT_EQ(Records(), 7);
}

TEST_F(OperationsTest, AFramePickedAndSetBackStillRecordsOnceWhenLeft) {
    EnterWith(20, 10);
    Operation(CPhotoView::kFrame);
    view.SendMessage(WM_FRAME_SELECT, 2);
    view.SendMessage(WM_FRAME_SELECT, 5);
    view.SendMessage(WM_FRAME_SELECT, WPARAM(-1));
    EXPECT_EQ(Records(), 1);
    Operation(CPhotoView::kHistory);
    EXPECT_EQ(Records(), 2);
    EXPECT_EQ(view.History().Get(1)->label, QStringLiteral("照片相框"));
    EXPECT_EQ(view.History().Get(1)->state.frame, -1);
    // Choosing the frame already shown changes nothing.
    Operation(CPhotoView::kFrame);
    view.SendMessage(WM_FRAME_SELECT, WPARAM(-1));
    Operation(CPhotoView::kHistory);
    EXPECT_EQ(Records(), 2);
}

TEST_F(OperationsTest, TheHistoryListRestoresStatesAndAChangeReplacesTheUndoneOnes) {
    EnterWith(20, 10);
    Operation(CPhotoView::kRotate);
    PressButton(640);
    Operation(CPhotoView::kNegative);
    Operation(CPhotoView::kHistory);
    ASSERT_EQ(Records(), 3);
    panel.RedrawNow();
    // A click on the first row shows the original state again.
    const CRect row = view.History().Get(0)->rowRect;
    ASSERT_FALSE(row.IsRectEmpty());
    apptest::Click(panel.GetSafeHwnd(), QPoint(row.left + 2, row.top + 2));
    EXPECT_EQ(view.History().GetPosition(), 0);
    EXPECT_TRUE(SameImage(view.GetImage(), original.get()));
    Operation(CPhotoView::kRotate);
    PressButton(641);
    EXPECT_EQ(Records(), 2);
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), PatternAt(0, 9));
}

TEST_F(OperationsTest, CtrlZAndCtrlYStepThroughTheHistoryAndCtrlSSaves) {
    EnterWith(20, 10);
    Operation(CPhotoView::kNegative);
    Operation(CPhotoView::kGray);
    ASSERT_EQ(Records(), 3);
    ImagePtr last(DuplicateImage(view.GetImage()));
    view.SetFocus();
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.History().GetPosition(), 0);
    EXPECT_TRUE(SameImage(view.GetImage(), original.get()));
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier); // nothing before the original
    EXPECT_EQ(view.History().GetPosition(), 0);
    // From the panel's angle box too.
    Operation(CPhotoView::kRotate);
    panel.AngleBox().SetFocus();
    QTest::keyClick(panel.AngleBox().GetEditor(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(panel.AngleBox().GetEditor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view.History().GetPosition(), 2);
    EXPECT_TRUE(SameImage(view.GetImage(), last.get()));
    const QString before = item->GetImagePath();
    QTest::keyClick(ViewWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(item->GetImagePath(), before);
    EXPECT_EQ(panel.GetOperation(), CPhotoView::kSave);
    EXPECT_EQ(Records(), 1);
}

// Found using the screen: after a caption was written and another operation chosen, the
// hidden caption box kept the keyboard, so Ctrl+Z/Ctrl+Y/Ctrl+S undid its text unseen instead
// of stepping through the history, and typing changed a caption nobody could see.
TEST_F(OperationsTest, AfterTheCaptionTheKeyboardGoesBackToTheScreen) {
    EnterWith(300, 200);
    frame.SetForegroundWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetSafeHwnd()));
    view.SetFocus();
    Operation(CPhotoView::kText);
    const CRect image = view.GetPlacement().image;
    apptest::Click(ViewWidget(), ViewPoint(image.left + 30, image.top + 40));
    ASSERT_NE(view.GetTextBox(), nullptr);
    apptest::TypeText(view.GetTextBox()->GetEditor(), "Lake");
    Operation(CPhotoView::kNegative);
    ASSERT_EQ(Records(), 3);
    // Keys go where a keyboard sends them: to the widget with the focus.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    };
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.History().GetPosition(), 1);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view.History().GetPosition(), 2);
    press(Qt::Key_X, Qt::NoModifier);
    Operation(CPhotoView::kText);
    ASSERT_NE(view.GetTextBox(), nullptr);
    EXPECT_EQ(view.GetTextBox()->GetText(), QStringLiteral("Lake"));
    Operation(CPhotoView::kGray);
    const QString before = item->GetImagePath();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(item->GetImagePath(), before);
}

// Found using the screen: Ctrl+S typed while writing the caption did nothing.
TEST_F(OperationsTest, CtrlSInTheCaptionBoxSavesThePhotoWithTheCaption) {
    EnterWith(300, 200);
    frame.SetForegroundWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetSafeHwnd()));
    Operation(CPhotoView::kText);
    const CRect image = view.GetPlacement().image;
    apptest::Click(ViewWidget(), ViewPoint(image.left + 30, image.top + 40));
    ASSERT_NE(view.GetTextBox(), nullptr);
    QWidget* editor = view.GetTextBox()->GetEditor();
    apptest::TypeText(editor, "Lake");
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier); // the box's own undo
    apptest::TypeText(editor, "Sea");
    const QString before = item->GetImagePath();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(item->GetImagePath(), before);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("Sea"));
    EXPECT_EQ(Records(), 1);
}

// Found using the screen: Ctrl+Z inside the turn, scale, brightness or contrast operation
// showed an earlier state, but the next button still worked from the picture and the turn
// the operation was entered with: a quarter turn after Ctrl+Z gave a half turn, and
// brightness after stepping back before a negative brought the negative back.
TEST_F(OperationsTest, AfterCtrlZTheNextAdjustmentStartsFromWhatIsShown) {
    EnterWith(40, 30);
    view.SetFocus();
    Operation(CPhotoView::kRotate);
    PressButton(640);
    ASSERT_EQ(GetImageWidth(view.GetImage()), 30);
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(SameImage(view.GetImage(), original.get()));
    PressButton(640); // a quarter turn of the photo as shown
    EXPECT_EQ(GetImageWidth(view.GetImage()), 30);
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), PatternAt(39, 0));

    Operation(CPhotoView::kNegative);
    ImagePtr negative(DuplicateImage(view.GetImage()));
    Operation(CPhotoView::kBrightness);
    panel.Slider(670)->SetPos(40);
    view.SendMessage(WM_SLIDER_VALUE, 670, 40);
    PressButton(671);
    // Back before the negative: the turned photo.
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    ImagePtr turned(DuplicateImage(view.GetImage()));
    ASSERT_FALSE(SameImage(turned.get(), negative.get()));
    PressButton(671);
    ImagePtr expected(DuplicateImage(turned.get()));
    AdjustImageBrightness(expected, 40);
    EXPECT_TRUE(SameImage(view.GetImage(), expected.get()));
}

// Found using the screen: Ctrl+Z after picking a frame (recorded only when the operation is
// left) stepped back past the previous change, and leaving then recorded the frame over the
// states after it.
TEST_F(OperationsTest, CtrlZAfterPickingAFrameTakesBackThePick) {
    EnterWith(20, 10);
    view.SetFocus();
    Operation(CPhotoView::kNegative);
    Operation(CPhotoView::kFrame);
    view.SendMessage(WM_FRAME_SELECT, 2);
    QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Records(), 3);
    EXPECT_EQ(view.History().GetPosition(), 1); // the negative, without the frame
    EXPECT_EQ(view.GetFrameIndex(), -1);
    QTest::keyClick(ViewWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view.GetFrameIndex(), 2);
    Operation(CPhotoView::kHistory); // nothing more to record
    EXPECT_EQ(Records(), 3);
}

TEST_F(OperationsTest, SavingWritesANewFileAndTheViewStartsAgainFromIt) {
    EnterWith(20, 10);
    hosts.doc.StartDisplayCopyWorker();
    Operation(CPhotoView::kNegative);
    view.SendMessage(WM_FRAME_SELECT, 3);
    const QString before = item->GetImagePath();
    Operation(CPhotoView::kSave);
    const QString after = item->GetImagePath();
    EXPECT_NE(after, before);
    EXPECT_TRUE(QFile::exists(before)); // the old file stays until the library is saved
    ImagePtr saved(LoadImageFile(after));
    EXPECT_EQ(PixelOf(saved.get(), 3, 4), PatternAt(3, 4) ^ 0xFFFFFFu);
    EXPECT_EQ(item->GetFrame(), 3);
    EXPECT_FALSE(item->GetDisplayCopyPath().isEmpty());
    EXPECT_TRUE(hosts.doc.IsModified());
    // One original record, holding the saved photo; the worker runs again.
    ASSERT_EQ(Records(), 1);
    SharedImage first;
    ASSERT_TRUE(view.History().Select(0, &first));
    EXPECT_TRUE(SameImage(first.get(), saved.get()));
    EXPECT_EQ(view.History().Get(0)->label, QStringLiteral("原始状态"));
    // Saving again needs another operation in between.
    Operation(CPhotoView::kSave);
    EXPECT_EQ(item->GetImagePath(), after);
}

TEST_F(OperationsTest, LeavingWithoutChangesAsksNothingAndAfterOneAsksOnce) {
    EnterWith(20, 10);
    {
        ModalDriver driver;
        EXPECT_EQ(view.SendMessage(WM_PHOTOVIEW_CLOSING), 1);
        EXPECT_TRUE(driver.messages.empty());
    }
    EXPECT_FALSE(QDir(view.History().GetFolder()).exists());
    // A change, then Cancel: left without saving, every history file gone.
    Enter();
    Operation(CPhotoView::kNegative);
    const QString path = item->GetImagePath();
    {
        ModalDriver driver([](QWidget*, CWnd* dialog) {
            if (auto* message = dynamic_cast<CMessageDialog*>(dialog))
                ModalDriver::Click(message->CancelButton());
        });
        EXPECT_EQ(view.SendMessage(WM_PHOTOVIEW_CLOSING), 1);
        ASSERT_EQ(driver.messages.size(), 1u);
        EXPECT_EQ(driver.messages[0].text, Res::LoadString(2507));
    }
    EXPECT_EQ(item->GetImagePath(), path);
    EXPECT_EQ(view.GetImage(), nullptr);
    EXPECT_EQ(view.History().Count(), 0);
    EXPECT_FALSE(QDir(view.History().GetFolder()).exists());
    // OK saves.
    Enter();
    Operation(CPhotoView::kNegative);
    {
        ModalDriver driver;
        EXPECT_EQ(view.SendMessage(WM_PHOTOVIEW_CLOSING), 1);
        EXPECT_EQ(driver.messages.size(), 1u);
    }
    EXPECT_NE(item->GetImagePath(), path);
    EXPECT_FALSE(QDir(view.History().GetFolder()).exists());
}

TEST_F(OperationsTest, AFailedSaveIsShownAndTheEditsStayOnTheScreen) {
    EnterWith(20, 10);
    Operation(CPhotoView::kNegative);
    const QString path = item->GetImagePath();
    // A library folder that has gone away.
    hosts.doc.SetLibraryPath(library.filePath("gone/Vellora.vl"));
    {
        ModalDriver driver;
        EXPECT_EQ(view.SendMessage(WM_PHOTOVIEW_CLOSING), 0);
        ASSERT_EQ(driver.messages.size(), 2u);
        EXPECT_EQ(driver.messages[1].title, Res::LoadString(2350));
        EXPECT_TRUE(driver.messages[1].text.startsWith(Res::LoadString(2385).left(6)));
    }
    EXPECT_EQ(item->GetImagePath(), path);
    ASSERT_NE(view.GetImage(), nullptr);
    EXPECT_EQ(PixelOf(view.GetImage(), 1, 1), PatternAt(1, 1) ^ 0xFFFFFFu);
    EXPECT_EQ(Records(), 2);
}

TEST_F(OperationsTest, AHistoryRecordThatCannotBeWrittenIsReportedAndNotListed) {
    EnterWith(20, 10);
    view.History().SetImageWriter([](ImageHandle, const QString&) { return false; });
    ModalDriver driver;
    Operation(CPhotoView::kNegative);
    view.History().WaitForWrites();
    ASSERT_EQ(driver.messages.size(), 1u);
    EXPECT_EQ(driver.messages[0].text, Res::LoadString(2386));
    EXPECT_EQ(view.History().Count(), 1);
    // The change still counts: leaving asks.
    EXPECT_TRUE(view.HasChanges());
}

TEST_F(OperationsTest, TheHistoryFolderIsMadeInsideADisplayCopyFolderMadeFirst) {
    EnterWith(20, 10);
    const QString folder = view.History().GetFolder();
    EXPECT_TRUE(folder.startsWith(hosts.doc.GetDisplayCopyFolder()));
    EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("History"));
    EXPECT_EQ(HistoryFiles().size(), 1);
    // No display-copy folder can be made: nothing is recorded, and the user hears of it.
    view.SendMessage(WM_PHOTOVIEW_CLOSING);
    hosts.doc.RemoveDisplayCopyFolder();
    hosts.doc.SetDisplayCopyParent(library.filePath("missing"));
    ModalDriver driver;
    Enter();
    EXPECT_EQ(view.History().Count(), 0);
    EXPECT_EQ(driver.messages.size(), 1u);
}

TEST_F(OperationsTest, ARegionCutFromOnePhotoMergesIntoAnother) {
    ImagePtr first = Pattern(200, 100);
    PutPhoto(2, 0, first.get(), "1.png");
    ImagePtr second(CreateImage(200, 100, 0xFF000000));
    PutPhoto(3, 0, second.get(), "2.png");
    SelectSlot(2, 0);
    Enter();
    const CRect image = view.GetPlacement().image;
    {
        ModalDriver driver;
        Operation(CPhotoView::kCut);
        PressButton(691); // nothing selected yet
        ASSERT_EQ(driver.messages.size(), 1u);
        EXPECT_EQ(driver.messages[0].text, Res::LoadString(2602));
    }
    PressButton(690);
    apptest::Press(ViewWidget(), ViewPoint(image.left + 10, image.top + 20));
    apptest::DragTo(ViewWidget(), ViewPoint(image.left + 19, image.top + 29));
    apptest::Release(ViewWidget(), ViewPoint(image.left + 19, image.top + 29));
    PressButton(691);
    ASSERT_NE(view.GetClipboardImage(), nullptr);
    EXPECT_EQ(GetImageWidth(view.GetClipboardImage()), 10);
    EXPECT_EQ(PixelOf(view.GetClipboardImage(), 0, 0), PatternAt(10, 20));
    EXPECT_EQ(Records(), 1); // a cut changes nothing

    view.SendMessage(WM_PHOTOVIEW_CLOSING);
    SelectSlot(3, 0);
    Enter();
    Operation(CPhotoView::kMerge);
    PressButton(701);
    apptest::Press(ViewWidget(), ViewPoint(image.left + 50, image.top + 50));
    apptest::DragTo(ViewWidget(), ViewPoint(image.left + 59, image.top + 59));
    apptest::Release(ViewWidget(), ViewPoint(image.left + 59, image.top + 59));
    PressButton(702);
    EXPECT_EQ(PixelOf(view.GetImage(), 50, 50), PatternAt(10, 20));
    EXPECT_EQ(PixelOf(view.GetImage(), 59, 59), PatternAt(19, 29));
    EXPECT_EQ(PixelOf(view.GetImage(), 60, 60), qRgb(0, 0, 0));
    EXPECT_EQ(Records(), 2);
    EXPECT_FALSE(view.IsSelectionMode());
}

TEST_F(OperationsTest, TheCaptionBoxKeepsThreeLinesHoweverTheTextComes) {
    CPhotoTextBox* box = OpenCaptionBox(300, 200);
    ASSERT_NE(box, nullptr);
    QWidget* editor = box->GetEditor();
    apptest::TypeText(editor, "one");
    QTest::keyClick(editor, Qt::Key_Return);
    apptest::TypeText(editor, "two\tx");
    QTest::keyClick(editor, Qt::Key_Return);
    apptest::TypeText(editor, "three");
    QTest::keyClick(editor, Qt::Key_Return); // a fourth line is refused
    apptest::TypeText(editor, "!");
    EXPECT_EQ(box->GetText(), QStringLiteral("one\r\ntwox\r\nthree!"));
    // Pasting lines does not get round it either.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\nc"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->GetText(), QStringLiteral("one\r\ntwox\r\nthree!a"));
    // The box grows with its text.
    EXPECT_GT(box->GetBoxRect().Height(), 40);
    Operation(CPhotoView::kHistory);
    EXPECT_EQ(view.GetCaption().caption, QStringLiteral("one\r\ntwox\r\nthree!a"));
    EXPECT_NEAR(view.GetCaption().x, 30.0 / 300, 1e-6);
    EXPECT_NEAR(view.GetCaption().y, 40.0 / 200, 1e-6);
    EXPECT_EQ(view.History().Get(1)->label, QStringLiteral("照片文字"));
    // Leaving the text operation always records, even without typing.
    Operation(CPhotoView::kText);
    Operation(CPhotoView::kHistory);
    EXPECT_EQ(Records(), 3);
}

TEST_F(OperationsTest, TheDeleteKeyDeletesInTheCaptionBox) {
    // X sends the Delete key with the DEL character as its text; the box once swallowed it.
    CPhotoTextBox* box = OpenCaptionBox(300, 200);
    ASSERT_NE(box, nullptr);
    QWidget* editor = box->GetEditor();
    apptest::TypeText(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Home);
    for (const QString& text : {QString(QChar(0x7F)), QString()}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, text);
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(box->GetText(), QStringLiteral("c"));
}

TEST_F(OperationsTest, SliderDragsPreviewAtScreenSizeAndOnlyTheButtonApplies) {
    EnterWith(3000, 2000);
    Operation(CPhotoView::kBrightness);
    const PhotoPlacement p = view.GetPlacement();
    const QPoint corner(p.frame.left + 1, p.frame.top + 1);
    CSkinSlider* slider = panel.Slider(670);
    const CRect track = slider->GetTrackRect();
    QWidget* w = slider->GetSafeHwnd();
    const QPoint start = apptest::ClientPoint(slider, track.left + track.Width() / 2, track.top + 2);
    const QPoint end = apptest::ClientPoint(slider, track.right - 2, track.top + 2);
    apptest::Press(w, start);
    apptest::DragTo(w, end);
    EXPECT_TRUE(view.HasPreview());
    const QImage preview = Render();
    const QRgb shown = preview.pixel(corner.x(), corner.y());
    EXPECT_GT(qRed(shown) + qGreen(shown) + qBlue(shown),
              qRed(PatternAt(0, 0)) + qGreen(PatternAt(0, 0)) + qBlue(PatternAt(0, 0)) + 100);
    apptest::Release(w, end);
    EXPECT_TRUE(SameImage(view.GetImage(), original.get()));
    EXPECT_EQ(Records(), 1);
    PressButton(671);
    EXPECT_FALSE(view.HasPreview());
    EXPECT_EQ(Render().pixel(corner.x(), corner.y()), shown);
    EXPECT_EQ(PixelOf(view.GetImage(), 0, 0), shown);
    EXPECT_EQ(Records(), 2);
}

TEST_F(OperationsTest, ThePanelReadsThePhotoItIsEnteredWith) {
    ImagePtr a = Pattern(20, 10), b = Pattern(30, 10);
    PutPhoto(2, 0, a.get(), "1.png")->SetFrame(4);
    PutPhoto(3, 0, b.get(), "2.png");
    SelectSlot(2, 0);
    Enter();
    EXPECT_EQ(panel.FrameList().GetCurSel(), 5);
    view.SendMessage(WM_PHOTOVIEW_CLOSING);
    SelectSlot(3, 0);
    Enter();
    EXPECT_EQ(panel.FrameList().GetCurSel(), 0);
    EXPECT_EQ(GetImageWidth(view.GetImage()), 30);
}

} // namespace
