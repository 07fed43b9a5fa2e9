// End to end on the book screen, mouse and keyboard only: twelve photos imported through the
// open dialog into an empty album show on its pages; one is dragged into an empty slot, one cut
// and pasted on another spread, one deleted and brought back with Ctrl+Z, one turned from the
// right-button menu and turned back with the menu's Undo; the layout changes, the library is
// saved, the program quits, and after a restart the book shows everything as it was left.
#include "browse/BookBarLayout.h"
#include "browse/BookGeometry.h"
#include "tests/acceptance/ProgramOnDisplay.h"

#include <QPainter>

namespace {

using namespace acceptance;

// Twelve photos, each of a colour of its own with a darker strip along its bottom quarter, so
// that a turn shows where the strip went.
const QRgb kColors[] = {qRgb(230, 20, 20),  qRgb(20, 200, 20), qRgb(20, 20, 230),
                        qRgb(230, 200, 0),  qRgb(0, 200, 220), qRgb(220, 0, 220),
                        qRgb(150, 80, 0),   qRgb(0, 110, 70),  qRgb(255, 140, 0),
                        qRgb(110, 0, 180),  qRgb(0, 130, 255), qRgb(170, 255, 70)};
constexpr int kPhotos = 12;
constexpr int kPhotoW = 200, kPhotoH = 150;

QRgb Strip(int photo) {
    return QColor(kColors[photo]).darker(200).rgb();
}

// The photo whose own colour the pixel has, or -1.
int PhotoOfColor(QRgb c) {
    for (int i = 0; i < kPhotos; ++i)
        if (Near(c, kColors[i], 29))
            return i;
    return -1;
}

class BookEditOnDisplay : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteSettings(0, 1, "FlipSpeed=8\n"); // the fastest page turn: the book settles soon
        WriteEmptyAlbum();
        for (int i = 0; i < kPhotos; ++i) {
            QImage photo(kPhotoW, kPhotoH, QImage::Format_RGB32);
            photo.fill(kColors[i]);
            QPainter(&photo).fillRect(0, kPhotoH * 3 / 4, kPhotoW, kPhotoH / 4, Strip(i));
            ASSERT_TRUE(photo.save(m_sources.filePath(Name(i))));
        }
    }

    static QString Name(int photo) { return QString("shore%1.png").arg(photo, 2, 10, QChar('0')); }

    // One album of eight photos a page (two columns, four rows), its covers only.
    void WriteEmptyAlbum() {
        QDir().mkpath(QFileInfo(Library()).absolutePath());
        CVelloraDoc doc;
        doc.SetLibraryPath(Library());
        auto album = std::make_unique<CAlbum>();
        album->SetName("Shore");
        album->SetYear(2026);
        album->SetMonth(7);
        album->SetDay(4);
        album->SetCover(0);
        album->SetLayout(Layout4x2);
        album->AddCoverPages();
        doc.AddAlbum(std::move(album));
        doc.SetCurrentAlbum(0);
        ASSERT_TRUE(doc.WriteLibraryFile());
    }

    // ---- Where things are ----

    BookBarLayout BookBar() const {
        return LayoutBookBar(CRect(0, 0, ClientWidth(), BarHeight(53)),
                             m_style->m_nButtonMiddleWidth, m_style->m_nButtonBigWidth,
                             m_style->m_nButtonHeight);
    }
    CPoint BookButton(int command) const { return BarPoint(BookBar().Button(command)); }
    CRect ViewClient() const {
        const int height =
            m_frame.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom - BarHeight(53);
        return CRect(0, 0, ClientWidth() - 2, height - 2);
    }
    CPoint ViewPoint(const CPoint& p) const {
        return CPoint(ClientOrigin().x + 1 + p.x, ClientOrigin().y + BarHeight(53) + 1 + p.y);
    }
    // Page `page` of a book of `pages` pages open at its spread.
    CRect PageRect(int page, int pages) const {
        const PageRects r = BookPageRects(ViewClient(), page, pages);
        return page % 2 != 0 ? r.left : r.right;
    }
    CRect Slot(int page, int pages, int layout, int slot) const {
        return SlotRect(PageRect(page, pages), layout, slot);
    }
    // A point of the photo drawn in a slot, at fractions of its width and height.
    CPoint InPhoto(int page, int pages, int layout, int slot, double fx, double fy,
                   bool turned = false) const {
        const PhotoFit fit = FitPhotoInSlot(Slot(page, pages, layout, slot),
                                            turned ? QSize(kPhotoH, kPhotoW)
                                                   : QSize(kPhotoW, kPhotoH));
        EXPECT_TRUE(fit.valid);
        const CRect& d = fit.drawn;
        return ViewPoint(CPoint(d.left + int(d.Width() * fx), d.top + int(d.Height() * fy)));
    }
    CPoint SlotCentre(int page, int pages, int layout, int slot) const {
        return ViewPoint(Slot(page, pages, layout, slot).CenterPoint());
    }
    // The middle of a page that is no photo page (a cover's inside): a click there only gives
    // the book the keyboard.
    CPoint PlainPage(int page, int pages) const {
        return ViewPoint(PageRect(page, pages).CenterPoint());
    }

    // The photos the slots of a page show, -1 for an empty slot.
    std::vector<int> PhotosOn(const QImage& screen, int page, int pages, int layout) const {
        std::vector<int> shown;
        const int slotCount = GridOfLayout(layout).columns * GridOfLayout(layout).rows;
        for (int s = 0; s < slotCount; ++s) {
            const CPoint p = InPhoto(page, pages, layout, s, 0.5, 0.4);
            shown.push_back(PhotoOfColor(screen.pixel(p.x, p.y)));
        }
        return shown;
    }

    // ---- Waiting on what the screen shows ----

    QImage WaitForScreen(const QString& name, const std::function<bool(const QImage&)>& check) {
        QElapsedTimer t;
        t.start();
        QImage screen = Screenshot(name);
        while (!check(screen) && t.elapsed() < 30000) {
            PollInterval();
            screen = Screenshot(name);
        }
        return screen;
    }
    // The screen once the page shows these photos (a display copy comes in the background).
    QImage WaitForPage(const QString& name, int page, int pages, int layout,
                       const std::vector<int>& photos) {
        QImage screen = WaitForScreen(name, [&](const QImage& s) {
            return PhotosOn(s, page, pages, layout) == photos;
        });
        EXPECT_EQ(PhotosOn(screen, page, pages, layout), photos)
            << "page " << page << ", see " << name.toStdString();
        return screen;
    }

    // ---- Steps ----

    // A new window (a message, a dialog, a menu) after the input; its id.
    QString ShowsWindow(const std::function<void()>& input, const char* what) {
        const QStringList before = VisibleWindows();
        input();
        const QString id = WaitForWindow(before);
        EXPECT_FALSE(id.isEmpty()) << what << " did not show";
        return id;
    }
    // The question after the input, answered OK.
    void Confirm(const std::function<void()>& input, const QString& shot) {
        const QString id = ShowsWindow(input, "a question");
        if (id.isEmpty())
            return;
        Screenshot(shot);
        ClickAt(DialogButton(WindowRect(id), true, true));
        WaitUntilGone(id);
    }
    static void Drag(const CPoint& from, const CPoint& to) {
        MoveTo(from);
        Tool("xdotool", {"mousedown", "1"});
        // Past the drag distance first, then over to the target in steps, as a hand moves.
        for (int step = 1; step <= 10; ++step)
            MoveTo(CPoint(from.x + (to.x - from.x) * step / 10 + (step < 10 ? 3 : 0),
                          from.y + (to.y - from.y) * step / 10));
        Tool("xdotool", {"mouseup", "1"});
    }

    // Import (578), the open dialog: the folder typed and entered, then the twelve names.
    void ImportThroughTheDialog() {
        const QString dialog =
            ShowsWindow([&] { ClickAt(BookButton(578)); }, "the open dialog");
        ASSERT_FALSE(dialog.isEmpty());
        Screenshot("bookedit_acceptance_open_dialog.png");
        // The keys go to the window under the pointer; the dialog's name box has the focus.
        const CRect r = WindowRect(dialog);
        MoveTo(CPoint(r.CenterPoint().x, r.top + 10));
        Tool("xdotool", {"type", "--delay", "15", m_sources.path() + "/"});
        Key("Return");
        QString names;
        for (int i = 0; i < kPhotos; ++i)
            names += QString("\"%1\" ").arg(Name(i));
        Tool("xdotool", {"type", "--delay", "15", names.trimmed()});
        Key("Return");
        WaitUntilGone(dialog);
    }

    QTemporaryDir m_sources;
};

TEST_F(BookEditOnDisplay, AnAlbumFilledAndArrangedByHandIsFoundSoAfterARestart) {
    StartProgram();
    // Edit/Browse: the book of the empty album at its front cover.
    QImage screen = Screenshot("bookedit_acceptance_list.png");
    ClickAt(BarPoint(BarLayout().Button(556)));
    screen = Settled(screen, "bookedit_acceptance_cover.png");

    // Twelve photos in: eight on page 2, four on page 3; the book turns off its cover.
    ASSERT_NO_FATAL_FAILURE(ImportThroughTheDialog());
    int pages = 6;
    const int L = Layout4x2;
    screen = WaitForPage("bookedit_acceptance_imported.png", 2, pages, L, {0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(PhotosOn(screen, 2, pages, L)[7], 7) << "the import did not show";

    // The next spread: page 3 holds the last four, its lower half is empty.
    ClickAt(PlainPage(1, pages));
    Key("Next");
    screen = WaitForPage("bookedit_acceptance_page3.png", 3, pages, L,
                         {8, 9, 10, 11, -1, -1, -1, -1});

    // Photo 8 dragged into the empty slot at the bottom right of the page.
    Drag(SlotCentre(3, pages, L, 0), SlotCentre(3, pages, L, 7));
    screen = WaitForPage("bookedit_acceptance_dragged.png", 3, pages, L,
                         {-1, 9, 10, 11, -1, -1, -1, 8});

    // Photo 0 cut on the spread before, pasted where photo 8 was.
    ClickAt(PlainPage(4, pages));
    Key("Prior");
    WaitForPage("bookedit_acceptance_back.png", 2, pages, L, {0, 1, 2, 3, 4, 5, 6, 7});
    ClickAt(SlotCentre(2, pages, L, 0));
    Confirm([&] { ClickAt(BookButton(574)); }, "bookedit_acceptance_cut_question.png");
    WaitForPage("bookedit_acceptance_cut.png", 2, pages, L, {-1, 1, 2, 3, 4, 5, 6, 7});
    ClickAt(PlainPage(1, pages));
    Key("Next");
    WaitForPage("bookedit_acceptance_forward.png", 3, pages, L, {-1, 9, 10, 11, -1, -1, -1, 8});
    ClickAt(SlotCentre(3, pages, L, 0)); // the paste target
    Key("ctrl+v");
    WaitForPage("bookedit_acceptance_pasted.png", 3, pages, L, {0, 9, 10, 11, -1, -1, -1, 8});

    // Photo 9 deleted with the Delete key, back with Ctrl+Z.
    ClickAt(SlotCentre(3, pages, L, 1));
    Confirm([&] { Key("Delete"); }, "bookedit_acceptance_delete_question.png");
    WaitForPage("bookedit_acceptance_deleted.png", 3, pages, L, {0, -1, 10, 11, -1, -1, -1, 8});
    ClickAt(PlainPage(4, pages));
    Key("ctrl+z");
    WaitForPage("bookedit_acceptance_undeleted.png", 3, pages, L, {0, 9, 10, 11, -1, -1, -1, 8});

    // Photo 10 turned a quarter to the left from the right-button menu (Undo, a separator,
    // then the turn): its strip goes from the bottom to the right. The menu's Undo turns it
    // back.
    const auto strip = [&](const QImage& s, double fx, double fy, bool turned) {
        const CPoint p = InPhoto(3, pages, L, 2, fx, fy, turned);
        return Near(s.pixel(p.x, p.y), Strip(10), 29);
    };
    const QString menu = ShowsWindow(
        [&] {
            MoveTo(SlotCentre(3, pages, L, 2));
            Tool("xdotool", {"click", "3"});
        },
        "the right-button menu");
    ASSERT_FALSE(menu.isEmpty());
    Screenshot("bookedit_acceptance_menu.png");
    Key("Down");
    Key("Down");
    Key("Return");
    screen = WaitForScreen("bookedit_acceptance_turned.png", [&](const QImage& s) {
        return strip(s, 0.9, 0.5, true) && !strip(s, 0.5, 0.9, true);
    });
    EXPECT_TRUE(strip(screen, 0.9, 0.5, true)) << "the photo did not turn";
    const QString menuAgain = ShowsWindow(
        [&] { Tool("xdotool", {"click", "3"}); }, "the right-button menu");
    ASSERT_FALSE(menuAgain.isEmpty());
    Key("Home");
    Key("Return");
    screen = WaitForScreen("bookedit_acceptance_turned_back.png", [&](const QImage& s) {
        return strip(s, 0.5, 0.9, false) && !strip(s, 0.9, 0.4, false);
    });
    EXPECT_TRUE(strip(screen, 0.5, 0.9, false)) << "Undo did not turn the photo back";
    EXPECT_EQ(PhotosOn(screen, 3, pages, L), (std::vector<int>{0, 9, 10, 11, -1, -1, -1, 8}));

    // The layout: 2 X 2, the third entry of the selector, chosen with the keyboard.
    ClickAt(BarPoint(BookBar().selector));
    screen = Settled(screen, "bookedit_acceptance_layouts.png");
    Key("Home");
    Key("Down");
    Key("Down");
    Key("Return");
    Settled(screen, "bookedit_acceptance_relaid.png");

    // Save (558 on the book bar: "saved"), back to the album list, quit.
    ClickAndConfirm(BookButton(558));
    screen = Screenshot("bookedit_acceptance_saved.png");
    ClickAt(CloseButton());
    Settled(screen, "bookedit_acceptance_list_again.png");
    CloseProgram();
    ASSERT_TRUE(WaitForExit()) << "the program did not end";

    // The library: four to a page in the order the pages held them, empty slots gone.
    const std::vector<int> order{1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 8};
    {
        CVelloraDoc doc;
        ASSERT_TRUE(doc.ReadLibraryFile(Library()));
        const CAlbum* album = doc.GetAlbum(0);
        ASSERT_NE(album, nullptr);
        EXPECT_EQ(album->GetLayout(), Layout2x2);
        pages = album->GetPageCount();
        EXPECT_EQ(pages, 8); // covers, three pages of photos and an empty one
        std::vector<int> saved;
        for (int page = 2; page < pages - 2; ++page)
            for (int s = 0; s < album->GetPage(page)->GetSlotCount(); ++s) {
                const CPhotoItem* item = album->GetPage(page)->GetSlot(s);
                if (!item->HasPhoto())
                    continue;
                const QImage photo(item->GetImagePath());
                EXPECT_EQ(photo.size(), QSize(kPhotoW, kPhotoH)) << "page " << page << " slot " << s;
                saved.push_back(PhotoOfColor(photo.pixel(kPhotoW / 2, kPhotoH / 3)));
            }
        EXPECT_EQ(saved, order);
    }

    // Started again: the book shows the photos so.
    StartProgram();
    screen = Screenshot("bookedit_acceptance_restarted_list.png");
    ClickAt(BarPoint(BarLayout().Button(556)));
    screen = Settled(screen, "bookedit_acceptance_restarted_cover.png");
    ClickAt(ViewPoint(ForwardTurnZone(BookPageRects(ViewClient(), 0, pages).right).CenterPoint()));
    const int L2 = Layout2x2;
    WaitForPage("bookedit_acceptance_restarted.png", 2, pages, L2, {1, 2, 3, 4});
    Key("Next");
    WaitForPage("bookedit_acceptance_restarted_next.png", 3, pages, L2, {5, 6, 7, 0});
    screen = WaitForPage("bookedit_acceptance_restarted_next.png", 4, pages, L2, {9, 10, 11, 8});
    ClickAt(CloseButton());
    Settled(screen, "bookedit_acceptance_restarted_list_again.png");
    CloseProgram();
    EXPECT_TRUE(WaitForExit());
}

} // namespace
