// The album list screen for real, offscreen: the view's closed book, the album bar and the album
// dialog driven by mouse and keys.
#include "browse/AlbumBar.h"
#include "browse/AlbumBarLayout.h"
#include "browse/AlbumDialog.h"
#include "browse/AlbumView.h"
#include "browse/ClosedBookGeometry.h"
#include "controls/DialogResources.h"
#include "controls/FrameMessages.h"
#include "tests/browse_album/BrowseFixture.h"

#include <QColorDialog>
#include <QImage>
#include <set>

namespace {

// Built during static initialisation, before gtest runs any test or the environment registered
// below, and it lasts until the program ends. gtest owns the registered environment, sets it up
// before the first test and tears it down after the last.
const apptest::PrivateHome home;
::testing::Environment* const pictures =
    ::testing::AddGlobalTestEnvironment(new browsetest::PicturesEnvironment);

using apptest::ModalDriver;
using browsetest::FrameStandIn;
using browsetest::Hosts;
using browsetest::MakeAlbum;
using browsetest::Pictures;
using browsetest::Render;

// Takes the album bar's place in the view tests; it is the view's sibling with ID 52. It records
// the low word of each WM_COMMAND, the command ID, and returns TRUE so the command goes no
// further. A double-click on the book is expected to reach it as command 556.
class BarStandIn : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Makes the protected OnDraw public so the Render template can draw the view into an offscreen
// bitmap.
class TestView : public CAlbumView {
public:
    using CAlbumView::OnDraw;
};

// Exact black with the alpha byte ignored; an outline drawn with antialiasing or a tint would not
// count.
bool IsBlack(QRgb c) {
    return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0;
}
bool IsWhite(QRgb c) {
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// The member order matters. Hosts is built first and destroyed last, so the browse host it
// installs stays in place while the view, the bar and then the frame are torn down.
class AlbumViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame is 1002 pixels wide so that the bordered view below gets a 1000 x 600 client
        // area. That size gives the closed book (349, 59, 711, 541), the rectangle the draw test
        // checks.
        ASSERT_TRUE(frame.CreateEx(0, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1002, 700), nullptr, 0));
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1002, 98), &frame, 52));
        // With its 1-pixel frame the view's client area is 1000 x 600.
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 98, 1002, 700), &frame,
                                0xE900));
    }
    Hosts hosts;
    FrameStandIn frame;
    BarStandIn bar;
    TestView view;
};

// With 18 leaves, 4 + 36 = 40 pages stack the maximum of 8 sheets. With 1 leaf the 6 pages stack 3
// sheets. Each case adds its own album and makes it current, so the second case draws only the
// one-leaf album.
TEST_F(AlbumViewTest, DrawsTheCurrentAlbumAsAClosedBookWithOneSheetPerLeaf) {
    struct Case {
        int leaves;
        int sheets;
    } cases[] = {{18, 8}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaves);
        hosts.doc.AddAlbum(MakeAlbum("Sea", c.leaves));
        hosts.doc.SetCurrentAlbum(hosts.doc.GetAlbumCount() - 1);
        ASSERT_EQ(hosts.doc.GetCurrentAlbumPtr()->GetPageCount(), 4 + 2 * c.leaves);
        const QImage image = Render(view);
        const CRect book(349, 59, 711, 541);
        EXPECT_EQ(view.GetBookRect(), book);
        // The farthest sheet's top edge, 3 pixels per sheet up and to the right, white inside.
        const int top = book.top - 3 * (c.sheets - 1);
        EXPECT_TRUE(IsBlack(image.pixel(530, top)));
        EXPECT_TRUE(IsWhite(image.pixel(530, top + 1)));
        EXPECT_TRUE(IsBlack(image.pixel(book.right - 1 + 3 * (c.sheets - 1), 300)));
        // The row just above the top edge must be neither black nor white, so it is background and
        // not another sheet.
        EXPECT_FALSE(IsBlack(image.pixel(530, top - 1)));
        EXPECT_FALSE(IsWhite(image.pixel(530, top - 1)));
        // The cover picture fills the book less its border, copied pixel by pixel.
        const QImage& cover = Pictures::Get().covers.full[0];
        const CRect pic(350, 60, 710, 540);
        for (const QPoint p : {QPoint(700, 530), QPoint(600, 420), QPoint(360, 530)}) {
            // Each sampled point is mapped back into the cover image by the picture's scale. For
            // (700, 530) that is (350 * width / 360, 470 * height / 480). Masking with 0xFFFFFF
            // drops alpha from both pixels.
            const QPoint src((p.x() - pic.left) * cover.width() / pic.Width(),
                             (p.y() - pic.top) * cover.height() / pic.Height());
            EXPECT_EQ(image.pixel(p) & 0xFFFFFF, cover.pixel(src) & 0xFFFFFF)
                << p.x() << "," << p.y();
        }
    }
}

TEST_F(AlbumViewTest, WithoutACurrentAlbumShowsOnlyTheBackground) {
    const QImage image = Render(view);
    // With no current album the book rectangle stays empty. Every seventh column of the middle row
    // is sampled for any black outline pixel.
    EXPECT_TRUE(view.GetBookRect().IsRectNull());
    // Nothing but the style's ground, stretched: no black outline anywhere on the middle row.
    for (int x = 0; x < image.width(); x += 7)
        EXPECT_FALSE(IsBlack(image.pixel(x, 300))) << x;
}

TEST_F(AlbumViewTest, ACoverlessAlbumTakesTheFirstCover) {
    // A cover of -1 is replaced by cover 0 as a side effect of drawing.
    hosts.doc.AddAlbum(MakeAlbum("Sea", 0, -1));
    hosts.doc.SetCurrentAlbum(0);
    Render(view);
    EXPECT_EQ(hosts.doc.GetAlbum(0)->GetCover(), 0);
}

TEST_F(AlbumViewTest, DoubleClickOpensTheBookOnTheCoverAndTogglesFullScreenElsewhere) {
    hosts.doc.AddAlbum(MakeAlbum("Sea"));
    hosts.doc.SetCurrentAlbum(0);
    // The view is redrawn first so it knows the book rectangle that the clicks below are tested
    // against.
    view.RedrawNow();
    QWidget* w = view.GetSafeHwnd();
    // (500, 300) lies inside the book, so the open command goes to the bar. (100, 300) lies
    // outside, so the frame gets WM_TOGGLE_FULLSCREEN instead.
    apptest::DoubleClick(w, apptest::ClientPoint(&view, 500, 300));
    EXPECT_EQ(bar.commands, std::vector<UINT>{556});
    EXPECT_EQ(frame.toggles, 0);
    apptest::DoubleClick(w, apptest::ClientPoint(&view, 100, 300));
    EXPECT_EQ(frame.toggles, 1);
    EXPECT_EQ(bar.commands.size(), 1u);
}

TEST_F(AlbumViewTest, InHelpModeAClickOnlyEndsHelpMode) {
    hosts.doc.AddAlbum(MakeAlbum("Sea"));
    hosts.doc.SetCurrentAlbum(0);
    view.RedrawNow();
    QWidget* w = view.GetSafeHwnd();
    hosts.helpMode = true;
    apptest::Hover(w, apptest::ClientPoint(&view, 500, 300));
    EXPECT_EQ(GetCursor(), LoadAppCursor(CAlbumView::kHelpCursor));
    // In help mode a click on the book ends help mode once through the host. It sends no command
    // and requests no full-screen change.
    apptest::Click(w, apptest::ClientPoint(&view, 500, 300));
    EXPECT_FALSE(hosts.helpMode);
    EXPECT_EQ(hosts.helpEnds, 1);
    EXPECT_TRUE(bar.commands.empty());
    EXPECT_EQ(frame.toggles, 0);
    // Out of help mode the pointer tells the book from the background.
    apptest::Hover(w, apptest::ClientPoint(&view, 500, 300));
    EXPECT_EQ(GetCursor(), LoadAppCursor(CAlbumView::kBookCursor));
    apptest::Hover(w, apptest::ClientPoint(&view, 100, 300));
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_ARROW));
}

TEST_F(AlbumViewTest, TheHandShowsOnlyWhileTheBookCanOpen) {
    hosts.doc.AddAlbum(MakeAlbum("Sea"));
    hosts.doc.SetCurrentAlbum(0);
    view.RedrawNow();
    QWidget* w = view.GetSafeHwnd();
    bool canOpen = false;
    // Only command 556 depends on canOpen; every other command reports enabled.
    hosts.enabled = [&](unsigned command) { return command != 556 || canOpen; };
    apptest::Hover(w, apptest::ClientPoint(&view, 500, 300));
    EXPECT_EQ(GetCursor(), LoadStandardCursor(IDC_ARROW));
    canOpen = true;
    apptest::Hover(w, apptest::ClientPoint(&view, 501, 300));
    EXPECT_EQ(GetCursor(), LoadAppCursor(CAlbumView::kBookCursor));
}

// The host answers enable queries from the set, so only New, Save and About start enabled. MakeBar
// sizes the bar to 1000 x 57, the first case of the layout test.
class AlbumBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseResourceDialogTemplates();
        ASSERT_TRUE(frame.CreateEx(0, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 400), nullptr, 0));
        hosts.enabled = [this](unsigned command) { return enabled.count(command) > 0; };
    }
    bool MakeBar() {
        if (!bar.Create(&frame))
            return false;
        bar.MoveWindow(0, 0, 1000, 57, TRUE);
        return true;
    }
    Hosts hosts;
    std::set<unsigned> enabled{551, 558, 559};
    FrameStandIn frame;
    CAlbumBar bar;
};

TEST_F(AlbumBarTest, LaysOutItsButtonsByTheStyle) {
    ASSERT_TRUE(MakeBar());
    const CStyle& style = Pictures::Get().style;
    CRect client;
    bar.GetClientRect(&client);
    // The expected rectangles come from the same pure layout function, fed the style's button
    // widths and height.
    const AlbumBarLayout layout = LayoutAlbumBar(client, style.m_nButtonMiddleWidth,
                                                 style.m_nButtonBigWidth, style.m_nButtonHeight);
    for (UINT id = 551; id <= 559; ++id) {
        CRect r;
        bar.Button(id)->GetWindowRect(&r);
        bar.ScreenToClient(&r);
        EXPECT_EQ(r, layout.Button(int(id))) << id;
        // Each button's enabled state must match the host's answer for its ID.
        EXPECT_EQ(bool(bar.Button(id)->IsWindowEnabled()), enabled.count(id) > 0) << id;
    }
    EXPECT_EQ(bar.Button(551)->GetWindowText(), Res::LoadString(1500));
    EXPECT_EQ(bar.Button(551)->GetSafeHwnd()->toolTip(), Res::LoadString(1800));
    EXPECT_EQ(bar.Button(559)->GetSafeHwnd()->toolTip(), Res::LoadString(1808));
}

// The covers are 0, -1, 2 and 99. Only valid covers add a preview to the image list, in album
// order: cover 0 becomes image 0 and cover 2 becomes image 1. The missing cover and the
// out-of-range cover get no picture (-1). That gives two images in all.
TEST_F(AlbumBarTest, ListsEveryAlbumWithItsOwnCover) {
    hosts.doc.AddAlbum(MakeAlbum("Sea", 0, 0));
    hosts.doc.AddAlbum(MakeAlbum("No cover", 0, -1));
    hosts.doc.AddAlbum(MakeAlbum("Hills", 0, 2));
    hosts.doc.AddAlbum(MakeAlbum("Lost cover", 0, 99));
    hosts.doc.SetCurrentAlbum(2);
    ASSERT_TRUE(MakeBar());
    // The chooser is filled only when the bar gets this message, so each test sends it after the
    // albums exist.
    bar.SendMessage(WM_ALBUMBAR_REFRESH);
    CComboxTopWnd& chooser = bar.Chooser();
    ASSERT_EQ(chooser.GetItemCount(), 4);
    EXPECT_EQ(chooser.GetCurSel(), 2);
    const int images[] = {0, -1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        ComboxItem item;
        ASSERT_TRUE(chooser.GetItem(i, item));
        EXPECT_EQ(item.strText, hosts.doc.GetAlbum(i)->GetName());
        EXPECT_EQ(item.nFirstImage, images[i]) << i;
        EXPECT_EQ(item.nLastImage, images[i]) << i;
    }
    ASSERT_EQ(bar.Images().GetImageCount(), 2);
    // The second picture is the small picture of cover 2.
    const QImage expected = Pictures::Get().covers.preview[2].convertToFormat(QImage::Format_RGB32);
    // Both sides are compared as RGB. The preview is first converted to 32-bit RGB to match the
    // image list's format.
    EXPECT_EQ(bar.Images().GetImage(1)->pixel(25, 25) & 0xFFFFFF,
              expected.pixel(25, 25) & 0xFFFFFF);
}

TEST_F(AlbumBarTest, ChoosingAnAlbumMakesItCurrentAndRepaints) {
    hosts.doc.AddAlbum(MakeAlbum("Sea"));
    hosts.doc.AddAlbum(MakeAlbum("Hills"));
    hosts.doc.SetCurrentAlbum(0);
    ASSERT_TRUE(MakeBar());
    bar.SendMessage(WM_ALBUMBAR_REFRESH);
    CComboxTopWnd& chooser = bar.Chooser();
    // A click on the chooser opens its drop list. The second click lands on the centre of row 1's
    // region, which picks the second album.
    apptest::Click(chooser.GetSafeHwnd(), QPoint(100, 19));
    CComboxDropWnd* list = chooser.GetDropWnd();
    ASSERT_TRUE(list && list->IsWindowVisible());
    CRect plate;
    list->RowRegion(1)->GetRgnBox(&plate);
    apptest::Click(list->GetSafeHwnd(), QPoint(plate.CenterPoint().x, plate.CenterPoint().y));
    EXPECT_EQ(hosts.doc.GetCurrentAlbum(), 1);
    // Choosing an album asks the host for exactly one redraw of the current view.
    EXPECT_EQ(hosts.redraws, 1);
}

TEST_F(AlbumBarTest, PassesItsCommandsToTheFrame) {
    ASSERT_TRUE(MakeBar());
    QWidget* button = bar.Button(551)->GetSafeHwnd();
    apptest::Click(button, button->rect().center());
    EXPECT_EQ(frame.commands, std::vector<UINT>{551});
    // Enter and Escape do not end a bar.
    QTest::keyClick(bar.GetSafeHwnd(), Qt::Key_Escape);
    QTest::keyClick(bar.GetSafeHwnd(), Qt::Key_Return);
    EXPECT_TRUE(bar.IsWindowVisible());
}

// The frame becomes the main window for the dialog's lifetime, and TearDown clears it. Each
// fixture starts with "Trip" current and the document unmodified, so a later IsModified shows that
// OK changed something.
class AlbumDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseResourceDialogTemplates();
        Res::UseBuiltinResources();
        ASSERT_TRUE(frame.CreateEx(0, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        AfxSetMainWnd(&frame);
        hosts.doc.AddAlbum(MakeAlbum("Trip"));
        hosts.doc.AddAlbum(MakeAlbum("家庭"));
        hosts.doc.SetCurrentAlbum(0);
        hosts.doc.SetModified(false);
    }
    void TearDown() override { AfxSetMainWnd(nullptr); }

    // The box is cleared first, then the text is typed key by key. The text therefore passes the
    // editor's own input rules, such as the byte limit.
    static void Type(CSkinEdit& edit, const QString& text) {
        edit.SetWindowText(QString());
        apptest::TypeText(edit.GetEditor(), text);
    }
    // Runs the dialog with a script that acts on it once it shows.
    int Run(int mode, const std::function<void(CAlbumDialog&)>& script) {
        // The driver is built before DoModal. It calls the callback for each modal window while
        // the dialog's loop runs. The dynamic_cast leaves message boxes to the driver, which
        // records them for Messages(). Each Run replaces the driver, so the recorded messages
        // start empty again.
        driver = std::make_unique<ModalDriver>([script](QWidget*, CWnd* wnd) {
            if (auto* dialog = dynamic_cast<CAlbumDialog*>(wnd))
                script(*dialog);
        });
        CAlbumDialog dialog(mode);
        const int result = dialog.DoModal();
        return result;
    }
    std::vector<ModalDriver::Message> Messages() const { return driver->messages; }

    Hosts hosts;
    FrameStandIn frame;
    std::unique_ptr<ModalDriver> driver;
};

// The empty name and the taken name ("TRIP" against "Trip") each raise one message with title 2350
// and keep the dialog open. Only "Holiday" is accepted. It becomes album 2 and the current album,
// marks the document modified, and refreshes the bar and the view once each.
TEST_F(AlbumDialogTest, NewRefusesEmptyAndTakenNamesThenCreatesTheAlbum) {
    bool stayedOpen = true;
    const int result = Run(CAlbumDialog::kNew, [&](CAlbumDialog& d) {
        EXPECT_EQ(d.GetTitle(), Res::LoadString(2304));
        ModalDriver::Click(d.OkButton()); // empty name
        stayedOpen = stayedOpen && d.IsWindowVisible();
        Type(d.NameEdit(), "TRIP"); // another album's name in other letters
        ModalDriver::Click(d.OkButton());
        stayedOpen = stayedOpen && d.IsWindowVisible();
        Type(d.NameEdit(), "Holiday");
        Type(d.CreatorEdit(), "Ann");
        Type(d.DescriptionEdit(), "By the sea");
        ModalDriver::Click(d.OkButton());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stayedOpen);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, Res::LoadString(2350));
    EXPECT_EQ(messages[0].text, Res::LoadString(2361));
    EXPECT_EQ(messages[1].text, Res::LoadString(2362));

    ASSERT_EQ(hosts.doc.GetAlbumCount(), 3);
    EXPECT_EQ(hosts.doc.GetCurrentAlbum(), 2);
    EXPECT_TRUE(hosts.doc.IsModified());
    EXPECT_EQ(hosts.barRefreshes, 1);
    EXPECT_EQ(hosts.redraws, 1);
    const CAlbum* album = hosts.doc.GetAlbum(2);
    EXPECT_EQ(album->GetName(), "Holiday");
    EXPECT_EQ(album->GetCreator(), "Ann");
    EXPECT_EQ(album->GetDescription(), "By the sea");
    EXPECT_EQ(album->GetPageCount(), 4);
    // The defaults of a new album: today, the first cover and page, 1 X 1, black texts.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(album->GetYear(), today.year());
    EXPECT_EQ(album->GetMonth(), today.month());
    EXPECT_EQ(album->GetDay(), today.day());
    EXPECT_EQ(album->GetCover(), 0);
    EXPECT_EQ(album->GetPageBackground(), 0);
    EXPECT_EQ(album->GetLayout(), Layout1x1);
    EXPECT_EQ(album->GetNameColor(), RGB(0, 0, 0));
    EXPECT_FALSE(album->GetNameFont().isEmpty());
}

TEST_F(AlbumDialogTest, UpdateKeepsItsOwnNameButNotAnothers) {
    // Taking the other album's name raises the "taken" message and Cancel then ends the dialog.
    // The name stays "Trip" and the document stays unmodified.
    const int refused = Run(CAlbumDialog::kUpdate, [&](CAlbumDialog& d) {
        EXPECT_EQ(d.GetTitle(), Res::LoadString(2305));
        EXPECT_EQ(d.NameEdit().GetWindowText(), "Trip");
        Type(d.NameEdit(), QString::fromUtf8("家庭"));
        ModalDriver::Click(d.OkButton());
        ModalDriver::Click(d.CancelButton());
    });
    EXPECT_EQ(refused, IDCANCEL);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, Res::LoadString(2362));
    EXPECT_EQ(hosts.doc.GetAlbum(0)->GetName(), "Trip");
    EXPECT_FALSE(hosts.doc.IsModified());

    const int kept = Run(CAlbumDialog::kUpdate, [&](CAlbumDialog& d) {
        // A change of letter case alone is allowed and is stored as typed.
        Type(d.NameEdit(), "tRIP");
        ModalDriver::Click(d.OkButton());
    });
    EXPECT_EQ(kept, IDOK);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(hosts.doc.GetAlbum(0)->GetName(), "tRIP");
    EXPECT_EQ(hosts.doc.GetAlbumCount(), 2);
}

TEST_F(AlbumDialogTest, ALayoutChangeLaysThePhotosOutAgain) {
    CAlbum* album = hosts.doc.GetAlbum(0);
    // After two leaves the album has 8 pages. The photos go on pages 2, 4 and 5, leaving page 3
    // empty.
    for (int i = 0; i < 2; ++i) {
        album->SetCurrentPage(1);
        album->AddLeaf();
    }
    // Three photos on pages 2, 4 and 5; page 3 is a gap.
    int n = 0;
    for (int p : {2, 4, 5}) {
        auto item = std::make_unique<CPhotoItem>();
        item->SetImagePath(QString("/photos/%1.png").arg(++n));
        album->GetPage(p)->SetSlot(0, std::move(item));
    }
    album->SetCurrentPage(4);
    const int result = Run(CAlbumDialog::kUpdate, [&](CAlbumDialog& d) {
        CSkinDropList& picker = d.LayoutPicker();
        EXPECT_EQ(picker.GetCurSel(), 0);
        apptest::Click(picker.GetSafeHwnd(), picker.GetSafeHwnd()->rect().center());
        ASSERT_TRUE(picker.IsDropped());
        CSkinListBox& list = picker.GetList();
        // The row is scrolled into view and laid out before its rectangle is read and its centre
        // clicked.
        list.EnsureVisible(1);
        list.UpdateLayout();
        ListItem entry;
        ASSERT_TRUE(list.GetItem(1, entry)); // "2 X 1"
        EXPECT_EQ(entry.strText, "2 X 1");
        const CPoint c = entry.rcItem.CenterPoint();
        apptest::Click(list.GetSafeHwnd(), apptest::ClientPoint(&list, c.x, c.y));
        EXPECT_EQ(picker.GetCurSel(), 1);
        ModalDriver::Click(d.OkButton());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(album->GetLayout(), Layout2x1);
    EXPECT_EQ(album->GetCurrentPage(), 0);
    // Three photos two to a page: two photo pages, gaps closed.
    ASSERT_EQ(album->GetPageCount(), 6);
    EXPECT_EQ(album->GetPage(2)->GetSlot(0)->GetImagePath(), "/photos/1.png");
    EXPECT_EQ(album->GetPage(2)->GetSlot(1)->GetImagePath(), "/photos/2.png");
    EXPECT_EQ(album->GetPage(3)->GetSlot(0)->GetImagePath(), "/photos/3.png");
    EXPECT_FALSE(album->GetPage(3)->GetSlot(1)->HasPhoto());
}

// Swatch 1 edits the creator colour. The first opening of the colour picker is rejected and the
// second is accepted.
TEST_F(AlbumDialogTest, ASwatchTakesAChosenColourAndKeepsItsOwnOnCancel) {
    hosts.doc.GetAlbum(0)->SetCreatorColor(RGB(200, 10, 10));
    std::vector<bool> accept{false, true};
    size_t next = 0;
    const int result = Run(CAlbumDialog::kUpdate, [&](CAlbumDialog& d) {
        // This second driver exists only while the script runs and acts only on QColorDialog. Both
        // openings start from (200, 10, 10), because the rejected pick left the swatch unchanged.
        auto colourDriver = std::make_unique<ModalDriver>([&](QWidget* modal, CWnd*) {
            auto* picker = qobject_cast<QColorDialog*>(modal);
            if (!picker)
                return;
            EXPECT_EQ(picker->currentColor(), QColor(200, 10, 10));
            if (accept[next++]) {
                picker->setCurrentColor(QColor(10, 20, 30));
                picker->accept();
            } else {
                picker->reject();
            }
        });
        QWidget* swatch = d.Swatch(1).GetSafeHwnd();
        apptest::Click(swatch, swatch->rect().center());
        EXPECT_EQ(d.Swatch(1).GetColor(), RGB(200, 10, 10));
        apptest::Click(swatch, swatch->rect().center());
        EXPECT_EQ(d.Swatch(1).GetColor(), RGB(10, 20, 30));
        ModalDriver::Click(d.OkButton());
    });
    EXPECT_EQ(result, IDOK);
    // next counts the picker's openings: one rejected and one accepted.
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(hosts.doc.GetAlbum(0)->GetCreatorColor(), RGB(10, 20, 30));
}

TEST_F(AlbumDialogTest, TheNameBoxTakesTwentyBytes) {
    Run(CAlbumDialog::kNew, [&](CAlbumDialog& d) {
        // Twelve characters are typed but ten are kept. These characters count two bytes each
        // here, so ten fill the twenty bytes.
        apptest::TypeText(d.NameEdit().GetEditor(), QString::fromUtf8("一二三四五六七八九十甲乙"));
        EXPECT_EQ(d.NameEdit().GetWindowText(), QString::fromUtf8("一二三四五六七八九十"));
        ModalDriver::Click(d.CancelButton());
    });
    EXPECT_EQ(hosts.doc.GetAlbumCount(), 2);
}

// With both albums deleted there is no current album. The dialog opened for update switches itself
// to new mode and takes the new-album title.
TEST_F(AlbumDialogTest, UpdateWithoutACurrentAlbumBecomesNew) {
    hosts.doc.DeleteAlbum(1);
    hosts.doc.DeleteAlbum(0);
    ASSERT_EQ(hosts.doc.GetCurrentAlbumPtr(), nullptr);
    Run(CAlbumDialog::kUpdate, [&](CAlbumDialog& d) {
        EXPECT_EQ(d.GetMode(), CAlbumDialog::kNew);
        EXPECT_EQ(d.GetTitle(), Res::LoadString(2304));
        ModalDriver::Click(d.CancelButton());
    });
}

} // namespace
