// Editing in the open book, offscreen with real mouse and key events: dragging photos between
// slots (the drag loop played by the test through the platform's drag runner), drops refused
// and accepted, the drop-target mark, Undo after a drop, the right-button menu, the quick edits
// and the editing keys.
#include "browse/BookContextMenu.h"
#include "browse/BookView.h"
#include "controls/FrameMessages.h"
#include "controls/MenuResources.h"
#include "controls/SkinMenu.h"
#include "library/QuickEdit.h"
#include "library/SlotMove.h"
#include "photoedit/sets/FrameSet.h"
#include "platform/DragDrop.h"
#include "tests/browse_album/BrowseFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QUrl>

namespace {

// Constructed during static initialization, before any test's SetUp calls apptest::ResetHome.
const apptest::PrivateHome home;

using namespace browsetest;

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new browsetest::PicturesEnvironment);

// Counts calls to UpdateCommandStates, so a test can check that a drop made the view refresh the
// command states (commandUpdates above 0).
class EditHosts : public browsetest::Hosts {
public:
    int commandUpdates = 0;
    void UpdateCommandStates() override { ++commandUpdates; }
};

// The using declaration makes CBookView::OnDraw callable from outside the class; otherwise the
// view is unchanged.
class TestView : public CBookView {
public:
    using CBookView::OnDraw;
};

// A picture with four distinct corners, so that turns and mirrors can be told apart.
QString SaveCornerPhoto(const QString& path) {
    // Eight distinct pixels in a 4x2 grid: for example, turning left gives a 2x4 picture whose
    // top-left pixel is the original's (3, 0), which no mirror produces.
    QImage image(4, 2, QImage::Format_RGB32);
    const QRgb top[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(100, 100, 100)};
    const QRgb bottom[] = {qRgb(100, 100, 0), qRgb(0, 100, 100), qRgb(100, 0, 100),
                           qRgb(60, 60, 60)};
    for (int x = 0; x < 4; ++x) {
        image.setPixel(x, 0, top[x]);
        image.setPixel(x, 1, bottom[x]);
    }
    // EXPECT rather than ASSERT, so a failed save is reported but the path is still returned;
    // later loads of it then fail on their own.
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// A single colour over 120x90 pixels, so the pixel (5, 5) read by the brightness test shows the
// whole picture's value.
QString SavePlainPhoto(const QString& path, QColor color) {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(color);
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

// An unopenable file gives an empty array, so a byte comparison fails instead of stopping the
// test.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh temporary library, its own hosts, a popup frame and the book view as the
// frame's child. Members are built in declaration order (library, hosts, frame, view), and
// TearDown destroys the windows itself before the members go.
class BookEdit : public ::testing::Test {
protected:
    static constexpr int kWidth = 1001, kHeight = 700;

    // The frame is created before the view because the view is created as its child. The library
    // path is set only after the temporary directory is known to exist.
    void SetUp() override {
        apptest::ResetHome();
        ASSERT_TRUE(library.isValid());
        hosts.doc.SetLibraryPath(QDir(library.path()).filePath("Vellora.vl"));
        frame.CreateEx(0, WS_POPUP, CRect(10, 10, 10 + kWidth, 10 + kHeight), nullptr, 0);
        view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, kWidth, kHeight), &frame,
                    0xE900);
        frame.ShowWindow(SW_SHOW);
        view.SetFramePacer([](int) {});
    }
    // The drag runner is reset first: the lambdas set by tests capture their locals by reference,
    // and none may survive into the next test.
    void TearDown() override {
        SetDragRunnerForTests({});
        view.DestroyWindow();
        frame.DestroyWindow();
    }

    // An album of two photo leaves in the layout, open at page `current`.
    CAlbum* AddAlbum(int layout, int current, int leaves = 2) {
        // Tests open at page 3, so the spread shows page 3 on the left and page 4 on the right.
        // SlotCentre(true, …) and SlotCentre(false, …) rely on this.
        return browsetest::AddBook(hosts.doc, leaves, layout, current, -1);
    }
    QString LibraryPhoto(const QString& name, QColor color) {
        return SavePlainPhoto(QDir(library.path()).filePath(name), color);
    }
    // Gives a point in the view's client coordinates, using the current album's layout. A slot
    // index past the layout's slots is not checked here.
    CPoint SlotCentre(bool leftPage, int slot) {
        view.RedrawNow(); // the page rectangles come from the last paint
        const CRect page = leftPage ? view.GetLeftPageRect() : view.GetRightPageRect();
        return CBookView::GetSlotRect(page, hosts.doc.GetCurrentAlbumPtr()->GetLayout(), slot)
            .CenterPoint();
    }
    QWidget* Widget() { return view.GetSafeHwnd(); }
    // Turns client coordinates into the widget point that the synthetic mouse and drag events
    // need.
    QPoint At(CPoint client) { return apptest::ClientPoint(&view, client.x, client.y); }

    // Drag events as a real drag delivers them to the view.
    bool Enter(CPoint client, const QMimeData* data, Qt::DropActions actions) {
        QDragEnterEvent e(At(client), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Widget(), &e);
        // An entry is always taken, so that the moves reach the view; the action tells.
        return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
    }
    // Same answer rule as Enter: accepted with an action other than IgnoreAction.
    bool Move(CPoint client, const QMimeData* data, Qt::DropActions actions) {
        QDragMoveEvent e(At(client), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Widget(), &e);
        return e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
    }
    // Enter, move and drop at the point; whether the drop was taken.
    bool DropAt(CPoint client, const QMimeData* data, Qt::DropActions actions = Qt::MoveAction) {
        // The entry is sent first and its answer ignored, so the view has seen the drag before the
        // drop. The drop carries NoButton because the button is already up, and only its
        // acceptance is returned, not its action.
        Enter(client, data, actions);
        QDropEvent e(QPointF(At(client)), actions, data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget(), &e);
        return e.isAccepted();
    }

    // Presses on `from`, moves the mouse to `to` (the drag starts on the way) and lets the
    // drag runner drop there. Gives how many drags started.
    int DragWithMouse(CPoint from, CPoint to) {
        // The runner plays the platform drag loop. When the view starts a drag inside a mouse
        // move, it drops synchronously at `to` and answers MOVE if the drop was taken, NONE if
        // not.
        int drags = 0;
        SetDragRunnerForTests([&](CWnd*, QMimeData* data, DROPEFFECT) {
            ++drags;
            return DropAt(to, data) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
        });
        apptest::Press(Widget(), At(from));
        // A 30-pixel move to the right, which starts the drag whenever the platform's drag
        // distance is no larger. The release comes after the runner has already dropped.
        apptest::DragTo(Widget(), At(CPoint(from.x + 30, from.y)));
        apptest::Release(Widget(), At(to));
        return drags;
    }

    QTemporaryDir library;
    EditHosts hosts;
    FrameStandIn frame;
    TestView view;
};

// ---- Dragging between slots ----

TEST_F(BookEdit, ADragStartsOnlyOnceThePointerWentTheDragDistance) {
    // The photo sits on page 3 slot 0, so the payload is expected to be {page, slot} = {3, 0}.
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    std::vector<std::vector<int>> payloads;
    SetDragRunnerForTests([&](CWnd* source, QMimeData* data, DROPEFFECT allowed) {
        EXPECT_EQ(source, &view);
        EXPECT_EQ(allowed, DROPEFFECT_MOVE);
        EXPECT_FALSE(data->hasText()); // a payload other programs cannot take
        std::vector<int> values;
        EXPECT_TRUE(COleDataObject(data).GetPayload(&values));
        payloads.push_back(values);
        // Answering NONE refuses the drag, so nothing moves and the photo stays on page 3.
        return DROPEFFECT_NONE;
    });
    const CPoint press = SlotCentre(true, 0);
    const int distance = QApplication::startDragDistance();
    apptest::Press(Widget(), At(press));
    // An x offset of distance-1 stays short of the drag distance; the next move to (distance, 1)
    // reaches it.
    apptest::DragTo(Widget(), At(CPoint(press.x + distance - 1, press.y)));
    EXPECT_TRUE(payloads.empty()); // a shaking hand is no drag
    apptest::DragTo(Widget(), At(CPoint(press.x + distance, press.y + 1)));
    ASSERT_EQ(payloads.size(), 1u);
    EXPECT_EQ(payloads[0], (std::vector<int>{3, 0}));
    // The drag ended (refused): moving on with the button still down starts no second one.
    apptest::DragTo(Widget(), At(CPoint(press.x + 3 * distance, press.y)));
    apptest::Release(Widget(), At(press));
    EXPECT_EQ(payloads.size(), 1u);
    // A press on an empty slot or beside the photos prepares no drag.
    apptest::Press(Widget(), At(SlotCentre(true, 1)));
    apptest::DragTo(Widget(), At(CPoint(press.x + 3 * distance, press.y)));
    apptest::Release(Widget(), At(press));
    EXPECT_EQ(payloads.size(), 1u);
}

TEST_F(BookEdit, APhotoDraggedOntoAnEmptySlotOfTheOtherPageMovesThereAndThatPageBecomesCurrent) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    CPhotoItem* photo = PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    // Left slot 0 is page 3 slot 0; right slot 2 is page 4 slot 2. The selection, the current page
    // and the cleared drop mark all follow the drop.
    ASSERT_EQ(DragWithMouse(SlotCentre(true, 0), SlotCentre(false, 2)), 1);
    EXPECT_EQ(album->GetPage(4)->GetSlot(2), photo);
    EXPECT_FALSE(album->GetPage(3)->GetSlot(0)->HasPhoto());
    EXPECT_EQ(album->GetCurrentPage(), 4);
    EXPECT_EQ(album->GetPage(4)->GetSelectedSlot(), 2);
    EXPECT_EQ(album->GetPage(3)->GetSelectedSlot(), -1);
    EXPECT_EQ(album->GetPage(4)->GetDropTargetSlot(), -1);
    EXPECT_GT(hosts.commandUpdates, 0);
}

TEST_F(BookEdit, DropsThatNameNoPhotoOfTheOpenSpreadOrHitNoEmptySlotAreRefused) {
    // Three leaves, so page 6 exists and holds a photo but lies outside the open spread of pages 3
    // and 4.
    CAlbum* album = AddAlbum(Layout2x2, 3, 3);
    CPhotoItem* a = PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    CPhotoItem* b = PutPhoto(album, 3, 1, LibraryPhoto("2.png", Qt::green));
    CPhotoItem* far = PutPhoto(album, 6, 0, LibraryPhoto("3.png", Qt::red));
    const CPoint emptySlot = SlotCentre(false, 0);
    QMimeData text;
    // The right numbers as plain text: only the private payload format is read, so this is
    // refused.
    text.setText("3\n0");
    QMimeData foreign;
    // The private format with bytes that do not parse as a payload.
    foreign.setData(kDragPayloadFormat, QByteArray("\x01\x02\x03garbage"));
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        CPoint at;
    };
    // Each case changes one thing against the accepted drop at the end: the target, the source
    // page, the source slot, the payload length or the point.
    Case cases[] = {
        {"onto another photo", std::unique_ptr<QMimeData>(MakeDragData({3, 0})),
         SlotCentre(true, 1)},
        {"a source on a page beyond the spread", std::unique_ptr<QMimeData>(MakeDragData({6, 0})),
         emptySlot},
        {"a source slot without a photo", std::unique_ptr<QMimeData>(MakeDragData({3, 2})),
         emptySlot},
        {"a source that is no page", std::unique_ptr<QMimeData>(MakeDragData({40, 0})), emptySlot},
        {"a payload of the wrong shape", std::unique_ptr<QMimeData>(MakeDragData({3})), emptySlot},
        {"beside the book", std::unique_ptr<QMimeData>(MakeDragData({3, 0})), CPoint(5, 5)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DropAt(c.at, c.data.get()));
    }
    EXPECT_FALSE(DropAt(emptySlot, &text));
    EXPECT_FALSE(DropAt(emptySlot, &foreign));
    // Refused drops leave every photo in place and the current page at 3.
    EXPECT_EQ(album->GetPage(3)->GetSlot(0), a);
    EXPECT_EQ(album->GetPage(3)->GetSlot(1), b);
    EXPECT_EQ(album->GetPage(6)->GetSlot(0), far);
    EXPECT_FALSE(album->GetPage(4)->GetSlot(0)->HasPhoto());
    EXPECT_EQ(album->GetCurrentPage(), 3);
    // The same payload onto the empty slot is taken.
    const std::unique_ptr<QMimeData> good(MakeDragData({3, 0}));
    EXPECT_TRUE(DropAt(emptySlot, good.get()));
    EXPECT_EQ(album->GetPage(4)->GetSlot(0), a);
}

TEST_F(BookEdit, TheDropTargetMarkFollowsThePointerOverEmptySlotsOnly) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    PutPhoto(album, 4, 1, LibraryPhoto("2.png", Qt::green));
    const std::unique_ptr<QMimeData> data(MakeDragData({3, 0}));
    // Entering over an empty slot of page 4 marks it as the drop target.
    EXPECT_TRUE(Enter(SlotCentre(false, 0), data.get(), Qt::MoveAction));
    EXPECT_EQ(album->GetPage(4)->GetDropTargetSlot(), 0);
    const QImage marked = Render(view);
    Shoot(marked, "book-drop-target");
    const CRect slot = CBookView::GetSlotRect(view.GetRightPageRect(), Layout2x2, 0);
    // The mark is drawn in kDropTargetColor across the three rows from slot.top-2 to slot.top, at
    // the slot's centre x.
    for (int dy : {-2, -1, 0})
        EXPECT_EQ(marked.pixel(slot.CenterPoint().x, slot.top + dy), Rgb(kDropTargetColor));
    // Over a photo: no mark, and the drag is answered "no".
    EXPECT_FALSE(Move(SlotCentre(false, 1), data.get(), Qt::MoveAction));
    EXPECT_EQ(album->GetPage(4)->GetDropTargetSlot(), -1);
    // Over another empty slot of the other page, then away: the mark goes with it.
    EXPECT_TRUE(Move(SlotCentre(true, 3), data.get(), Qt::MoveAction));
    EXPECT_EQ(album->GetPage(3)->GetDropTargetSlot(), 3);
    // Leaving the widget clears the mark, and the next render shows black where the mark was.
    QDragLeaveEvent leave;
    QApplication::sendEvent(Widget(), &leave);
    EXPECT_EQ(album->GetPage(3)->GetDropTargetSlot(), -1);
    const QImage after = Render(view);
    EXPECT_EQ(after.pixel(slot.CenterPoint().x, slot.top), qRgb(0, 0, 0));
}

// Delete photo A, drag photo B into A's slot, Undo: B was destroyed and A put back.
TEST_F(BookEdit, UndoAfterADropOnTheUndoSlotDestroyedTheDroppedPhoto) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    CPhotoItem* b = PutPhoto(album, 3, 1, LibraryPhoto("2.png", Qt::green));
    CVelloraDoc& doc = hosts.doc;
    CAlbumPage* page = album->GetPage(3);
    // The delete acts on the selected slot 0, and the undo album and page are set first so that it
    // records an undo step for page 3.
    page->SetSelectedSlot(0);
    doc.ClearUndo();
    doc.SetUndoAlbum(doc.GetCurrentAlbum());
    doc.SetUndoPage(3);
    ASSERT_TRUE(page->DeletePhoto(doc));
    ASSERT_TRUE(doc.CanUndo());
    ASSERT_EQ(DragWithMouse(SlotCentre(true, 1), SlotCentre(true, 0)), 1);
    ASSERT_EQ(page->GetSlot(0), b);
    // Dropping B onto the slot the undo step would restore throws that step away; Undo then leaves
    // B and its picture in slot 0.
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo();
    EXPECT_EQ(page->GetSlot(0), b);
    EXPECT_TRUE(b->HasPhoto());
}

TEST_F(BookEdit, ADropFromTheUndoSlotForgetsUndoButACutPhotoStaysToBePasted) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    CVelloraDoc& doc = hosts.doc;
    // A quick edit made slot 0 the undo slot; the photo then moves away from it.
    CPhotoItem* a = PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    album->GetPage(3)->SetSelectedSlot(0);
    // The quick edit of slot 0 leaves an undo step for that slot.
    ASSERT_TRUE(QuickEditSelectedPhoto(doc, kBrighter));
    ASSERT_TRUE(doc.CanUndo());
    ASSERT_TRUE(MovePhotoToSlot(doc, {3, 0}, {4, 3}));
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo(); // would have put the unedited copy into slot 0 beside the moved photo
    EXPECT_FALSE(album->GetPage(3)->GetSlot(0)->HasPhoto());
    EXPECT_EQ(album->GetPage(4)->GetSlot(3), a);

    // A cut photo waits in the clipboard; a drop onto its old slot keeps it pasteable.
    CPhotoItem* c = PutPhoto(album, 4, 0, LibraryPhoto("2.png", Qt::red));
    PutPhoto(album, 4, 1, LibraryPhoto("3.png", Qt::green));
    // Undo is set up again for page 4 before cutting c from the selected slot 0.
    doc.ClearUndo();
    doc.SetUndoAlbum(doc.GetCurrentAlbum());
    doc.SetUndoPage(4);
    album->GetPage(4)->SetSelectedSlot(0);
    ASSERT_TRUE(album->GetPage(4)->CutPhoto(doc));
    // Moving the photo of slot 1 onto slot 0 forgets undo, but the clipboard still holds exactly
    // the cut item c, and HasPasteablePhoto answers 1.
    ASSERT_TRUE(MovePhotoToSlot(doc, {4, 1}, {4, 0}));
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.HasPasteablePhoto(), 1);
    ASSERT_EQ(doc.GetClipboardCount(), 1);
    EXPECT_EQ(doc.GetClipboardItem(0), c);
}

TEST_F(BookEdit, ADropAwayFromTheUndoSlotKeepsUndo) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    CVelloraDoc& doc = hosts.doc;
    CPhotoItem* a = PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    CPhotoItem* b = PutPhoto(album, 3, 1, LibraryPhoto("2.png", Qt::green));
    album->GetPage(3)->SetSelectedSlot(0);
    doc.ClearUndo();
    doc.SetUndoAlbum(doc.GetCurrentAlbum());
    doc.SetUndoPage(3);
    ASSERT_TRUE(album->GetPage(3)->DeletePhoto(doc));
    // The target, page 4 slot 2, is not the undo slot (page 3 slot 0), so the undo step survives
    // and restores A while B stays where it was dropped.
    ASSERT_TRUE(MovePhotoToSlot(doc, {3, 1}, {4, 2}));
    EXPECT_TRUE(doc.CanUndo());
    doc.Undo();
    EXPECT_EQ(album->GetPage(3)->GetSlot(0), a);
    EXPECT_EQ(album->GetPage(4)->GetSlot(2), b);
}

// ---- Files dropped from a file manager ----

class BookFileDrop : public BookEdit {
protected:
    // The outside directory is separate from the library, so imported copies can be told apart
    // from the originals.
    void SetUp() override {
        BookEdit::SetUp();
        ASSERT_TRUE(outside.isValid());
    }
    // Image files outside the library, as a file manager offers them.
    std::unique_ptr<QMimeData> Files(const QStringList& names) {
        // Each name is saved as a red 120x90 picture in the outside directory and offered as a
        // local file URL.
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(
                SavePlainPhoto(QDir(outside.path()).filePath(name), QColor(200, 40, 40)));
        data->setUrls(urls);
        return data;
    }
    // The import runs once the drop was answered; waits for it.
    bool WaitFor(const std::function<bool()>& done) {
        // Polls for up to ten seconds, handling events 20 ms at a time. The final done() call
        // counts a completion that came right at the deadline.
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    QTemporaryDir outside;
};

TEST_F(BookFileDrop, FilesDroppedOnAnEmptySlotFillItAndTheRestFollowOnNewPages) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    const int pagesBefore = album->GetPageCount();
    const auto data = Files({"c.png", "a.png", "b.png"});
    const CPoint emptySlot = SlotCentre(false, 2);
    EXPECT_TRUE(Enter(emptySlot, data.get(), Qt::CopyAction));
    // The first of the three files is the one that goes to the marked slot.
    EXPECT_EQ(album->GetPage(4)->GetDropTargetSlot(), 2); // the slot the first photo goes to
    EXPECT_TRUE(DropAt(emptySlot, data.get(), Qt::CopyAction));
    EXPECT_EQ(album->GetPage(4)->GetDropTargetSlot(), -1);
    ASSERT_TRUE(WaitFor([&] { return album->GetPage(4)->GetSlot(2)->HasPhoto(); }));
    const QString first = album->GetPage(4)->GetSlot(2)->GetImagePath();
    // The photo in the slot is a copy inside the library directory, not the dropped file.
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(library.path()).absoluteFilePath());
    // The other two on one new leaf, after the photos; the originals stay where they were.
    EXPECT_EQ(album->GetPageCount(), pagesBefore + 2);
    int photos = 0;
    for (int p = 0; p < album->GetPageCount(); ++p)
        for (int s = 0; album->GetPage(p)->IsPhotoPage() && s < 4; ++s)
            photos += album->GetPage(p)->GetSlot(s)->HasPhoto() ? 1 : 0;
    EXPECT_EQ(photos, 4);
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_TRUE(QFileInfo::exists(QDir(outside.path()).filePath(name))) << name;
}

TEST_F(BookFileDrop, FilesDroppedBesideTheEmptySlotsAreAppended) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 3, 0, LibraryPhoto("1.png", Qt::blue));
    const int pagesBefore = album->GetPageCount();
    const auto data = Files({"a.png"});
    // Dropped onto a photo, the file is still accepted, but it is appended on a new leaf instead
    // of going into the free slot 1 of page 3.
    EXPECT_TRUE(DropAt(SlotCentre(true, 0), data.get(), Qt::CopyAction)); // onto a photo
    ASSERT_TRUE(WaitFor([&] { return album->GetPageCount() == pagesBefore + 2; }));
    EXPECT_FALSE(album->GetPage(3)->GetSlot(1)->HasPhoto());
}

TEST_F(BookFileDrop, FilesAreRefusedWhenImportIsDisabled) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    // Every command but 578 stays enabled. With 578 off, the file entry, the mark and the drop are
    // all refused.
    hosts.enabled = [](unsigned id) { return id != 578; };
    const int pagesBefore = album->GetPageCount();
    const auto data = Files({"a.png"});
    EXPECT_FALSE(Enter(SlotCentre(false, 2), data.get(), Qt::CopyAction));
    EXPECT_EQ(album->GetPage(4)->GetDropTargetSlot(), -1);
    EXPECT_FALSE(DropAt(SlotCentre(false, 2), data.get(), Qt::CopyAction));
    // One round of events gives any queued import the chance to run; none did.
    QCoreApplication::processEvents();
    EXPECT_EQ(album->GetPageCount(), pagesBefore);
    EXPECT_FALSE(album->GetPage(4)->GetSlot(2)->HasPhoto());
}

// ---- Right button and the menu ----

TEST_F(BookEdit, ARightClickOnAPhotoSelectsItAndAsksForTheMenu) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 4, 1, LibraryPhoto("1.png", Qt::blue));
    const QPoint p = At(SlotCentre(false, 1));
    // Page 4 slot 1 is the right page's slot 1. The click makes page 4 current, selects the slot
    // and asks the frame for the menu once.
    QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(album->GetCurrentPage(), 4);
    EXPECT_EQ(album->GetPage(4)->GetSelectedSlot(), 1);
    EXPECT_EQ(frame.contextMenus, 1);
}

TEST_F(BookEdit, ARightClickThatOnlyEndsHelpModeOpensNoMenu) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    PutPhoto(album, 4, 1, LibraryPhoto("1.png", Qt::blue));
    // In help mode the first right click only ends help: no menu and no selection. The second
    // click behaves as usual.
    hosts.helpMode = true;
    const QPoint p = At(SlotCentre(false, 1));
    QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(hosts.helpEnds, 1);
    EXPECT_EQ(frame.contextMenus, 0);
    EXPECT_EQ(album->GetPage(4)->GetSelectedSlot(), -1);
    // The next right click is an ordinary one again.
    QTest::mouseClick(Widget(), Qt::RightButton, Qt::NoModifier, p);
    EXPECT_EQ(frame.contextMenus, 1);
    EXPECT_EQ(album->GetPage(4)->GetSelectedSlot(), 1);
}

// The popup has 13 items, 4 of them separators, so there are 9 texts in item order.
struct MenuLanguage {
    int language;
    const char* texts[9];
};
// Gives gtest a readable name for each parameter in its failure output.
void PrintTo(const MenuLanguage& m, std::ostream* os) {
    *os << (m.language == Res::kEnglish ? "English" : "Chinese");
}

class BookMenu : public ::testing::TestWithParam<MenuLanguage> {
protected:
    // For English, the language module is loaded from the directory in VELLORA_BIN_DIR. The other
    // case keeps the active resources, which TearDown resets to the built-in ones after every
    // test.
    void SetUp() override {
        if (GetParam().language == Res::kEnglish) {
            ASSERT_EQ(Res::UseLanguageModule(qEnvironmentVariable("VELLORA_BIN_DIR")),
                      Res::ModuleStatus::Loaded);
        }
    }
    void TearDown() override { Res::UseBuiltinResources(); }
};

TEST_P(BookMenu, MenuThirtyComesFromTheResourcesOfTheLanguage) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kBookContextMenu));
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    QString name;
    // The menu bar's single top item.
    menu.GetMenuString(0, name, MF_BYPOSITION);
    EXPECT_EQ(name, "PhotoEdit");
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // A 0 marks a separator. The ids skip 1408, going from 1407 to 1409. For example, item 11
    // (1407) takes the 8th text, "More Contrast", and item 12 (1409) takes the 9th.
    const UINT ids[] = {1400, 0, 1401, 1402, 0, 1403, 1404, 0, 1405, 1406, 0, 1407, 1409};
    ASSERT_EQ(popup->GetMenuItemCount(), 13);
    // Advanced only on non-separator items, so texts[] lines up with the 9 commands.
    int text = 0;
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->GetMenuItemID(i), ids[i]);
        if (ids[i] == 0) {
            EXPECT_TRUE(popup->GetMenuState(UINT(i), MF_BYPOSITION) & MF_SEPARATOR);
            continue;
        }
        QString itemText;
        popup->GetMenuString(UINT(i), itemText, MF_BYPOSITION);
        EXPECT_EQ(itemText, QString::fromUtf8(GetParam().texts[text++]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, BookMenu,
    ::testing::Values(
        MenuLanguage{Res::kChinese,
                     {"撤消操作", "逆时针旋转90度", "顺时针旋转90度", "水平翻转", "垂直翻转",
                      "增加亮度", "减少亮度", "增加对比度", "减少对比度"}},
        MenuLanguage{Res::kEnglish,
                     {"Undo", "Rotate Left 90°", "Rotate Right 90°", "Flip Horizontal",
                      "Flip Vertical", "Brighter", "Darker", "More Contrast", "Less Contrast"}}),
    [](const auto& info) {
        // Test name suffixes, so the two instantiations show as English and Chinese.
        return info.param.language == Res::kEnglish ? std::string("English")
                                                    : std::string("Chinese");
    });

TEST(MenuTemplate, BrokenMenusAreRejectedWithTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"popup \"A\"\nitem 5 \"x\"\n", "popup without end"},
        {"end\n", "line 1: end without popup"},
        {"popup \"A\"\nitem x \"y\"\nend\n", "line 2: item needs an id and a quoted text"},
        {"popup \"A\"\nitem 5 \"y\nend\n", "line 2: unterminated text"},
        {"popup \"A\"\nknob\nend\n", "line 2: unknown statement knob"},
        {"# nothing\n", "line 0: no items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        // A null output template is allowed when only the error is wanted.
        EXPECT_FALSE(ParseMenuTemplate(c.text, nullptr, &error));
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
    MenuTemplate nested;
    // The escaped \t in the item text becomes a real tab. The inner popup B holds one separator,
    // so popup A has two children: item 7 and popup B.
    ASSERT_TRUE(ParseMenuTemplate("popup \"A\"\nitem 7 \"a\\tb\"\npopup \"B\"\nseparator\nend\n"
                                  "end\n",
                                  &nested));
    ASSERT_EQ(nested.items.size(), 1u);
    ASSERT_EQ(nested.items[0].items.size(), 2u);
    EXPECT_EQ(nested.items[0].items[0].text, "a\tb");
    EXPECT_EQ(nested.items[0].items[1].kind, MenuItemTemplate::Popup);
    EXPECT_EQ(nested.items[0].items[1].items[0].kind, MenuItemTemplate::Separator);
}

TEST_F(BookEdit, TheMenuGraysWhatTheRulesDisableAndSendsTheChosenCommandToTheFrame) {
    // Only 1400, the menu's first item (Undo), is disabled.
    hosts.enabled = [](unsigned id) { return id != 1400; };
    // The single shot runs once TrackBookContextMenu's menu loop is handling events, so the keys
    // reach the open popup.
    QTimer::singleShot(0, [&] {
        QWidget* popup = CMenu::ActivePopup();
        ASSERT_NE(popup, nullptr);
        Shoot(popup->grab().toImage(), "book-context-menu-undo-grayed");
        // The grayed Undo cannot be chosen; the next item past the separator can.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    ASSERT_TRUE(TrackBookContextMenu(&frame, CPoint(100, 100)));
    // Only one command reaches the frame, 1401, the first enabled item past the separator.
    ASSERT_EQ(frame.commands.size(), 1u);
    EXPECT_EQ(frame.commands[0], 1401u);
    // What the frame then sends the view for each command.
    EXPECT_EQ(QuickEditOfCommand(1401), kRotateLeft);
    EXPECT_EQ(QuickEditOfCommand(1407), kMoreContrast);
    EXPECT_EQ(QuickEditOfCommand(1409), kLessContrast);
    // 1408 is not in the menu and 1400 is Undo; neither maps to a quick edit.
    EXPECT_EQ(QuickEditOfCommand(1408), -1);
    EXPECT_EQ(QuickEditOfCommand(1400), -1);
}

// ---- Quick edits ----

struct EditCase {
    int edit;
    int width, height;
    // The original's pixel (x, y) that lands on the edited picture's top-left and bottom-right.
    QPoint topLeftFrom, bottomRightFrom;
};

TEST_F(BookEdit, EachQuickEditChangesANewFileOfTheLibraryAndUndoBringsThePhotoBack) {
    // Turning either way swaps 4x2 into 2x4; a mirror keeps 4x2. For example, a left turn puts the
    // original's (3, 0) at the top left and (0, 1) at the bottom right; a vertical mirror puts (0,
    // 1) at the top left.
    const EditCase cases[] = {
        {kRotateLeft, 2, 4, {3, 0}, {0, 1}},
        {kRotateRight, 2, 4, {0, 1}, {3, 0}},
        {kMirrorHorizontal, 4, 2, {3, 0}, {0, 1}},
        {kMirrorVertical, 4, 2, {0, 1}, {3, 0}},
    };
    CAlbum* album = AddAlbum(Layout2x2, 3);
    const QString original = SaveCornerPhoto(QDir(library.path()).filePath("1.png"));
    const QImage before(original);
    const QByteArray originalBytes = FileBytes(original);
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.edit);
        // The original file is placed again in each round, and Undo brought the path back to it,
        // so the edits never stack.
        CPhotoItem* item = PutPhoto(album, 3, 2, original);
        item->SetCaption("caption");
        album->GetPage(3)->SetSelectedSlot(2);
        // The edit code travels in WPARAM. The result is a new file in the same directory, while
        // the slot keeps the same item.
        view.SendMessage(WM_BOOK_EDITPHOTO, WPARAM(c.edit));
        const QString edited = album->GetPage(3)->GetSlot(2)->GetImagePath();
        ASSERT_NE(edited, original);
        EXPECT_EQ(QFileInfo(edited).absolutePath(), QFileInfo(original).absolutePath());
        const QImage after(edited);
        ASSERT_EQ(after.size(), QSize(c.width, c.height));
        EXPECT_EQ(after.pixel(0, 0), before.pixel(c.topLeftFrom));
        EXPECT_EQ(after.pixel(c.width - 1, c.height - 1), before.pixel(c.bottomRightFrom));
        EXPECT_EQ(album->GetPage(3)->GetSlot(2), item); // the same photo, caption and all
        EXPECT_EQ(FileBytes(original), originalBytes);  // the old file stays as it was
        ASSERT_TRUE(hosts.doc.CanUndo());
        hosts.doc.Undo();
        EXPECT_EQ(album->GetPage(3)->GetSlot(2)->GetImagePath(), original);
        EXPECT_EQ(album->GetPage(3)->GetSlot(2)->GetCaption(), "caption");
    }
}

TEST_F(BookEdit, BrightnessAndContrastMoveThePixelsTheRightWay) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    const QString original = LibraryPhoto("1.png", QColor(160, 160, 160));
    const struct {
        int edit;
        int sign; // of the change of a light grey
    } cases[] = {{kBrighter, 1}, {kDarker, -1}, {kMoreContrast, 1}, {kLessContrast, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // The light grey original (160) is placed again for each case. Red channel 160 sits above
        // the middle, so more contrast lightens it and less contrast darkens it.
        PutPhoto(album, 3, 0, original);
        album->GetPage(3)->SetSelectedSlot(0);
        ASSERT_TRUE(QuickEditSelectedPhoto(hosts.doc, c.edit));
        const int grey = qRed(QImage(album->GetPage(3)->GetSlot(0)->GetImagePath()).pixel(5, 5));
        // Maps grey to +1, -1 or 0 against 160, so an unchanged pixel matches no case.
        EXPECT_EQ(grey > 160 ? 1 : grey < 160 ? -1 : 0, c.sign) << grey;
    }
}

TEST_F(BookEdit, TwoQuickRotationsThenUndoRestoreTheFirstRotation) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    const QString original = SaveCornerPhoto(QDir(library.path()).filePath("1.png"));
    PutPhoto(album, 3, 0, original);
    album->GetPage(3)->SetSelectedSlot(0);
    ASSERT_TRUE(QuickEditSelectedPhoto(hosts.doc, kRotateLeft));
    const QString first = album->GetPage(3)->GetSlot(0)->GetImagePath();
    ASSERT_TRUE(QuickEditSelectedPhoto(hosts.doc, kRotateLeft));
    // Two left turns take 4x2 to 2x4 and back to 4x2.
    EXPECT_EQ(QImage(album->GetPage(3)->GetSlot(0)->GetImagePath()).size(), QSize(4, 2));
    hosts.doc.Undo();
    // Undo goes back one step, to the first turn's file (2x4), and no further.
    EXPECT_EQ(album->GetPage(3)->GetSlot(0)->GetImagePath(), first);
    EXPECT_EQ(QImage(first).size(), QSize(2, 4));
    EXPECT_FALSE(hosts.doc.CanUndo()); // one step only
}

TEST_F(BookEdit, AQuickEditWithoutASelectedPhotoOrAReadableFileChangesNothing) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    const QString path = LibraryPhoto("1.png", Qt::blue);
    PutPhoto(album, 3, 0, path);
    EXPECT_FALSE(QuickEditSelectedPhoto(hosts.doc, kRotateLeft)); // nothing selected
    album->GetPage(3)->SetSelectedSlot(0);
    // Edit codes outside the known ones, such as 8 or -1, are refused.
    EXPECT_FALSE(QuickEditSelectedPhoto(hosts.doc, 8)); // no such edit
    EXPECT_FALSE(QuickEditSelectedPhoto(hosts.doc, -1));
    QFile::remove(path);
    // The photo's file is replaced by text that no image reader accepts.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    EXPECT_FALSE(QuickEditSelectedPhoto(hosts.doc, kRotateLeft));
    EXPECT_EQ(album->GetPage(3)->GetSlot(0)->GetImagePath(), path);
    EXPECT_FALSE(hosts.doc.CanUndo());
    // A failed edit leaves no new file behind: only the original is in the library directory.
    EXPECT_EQ(QDir(library.path()).entryList(QDir::Files).size(), 1);
}

// ---- Screenshots ----

// The three marks and the menu over them, in two styles and both languages. The marks' colours
// are the program's own in every style.
TEST_F(BookEdit, TheMarksAndTheMenuInTwoStylesAndBothLanguages) {
    CAlbum* album = AddAlbum(Layout2x2, 3);
    const QColor colours[] = {QColor(40, 90, 200), QColor(200, 120, 40), QColor(60, 160, 90)};
    PutPhoto(album, 3, 0, LibraryPhoto("1.png", colours[0]));
    PutPhoto(album, 3, 3, LibraryPhoto("2.png", colours[1]));
    PutPhoto(album, 4, 1, LibraryPhoto("3.png", colours[2]));
    // The style object is shared by all tests, which is why the index is set back to 1 at the end.
    CStyle& style = browsetest::Pictures::Get().style;
    for (const int styleIndex : {1, 2}) {
        style.SetStyleIndex(styleIndex);
        for (const int language : {Res::kChinese, Res::kEnglish}) {
            // One trace number holds the style index in the tens and the language code.
            SCOPED_TRACE(styleIndex * 10 + language);
            if (language == Res::kEnglish) {
                ASSERT_EQ(Res::UseLanguageModule(qEnvironmentVariable("VELLORA_BIN_DIR")),
                          Res::ModuleStatus::Loaded);
            }
            // The three marks: page 3 slot 0 selected, page 3 slot 1 as paste target, page 4 slot
            // 2 as drop target.
            album->GetPage(3)->SetSelectedSlot(0);
            album->GetPage(3)->SetPasteTargetSlot(1);
            album->GetPage(4)->SetDropTargetSlot(2);
            QImage shot = Render(view);
            const CRect left = view.GetLeftPageRect(), right = view.GetRightPageRect();
            // Reads the pixel one row above the slot's top, at its centre, where the mark is
            // drawn.
            const auto edge = [&](const CRect& page, int slot) {
                const CRect r = CBookView::GetSlotRect(page, Layout2x2, slot);
                return shot.pixel(r.CenterPoint().x, r.top - 1);
            };
            EXPECT_EQ(edge(left, 0), Rgb(kSelectedSlotColor));
            EXPECT_EQ(edge(left, 1), Rgb(kPasteTargetColor));
            EXPECT_EQ(edge(right, 2), Rgb(kDropTargetColor));
            // The menu opened over the selected photo, its second item under the pointer.
            const CPoint at = CBookView::GetSlotRect(left, Layout2x2, 0).CenterPoint();
            QImage menu;
            // Two Downs move the highlight; the popup is grabbed, then Escape closes it, so no
            // command is sent.
            QTimer::singleShot(0, [&] {
                QWidget* popup = CMenu::ActivePopup();
                ASSERT_NE(popup, nullptr);
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Down);
                menu = popup->grab().toImage();
                QTest::keyClick(popup, Qt::Key_Escape);
            });
            // TrackBookContextMenu takes screen coordinates, so the slot centre is converted from
            // client coordinates.
            POINT screen{at.x, at.y};
            view.ClientToScreen(&screen);
            ASSERT_TRUE(TrackBookContextMenu(&frame, CPoint(screen.x, screen.y)));
            ASSERT_FALSE(menu.isNull());
            EXPECT_TRUE(frame.commands.empty()); // dismissed
            QPainter painter(&shot);
            // The grabbed menu is pasted at the slot centre, where it opened.
            painter.drawImage(at.x, at.y, menu);
            painter.end();
            Shoot(shot, QStringLiteral("book-edit-style%1-%2")
                            .arg(styleIndex)
                            .arg(language == Res::kEnglish ? "en" : "zh"));
            // Built-in resources come back after each round, so the next Chinese round does not
            // use the English module.
            Res::UseBuiltinResources();
        }
    }
    style.SetStyleIndex(1);
}

// ---- Keys ----

TEST_F(BookEdit, TheEditingKeysSendTheFramesCommands) {
    // Delete sends 573, Control+X 574, Control+V 575 and Control+Z 1400 (the same id as the menu's
    // Undo). Bare X and Z send nothing, so exactly four commands arrive, in key order.
    AddAlbum(Layout2x2, 3);
    QTest::keyClick(Widget(), Qt::Key_Delete);
    QTest::keyClick(Widget(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(Widget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Widget(), Qt::Key_Z, Qt::ControlModifier);
    // Without Control the letters are no commands.
    QTest::keyClick(Widget(), Qt::Key_X);
    QTest::keyClick(Widget(), Qt::Key_Z);
    EXPECT_EQ(frame.commands, (std::vector<UINT>{573, 574, 575, 1400}));
}

} // namespace
