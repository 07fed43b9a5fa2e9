// The book screen for real, offscreen: the open book's drawing checked in pixels, turning leaves
// by GoToPage, clicks, keys and the wheel, the page-turn frames, the picture cache, and the book
// bar with its layout selector.
#include "browse/BookBar.h"
#include "browse/BookBarLayout.h"
#include "browse/BookView.h"
#include "browse/PageFlipPlan.h"
#include "controls/DialogResources.h"
#include "controls/FrameMessages.h"
#include "photoedit/sets/FrameSet.h"
#include "tests/browse_album/BrowseFixture.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

// A namespace-scope object, so it is built before any test runs and lives until the program ends.
const apptest::PrivateHome home;

using namespace browsetest;

// Loads the frame set from the test pictures folder on first use and then keeps it. Instance
// exposes the owning pointer so the global environment can free it.
struct Frames {
    FrameSet set;
    static std::unique_ptr<Frames>& Instance() {
        static std::unique_ptr<Frames> frames;
        return frames;
    }
    static FrameSet& Get() {
        if (!Instance()) {
            Instance() = std::make_unique<Frames>();
            Instance()->set.Load(Pictures::Get().folder.Path());
        }
        return Instance()->set;
    }
};

// Frees the shared frame set before the base environment is torn down, so the set is destroyed
// while the base environment's state still exists.
class Environment : public browsetest::PicturesEnvironment {
public:
    void TearDown() override {
        Frames::Instance().reset();
        browsetest::PicturesEnvironment::TearDown();
    }
};
::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Counts flip sounds and command-state updates so tests can tell whether a turn or a click reached
// the host. It also supplies the shared frame set.
class BookHosts : public browsetest::Hosts {
public:
    int flipSounds = 0;
    int commandUpdates = 0;
    const FrameSet* Frames() override { return &::Frames::Get(); }
    void PlayFlipSound() override { ++flipSounds; }
    void UpdateCommandStates() override { ++commandUpdates; }
};

// Makes the view's protected drawing and its offscreen surface reachable from the tests.
class TestView : public CBookView {
public:
    using CBookView::OnDraw;
    QImage* Surface() { return SurfaceImage(); }
};

// Writes a solid picture with a darker band over its left tenth. A failed save is recorded as a
// test failure, but the path is still returned.
QString SavePhoto(const QString& path, int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    // A darker band on the left, so that the picture has a side.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 10; ++x)
            image.setPixel(x, y, color.darker(200).rgb());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

class BookScreen : public ::testing::Test {
protected:
    // The view is created at this outer size with a border, so the client area is 2 pixels smaller
    // each way.
    static constexpr int kWidth = 1001, kHeight = 700; // client 999 x 698 inside the border

    void SetUp() override {
        // The home is reset before any window is made, so views read the fresh profile.
        apptest::ResetHome();
        // The popup frame sits at (10, 10) and the view fills it as a bordered child.
        frame.CreateEx(0, WS_POPUP, CRect(10, 10, 10 + kWidth, 10 + kHeight), nullptr, 0);
        view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, kWidth, kHeight), &frame,
                    0xE900);
        frame.ShowWindow(SW_SHOW);
        view.SetFlipSpeed(kDefaultFlipSpeed); // the view was made before the profile was reset
        // Each turn frame goes through the pacer. Counting the calls here makes paced the number
        // of frames played, and the tests call the pacer instead of waiting.
        view.SetFramePacer([this](int) { ++paced; });
    }
    void TearDown() override {
        // The child view is destroyed before its parent frame.
        view.DestroyWindow();
        frame.DestroyWindow();
    }

    // Adds an album with the given number of leaves and photo layout, opened at the current page.
    CAlbum* AddAlbum(int leaves, int layout, int current) {
        return browsetest::AddBook(hosts.doc, leaves, layout, current);
    }
    QWidget* ViewWidget() { return view.GetSafeHwnd(); }
    CPoint ClientCentre(const CRect& r) { return r.CenterPoint(); }
    // Clicks at a point given in the view's client coordinates.
    void ClickClient(CPoint p) {
        apptest::Click(ViewWidget(), apptest::ClientPoint(&view, p.x, p.y));
    }
    void Key(Qt::Key key) { QTest::keyClick(ViewWidget(), key); }

    BookHosts hosts;
    FrameStandIn frame;
    TestView view;
    QTemporaryDir photos;
    int paced = 0;
};

// ---- Drawing ----

TEST_F(BookScreen, TheFrontCoverShowsOnlyOnTheRightAndTheBackCoverOnlyOnTheLeft) {
    // Rendered before any album exists, this image is the background that uncovered areas must
    // match.
    const QImage ground = Render(view); // no album: the ground alone
    CAlbum* album = AddAlbum(2, Layout2x2, 0);
    const QImage front = Render(view);
    Shoot(front, "book-front-cover");
    EXPECT_TRUE(view.GetLeftPageRect().IsRectNull());
    const CRect right = view.GetRightPageRect();
    ASSERT_FALSE(right.IsRectNull());
    // Nothing left of the spine but the ground (the rings reach to the spine only).
    for (const QPoint p : {QPoint(100, 300), QPoint(400, 100), QPoint(470, 600)})
        EXPECT_EQ(front.pixel(p), ground.pixel(p));
    // A point inside the right page must differ from the background.
    EXPECT_NE(front.pixel(right.left + 100, right.top + 300), ground.pixel(right.left + 100, 300));

    // The last page is the back cover, which has only a left page.
    album->SetCurrentPage(album->GetPageCount() - 1);
    const QImage back = Render(view);
    Shoot(back, "book-back-cover");
    EXPECT_TRUE(view.GetRightPageRect().IsRectNull());
    for (const QPoint p : {QPoint(600, 300), QPoint(900, 100), QPoint(530, 600)})
        EXPECT_EQ(back.pixel(p), ground.pixel(p));
}

TEST_F(BookScreen, SlotOutlinesAndPageBadgesHaveTheirColours) {
    // Page 3 is current, so page 4 is the right page of spread (3, 4).
    CAlbum* album = AddAlbum(2, Layout2x2, 3);
    PutPhoto(album, 4, 0, SavePhoto(photos.filePath("a.png"), 300, 200, Qt::blue));
    PutPhoto(album, 4, 3, SavePhoto(photos.filePath("b.png"), 300, 200, Qt::green));
    CAlbumPage* page = album->GetPage(4);
    page->SetSelectedSlot(0);
    page->SetPasteTargetSlot(1);
    page->SetDropTargetSlot(2);
    const QImage image = Render(view);
    Shoot(image, "book-slot-marks");
    const CRect rightPage = view.GetRightPageRect();
    // Samples the middle column of a slot's top edge, dy rows above it, on the right page.
    const auto topEdge = [&](int slot, int dy) {
        const CRect r = CBookView::GetSlotRect(rightPage, Layout2x2, slot);
        return image.pixel(r.CenterPoint().x, r.top + dy);
    };
    // The marked slots: 3 pixels wide round the slot grown by 1; the others 1 pixel black.
    for (int dy : {-2, -1, 0}) {
        EXPECT_EQ(topEdge(0, dy), Rgb(kSelectedSlotColor)) << dy;
        EXPECT_EQ(topEdge(1, dy), Rgb(kPasteTargetColor)) << dy;
        EXPECT_EQ(topEdge(2, dy), Rgb(kDropTargetColor)) << dy;
    }
    // The unmarked slot has a plain 1-pixel black outline, so the row above it is not black.
    EXPECT_EQ(topEdge(3, 0), qRgb(0, 0, 0));
    EXPECT_NE(topEdge(3, -1), qRgb(0, 0, 0));
    // Empty slots of the left page are outlined too.
    const CRect leftSlot = CBookView::GetSlotRect(view.GetLeftPageRect(), Layout2x2, 0);
    EXPECT_EQ(image.pixel(leftSlot.CenterPoint().x, leftSlot.top), qRgb(0, 0, 0));
    // Badges: green on the current page (3, on the left), pale pink on the other.
    const CRect leftBadge = PageBadgeRect(view.GetLeftPageRect());
    const CRect rightBadge = PageBadgeRect(rightPage);
    EXPECT_EQ(image.pixel(leftBadge.left + 2, leftBadge.top + 10), Rgb(kCurrentBadgeColor));
    EXPECT_EQ(image.pixel(rightBadge.left + 2, rightBadge.top + 10), Rgb(kOtherBadgeColor));
    // The badge's top row, 30 pixels in, is its black outline.
    EXPECT_EQ(image.pixel(leftBadge.left + 30, leftBadge.top), qRgb(0, 0, 0)); // its outline
}

// For each layout the left page's slots are all filled. Page 4 gets one photo with frame 0, which
// is drawn but not checked. Each slot centre must be close to the photo's colour, within 12 per
// channel.
TEST_F(BookScreen, EveryLayoutDrawsItsPhotosInTheirSlots) {
    const QString photo = SavePhoto(photos.filePath("p.jpg"), 400, 300, QColor(30, 60, 200));
    for (int layout = 0; layout < kPhotoLayoutCount; ++layout) {
        SCOPED_TRACE(layout);
        // Starts each layout from an empty document, so AddAlbum makes album 0 again.
        hosts.doc.DeleteAlbum(0);
        CAlbum* album = AddAlbum(2, layout, 4);
        const int slotCount = PhotosPerPage(PhotoLayout(layout));
        for (int s = 0; s < slotCount; ++s)
            PutPhoto(album, 3, s, photo);
        PutPhoto(album, 4, 0, photo);
        album->GetPage(4)->GetSlot(0)->SetFrame(0);
        const QImage image = Render(view);
        Shoot(image, QString("book-spread-layout-%1").arg(layout));
        for (int s = 0; s < slotCount; ++s) {
            const CRect slot = CBookView::GetSlotRect(view.GetLeftPageRect(), layout, s);
            const QRgb c = image.pixel(slot.CenterPoint().x, slot.CenterPoint().y);
            EXPECT_NEAR(qBlue(c), 200, 12) << s;
            EXPECT_NEAR(qRed(c), 30, 12) << s;
        }
    }
}

// Drawing clears a display copy path whose file is missing but keeps the image path. Once the
// image file is gone, the next draw clears the image path too, and the slot is no longer red.
TEST_F(BookScreen, APhotoWhoseFileVanishedLeavesItsSlotEmpty) {
    CAlbum* album = AddAlbum(2, Layout1x1, 3);
    const QString path = SavePhoto(photos.filePath("gone.png"), 200, 200, Qt::red);
    CPhotoItem* item = PutPhoto(album, 3, 0, path);
    item->SetDisplayCopyPath(photos.filePath("no-such-copy.bmp"));
    Render(view);
    EXPECT_TRUE(item->GetDisplayCopyPath().isEmpty()); // a missing copy is forgotten
    EXPECT_EQ(item->GetImagePath(), path);
    QFile::remove(path);
    const QImage image = Render(view);
    EXPECT_TRUE(item->GetImagePath().isEmpty());
    const CRect slot = CBookView::GetSlotRect(view.GetLeftPageRect(), Layout1x1, 0);
    EXPECT_NE(image.pixel(slot.CenterPoint().x, slot.CenterPoint().y), qRgb(255, 0, 0));
}

// Height of the rows holding pure red within the area.
int RedRows(const QImage& image, const CRect& area) {
    int first = -1, last = -1;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return first < 0 ? 0 : last - first + 1;
}

// The caption height is given in pixels of the 4000-pixel original. Drawing from the file and
// drawing from a 400-pixel display copy must give text of the same height, within one row.
TEST_F(BookScreen, CaptionsKeepTheirSizeWhenTheDisplayCopyArrives) {
    CAlbum* album = AddAlbum(2, Layout1x1, 3);
    const QString path = SavePhoto(photos.filePath("big.png"), 4000, 3000, QColor(0, 0, 160));
    CPhotoItem* item = PutPhoto(album, 3, 0, path);
    item->SetCaption("HIGH");
    item->SetCaptionColor(RGB(255, 0, 0));
    LOGFONT lf = item->GetCaptionFont();
    lf.lfHeight = 300; // pixels of the 4000-pixel photo
    lf.lfWeight = FW_BOLD;
    item->SetCaptionFont(lf);
    item->SetCaptionX(0.1f);
    item->SetCaptionY(0.1f);
    // The left page is 40..499 by 40..678 for the 999 x 698 client, and its single slot is where
    // the caption is searched.
    const CRect slot = CBookView::GetSlotRect(CRect(40, 40, 499, 678), Layout1x1, 0);
    const int withoutCopy = RedRows(Render(view), slot);

    const QString copy = SavePhoto(photos.filePath("copy.png"), 400, 300, QColor(0, 0, 160));
    item->SetDisplayCopyPath(copy);
    const QImage image = Render(view);
    Shoot(image, "book-caption");
    const int withCopy = RedRows(image, slot);
    // About 300 * 397 / 4000 = 29 pixels of font height, from the file and from the copy alike.
    EXPECT_GT(withoutCopy, 10);
    EXPECT_LT(withoutCopy, 40);
    EXPECT_NEAR(withCopy, withoutCopy, 1);
}

// After one draw the cache holds a single entry no larger than the slot at 4 bytes per pixel. A
// second draw reuses that entry.
TEST_F(BookScreen, PhotosAreDecodedAtTheSlotSizeOnceAndAgainWhenTheirFileChanges) {
    CAlbum* album = AddAlbum(2, Layout4x4, 3);
    const QString path = photos.filePath("large.jpg");
    SavePhoto(path, 3000, 2000, QColor(0, 0, 200));
    PutPhoto(album, 3, 5, path);
    Render(view);
    PhotoImageCache& cache = view.Cache();
    ASSERT_EQ(cache.Count(), 1);
    const CRect slot = CBookView::GetSlotRect(view.GetLeftPageRect(), Layout4x4, 5);
    // What is kept is the drawn picture, never the 24 MB of the whole photo.
    EXPECT_LE(cache.Bytes(), std::size_t(slot.Width() * slot.Height() * 4));
    Render(view);
    EXPECT_EQ(cache.Count(), 1);

    // Rewriting the file in red and moving its modification time 10 seconds ahead gives it a new
    // stamp. The next draw must decode it again, show red, and still keep one entry.
    QFile::remove(path);
    SavePhoto(path, 3000, 2000, QColor(200, 0, 0));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    file.close();
    const QImage image = Render(view);
    const QRgb c = image.pixel(slot.CenterPoint().x, slot.CenterPoint().y);
    EXPECT_GT(qRed(c), 150);
    EXPECT_LT(qBlue(c), 60);
    EXPECT_EQ(cache.Count(), 1);
}

// A 90 x 160 view leaves pages only 4 pixels wide. That is narrower than speed 8, so the flip plan
// has a step of 0 and GoToPage changes the page with no frames.
TEST_F(BookScreen, ASmallViewDrawsNoSlotsAndTurnsWithoutAnimation) {
    CAlbum* album = AddAlbum(2, Layout4x4, 1);
    PutPhoto(album, 2, 0, SavePhoto(photos.filePath("s.png"), 100, 100, Qt::red));
    view.MoveWindow(0, 0, 90, 160, TRUE);
    Render(view); // slots without room: nothing drawn, nothing divided by zero
    EXPECT_EQ(view.GetLeftPageRect().Width(), 4); // narrower than the speed: no step
    view.GoToPage(3);
    EXPECT_EQ(album->GetCurrentPage(), 3);
    EXPECT_EQ(view.LastFlipFrameCount(), 0);
    EXPECT_EQ(paced, 0);
}

// ---- Turning ----

TEST_F(BookScreen, GoToPageTurnsALeafOnlyBetweenSpreads) {
    // RedrawNow lays the pages out before GoToPage reads their rectangles.
    CAlbum* album = AddAlbum(3, Layout2x2, 1);
    view.RedrawNow();
    // Page 2 is in spread (1, 2), so the page changes without a turn.
    view.GoToPage(2); // the other page of the spread
    EXPECT_EQ(album->GetCurrentPage(), 2);
    EXPECT_EQ(paced, 0);
    view.GoToPage(2);
    EXPECT_EQ(paced, 0);

    // Page 5 is in another spread, so a leaf turns. It plays the frames planned for the right
    // page's width at speed 8, plays one flip sound, and leaves no page hidden after the turn.
    view.GoToPage(5);
    const int width = view.GetRightPageRect().Width();
    const size_t expected = PlanFlipFrames(width, 8, true).positions.size();
    EXPECT_EQ(size_t(paced), expected);
    EXPECT_EQ(view.LastFlipFrameCount(), int(expected));
    EXPECT_EQ(album->GetCurrentPage(), 5);
    EXPECT_EQ(hosts.flipSounds, 1);
    for (int i = 0; i < album->GetPageCount(); ++i)
        EXPECT_FALSE(album->GetPage(i)->IsHidden()) << i;
    EXPECT_FALSE(view.IsFlipping());

    // -4 is clamped to the front cover, so this is one backward turn.
    view.GoToPage(-4); // back to the front cover in one leaf
    EXPECT_EQ(album->GetCurrentPage(), 0);
    EXPECT_EQ(hosts.flipSounds, 2);
    view.GoToPage(-1); // already at the front
    EXPECT_EQ(hosts.flipSounds, 2);
}

// For each speed, the turn plays 2 * (width / step) + 1 frames, where step = width / speed. The
// album is put back on page 1 first, so every turn covers the same distance.
TEST_F(BookScreen, FrameCountsFollowTheSpeedSetting) {
    CAlbum* album = AddAlbum(3, Layout1x1, 1);
    view.RedrawNow();
    const int width = view.GetRightPageRect().Width();
    for (int speed : {3, 8, 30}) {
        view.SetFlipSpeed(speed);
        album->SetCurrentPage(1);
        view.RedrawNow();
        view.GoToPage(3);
        EXPECT_EQ(view.LastFlipFrameCount(), 2 * (width / (width / speed)) + 1) << speed;
    }
    // Speeds set directly are clamped to 3..30, as the plan requires.
    view.SetFlipSpeed(0);
    EXPECT_EQ(view.GetFlipSpeed(), 3);
    view.SetFlipSpeed(99);
    EXPECT_EQ(view.GetFlipSpeed(), 30);
}

TEST_F(BookScreen, TheSpeedFromTheProfileIsClamped) {
    // A newly made view reads FlipSpeed from the profile and clamps it. 12 is inside the range and
    // is kept.
    for (const auto& [stored, used] : {std::pair{0, 3}, {-7, 3}, {12, 12}, {500, 30}}) {
        apptest::SetSetting("FlipSpeed", stored);
        EXPECT_EQ(CBookView().GetFlipSpeed(), used) << stored;
    }
}

TEST_F(BookScreen, ALeafTurnsFromTheRightOverTheSpineToTheLeft) {
    CAlbum* album = AddAlbum(2, Layout1x1, 1);
    PutPhoto(album, 2, 0, SavePhoto(photos.filePath("l.png"), 300, 400, QColor(200, 40, 40)));
    PutPhoto(album, 3, 0, SavePhoto(photos.filePath("r.png"), 300, 400, QColor(40, 160, 40)));
    view.RedrawNow();
    // The spine comes from the client rectangle, which is 2 pixels smaller than the window each
    // way.
    const int spine = SpineX(CRect(0, 0, kWidth - 2, kHeight - 2));
    std::vector<QImage> shown;
    // Copies the surface at each paced frame, so the frames of the turn can be examined after it
    // finishes.
    view.SetFramePacer([&](int) {
        if (QImage* surface = view.Surface())
            shown.push_back(surface->copy());
    });
    view.GoToPage(4);
    // The frame before the first has no leaf yet; keep a few from the middle of the turn.
    ASSERT_EQ(shown.size(), 17u);
    const std::vector<QImage> frames{shown[3], shown[8], shown[13]};
    for (size_t i = 0; i < frames.size(); ++i)
        Shoot(frames[i], QString("book-flip-frame-%1").arg(i + 1));
    // While on the right, the leaf shows page 2 (red); on the left page 3 (green).
    const auto redish = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 90; };
    const auto greenish = [](QRgb c) { return qGreen(c) > 120 && qRed(c) < 90; };
    bool redRight = false, greenLeft = false;
    // Early in the turn, somewhere right of the spine shows page 2's red. Late in the turn,
    // somewhere left of it shows page 3's green.
    for (int x = spine + 5; x < spine + 200; ++x)
        redRight = redRight || redish(shown[3].pixel(x + 1, 360));
    for (int x = spine - 200; x < spine - 5; ++x)
        greenLeft = greenLeft || greenish(shown[14].pixel(x + 1, 360));
    EXPECT_TRUE(redRight);
    EXPECT_TRUE(greenLeft);
    EXPECT_EQ(album->GetCurrentPage(), 4);
}

TEST_F(BookScreen, ClicksInTheTurnZonesKeysAndTheWheelTurnTheBook) {
    // From the front cover, the forward zone opens spread (1, 2) with page 2 current, and the back
    // zone returns to page 0. The click also asks the host to update command states.
    CAlbum* album = AddAlbum(4, Layout2x2, 0);
    view.RedrawNow();
    const auto forwardZone = [&] { return ForwardTurnZone(view.GetRightPageRect()).CenterPoint(); };
    const auto backZone = [&] { return BackTurnZone(view.GetLeftPageRect()).CenterPoint(); };
    ClickClient(forwardZone());
    EXPECT_EQ(album->GetCurrentPage(), 2);
    EXPECT_GT(hosts.commandUpdates, 0);
    ClickClient(backZone());
    EXPECT_EQ(album->GetCurrentPage(), 0);

    // Forward keys land on the right page of the next spread and backward keys on the left page of
    // the previous one. End goes to the last page (11 here), and Right does nothing there.
    struct Step {
        Qt::Key key;
        int page;
    } steps[] = {
        {Qt::Key_PageDown, 2}, {Qt::Key_Right, 4},  {Qt::Key_Space, 6},
        {Qt::Key_PageUp, 3},   {Qt::Key_Left, 1},   {Qt::Key_Backspace, 0},
        {Qt::Key_End, 11},     {Qt::Key_Right, 11}, {Qt::Key_Home, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(album->GetCurrentPage(), s.page) << s.key;
    }

    // Sends a vertical wheel event at a point inside the view. A negative delta turns forward.
    const auto wheel = [&](int delta) {
        const QPoint pos(500, 300);
        QWheelEvent e(pos, ViewWidget()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ViewWidget(), &e);
    };
    wheel(-120);
    EXPECT_EQ(album->GetCurrentPage(), 2);
    // Wheel deltas add up: two half notches of 60 make one full notch, which turns back one
    // spread.
    wheel(60); // half a notch: nothing yet
    EXPECT_EQ(album->GetCurrentPage(), 2);
    wheel(60);
    EXPECT_EQ(album->GetCurrentPage(), 0);
}

// At the third frame of a turn the pacer posts a PageDown. Every frame of the turn still sees page
// 0, and the key is not handled inside the turn. Only when the posted events are delivered
// afterwards does the book turn on to page 4.
TEST_F(BookScreen, KeysPressedDuringATurnAreHandledAfterIt) {
    CAlbum* album = AddAlbum(4, Layout2x2, 0);
    view.RedrawNow();
    std::vector<int> pagesSeen;
    bool posted = false;
    view.SetFramePacer([&](int frame) {
        if (frame == 3 && !posted) {
            posted = true;
            QCoreApplication::postEvent(
                ViewWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier));
            QCoreApplication::postEvent(
                ViewWidget(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier));
        }
        pagesSeen.push_back(album->GetCurrentPage());
    });
    Key(Qt::Key_PageDown);
    EXPECT_EQ(album->GetCurrentPage(), 2); // the key waited
    ASSERT_FALSE(pagesSeen.empty());
    for (int page : pagesSeen)
        EXPECT_EQ(page, 0);
    // Delivers the posted key events, then processes any events that follow from them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(album->GetCurrentPage(), 4);
}

TEST_F(BookScreen,
       AClickSelectsAPhotoEvenInTheTurnZoneAndADoubleClickBesideTheBookTogglesFullScreen) {
    CAlbum* album = AddAlbum(2, Layout2x2, 1);
    const QString photo = SavePhoto(photos.filePath("z.png"), 200, 200, Qt::yellow);
    PutPhoto(album, 2, 1, photo); // top right slot of the right page, reaching into the zone
    view.RedrawNow();
    const CRect slot = CBookView::GetSlotRect(view.GetRightPageRect(), Layout2x2, 1);
    const CRect zone = ForwardTurnZone(view.GetRightPageRect());
    // The point lies 2 pixels inside whichever of the slot and the zone starts further right, at
    // the slot's mid-height.
    const CPoint inBoth(std::max(slot.left, zone.left) + 2, slot.CenterPoint().y);
    ASSERT_TRUE(slot.PtInRect(inBoth) && zone.PtInRect(inBoth));
    const int updates = hosts.commandUpdates;
    ClickClient(inBoth);
    EXPECT_EQ(album->GetCurrentPage(), 2); // the right page became current, no turn
    EXPECT_EQ(album->GetPage(2)->GetSelectedSlot(), 1);
    EXPECT_GT(hosts.commandUpdates, updates);
    EXPECT_EQ(paced, 0);
    // A click elsewhere clears the selection.
    ClickClient(CPoint(view.GetLeftPageRect().CenterPoint()));
    EXPECT_EQ(album->GetPage(2)->GetSelectedSlot(), -1);
    EXPECT_EQ(album->GetCurrentPage(), 1);

    apptest::DoubleClick(ViewWidget(), apptest::ClientPoint(&view, 10, 10));
    EXPECT_EQ(frame.toggles, 1);
    apptest::DoubleClick(ViewWidget(), apptest::ClientPoint(&view, 300, 300));
    EXPECT_EQ(frame.toggles, 1);
}

// With help mode on, a click in the forward zone only ends help mode. The page does not change.
TEST_F(BookScreen, InHelpModeAClickOnlyEndsHelpMode) {
    CAlbum* album = AddAlbum(2, Layout2x2, 0);
    view.RedrawNow();
    hosts.helpMode = true;
    ClickClient(ForwardTurnZone(view.GetRightPageRect()).CenterPoint());
    EXPECT_FALSE(hosts.helpMode);
    EXPECT_EQ(hosts.helpEnds, 1);
    EXPECT_EQ(album->GetCurrentPage(), 0);
}

// ---- The book bar ----

class BookBarTest : public BookScreen {
protected:
    // Loads dialog resources, hides the book view and puts a 1000 x 50 book bar on the frame.
    void SetUp() override {
        BookScreen::SetUp();
        UseResourceDialogTemplates();
        view.ShowWindow(SW_HIDE);
        ASSERT_TRUE(bar.Create(&frame));
        bar.MoveWindow(0, 0, 1000, 50, TRUE);
        bar.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        bar.DestroyWindow();
        BookScreen::TearDown();
    }
    CBookBar bar;
};

// Each control must sit where LayoutBookBar places it for this style's widths and the bar's own
// label widths. Buttons are enabled only when the host allows them, and a click sends its command
// to the frame.
TEST_F(BookBarTest, LaysItsControlsOutAndSendsItsCommandsToTheFrame) {
    const CStyle& style = Pictures::Get().style;
    const BookBarLayout layout =
        LayoutBookBar(CRect(0, 0, 1000, 50), style.m_nButtonMiddleWidth, style.m_nButtonBigWidth,
                      style.m_nButtonHeight, bar.LabelWidths());
    const auto placed = [&](CWnd* w) {
        CRect r;
        w->GetWindowRect(&r);
        bar.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(placed(&bar.Selector()), layout.selector);
    // Commands 571..579 and 558 are the bar's ten buttons.
    for (UINT command : {571u, 572u, 573u, 574u, 575u, 576u, 577u, 578u, 579u, 558u}) {
        ASSERT_NE(bar.Button(command), nullptr) << command;
        EXPECT_EQ(placed(bar.Button(command)), layout.Button(int(command))) << command;
    }
    EXPECT_EQ(bar.Button(571)->GetWindowText(), Res::LoadString(1530));
    EXPECT_EQ(bar.Button(558)->GetWindowText(), Res::LoadString(1507));
    EXPECT_EQ(bar.Button(579)->GetSafeHwnd()->toolTip(), Res::LoadString(1838));

    // Buttons follow the frame's rules.
    hosts.enabled = [](unsigned command) { return command == 558; };
    bar.RefreshButtonStates();
    EXPECT_TRUE(bar.Button(558)->IsWindowEnabled());
    EXPECT_FALSE(bar.Button(571)->IsWindowEnabled());
    apptest::Click(bar.Button(558)->GetSafeHwnd(), bar.Button(558)->GetSafeHwnd()->rect().center());
    EXPECT_EQ(frame.commands, std::vector<UINT>{558});
    Shoot(bar.GetSafeHwnd()->grab().toImage(), "book-bar");
}

TEST_F(BookBarTest, AHiddenBarLoadsNoFontUntilShown) {
    // Measuring the labels loads the bar's font and its fallbacks: a bar hidden since its
    // creation (the book screen's at start-up) waits until it is shown or its controls are
    // asked for, and then lays out as a shown bar does.
    for (const bool byShowing : {true, false}) {
        SCOPED_TRACE(byShowing ? "shown" : "asked for");
        // A bar that is created and sized but never shown has no child widgets. Showing it, or
        // asking for a button, creates them, and they must then sit exactly where the fixture's
        // shown bar has its buttons.
        CBookBar hidden;
        ASSERT_TRUE(hidden.Create(&frame));
        hidden.MoveWindow(0, 0, 1000, 50, TRUE);
        EXPECT_TRUE(hidden.GetSafeHwnd()->findChildren<QWidget*>().isEmpty());
        if (byShowing)
            hidden.ShowWindow(SW_SHOW);
        ASSERT_NE(hidden.Button(571), nullptr);
        EXPECT_FALSE(hidden.GetSafeHwnd()->findChildren<QWidget*>().isEmpty());
        for (UINT command : {571u, 579u, 558u}) {
            CRect shown, waited;
            bar.Button(command)->GetWindowRect(&shown);
            bar.ScreenToClient(&shown);
            hidden.Button(command)->GetWindowRect(&waited);
            hidden.ScreenToClient(&waited);
            EXPECT_EQ(waited, shown) << command;
        }
        EXPECT_TRUE(hidden.Selector().IsWindow());
        hidden.DestroyWindow();
    }
}

// For each style and language, every label plus twice the margin must fit inside its button. Each
// button must start right of the previous control, and the last must end within the 1000-pixel
// bar.
TEST_F(BookBarTest, DeletePageTouchedItsButtonsEdges) {
    // Every label keeps its margin inside its button, in both styles and both languages, and
    // the buttons stay apart and inside the bar.
    CStyle& style = Pictures::Get().style;
    for (const int styleIndex : {1, 2}) {
        style.SetStyleIndex(styleIndex);
        for (const int language : {Res::kChinese, Res::kEnglish}) {
            SCOPED_TRACE(testing::Message() << "style " << styleIndex << " language " << language);
            if (language == Res::kEnglish) {
                // English text comes from a language module loaded from the folder named by the
                // environment variable. Built-in resources are restored after each bar.
                ASSERT_EQ(Res::UseLanguageModule(qEnvironmentVariable("VELLORA_BIN_DIR")),
                          Res::ModuleStatus::Loaded);
            }
            CBookBar fresh;
            ASSERT_TRUE(fresh.Create(&frame));
            fresh.MoveWindow(0, 0, 1000, 50, TRUE);
            CDC dc;
            ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
            // The test measures with the bar's own font, so widths match what the bar used for its
            // layout.
            dc.SelectObject(fresh.GetFont());
            // The first button must start right of the selector's width.
            int lastRight = BookBarLayout::kSelectorWidth;
            for (UINT command : {571u, 572u, 573u, 574u, 575u, 576u, 577u, 578u, 579u, 558u}) {
                CSkinButton* button = fresh.Button(command);
                ASSERT_NE(button, nullptr) << command;
                CRect r;
                button->GetWindowRect(&r);
                fresh.ScreenToClient(&r);
                const int label = dc.GetTextExtent(button->GetWindowText()).cx;
                EXPECT_LE(label + 2 * BookBarLayout::kLabelMargin, r.Width())
                    << command << " " << button->GetWindowText().toStdString();
                EXPECT_GT(r.left, lastRight) << command;
                lastRight = r.right;
            }
            EXPECT_LE(lastRight, 1000);
            if (styleIndex == 2 && language == Res::kEnglish)
                Shoot(fresh.GetSafeHwnd()->grab().toImage(), "book-bar-style2-en");
            if (styleIndex == 1 && language == Res::kEnglish)
                Shoot(fresh.GetSafeHwnd()->grab().toImage(), "book-bar-style1-en");
            fresh.DestroyWindow();
            Res::UseBuiltinResources();
        }
    }
    // The style is shared by every test, so it is put back to style 1.
    style.SetStyleIndex(1);
}

// Choosing a layout lays the photos out again in page order from the front cover. It clears the
// undo album, marks the document modified and redraws. Choosing the same layout again also closes
// the gaps and opens at the front cover.
TEST_F(BookBarTest, ChoosingALayoutLaysTheAlbumOutAgainFromTheFrontCover) {
    CAlbum* album = AddAlbum(2, Layout4x4, 3);
    const QString a = SavePhoto(photos.filePath("1.png"), 50, 50, Qt::red);
    const QString b = SavePhoto(photos.filePath("2.png"), 50, 50, Qt::green);
    const QString c = SavePhoto(photos.filePath("3.png"), 50, 50, Qt::blue);
    PutPhoto(album, 2, 3, a);
    PutPhoto(album, 2, 9, b);
    PutPhoto(album, 5, 0, c);
    hosts.doc.SetUndoAlbum(0); // something the change must clear
    // Refresh makes the selector show the album's current layout.
    bar.SendMessage(WM_BOOKBAR_REFRESH);
    CSkinDropList& picker = bar.Selector();
    EXPECT_EQ(picker.GetCurSel(), int(Layout4x4));

    // In help mode the selector only explains itself.
    hosts.helpMode = true;
    // In help mode a click on the selector leaves its list closed and the layout unchanged.
    apptest::Click(picker.GetSafeHwnd(), picker.GetSafeHwnd()->rect().center());
    EXPECT_FALSE(picker.IsDropped());
    EXPECT_EQ(album->GetLayout(), Layout4x4);
    hosts.helpMode = false;

    const int redraws = hosts.redraws;
    apptest::Click(picker.GetSafeHwnd(), picker.GetSafeHwnd()->rect().center());
    ASSERT_TRUE(picker.IsDropped());
    CSkinListBox& list = picker.GetList();
    // The list is laid out again so that entry 0's rectangle is current before its centre is used.
    list.UpdateLayout();
    ListItem entry;
    ASSERT_TRUE(list.GetItem(0, entry));
    EXPECT_EQ(entry.strText, "1 X 1");
    const CPoint centre = entry.rcItem.CenterPoint();
    apptest::Click(list.GetSafeHwnd(), apptest::ClientPoint(&list, centre.x, centre.y));

    // With 1 x 1 layout, photos a, b and c move onto pages 2, 3 and 4, in their old page and slot
    // order.
    EXPECT_EQ(album->GetLayout(), Layout1x1);
    EXPECT_EQ(album->GetCurrentPage(), 0);
    ASSERT_EQ(album->GetPageCount(), 8); // four covers and four photo pages for three photos
    EXPECT_EQ(album->GetPage(2)->GetSlot(0)->GetImagePath(), a);
    EXPECT_EQ(album->GetPage(3)->GetSlot(0)->GetImagePath(), b);
    EXPECT_EQ(album->GetPage(4)->GetSlot(0)->GetImagePath(), c);
    EXPECT_FALSE(album->GetPage(5)->GetSlot(0)->HasPhoto());
    EXPECT_EQ(hosts.doc.GetUndoAlbum(), -1);
    EXPECT_TRUE(hosts.doc.IsModified());
    EXPECT_GT(hosts.redraws, redraws);

    // The same layout again still closes gaps and opens at the front cover.
    album->GetPage(3)->SetSlot(0, std::make_unique<CPhotoItem>());
    album->SetCurrentPage(5);
    apptest::Click(picker.GetSafeHwnd(), picker.GetSafeHwnd()->rect().center());
    ASSERT_TRUE(picker.IsDropped());
    list.UpdateLayout();
    ASSERT_TRUE(list.GetItem(0, entry));
    // Clicks at the centre taken from the first drop, where entry 0 still sits.
    apptest::Click(list.GetSafeHwnd(), apptest::ClientPoint(&list, centre.x, centre.y));
    EXPECT_EQ(album->GetCurrentPage(), 0);
    ASSERT_EQ(album->GetPageCount(), 6);
    EXPECT_EQ(album->GetPage(3)->GetSlot(0)->GetImagePath(), c);
}

} // namespace
