// The search: the dialog's text and scope reach the document's search, the result screen fits
// the photo with its outline, frame and caption, the bar names the album and enables only the
// moves that can happen, and the screen's keys stand for its four commands.
#include "controls/DialogResources.h"
#include "controls/FrameMessages.h"
#include "controls/SkinCheckButton.h"
#include "library/VelloraDoc.h"
#include "search/LookBar.h"
#include "search/LookLayout.h"
#include "search/LookView.h"
#include "search/SearchDialog.h"
#include "tests/search/ScreenFixture.h"

#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

using namespace guitest;
using namespace screentest;

namespace {

// Shorthand for the UTF-8 literals used throughout.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A photo file of one colour.
QString WritePhoto(const QString& folder, const QString& name, QSize size, QColor colour) {
    // A single-colour RGB32 image saved as PNG keeps exact colours, so pixel checks can compare
    // RGB values.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
}

std::unique_ptr<CAlbum> MakeAlbum(const QString& name, int photoPages) {
    auto album = std::make_unique<CAlbum>();
    album->SetName(name);
    album->SetLayout(Layout2x1);
    album->AddCoverPages();
    // Each photo page goes in at index 2, so photo pages start at index 2, as PutPhoto's callers
    // use.
    for (int i = 0; i < photoPages; ++i)
        album->InsertPage(2, CAlbumPage::NewPhotoPage(album->GetLayout()));
    return album;
}

void PutPhoto(CAlbum& album, int page, int slot, const QString& path, const QString& caption) {
    auto item = std::make_unique<CPhotoItem>();
    item->SetImagePath(path);
    item->SetCaption(caption);
    album.GetPage(page)->SetSlot(slot, std::move(item));
}

QStringList FoundCaptions(const CVelloraDoc& doc) {
    QStringList out;
    for (int i = 0; i < doc.GetResultCount(); ++i)
        out << (doc.GetResult(i) ? doc.GetResult(i)->item->GetCaption() : u8("(gone)"));
    return out;
}

// A frame stand-in that receives the screen's commands.
class FrameWindow : public CommandWindow {};

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseResourceDialogTemplates();
        Res::UseBuiltinResources();
        ASSERT_TRUE(folder.isValid());
        // The sizes are chosen against the view: red is smaller than the view, blue is much wider,
        // and green is small.
        red = WritePhoto(folder.path(), "1.png", QSize(120, 80), QColor(220, 30, 30));
        blue = WritePhoto(folder.path(), "2.png", QSize(1600, 400), QColor(30, 30, 220));
        green = WritePhoto(folder.path(), "3.png", QSize(50, 50), QColor(30, 200, 30));
        auto a = MakeAlbum(u8("海边"), 2);
        PutPhoto(*a, 2, 0, red, u8("Sea at dusk"));
        // A caption without a photo file is never found, not even by empty text.
        PutPhoto(*a, 2, 1, QString(), u8("Sea without a photo"));
        PutPhoto(*a, 3, 1, blue, u8("sea gulls"));
        auto b = MakeAlbum(u8("Mountains"), 1);
        PutPhoto(*b, 2, 1, green, u8("Sea again"));
        // Slot 0 is filled after slot 1, so results that list it first follow slot order, not
        // insertion order.
        PutPhoto(*b, 2, 0, red, QString());
        doc.AddAlbum(std::move(a));
        doc.AddAlbum(std::move(b));
        // Album 1, "Mountains", is what the current-album scope searches.
        doc.SetCurrentAlbum(1);
    }

    // Runs the search dialog, types the text, picks the scope and confirms.
    int Search(const QString& text, bool currentAlbum) {
        CSearchDialog dialog(&doc);
        // RunModal runs the body inside the dialog's loop and returns the dialog's result code.
        // The click points fall inside each control.
        return RunModal(dialog, [&] {
            QTest::keyClicks(dialog.TextBox().GetEditor(), text);
            if (currentAlbum) {
                CWnd* radio = dialog.GetDlgItem(CSearchDialog::kCurrentAlbumId);
                // Without this click the dialog keeps its default scope of all albums.
                Click(radio->GetSafeHwnd(), QPoint(5, 6));
            }
            Click(dialog.OkButton()->GetSafeHwnd(), QPoint(30, 15));
        });
    }

    QTemporaryDir folder;
    // Members are built in declaration order, so folder exists before holder copies styles into
    // it, and holder's style exists before host uses it.
    StyleHolder holder{folder.path(), 1};
    skinfixture::RecordingHost host{holder.style.get()};
    CVelloraDoc doc;
    QString red, blue, green;
};

} // namespace

TEST(LookLayout, PhotosFitTheViewKeepingTheirProportions) {
    struct Case {
        int w, h;
        ResultPlacement expected;
    };
    // Client 420 x 320: 400 x 300 inside the 10-pixel margin, starting at (10, 10).
    const Case cases[] = {
        {200, 100, {110, 110, 200, 100, 1.0}},    // smaller: natural size, centred
        {400, 100, {10, 110, 400, 100, 1.0}},  // as wide as the area: fitted, by 400/400
        {800, 300, {10, 85, 400, 150, 0.5}},   // wider: the width decides
        {300, 600, {135, 10, 150, 300, 0.5}},  // taller: the height decides
        {801, 601, {10, 10, 400, 300, 300.0 / 601}}, // the height decides, round(399.8) = 400
    };
    for (const Case& c : cases) {
        // The scale is the smaller of area/width and area/height, capped at 1, and the drawn size
        // is centred in the area. For example, 800 x 300 gives min(0.5, 1.0) = 0.5, so 400 x 150
        // at y = 10 + (300 - 150) / 2 = 85.
        const ResultPlacement p = PlaceResultPhoto(CRect(0, 0, 420, 320), c.w, c.h);
        EXPECT_EQ(p.x0, c.expected.x0) << c.w << "x" << c.h;
        EXPECT_EQ(p.y0, c.expected.y0) << c.w << "x" << c.h;
        EXPECT_EQ(p.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.expected.height) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(p.scale, c.expected.scale) << c.w << "x" << c.h;
    }
    const ResultPlacement p = PlaceResultPhoto(CRect(0, 0, 420, 320), 200, 100);
    // The outline is two pixels wider and taller than the photo, which is drawn one pixel inside
    // it.
    EXPECT_EQ(p.Outline(), CRect(110, 110, 312, 212));
    EXPECT_EQ(p.Photo(), CRect(111, 111, 311, 211));
    // The caption's fractions run over the drawn size plus one, truncated.
    EXPECT_EQ(CaptionOrigin(p, 0.5f, 0.25f), CPoint(110 + 100, 110 + 25));
    // For the (0.5, 0.25) case above: 0.5 × 201 = 100.5 truncates to 100, and 0.25 × 101 = 25.25
    // truncates to 25. Zero fractions give the outline's corner.
    EXPECT_EQ(CaptionOrigin(p, 0.f, 0.f), CPoint(110, 110));
}

TEST(LookLayout, BarButtonsSitAtTheRightTenApart) {
    // b = 60: the first at right - (5b + 40) = 800 - 340.
    EXPECT_EQ(LookBarButtonRect(800, 40, 60, 30, 0), CRect(460, 5, 520, 35));
    // Each button is 60 wide with a gap of 10, so index 3 starts at 460 + 3 × 70 = 670. The top is
    // (40 - 30) / 2 = 5.
    EXPECT_EQ(LookBarButtonRect(800, 40, 60, 30, 3), CRect(670, 5, 730, 35));
}

TEST(LookLayout, NavigationIsEnabledOnlyWhereItCanMove) {
    struct Case {
        int count, current;
        bool first, previous, next, last;
    };
    // First and Previous need current > 0; Next and Last need current < count - 1. With no
    // results, current is -1 and all four are off.
    const Case cases[] = {
        {0, -1, false, false, false, false}, // nothing found
        {1, 0, false, false, false, false},  // one result
        {3, 0, false, false, true, true},
        {3, 1, true, true, true, true},
        {3, 2, true, true, false, false},
    };
    for (const Case& c : cases) {
        const bool expected[4] = {c.first, c.previous, c.next, c.last};
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_EQ(IsResultCommandEnabled(ResultCommand::kFirst + k, c.count, c.current),
                      expected[k])
                << c.count << " " << c.current << " " << k;
    }
    EXPECT_EQ(ResultCommandTarget(ResultCommand::kFirst, 5, 3), 0);
    EXPECT_EQ(ResultCommandTarget(ResultCommand::kPrevious, 5, 3), 2);
    EXPECT_EQ(ResultCommandTarget(ResultCommand::kNext, 5, 3), 4);
    // From result 3 of 5, Next and Last both land on 4.
    EXPECT_EQ(ResultCommandTarget(ResultCommand::kLast, 5, 3), 4);
    // Keys with no command map to 0.
    const std::pair<unsigned, unsigned> keys[] = {
        {VK_HOME, 590}, {VK_PRIOR, 591}, {VK_LEFT, 591}, {VK_NEXT, 592},
        {VK_RIGHT, 592}, {VK_END, 593}, {VK_UP, 0},      {VK_RETURN, 0}};
    for (auto [key, command] : keys)
        EXPECT_EQ(ResultCommandForKey(key), command) << key;
}

TEST_F(SearchTest, DialogStartsWithAllAlbumsAndAnEditBoxBelowItsLabel) {
    CSearchDialog dialog(&doc);
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetTitle(), Res::LoadString(2306));
        // The host records one dialog sound when the dialog opens.
        EXPECT_EQ(host.dialogSounds, 1);
        // Control 812 is the all-albums radio, 813 the current-album one and 810 the label.
        auto* all = dynamic_cast<CSkinCheckButton*>(dialog.GetDlgItem(812));
        auto* current = dynamic_cast<CSkinCheckButton*>(dialog.GetDlgItem(813));
        ASSERT_TRUE(all && current);
        EXPECT_EQ(all->GetCheck(), 1);
        EXPECT_EQ(current->GetCheck(), 0);
        CRect label, edit, client;
        dialog.GetDlgItem(810)->GetWindowRect(&label);
        dialog.TextBox().GetWindowRect(&edit);
        dialog.ScreenToClient(&label);
        dialog.ScreenToClient(&edit);
        dialog.GetClientRect(&client);
        EXPECT_EQ(edit.left, label.left);
        EXPECT_EQ(edit.top, label.bottom);
        EXPECT_EQ(edit.Height(), 25);
        // The right margin equals the label's left margin, so the edit box is as wide as the
        // client less both margins.
        EXPECT_EQ(client.right - edit.right, label.left);
        EXPECT_EQ(dialog.TextBox().GetLimitText(), 30);
        EXPECT_EQ(QApplication::focusWidget(), dialog.TextBox().GetEditor());
        SaveShot(dialog, QStringLiteral("search_dialog_zh"));
        // The two radio buttons take turns.
        Click(current->GetSafeHwnd(), QPoint(5, 6));
        EXPECT_EQ(all->GetCheck(), 0);
        EXPECT_EQ(current->GetCheck(), 1);
        Click(all->GetSafeHwnd(), QPoint(5, 6));
        EXPECT_EQ(all->GetCheck(), 1);
        EXPECT_EQ(current->GetCheck(), 0);
    });
}

TEST_F(SearchTest, OkSearchesCaptionsByTextAndScope) {
    struct Case {
        const char* text;
        bool currentAlbum;
        QStringList found;
    };
    const Case cases[] = {
        // Empty text: every photo with a file, in album, page and slot order.
        {"", false, {u8("Sea at dusk"), u8("sea gulls"), QString(), u8("Sea again")}},
        {"Sea", false, {u8("Sea at dusk"), u8("Sea again")}}, // letter case matters
        {"sea", false, {u8("sea gulls")}},
        {"Sea", true, {u8("Sea again")}}, // the current album only
        {"", true, {QString(), u8("Sea again")}},
        {"nothing", false, {}},
    };
    for (const Case& c : cases) {
        // Every case searches the same document. Each OK replaces the results and sets the current
        // one to 0, or to -1 when nothing is found.
        EXPECT_EQ(Search(u8(c.text), c.currentAlbum), IDOK) << c.text;
        EXPECT_EQ(FoundCaptions(doc), c.found) << c.text << " " << c.currentAlbum;
        EXPECT_EQ(doc.GetCurrentResult(), c.found.isEmpty() ? -1 : 0);
    }
}

TEST_F(SearchTest, CancelLeavesTheResultsAsTheyWere) {
    // Scope 1 reaches album 0 here, even though album 1 is current.
    doc.FindPhotos(u8("gulls"), 1);
    CSearchDialog dialog(&doc);
    EXPECT_EQ(RunModal(dialog,
                       [&] {
                           QTest::keyClicks(dialog.TextBox().GetEditor(), u8("Sea"));
                           // Escape cancels, so the typed "Sea" is never searched.
                           QTest::keyClick(dialog.TextBox().GetEditor(), Qt::Key_Escape);
                       }),
              IDCANCEL);
    EXPECT_EQ(FoundCaptions(doc), QStringList{u8("sea gulls")});
}

// The result screen as the frame holds it: bar on top, view below.
class ResultScreenTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // A 640 x 480 frame with a 40-pixel bar on top and the bordered view filling the rest.
        ASSERT_TRUE(frame.Make(CRect(30, 30, 30 + 640, 30 + 480)));
        ASSERT_TRUE(bar.Create(&frame));
        bar.MoveWindow(0, 0, 640, 40, TRUE);
        bar.ShowWindow(SW_SHOW);
        ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 40, 640, 480), &frame,
                                0xE900));
    }
    void Show() {
        // Both the view and the bar read the document's current result, so each is told
        // separately.
        view.SendMessage(WM_SHOW_RESULT);
        bar.SendMessage(WM_RESULTBAR_REFRESH);
    }
    QImage ViewPixels() { return Shot(view); }
    std::vector<bool> ButtonStates() {
        std::vector<bool> out;
        for (UINT c = 590; c <= 593; ++c)
            out.push_back(bar.Button(c) && bar.Button(c)->IsWindowEnabled());
        return out;
    }

    FrameWindow frame;
    CLookBar bar{&doc};
    CLookView view{&doc, nullptr};
};

TEST_F(ResultScreenTest, SmallPhotoShowsAtItsSizeWithOutlineAndTheBarNamesItsAlbum) {
    doc.FindPhotos(u8("dusk"), 1);
    Show();
    ASSERT_TRUE(view.HasImage());
    // View client 638 x 438 (one-pixel border): inside the margin 618 x 418 at (10, 10).
    const int x0 = 10 + (618 - 120) / 2, y0 = 10 + (418 - 80) / 2;
    const QImage shot = ViewPixels();
    // The shot includes the border pixel.
    EXPECT_EQ(PixelAt(shot, 1 + x0, 1 + y0), RGB(0, 0, 0));
    // The far outline corner is at width + 1 and height + 1 from the near one.
    EXPECT_EQ(PixelAt(shot, 1 + x0 + 121, 1 + y0 + 81), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(shot, 1 + x0 + 1, 1 + y0 + 1), RGB(220, 30, 30));
    EXPECT_EQ(PixelAt(shot, 1 + x0 + 120, 1 + y0 + 80), RGB(220, 30, 30));
    EXPECT_NE(PixelAt(shot, 1 + x0 - 1, 1 + y0 + 40), RGB(220, 30, 30));
    // The bar shows string 2755 followed by the album's name.
    EXPECT_EQ(bar.GetAlbumText(), Res::LoadString(2755) + u8("海边"));
    EXPECT_EQ(ButtonStates(), std::vector<bool>(4, false)); // one result
    SaveShot(frame, QStringLiteral("result_screen_small_zh"));
}

TEST_F(ResultScreenTest, LargePhotoShrinksToTheViewAndStepsThroughTheResults) {
    doc.FindPhotos(QString(), 1);
    // With empty text there are four results, in the order of the first search test.
    doc.SetCurrentResult(1); // the wide blue one
    Show();
    const QImage shot = ViewPixels();
    // 1600 x 400 into 618 x 418: 618 x round(400 * 618 / 1600) = 155.
    const int y0 = 10 + (418 - 155) / 2;
    EXPECT_EQ(PixelAt(shot, 1 + 10, 1 + y0), RGB(0, 0, 0));
    // 619 = 618 + 1: the outline's right edge sits one pixel past the photo's width.
    EXPECT_EQ(PixelAt(shot, 1 + 10 + 619, 1 + y0 + 156), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(shot, 1 + 300, 1 + y0 + 80), RGB(30, 30, 220));
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, true, true}));
    SaveShot(frame, QStringLiteral("result_screen_large_zh"));

    // Result 3, "Sea again", is the last of four and lies in Mountains.
    doc.SetCurrentResult(3);
    Show();
    EXPECT_EQ(bar.GetAlbumText(), Res::LoadString(2755) + u8("Mountains"));
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{true, true, false, false}));
    doc.SetCurrentResult(0);
    Show();
    EXPECT_EQ(ButtonStates(), (std::vector<bool>{false, false, true, true}));

    // The bar's buttons and the view's keys reach the frame as the four commands.
    Click(bar.Button(592)->GetSafeHwnd(), QPoint(30, 15));
    EXPECT_EQ(frame.Count(592, BN_CLICKED), 1);
    // Keys reach the view's commands only while it has focus.
    view.SetFocus();
    const std::pair<Qt::Key, UINT> keys[] = {{Qt::Key_Home, 590}, {Qt::Key_PageUp, 591},
                                             {Qt::Key_Left, 591},  {Qt::Key_PageDown, 592},
                                             {Qt::Key_Right, 592}, {Qt::Key_End, 593}};
    for (auto [key, command] : keys) {
        const int before = frame.Count(command, BN_CLICKED);
        QTest::keyClick(view.GetSafeHwnd(), key);
        // Each key must add exactly one notification of its command to the frame's count.
        EXPECT_EQ(frame.Count(command, BN_CLICKED), before + 1) << command;
    }
}

TEST_F(ResultScreenTest, NoResultsShowAnEmptyScreenWithEveryButtonDisabled) {
    doc.FindPhotos(u8("nothing"), 1);
    Show();
    EXPECT_FALSE(view.HasImage());
    EXPECT_TRUE(bar.GetAlbumText().isEmpty());
    EXPECT_EQ(ButtonStates(), std::vector<bool>(4, false));
}

TEST_F(ResultScreenTest, AResultWhosePhotoLeftTheLibraryShowsNothingAndNoAlbum) {
    doc.FindPhotos(u8("nothing"), 1);
    Show();
    // The background-only shot, kept to compare with later.
    const QImage empty = ViewPixels();
    doc.FindPhotos(u8("dusk"), 1);
    Show();
    ASSERT_TRUE(view.HasImage());
    // The photo leaves: its album is deleted while the result list still names it.
    doc.StopDisplayCopyWorker();
    // Album 0 held the shown photo, while the result list still points at it.
    ASSERT_TRUE(doc.DeleteAlbum(0));
    Show();
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(view.GetShownItem(), nullptr);
    EXPECT_TRUE(bar.GetAlbumText().isEmpty());
    // Matching the no-results shot shows that nothing but the background is drawn.
    EXPECT_EQ(ViewPixels(), empty); // the background only
}

TEST_F(ResultScreenTest, AMissingPhotoFileShowsTheBackgroundButTheBarStillNamesTheAlbum) {
    doc.FindPhotos(u8("dusk"), 1);
    // The file goes after the search, so the result and its album remain but no image can be
    // loaded.
    ASSERT_TRUE(QFile::remove(red));
    Show();
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(bar.GetAlbumText(), Res::LoadString(2755) + u8("海边"));
}
