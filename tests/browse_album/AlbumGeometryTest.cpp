// The album list's window-free rules: the bar layout, the closed book, its stacked leaves and
// rings, the cover text rows, and the album dialog's checks and their effect on the library.
#include "browse/AlbumBarLayout.h"
#include "browse/AlbumFields.h"
#include "browse/ClosedBookGeometry.h"
#include "browse/RingGeometry.h"
#include "library/VelloraDoc.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <gtest/gtest.h>
#include <memory>

// Rectangles and points in test messages.
std::ostream& operator<<(std::ostream& os, const CRect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
std::ostream& operator<<(std::ostream& os, const CPoint& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

namespace {

TEST(AlbumBarLayout, PlacesChooserAndButtonsFromBothEnds) {
    struct Case {
        int width;
        int gap;
        CRect chooser, newButton, exportButton, search, edit, settings, save, about;
    } cases[] = {
        // Plenty of room: the gap stops at 10.
        {1000,
         10,
         {10, 9, 220, 47},
         {230, 13, 290, 43},
         {440, 13, 500, 43},
         {510, 13, 590, 43},
         {600, 13, 680, 43},
         {790, 13, 850, 43},
         {860, 13, 920, 43},
         {930, 13, 990, 43}},
        // 850 - 160 - 420 - 210 = 60 leaves gaps of 5.
        {850,
         5,
         {5, 9, 215, 47},
         {220, 13, 280, 43},
         {415, 13, 475, 43},
         {480, 13, 560, 43},
         {565, 13, 645, 43},
         {655, 13, 715, 43},
         {720, 13, 780, 43},
         {785, 13, 845, 43}},
    };
    for (const Case& c : cases) {
        const AlbumBarLayout l = LayoutAlbumBar(CRect(0, 0, c.width, 57), 60, 80, 30);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(l.gap, c.gap);
        EXPECT_EQ(l.chooser, c.chooser);
        EXPECT_EQ(l.Button(551), c.newButton);
        EXPECT_EQ(l.Button(554), c.exportButton);
        EXPECT_EQ(l.Button(555), c.search);
        EXPECT_EQ(l.Button(556), c.edit);
        EXPECT_EQ(l.Button(557), c.settings);
        EXPECT_EQ(l.Button(558), c.save);
        EXPECT_EQ(l.Button(559), c.about);
    }
    // Update and Delete sit one gap apart between New and Export.
    const AlbumBarLayout l = LayoutAlbumBar(CRect(0, 0, 1000, 57), 60, 80, 30);
    EXPECT_EQ(l.Button(552), CRect(300, 13, 360, 43));
    EXPECT_EQ(l.Button(553), CRect(370, 13, 430, 43));
}

TEST(ClosedBook, KeepsTheCoverProportionsRightOfCentre) {
    struct Case {
        CRect client;
        bool valid;
        CRect cover;
    } cases[] = {
        // Height decides: f = 640 / 480; the cover is 360 x 480.
        {{0, 0, 1000, 600}, true, {350, 60, 710, 540}},
        // Width decides: f = 480 / 280; 280 x 373.
        {{0, 0, 400, 900}, true, {90, 263, 370, 636}},
        // An offset client area moves the book with it.
        {{10, 20, 1010, 620}, true, {360, 80, 720, 560}},
        // No room for a book.
        {{0, 0, 120, 600}, false, {}},
        {{0, 0, 800, 120}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client);
        const ClosedBook book = ClosedBookGeometry(c.client);
        EXPECT_EQ(book.valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(book.cover, c.cover);
        CRect withBorder = c.cover;
        withBorder.InflateRect(1, 1);
        EXPECT_EQ(book.book, withBorder);
    }
}

TEST(ClosedBook, StacksOneSheetPerLeafUpToEight) {
    const CRect book(349, 59, 711, 541);
    struct Case {
        int pages;
        int sheets;
    } cases[] = {{40, 8}, {6, 3}, {4, 2}, {17, 8}, {16, 8}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        const std::vector<CRect> edges = StackEdgeRects(book, c.pages);
        ASSERT_EQ(int(edges.size()), c.sheets);
        for (int i = 0; i < c.sheets; ++i) {
            CRect expected = book;
            const int back = c.sheets - 1 - i; // sheets behind the book, 3 pixels each
            expected.OffsetRect(3 * back, -3 * back);
            EXPECT_EQ(edges[size_t(i)], expected) << "sheet " << i;
        }
    }
}

TEST(ClosedBook, PlacesTheCoverTexts) {
    // The name's height is the largest from 30 down that fits.
    const auto tenPerPixel = [](int height) { return height * 10; };
    EXPECT_EQ(FitTextHeight(tenPerPixel, 155), 15);
    EXPECT_EQ(FitTextHeight(tenPerPixel, 400), 30);
    EXPECT_EQ(FitTextHeight([](int) { return 1000; }, 100), 2);

    const CoverTextRows rows = CoverTextRowsFor(60, 24);
    EXPECT_EQ(rows.name, 110);
    EXPECT_EQ(rows.date, 158);
    EXPECT_EQ(rows.creator, 174);
    EXPECT_EQ(CentredX(350, 360, 101), 479);

    // Lines sit on the bottom, 2 pixels apart; a single line is lifted instead.
    EXPECT_EQ(DescriptionLineTops({16, 18, 16}, 520, 22), (std::vector<int>{464, 482, 502}));
    EXPECT_EQ(DescriptionLineTops({16}, 520, 22), (std::vector<int>{482}));
    EXPECT_EQ(DescriptionLineTops({16}, 520, 2), (std::vector<int>{502}));
    EXPECT_TRUE(DescriptionLineTops({}, 520, 22).empty());
}

TEST(Rings, FrontCoverFormHasRightHolesAndWiresDownToTheSpine) {
    const std::vector<RingArc> arcs = FrontCoverRings(100, 0, 320);
    ASSERT_EQ(arcs.size(), size_t(kRingCount * 14));
    EXPECT_EQ(RingSpacing(0, 320), 20);
    EXPECT_EQ(RingSpacing(0, 328), 21); // 20.5 rounds up
    // The first ring: the hole grows around (118, 19), darker outwards.
    const RingArc& innerHole = arcs[0];
    EXPECT_EQ(innerHole.box, CRect(117, 18, 119, 20));
    EXPECT_EQ(innerHole.start, CPoint(119, 19));
    EXPECT_EQ(innerHole.end, innerHole.start);
    EXPECT_EQ(innerHole.shade, 0);
    EXPECT_EQ(arcs[6].box, CRect(111, 12, 125, 26));
    EXPECT_EQ(arcs[6].shade, -60);
    // Its wire: from the right end of each strand to the spine's lower point.
    const RingArc& firstStrand = arcs[7];
    EXPECT_EQ(firstStrand.box, CRect(85, 15, 115, 25));
    EXPECT_EQ(firstStrand.start, CPoint(115, 20));
    EXPECT_EQ(firstStrand.end, CPoint(101, 25));
    const int shades[] = {0, -30, -60, -90, -90, -60, -30};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(arcs[size_t(7 + k)].shade, shades[k]);
        EXPECT_EQ(arcs[size_t(7 + k)].box, CRect(85 - k, 15 - k, 115 + k, 25 + k));
    }
    // The last ring sits fifteen spacings down.
    EXPECT_EQ(arcs.back().start.y, 300);
}

class AlbumChecks : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Trip", "家庭相册", "abcdefghijklmnopqrst"}) {
            auto album = std::make_unique<CAlbum>();
            album->SetName(QString::fromUtf8(name));
            album->AddCoverPages();
            doc.AddAlbum(std::move(album));
        }
    }
    CVelloraDoc doc;
};

TEST_F(AlbumChecks, RefuseEmptyAndTakenNamesInAnyLetterCase) {
    struct Case {
        const char* name;
        int own;
        int message;
    } cases[] = {
        {"", -1, Ids::kAlbumNameEmpty},
        {"", 0, Ids::kAlbumNameEmpty},
        {"trip", -1, Ids::kAlbumNameTaken},
        {"TRIP", -1, Ids::kAlbumNameTaken},
        {"家庭相册", -1, Ids::kAlbumNameTaken},
        {"Trip ", -1, 0},
        {"Holiday", -1, 0},
        // Updating an album may keep its own name, in any case, but not take another's.
        {"Trip", 0, 0},
        {"tRiP", 0, 0},
        {"家庭相册", 0, Ids::kAlbumNameTaken},
        {"trip", 1, Ids::kAlbumNameTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " own " << c.own);
        EXPECT_EQ(CheckAlbumName(doc, QString::fromUtf8(c.name), c.own), c.message);
    }
    // A name is compared as it will be stored: cut to 20 bytes.
    EXPECT_EQ(CheckAlbumName(doc, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", -1), Ids::kAlbumNameTaken);
}

TEST_F(AlbumChecks, NewAlbumGetsItsCoverPagesAndBecomesCurrent) {
    doc.SetModified(false);
    AlbumFields f;
    f.name = "Sea";
    f.creator = "Ann";
    f.year = 2024;
    f.month = 13; // stored as 1
    f.day = 7;
    f.cover = 2;
    f.background = 3;
    f.layout = 9; // stored as the first layout
    f.nameFont = "楷体_GB2312";
    f.nameColor = RGB(1, 2, 3);
    const int index = CreateAlbum(doc, f);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(doc.GetCurrentAlbum(), 3);
    EXPECT_TRUE(doc.IsModified());
    const CAlbum* album = doc.GetAlbum(3);
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->GetPageCount(), 4);
    EXPECT_EQ(album->GetCurrentPage(), 0);
    EXPECT_EQ(album->GetMonth(), 1);
    EXPECT_EQ(album->GetLayout(), Layout1x1);
    const AlbumFields back = FieldsOf(*album);
    EXPECT_EQ(back.name, "Sea");
    EXPECT_EQ(back.cover, 2);
    EXPECT_EQ(back.background, 3);
    EXPECT_EQ(back.nameFont, "楷体_GB2312");
    EXPECT_EQ(back.nameColor, RGB(1, 2, 3));
}

TEST_F(AlbumChecks, UpdateKeepsTheDateAndReLaysThePhotosOutForTheNewLayout) {
    CAlbum* album = doc.GetAlbum(0);
    album->SetYear(2001);
    album->SetMonth(2);
    album->SetDay(3);
    // Five photos, one per page, with a gap on the third photo page.
    for (int i = 0; i < 3; ++i) {
        album->SetCurrentPage(album->GetPageCount() - 2);
        album->AddLeaf();
    }
    int photo = 0;
    for (int p = 0; p < album->GetPageCount(); ++p) {
        CAlbumPage* page = album->GetPage(p);
        if (!page->IsPhotoPage() || p == 4)
            continue;
        if (photo == 5)
            break;
        auto item = std::make_unique<CPhotoItem>();
        item->SetImagePath(QString("/photos/%1.jpg").arg(++photo));
        page->SetSlot(0, std::move(item));
    }
    ASSERT_EQ(photo, 5);
    album->SetCurrentPage(5);
    doc.AppendToClipboard(std::make_unique<CPhotoItem>());
    doc.SetModified(false);

    AlbumFields f = FieldsOf(*album);
    f.year = 2030; // the date is not the dialog's to change
    f.layout = Layout2x2;
    UpdateAlbum(doc, 0, f);

    EXPECT_EQ(album->GetYear(), 2001);
    EXPECT_EQ(album->GetLayout(), Layout2x2);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetClipboardCount(), 0);
    EXPECT_EQ(album->GetCurrentPage(), 0);
    // Five photos in fours: two photo pages between the four cover pages, in order, no gaps.
    ASSERT_EQ(album->GetPageCount(), 6);
    QStringList order;
    for (int p = 2; p <= 3; ++p)
        for (int s = 0; s < album->GetPage(p)->GetSlotCount(); ++s)
            order << album->GetPage(p)->GetSlot(s)->GetImagePath();
    EXPECT_EQ(order, QStringList({"/photos/1.jpg", "/photos/2.jpg", "/photos/3.jpg",
                                  "/photos/4.jpg", "/photos/5.jpg", "", "", ""}));
}

TEST(AlbumDate, FollowsTheLanguage) {
    Res::UseBuiltinResources();
    EXPECT_EQ(AlbumDateText(Res::kChinese, 2024, 5, 7), QString::fromUtf8("2024年5月7日"));
    EXPECT_EQ(AlbumDateText(7, 2024, 5, 7), QString());
    ASSERT_EQ(Res::UseLanguageModule(QString::fromLocal8Bit(qgetenv("VELLORA_BIN_DIR"))),
              Res::ModuleStatus::Loaded);
    EXPECT_EQ(AlbumDateText(Res::kEnglish, 2024, 5, 7), QString("5/7/2024"));
    Res::UseBuiltinResources();
}

} // namespace
