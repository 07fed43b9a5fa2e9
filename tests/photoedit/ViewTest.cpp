// The photo view for real, offscreen: drawing the photo, its frame and caption, panning,
// selecting, cursors and double clicks.
#include "tests/photoedit/PhotoFixture.h"

namespace {

const apptest::PrivateHome home;
::testing::Environment* const pictures =
    ::testing::AddGlobalTestEnvironment(new phototest::PicturesEnvironment);

using namespace phototest;

bool IsBlack(QRgb c) {
    return (c & 0xFFFFFF) == 0;
}

class ViewTest : public ScreenTest {};

TEST_F(ViewTest, DrawsASmallPhotoOneToOneInTheMiddleOfItsFittedFrameLine) {
    ImagePtr photo = Pattern(300, 200);
    PutPhoto(2, 0, photo.get());
    SelectSlot(2, 0);
    Enter();
    const QImage shot = Render();
    const PhotoPlacement p = view.GetPlacement();
    ASSERT_TRUE(p.fits);
    // The frame line on all four sides, the photo inside it at its natural size.
    EXPECT_TRUE(IsBlack(shot.pixel(p.frame.left, p.frame.top + 50)));
    EXPECT_TRUE(IsBlack(shot.pixel(p.frame.right, p.frame.top + 50)));
    EXPECT_TRUE(IsBlack(shot.pixel(p.frame.left + 30, p.frame.bottom)));
    EXPECT_EQ(p.image.Width(), 300);
    for (const QPoint at : {QPoint(0, 0), QPoint(299, 199), QPoint(123, 45)})
        EXPECT_EQ(shot.pixel(p.image.left + at.x(), p.image.top + at.y()), PatternAt(at.x(), at.y()));
    // Between the photo and the frame line the ground shows, not the photo.
    EXPECT_NE(shot.pixel(p.image.left - 2, p.image.top + 10), PatternAt(0, 10));
    // No panning: the arrow over the photo.
    apptest::Press(ViewWidget(), ViewPoint(p.image.left + 5, p.image.top + 5));
    apptest::DragTo(ViewWidget(), ViewPoint(p.image.left + 60, p.image.top + 60));
    apptest::Release(ViewWidget(), ViewPoint(p.image.left + 60, p.image.top + 60));
    EXPECT_EQ(view.GetPan(), CPoint(0, 0));
}

TEST_F(ViewTest, PansALargePhotoByDraggingAndStopsAtItsEdges) {
    ImagePtr photo = Pattern(3000, 2000);
    PutPhoto(2, 0, photo.get());
    SelectSlot(2, 0);
    Enter();
    const PhotoPlacement p = view.GetPlacement();
    ASSERT_FALSE(p.fits);
    const CPoint inside(p.frame.left + 100, p.frame.top + 100);
    apptest::Press(ViewWidget(), ViewPoint(inside.x, inside.y));
    apptest::DragTo(ViewWidget(), ViewPoint(inside.x - 50, inside.y - 30));
    apptest::Release(ViewWidget(), ViewPoint(inside.x - 50, inside.y - 30));
    EXPECT_EQ(view.GetPan(), CPoint(50, 30));
    QImage shot = Render();
    EXPECT_EQ(shot.pixel(p.frame.left + 1, p.frame.top + 1), PatternAt(50, 30));
    // Far beyond the edge: the pan stops where the photo's corner reaches the fitted size.
    apptest::Press(ViewWidget(), ViewPoint(inside.x, inside.y));
    apptest::DragTo(ViewWidget(), ViewPoint(inside.x - 5000, inside.y - 5000));
    apptest::Release(ViewWidget(), ViewPoint(inside.x - 5000, inside.y - 5000));
    const CSize most = MaxPan(p, 3000, 2000);
    EXPECT_EQ(view.GetPan(), CPoint(most.cx, most.cy));
    shot = Render();
    EXPECT_EQ(shot.pixel(p.frame.left + 1, p.frame.top + 1), PatternAt(most.cx, most.cy));
}

TEST_F(ViewTest, ComposesTheFrameAndTheCaptionOverThePhoto) {
    ImagePtr photo = Pattern(300, 200);
    CPhotoItem* item = PutPhoto(2, 0, photo.get());
    ASSERT_GT(Pictures::Get().frames.GetCount(), 0);
    item->SetFrame(0);
    SelectSlot(2, 0);
    Enter();
    const PhotoPlacement p = view.GetPlacement();
    const QImage framed = Render();
    // A frame overlay changes the photo's border but lets its middle through.
    int changed = 0;
    for (int x = 0; x < 300; x += 3)
        changed += framed.pixel(p.image.left + x, p.image.top) != PatternAt(x, 0);
    EXPECT_GT(changed, 20);
    EXPECT_EQ(framed.pixel(p.image.left + 150, p.image.top + 100), PatternAt(150, 100));

    // No frame and a caption: the photo's border again, the caption's colour from its place.
    item->SetFrame(-1);
    item->SetCaption(QStringLiteral("MMMM\r\nMMMM"));
    item->SetCaptionColor(RGB(255, 0, 0));
    item->SetCaptionX(0.5f);
    item->SetCaptionY(0.5f);
    view.SendMessage(WM_PHOTOVIEW_CLOSING);
    Enter();
    const QImage captioned = Render();
    EXPECT_EQ(captioned.pixel(p.image.left + 150, p.image.top), PatternAt(150, 0));
    // Red text pixels from the caption's place on; the pattern there is never that red (its
    // green is 100 or more below the middle, its red under 150 left of it).
    auto reddish = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60; };
    int text = 0, elsewhere = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (reddish(captioned.pixel(p.image.left + x, p.image.top + y)))
                ++(x >= 150 ? text : elsewhere);
    EXPECT_GT(text, 20);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(ViewTest, ASelectionStopsOnePixelInsideThePhotoAndReportsItsSize) {
    ImagePtr photo = Pattern(300, 200);
    PutPhoto(2, 0, photo.get());
    SelectSlot(2, 0);
    Enter();
    Operation(CPhotoView::kMerge);
    PressButton(701);
    const CRect hit = view.GetPlacement().HitRect();
    apptest::Press(ViewWidget(), ViewPoint(hit.left + 10, hit.top + 20));
    apptest::DragTo(ViewWidget(), ViewPoint(hit.right + 400, hit.bottom + 400));
    apptest::Release(ViewWidget(), ViewPoint(hit.right + 400, hit.bottom + 400));
    EXPECT_EQ(view.GetSelection(), CRect(hit.left + 10, hit.top + 20, hit.right - 1, hit.bottom - 1));
    EXPECT_EQ(panel.GetSelectionSize(), CSize(hit.Width() - 10, hit.Height() - 20));
    // The selection's dashed outline starts black at its corner.
    const QImage shot = Render();
    EXPECT_TRUE(IsBlack(shot.pixel(hit.left + 10, hit.top + 20)));
    EXPECT_EQ(shot.pixel(hit.left + 13, hit.top + 20) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ViewTest, ADoubleClickBesideThePhotoTogglesFullScreenAndOnItDoesNothing) {
    ImagePtr photo = Pattern(300, 200);
    PutPhoto(2, 0, photo.get());
    SelectSlot(2, 0);
    Enter();
    const CRect image = view.GetPlacement().image;
    apptest::DoubleClick(ViewWidget(), ViewPoint(image.left + 5, image.top + 5));
    EXPECT_EQ(frame.toggles, 0);
    apptest::DoubleClick(ViewWidget(), ViewPoint(5, 5));
    EXPECT_EQ(frame.toggles, 1);
}

TEST_F(ViewTest, APhotoWithoutAReadableFileLeavesTheViewEmptyAndTheOperationsHarmless) {
    Slot(2, 0)->SetImagePath(QDir(library.path()).filePath("7.png")); // never written
    QFile junk(QDir(library.path()).filePath("8.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    Slot(3, 0)->SetImagePath(junk.fileName());
    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        SelectSlot(page, 0);
        Enter();
        EXPECT_EQ(view.GetImage(), nullptr);
        EXPECT_EQ(view.History().Count(), 0);
        for (int op = 1; op <= 15; ++op)
            Operation(op);
        for (UINT id : {640u, 650u, 661u, 691u, 702u})
            view.SendMessage(WM_COMMAND, id);
        Operation(0);
        EXPECT_EQ(view.History().Count(), 0);
        EXPECT_EQ(view.SendMessage(WM_PHOTOVIEW_CLOSING), 1);
    }
}

TEST_F(ViewTest, TheCursorFollowsWhatAPressWouldDo) {
    ImagePtr photo = Pattern(3000, 2000);
    PutPhoto(2, 0, photo.get());
    SelectSlot(2, 0);
    Enter();
    const CRect frameRect = view.GetPlacement().frame;
    const QPoint onPhoto = ViewPoint(frameRect.left + 40, frameRect.top + 40);
    // The first move after a button press leaves the button, which held the mouse.
    auto cursorAt = [&](QPoint at) {
        apptest::Hover(ViewWidget(), at);
        apptest::Hover(ViewWidget(), at);
        return GetCursor();
    };
    EXPECT_EQ(cursorAt(onPhoto), LoadAppCursor(CPhotoView::kHandCursor));
    EXPECT_EQ(cursorAt(ViewPoint(3, 3)), LoadStandardCursor(IDC_ARROW));
    Operation(CPhotoView::kCut);
    PressButton(690);
    EXPECT_EQ(cursorAt(onPhoto), LoadAppCursor(CPhotoView::kCrossCursor));
    Operation(CPhotoView::kText);
    EXPECT_EQ(cursorAt(onPhoto), LoadAppCursor(CPhotoView::kTextCursor));
    hosts.helpMode = true;
    EXPECT_EQ(cursorAt(onPhoto), LoadAppCursor(CPhotoView::kHelpCursor));
}

} // namespace
