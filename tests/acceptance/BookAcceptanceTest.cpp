// End to end on the book screen: the real program on a virtual X display opens an album with
// photos through Edit/Browse, turns forward by a click in the turn zone and by Page Down, back to
// the front cover with Home, lays the album out again from the book bar and returns to the album
// list; the saved library keeps the new layout. Screenshots of the book in every style and both
// languages are kept.
#include "browse/BookBarLayout.h"
#include "browse/BookGeometry.h"
#include "tests/acceptance/ProgramOnDisplay.h"

#include <QPainter>

namespace {

using namespace acceptance;

// Twelve photos of colours that appear nowhere else on the screen.
const QRgb kPhotoColors[] = {qRgb(230, 20, 20), qRgb(20, 200, 20), qRgb(20, 20, 230),
                             qRgb(230, 200, 0), qRgb(0, 200, 220), qRgb(220, 0, 220),
                             qRgb(120, 60, 0),  qRgb(0, 90, 60),   qRgb(255, 130, 0),
                             qRgb(90, 0, 160),  qRgb(0, 120, 255), qRgb(160, 255, 60)};
constexpr int kPhotoCount = 12;

// The index of the photo whose colour the pixel has, or -1.
int PhotoAt(const QImage& screen, const CPoint& p) {
    const QRgb c = screen.pixel(p.x, p.y);
    for (int i = 0; i < kPhotoCount; ++i)
        if (Near(c, kPhotoColors[i], 29))
            return i;
    return -1;
}

class BookOnDisplay : public ProgramOnDisplay {
protected:
    // One album of twelve imported photos laid out two by two, open at its front cover.
    void WriteBookLibrary(int language) {
        QDir().mkpath(QFileInfo(Library()).absolutePath());
        QTemporaryDir sources;
        QStringList paths;
        for (int i = 0; i < kPhotoCount; ++i) {
            QImage photo(480, 360, QImage::Format_RGB32);
            photo.fill(kPhotoColors[i]);
            QPainter p(&photo);
            p.fillRect(0, 300, 480, 60, QColor(kPhotoColors[i]).darker(160));
            p.end();
            paths << sources.filePath(QString("photo%1.png").arg(i, 2, 10, QChar('0')));
            ASSERT_TRUE(photo.save(paths.back()));
        }
        CVelloraDoc doc;
        doc.SetLibraryPath(Library());
        auto album = std::make_unique<CAlbum>();
        album->SetName(language == 0 ? QString::fromUtf8("海边之旅") : "Summer by the Sea");
        album->SetCreator(language == 0 ? QString::fromUtf8("王小明") : "Ann Miller");
        album->SetDescription(language == 0 ? QString::fromUtf8("阳光、沙滩和海浪")
                                            : "Sun, sand and waves");
        album->SetYear(2024);
        album->SetMonth(8);
        album->SetDay(16);
        album->SetCover(2);
        album->SetPageBackground(1);
        album->SetNameColor(RGB(120, 30, 30));
        album->SetLayout(Layout2x2);
        album->AddCoverPages();
        doc.AddAlbum(std::move(album));
        doc.SetCurrentAlbum(0);
        ASSERT_EQ(doc.ImportPhotos(paths), kPhotoCount);
        CAlbum* imported = doc.GetAlbum(0);
        for (int i = 0; i < 3; ++i) {
            CPhotoItem* item = imported->GetPage(2)->GetSlot(i);
            item->SetCaption(language == 0 ? QString::fromUtf8("海边 %1").arg(i + 1)
                                           : QString("Beach %1").arg(i + 1));
            item->SetCaptionColor(RGB(255, 255, 255));
            LOGFONT lf = item->GetCaptionFont();
            lf.lfHeight = 48; // pixels of the 480-pixel photo
            item->SetCaptionFont(lf);
            item->SetCaptionX(0.05f);
            item->SetCaptionY(0.84f);
        }
        imported->GetPage(3)->GetSlot(0)->SetFrame(1);
        imported->SetCurrentPage(0);
        ASSERT_TRUE(doc.WriteLibraryFile());
    }

    BookBarLayout BookBar() const {
        return LayoutBookBar(CRect(0, 0, ClientWidth(), BarHeight(53)),
                             m_style->m_nButtonMiddleWidth, m_style->m_nButtonBigWidth,
                             m_style->m_nButtonHeight);
    }
    // The book view's client rectangle (inside its 1-pixel border) and its origin on screen.
    CRect ViewClient() const {
        const int height =
            m_frame.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom - BarHeight(53);
        return CRect(0, 0, ClientWidth() - 2, height - 2);
    }
    CPoint ViewPoint(const CPoint& p) const {
        return CPoint(ClientOrigin().x + 1 + p.x, ClientOrigin().y + BarHeight(53) + 1 + p.y);
    }
    // The centre of a slot on the screen, for the spread of `current`.
    CPoint SlotCentre(int current, int pageCount, bool right, int layout, int slot) const {
        const PageRects pages = BookPageRects(ViewClient(), current, pageCount);
        return ViewPoint(SlotRect(right ? pages.right : pages.left, layout, slot).CenterPoint());
    }
};

TEST_F(BookOnDisplay, OpensTurnsRelaysAndReturnsToTheAlbumList) {
    WriteBookLibrary(0);
    StartProgram();
    QImage screen = Screenshot("book_acceptance_album_list_before.png");
    ClickAt(BarPoint(BarLayout().Button(556))); // Edit/Browse
    screen = Settled(screen, "book_acceptance_front_cover.png");
    // 12 photos four to a page: three photo pages and an empty one, eight pages in all.
    const int pages = 8;
    EXPECT_EQ(PhotoAt(screen, SlotCentre(1, pages, true, Layout2x2, 0)), -1);

    // A click in the turn-forward zone of the front cover.
    const PageRects front = BookPageRects(ViewClient(), 0, pages);
    ClickAt(ViewPoint(ForwardTurnZone(front.right).CenterPoint()));
    screen = Settled(screen, "book_acceptance_first_spread.png");
    EXPECT_EQ(PhotoAt(screen, SlotCentre(1, pages, true, Layout2x2, 0)), 0);
    EXPECT_EQ(PhotoAt(screen, SlotCentre(1, pages, true, Layout2x2, 3)), 3);

    Key("Next"); // Page Down
    screen = Settled(screen, "book_acceptance_second_spread.png");
    EXPECT_EQ(PhotoAt(screen, SlotCentre(3, pages, false, Layout2x2, 0)), 4);
    EXPECT_EQ(PhotoAt(screen, SlotCentre(3, pages, true, Layout2x2, 1)), 9);

    Key("Home");
    screen = Settled(screen, "book_acceptance_back_at_front.png");
    EXPECT_EQ(PhotoAt(screen, SlotCentre(1, pages, true, Layout2x2, 0)), -1);
    EXPECT_EQ(PhotoAt(screen, SlotCentre(3, pages, false, Layout2x2, 0)), -1);

    // The layout selector: open it, take the first entry ("1 X 1") with the keyboard.
    ClickAt(BarPoint(BookBar().selector));
    screen = Settled(screen, "book_acceptance_layout_list.png");
    Key("Home");
    Key("Return");
    screen = Settled(screen, "book_acceptance_relaid_front.png");
    // One photo a page now, the book at its front cover: two Page Downs show photos 2 and 3.
    const int relaid = 4 + kPhotoCount;
    Key("Next");
    screen = Settled(screen, "book_acceptance_relaid.png");
    Key("Next");
    screen = Settled(screen, "book_acceptance_relaid.png");
    EXPECT_EQ(PhotoAt(screen, SlotCentre(3, relaid, false, Layout1x1, 0)), 1);
    EXPECT_EQ(PhotoAt(screen, SlotCentre(3, relaid, true, Layout1x1, 0)), 2);

    // Back to the album list; there the same button closes, saving what changed.
    ClickAt(CloseButton());
    Settled(screen, "book_acceptance_album_list.png");
    CloseProgram();
    ASSERT_TRUE(WaitForExit()) << "the program did not end from the album list";
    CVelloraDoc doc;
    ASSERT_TRUE(doc.ReadLibraryFile(Library()));
    const CAlbum* album = doc.GetAlbum(0);
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->GetLayout(), Layout1x1);
    ASSERT_EQ(album->GetPageCount(), relaid);
    for (int i = 0; i < kPhotoCount; ++i)
        EXPECT_TRUE(album->GetPage(2 + i)->GetSlot(0)->HasPhoto()) << i;
}

TEST_F(BookOnDisplay, ScreenshotsOfTheBookInEveryStyleAndLanguage) {
    const int styles = StyleCount();
    ASSERT_GE(styles, 1);
    for (int language : {0, 1}) {
        WriteBookLibrary(language);
        for (int style = 1; style <= styles; ++style) {
            SCOPED_TRACE(testing::Message() << "style " << style << " language " << language);
            WriteSettings(language, style);
            StartProgram();
            const QString name =
                QString("book_style%1_%2.png").arg(style).arg(language == 0 ? "zh" : "en");
            QImage screen = Screenshot(name);
            ClickAt(BarPoint(BarLayout().Button(556)));
            screen = Settled(screen, name);
            Key("Next");
            EXPECT_FALSE(Settled(screen, name).isNull());
            m_program->kill(); // nothing to keep
            m_program->waitForFinished();
        }
    }
}

} // namespace
