// End to end on a virtual display: a photo opened from the book is turned, brightened with the
// slider and its button, given a two-line caption and a frame, taken back to its original
// state in the history list and turned again (two records), given its caption and frame once
// more (the original state has neither), saved; the book shows it so, the library keeps it so,
// and after a restart the book still shows it so. Mouse and keyboard only; every step waits
// for what the screen (or the disk) shows, with a deadline.
#include "browse/BookBarLayout.h"
#include "browse/BookGeometry.h"
#include "controls/SliderLayout.h"
#include "photoedit/PanelLayout.h"
#include "photoedit/PhotoGeometry.h"
#include "tests/acceptance/ProgramOnDisplay.h"

#include <QDirIterator>
#include <QPainter>

namespace {

using namespace acceptance;

constexpr int kPhotoWidth = 300, kPhotoHeight = 200;
const QRgb kBlue = qRgb(30, 60, 200);

bool Whitish(QRgb c) {
    return qRed(c) > 225 && qGreen(c) > 225 && qBlue(c) > 225;
}
bool Bluish(QRgb c) {
    return qBlue(c) > 150 && qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 40;
}
// The blue half after the brightness was raised: lighter than the photo's own blue.
bool LighterBlue(QRgb c) {
    return Bluish(c) && qRed(c) > qRed(kBlue) + 30;
}

class PhotoEditOnDisplay : public ProgramOnDisplay {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fastest page turn, so that the book settles soon.
        QFile settings(m_home.path() + "/config/Vellora/Vellora.conf");
        ASSERT_TRUE(settings.open(QIODevice::Append));
        settings.write("FlipSpeed=8\n");
        settings.close();
        WriteFixtureLibrary();
    }

    QString LibraryFolder() const { return QFileInfo(Library()).absolutePath(); }

    // One album whose first photo page holds a photo: white on the left half, blue on the
    // right, so that a turn shows.
    void WriteFixtureLibrary() {
        QDir().mkpath(LibraryFolder());
        QImage picture(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(kPhotoWidth / 2, 0, kPhotoWidth / 2, kPhotoHeight, kBlue);
        ASSERT_TRUE(picture.save(LibraryFolder() + "/1.png"));
        CVelloraDoc doc;
        doc.SetLibraryPath(Library());
        auto album = std::make_unique<CAlbum>();
        album->SetName("Lake");
        album->SetCover(0);
        album->AddCoverPages();
        album->SetCurrentPage(1);
        album->AddLeaf();
        album->GetPage(2)->GetSlot(0)->SetImagePath(LibraryFolder() + "/1.png");
        album->SetCurrentPage(0);
        doc.AddAlbum(std::move(album));
        doc.SetCurrentAlbum(0);
        ASSERT_TRUE(doc.WriteLibraryFile());
    }

    // ---- Waiting on what the screen shows ----

    // Screenshots until check holds or the deadline passes; the last one.
    QImage WaitForScreen(const QString& name, const std::function<bool(const QImage&)>& check,
                         int deadlineMs = 30000) {
        QElapsedTimer t;
        t.start();
        QImage screen = Screenshot(name);
        while (!check(screen) && t.elapsed() < deadlineMs) {
            PollInterval();
            screen = Screenshot(name);
        }
        return screen;
    }
    static QRgb At(const QImage& screen, const CPoint& p) { return screen.pixel(p.x, p.y); }

    // The book's front cover after Edit/Browse on the album list: the screen has changed and
    // then stays as it is.
    void OpenTheBook(const QString& name) {
        const QImage list = Screenshot(name);
        ClickAt(BarPoint(BarLayout().Button(556)));
        WaitForScreen(name, [&](const QImage& s) { return s != list; });
        ASSERT_NE(Settled(name), list) << "the book did not open";
    }
    // The screen once it stays as it is (a page turn has ended).
    QImage Settled(const QString& name) {
        QImage now = Screenshot(name), last;
        QElapsedTimer t;
        t.start();
        do {
            last = now;
            PollInterval();
            now = Screenshot(name);
        } while (now != last && t.elapsed() < 30000);
        return now;
    }

    // Files in the History folder of the display-copy folder (under the program's TMPDIR).
    int HistoryFiles() const {
        int n = 0;
        QDirIterator it(m_home.path() + "/tmp", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (QFileInfo(it.next()).dir().dirName() == QLatin1String("History"))
                ++n;
        return n;
    }
    bool WaitForHistoryFiles(int count) {
        QElapsedTimer t;
        t.start();
        while (HistoryFiles() != count && t.elapsed() < 30000)
            PollInterval();
        return HistoryFiles() == count;
    }

    // ---- Where things are ----

    CSize Client() const {
        return CSize(m_frame.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight,
                     m_frame.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom);
    }
    CPoint InClient(const CPoint& p) const {
        return CPoint(ClientOrigin().x + p.x, ClientOrigin().y + p.y);
    }
    static int TemplateHeight(UINT id) {
        DialogTemplate t;
        EXPECT_TRUE(LoadResourceDialogTemplate(id, &t));
        return PixelRect(t, t.rect).Height();
    }
    static int TemplateWidth(UINT id) {
        DialogTemplate t;
        EXPECT_TRUE(LoadResourceDialogTemplate(id, &t));
        return PixelRect(t, t.rect).Width();
    }
    ButtonSizes Sizes() const {
        return {m_style->m_nButtonSmallWidth, m_style->m_nButtonMiddleWidth,
                m_style->m_nButtonBigWidth, m_style->m_nButtonHeight};
    }

    // The book screen: its bar over the view, one pixel of border round the view's client.
    CRect BookClient() const {
        return CRect(0, 0, Client().cx - 2, Client().cy - TemplateHeight(53) - 2);
    }
    CPoint BookPoint(const CPoint& inView) const {
        return InClient(CPoint(1 + inView.x, TemplateHeight(53) + 1 + inView.y));
    }
    CPoint BookBarButton(int command) const {
        const BookBarLayout layout = LayoutBookBar(
            CRect(0, 0, Client().cx, TemplateHeight(53)), m_style->m_nButtonMiddleWidth,
            m_style->m_nButtonBigWidth, m_style->m_nButtonHeight);
        return InClient(layout.Button(command).CenterPoint());
    }
    // The photo's slot on the first photo spread (pages 1 and 2 of 6).
    CRect PhotoSlot() const { return SlotRect(BookPageRects(BookClient(), 2, 6).right, 0, 0); }
    // A point of the slot at fractions of its width and height.
    CPoint InSlot(double fx, double fy) const {
        const CRect s = PhotoSlot();
        return BookPoint(CPoint(s.left + int(s.Width() * fx), s.top + int(s.Height() * fy)));
    }

    // The photo screen: the operation bar, the panel at the left, the view.
    CPoint OperationButton(unsigned command) const {
        const auto rects = PhotoBar::ButtonRects(Client().cx, TemplateHeight(54), Sizes());
        return InClient(rects[command - PhotoBar::kFirstCommand].CenterPoint());
    }
    CPoint PanelPoint(const CPoint& inPanel) const {
        return InClient(CPoint(inPanel.x, TemplateHeight(54) + inPanel.y));
    }
    CRect PanelControl(unsigned id) const {
        return PhotoPanel::ControlRects(TemplateWidth(51), Sizes(), false).at(id);
    }
    CPoint PanelControlPoint(unsigned id) const {
        return PanelPoint(PanelControl(id).CenterPoint());
    }
    CRect PhotoViewClient() const {
        return CRect(0, 0, Client().cx - TemplateWidth(51) - 2,
                     Client().cy - TemplateHeight(54) - 2);
    }
    CPoint PhotoViewPoint(const CPoint& inView) const {
        return InClient(
            CPoint(TemplateWidth(51) + 1 + inView.x, TemplateHeight(54) + 1 + inView.y));
    }
    // A point of the photo as placed in the view, at fractions of its width and height.
    CPoint InPhoto(int w, int h, double fx, double fy) const {
        const PhotoPlacement placed = PlacePhoto(PhotoViewClient(), w, h);
        EXPECT_TRUE(placed.fits);
        return PhotoViewPoint(CPoint(placed.image.left + int(placed.image.Width() * fx),
                                     placed.image.top + int(placed.image.Height() * fy)));
    }

    // ---- Steps ----

    // Edit/Browse on the album list, one page on, the photo selected, Edit.
    void OpenThePhoto() {
        ASSERT_NO_FATAL_FAILURE(OpenTheBook("photoedit_acceptance_cover.png"));
        ClickAt(BookPoint(ForwardTurnZone(BookPageRects(BookClient(), 0, 6).right).CenterPoint()));
        // The slot shows the photo once the page has turned and its display copy is made.
        QImage screen = WaitForScreen("photoedit_acceptance_book_before.png", [&](const QImage& s) {
            return Whitish(At(s, InSlot(0.2, 0.5))) && Bluish(At(s, InSlot(0.8, 0.5)));
        });
        ASSERT_TRUE(Bluish(At(screen, InSlot(0.8, 0.5)))) << "the photo page did not show";
        ClickAt(InSlot(0.5, 0.5));
        ClickAt(BookBarButton(579));
        screen = WaitForScreen("photoedit_acceptance_opened.png", [&](const QImage& s) {
            return Whitish(At(s, InPhoto(kPhotoWidth, kPhotoHeight, 0.1, 0.5))) &&
                   Bluish(At(s, InPhoto(kPhotoWidth, kPhotoHeight, 0.9, 0.5)));
        });
        ASSERT_TRUE(Bluish(At(screen, InPhoto(kPhotoWidth, kPhotoHeight, 0.9, 0.5))))
            << "the photo screen did not open";
    }

    // Rotate, +90 (counter-clockwise): the blue half comes to the top.
    void TurnCounterClockwise(const QString& shot) {
        ClickAt(OperationButton(600));
        ClickAt(PanelControlPoint(640));
        const QImage screen = WaitForScreen(shot, [&](const QImage& s) {
            return Bluish(At(s, InPhoto(kPhotoHeight, kPhotoWidth, 0.5, 0.1))) &&
                   Whitish(At(s, InPhoto(kPhotoHeight, kPhotoWidth, 0.5, 0.9)));
        });
        ASSERT_TRUE(Bluish(At(screen, InPhoto(kPhotoHeight, kPhotoWidth, 0.5, 0.1))))
            << "the photo did not turn";
    }

    // Brightness: the slider dragged to the right, then its button.
    void Brighten() {
        ClickAt(OperationButton(603));
        // Pressed in the middle of the track (0), dragged to seven tenths of it (+40).
        const CRect slider = PanelControl(PhotoPanel::kBrightnessSlider);
        CRect track = SliderLayout::Track(slider.Width(), slider.Height());
        track.OffsetRect(slider.left, slider.top);
        const int y = track.CenterPoint().y;
        MoveTo(PanelPoint(CPoint(track.CenterPoint().x, y)));
        Tool("xdotool", {"mousedown", "1"});
        MoveTo(PanelPoint(CPoint(track.left + track.Width() * 7 / 10, y)));
        Tool("xdotool", {"mouseup", "1"});
        ClickAt(PanelControlPoint(671));
        const QImage screen = WaitForScreen("photoedit_acceptance_brighter.png", [&](const QImage& s) {
            return LighterBlue(At(s, InPhoto(kPhotoHeight, kPhotoWidth, 0.5, 0.1)));
        });
        ASSERT_TRUE(LighterBlue(At(screen, InPhoto(kPhotoHeight, kPhotoWidth, 0.5, 0.1))))
            << "the photo did not brighten";
    }

    // Text: a click on the photo places the box; two lines. Frame: the first frame (the list's
    // second entry, right of "no frame"); leaving the text operation records the caption.
    void CaptionAndFrame(const QString& shot) {
        ClickAt(OperationButton(609));
        ClickAt(InPhoto(kPhotoHeight, kPhotoWidth, 0.1, 0.05));
        Type("Lake");
        Tool("xdotool", {"key", "Return"});
        Type("2026");
        ClickAt(OperationButton(610));
        const CRect list = PanelControl(PhotoPanel::kFrameList);
        // Two columns left of the list's scroll bar: the second starts a little right of the
        // middle of the list.
        const CPoint entry = PanelPoint(CPoint(list.left + list.Width() * 55 / 100, list.top + 25));
        const QImage before = Screenshot(shot);
        ClickAt(entry);
        // The frame is drawn over the photo's edge.
        const CPoint edge = InPhoto(kPhotoHeight, kPhotoWidth, 0.5, 0.995);
        const QImage screen =
            WaitForScreen(shot, [&](const QImage& s) { return At(s, edge) != At(before, edge); });
        EXPECT_NE(At(screen, edge), At(before, edge)) << "no frame showed";
    }

    // The edited photo in the book's slot: turned (blue on top), brighter, its frame round it.
    static bool EditedInBook(const QImage& s, const std::function<CPoint(double, double)>& in) {
        return LighterBlue(At(s, in(0.5, 0.3))) && Whitish(At(s, in(0.5, 0.75)));
    }
};

TEST_F(PhotoEditOnDisplay, APhotoEditedFromTheBookIsSavedWithItsCaptionAndFrame) {
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenThePhoto());
    ASSERT_TRUE(WaitForHistoryFiles(1)) << "no original record";

    ASSERT_NO_FATAL_FAILURE(TurnCounterClockwise("photoedit_acceptance_turned.png"));
    ASSERT_NO_FATAL_FAILURE(Brighten());
    ASSERT_NO_FATAL_FAILURE(CaptionAndFrame("photoedit_acceptance_caption_frame.png"));

    // The history list: its first row is the original state; choosing it brings the unturned
    // photo back. A turn from there leaves two records.
    ClickAt(OperationButton(613));
    Screenshot("photoedit_acceptance_history.png");
    ASSERT_TRUE(WaitForHistoryFiles(5)); // original, turn, brightness, text, frame
    // The title "历史纪录" at (30, 60), then the rows, each a text line and 6 pixels high.
    ClickAt(PanelPoint(CPoint(70, 60 + 36)));
    QImage screen = WaitForScreen("photoedit_acceptance_original_again.png", [&](const QImage& s) {
        return Whitish(At(s, InPhoto(kPhotoWidth, kPhotoHeight, 0.1, 0.5))) &&
               Bluish(At(s, InPhoto(kPhotoWidth, kPhotoHeight, 0.9, 0.5)));
    });
    ASSERT_TRUE(Bluish(At(screen, InPhoto(kPhotoWidth, kPhotoHeight, 0.9, 0.5))))
        << "choosing the original state did not bring it back";
    ASSERT_NO_FATAL_FAILURE(TurnCounterClockwise("photoedit_acceptance_turned_again.png"));
    ClickAt(OperationButton(613));
    Screenshot("photoedit_acceptance_two_records.png");
    EXPECT_TRUE(WaitForHistoryFiles(2)) << HistoryFiles() << " records instead of 2";

    // The original state has no caption and no frame: both once more, brighter again, save.
    ASSERT_NO_FATAL_FAILURE(Brighten());
    ASSERT_NO_FATAL_FAILURE(CaptionAndFrame("photoedit_acceptance_caption_frame_again.png"));
    ClickAt(OperationButton(614));
    ASSERT_TRUE(WaitForHistoryFiles(1)) << "saving leaves one record: the saved photo";
    EXPECT_TRUE(QFile::exists(LibraryFolder() + "/2.png"));
    Screenshot("photoedit_acceptance_saved.png");

    // Back in the book (nothing to ask after the save): the edited photo in its slot.
    ClickAt(CloseButton());
    const auto inSlot = [this](double fx, double fy) { return InSlot(fx, fy); };
    WaitForScreen("photoedit_acceptance_book_after.png",
                  [&](const QImage& s) { return EditedInBook(s, inSlot); });
    screen = Settled("photoedit_acceptance_book_after.png");
    EXPECT_TRUE(EditedInBook(screen, inSlot)) << "the book does not show the edited photo";
    ASSERT_TRUE(WaitForHistoryFiles(0)) << "leaving left history files";

    // Back to the album list, close (the library is saved).
    ClickAt(CloseButton());
    CloseProgram();
    ASSERT_TRUE(WaitForExit()) << "the program did not end";

    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(Library()));
    const CPhotoItem* item = doc.GetAlbum(0)->GetPage(2)->GetSlot(0);
    EXPECT_EQ(item->GetCaption(), QStringLiteral("Lake\r\n2026"));
    EXPECT_EQ(item->GetFrame(), 0);
    ImagePtr saved(LoadImageFile(item->GetImagePath()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(GetImageWidth(saved.get()), kPhotoHeight);
    EXPECT_EQ(GetImageHeight(saved.get()), kPhotoWidth);
    const QRgb top = WrapImage(saved.get()).pixel(kPhotoHeight / 2, 10);
    EXPECT_TRUE(LighterBlue(top)) << std::hex << top;

    // Started again: the book shows the photo so.
    StartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenTheBook("photoedit_acceptance_cover_restarted.png"));
    ClickAt(BookPoint(ForwardTurnZone(BookPageRects(BookClient(), 0, 6).right).CenterPoint()));
    WaitForScreen("photoedit_acceptance_restarted.png",
                  [&](const QImage& s) { return EditedInBook(s, inSlot); });
    screen = Settled("photoedit_acceptance_restarted.png");
    EXPECT_TRUE(EditedInBook(screen, inSlot)) << "after a restart the book lost the edit";
    ClickAt(CloseButton());
    CloseProgram();
    EXPECT_TRUE(WaitForExit());
}

} // namespace
