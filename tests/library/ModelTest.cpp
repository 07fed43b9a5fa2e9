/*
 * Tests the in-memory model without any library file. Layouts map to photo counts and names; photo
 * items keep their default caption font, clones and display copies; pages range-check their slots
 * and marks. Albums cut texts, clamp dates and the current page, and add, delete and rearrange
 * leaves. The document checks its album list, current album, user name and password. Each test
 * builds fresh objects, mostly with the shared MakeAlbum and FillPhotos builders, and checks them
 * against tables of given and expected values.
 */
#include "library/CaptionFont.h"
#include "tests/library/LibraryTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Layout values 0 to 5 map to 1, 2, 4, 6, 8 and 16 photos per page. Any other value, and any
// layout given to SetLayout outside that range, becomes Layout1x1.
TEST(PhotoLayout, GivesPhotosPerPageAndNamesAndTurnsStrangeValuesIntoTheFirst) {
    const int photos[] = {1, 2, 4, 6, 8, 16};
    const char* names[] = {"1 X 1", "2 X 1", "2 X 2", "3 X 2", "4 X 2", "4 X 4"};
    for (int v = 0; v < kPhotoLayoutCount; ++v) {
        EXPECT_EQ(PhotosPerPage(PhotoLayoutFromInt(v)), photos[v]);
        EXPECT_EQ(PhotoLayoutName(PhotoLayoutFromInt(v)), u8(names[v]));
    }
    for (int v : {-1, 6, 1000})
        EXPECT_EQ(PhotoLayoutFromInt(v), Layout1x1);
    CAlbum album;
    album.SetLayout(3);
    EXPECT_EQ(album.PhotosPerPage(), 6);
    album.SetLayout(9);
    EXPECT_EQ(album.GetLayout(), Layout1x1);
}

TEST(PhotoItem, StartsEmptyWithTheDefaultCaption) {
    CPhotoItem item;
    EXPECT_FALSE(item.HasPhoto());
    // The caption starts with this color and these font fields whatever font the system has.
    EXPECT_EQ(item.GetCaptionColor(), COLORREF(0x0080FF00));
    EXPECT_EQ(item.GetFrame(), -1);
    EXPECT_EQ(item.GetCaptionX(), 0.0f);
    const LOGFONT& font = item.GetCaptionFont();
    EXPECT_EQ(font.lfHeight, 18);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfCharSet, 134);
    EXPECT_EQ(font.lfQuality, 2);
    EXPECT_EQ(font.lfPitchAndFamily, 0x40);
    EXPECT_EQ(font.lfFaceName, u8("宋体"));
    EXPECT_EQ(font.lfItalic + font.lfUnderline + font.lfStrikeOut + font.lfWidth, 0);

    // Sixty two-byte characters are 120 bytes, which is cut to 50 characters, or 100 bytes.
    item.SetCaption(QString(60, QChar(0x76F8))); // 120 bytes of 相
    EXPECT_EQ(item.GetCaption().size(), 50);
}

TEST(PhotoItem, CloneKeepsThePhotoCaptionAndFontHeightAndFaceOnly) {
    CPhotoItem item;
    item.SetImagePath(u8("/lib/1.jpg"));
    item.SetDisplayCopyPath(u8("/tmp/x.bmp"));
    item.SetCaption(u8("海边"));
    item.SetCaptionColor(RGB(1, 2, 3));
    item.SetCaptionX(0.25f);
    item.SetCaptionY(0.5f);
    item.SetFrame(4);
    LOGFONT font = item.GetCaptionFont();
    font.lfHeight = -30;
    font.lfFaceName = u8("楷体_GB2312");
    font.lfWeight = 700;
    font.lfItalic = 1;
    item.SetCaptionFont(font);

    // The clone keeps photo, caption, color, position, frame and the font's height and face.
    // Weight and italic return to 400 and 0, and the clone gets its own serial.
    auto copy = item.Clone();
    EXPECT_EQ(copy->GetImagePath(), item.GetImagePath());
    EXPECT_EQ(copy->GetDisplayCopyPath(), QString()); // each item deletes its own copy
    EXPECT_EQ(copy->GetCaption(), item.GetCaption());
    EXPECT_EQ(copy->GetCaptionColor(), item.GetCaptionColor());
    EXPECT_EQ(copy->GetCaptionX(), 0.25f);
    EXPECT_EQ(copy->GetCaptionY(), 0.5f);
    EXPECT_EQ(copy->GetFrame(), 4);
    EXPECT_EQ(copy->GetCaptionFont().lfHeight, -30);
    EXPECT_EQ(copy->GetCaptionFont().lfFaceName, u8("楷体_GB2312"));
    EXPECT_EQ(copy->GetCaptionFont().lfWeight, 400);
    EXPECT_EQ(copy->GetCaptionFont().lfItalic, 0);
    EXPECT_NE(copy->GetSerial(), item.GetSerial());
    // Clears the path so that destroying item does not try to remove the display copy.
    item.SetDisplayCopyPath({});
}

TEST(PhotoItem, DestroyingACloneLeavesTheOriginalsDisplayCopy) {
    QTemporaryDir dir;
    const QString copyFile = dir.filePath(u8("tmp0000abcd.bmp"));
    ASSERT_TRUE(WriteFile(copyFile, "c"));
    CPhotoItem item;
    item.SetImagePath(dir.filePath(u8("1.jpg")));
    item.SetDisplayCopyPath(copyFile);
    // Destroying the clone at once must not touch the file the original still points to.
    item.Clone().reset();
    EXPECT_TRUE(QFile::exists(copyFile));
    EXPECT_EQ(item.GetDisplayCopyPath(), copyFile);
}

TEST(PhotoItem, DestroyingItRemovesTheDisplayCopyButNotThePhoto) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(u8("1.jpg")), copy = dir.filePath(u8("tmpab.bmp"));
    ASSERT_TRUE(WriteFile(photo, "p") && WriteFile(copy, "c"));
    {
        // The item is destroyed at the end of this block, which removes its display copy.
        auto item = Photo(photo);
        item->SetDisplayCopyPath(copy);
    }
    EXPECT_TRUE(QFile::exists(photo));
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(CaptionFont, FollowsTheFaceGivenAtStartUp) {
    // A face given at start-up sets the face and character set of each caption font created
    // afterwards.
    SetDefaultCaptionFontFace(0, u8("SimSun"));
    EXPECT_EQ(CPhotoItem().GetCaptionFont().lfFaceName, u8("SimSun"));
    EXPECT_EQ(CPhotoItem().GetCaptionFont().lfCharSet, 0);
    // Restores the default so that later tests still find 宋体 with set 134.
    SetDefaultCaptionFontFace(134, u8("宋体"));
    EXPECT_EQ(CPhotoItem().GetCaptionFont().lfFaceName, u8("宋体"));
}

TEST(AlbumPage, PhotoAndCoverPagesHaveTheirSlots) {
    auto photo = CAlbumPage::NewPhotoPage(Layout3x2);
    EXPECT_TRUE(photo->IsPhotoPage());
    EXPECT_EQ(photo->GetSlotCount(), 6);
    EXPECT_TRUE(photo->HasEmptySlot());
    auto cover = CAlbumPage::NewCoverPage(CAlbumPage::BackCover);
    EXPECT_FALSE(cover->IsPhotoPage());
    // BackCover is number 3, and a cover has no slots, so slot 0 is null.
    EXPECT_EQ(cover->GetCoverNumber(), 3);
    EXPECT_EQ(cover->GetSlotCount(), 0);
    EXPECT_FALSE(cover->HasEmptySlot());
    EXPECT_EQ(cover->GetSlot(0), nullptr);
    EXPECT_FALSE(photo->IsHidden());
}

TEST(AlbumPage, SlotAccessAndMarksAreRangeChecked) {
    auto page = CAlbumPage::NewPhotoPage(Layout2x1);
    EXPECT_EQ(page->GetSlot(-1), nullptr);
    EXPECT_EQ(page->GetSlot(2), nullptr);
    ASSERT_NE(page->GetSlot(1), nullptr);

    // Outside the range the item comes back and nothing changes.
    auto back = page->SetSlot(2, Photo(u8("/a")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetImagePath(), u8("/a"));
    auto old = page->SetSlot(1, std::move(back));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(page->GetSlot(1)->GetImagePath(), u8("/a"));
    EXPECT_TRUE(page->HasEmptySlot());
    page->SetSlot(0, Photo(u8("/b")));
    EXPECT_FALSE(page->HasEmptySlot());

    struct Mark {
        void (CAlbumPage::*set)(int);
        int (CAlbumPage::*get)() const;
    };
    const Mark marks[] = {{&CAlbumPage::SetSelectedSlot, &CAlbumPage::GetSelectedSlot},
                          {&CAlbumPage::SetDropTargetSlot, &CAlbumPage::GetDropTargetSlot},
                          {&CAlbumPage::SetPasteTargetSlot, &CAlbumPage::GetPasteTargetSlot}};
    // A 2 X 1 page has slots 0 and 1. Any other mark value is stored as -1.
    const std::pair<int, int> values[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}, {-7, -1}};
    for (const Mark& mark : marks) {
        EXPECT_EQ((page.get()->*mark.get)(), -1);
        for (auto [given, stored] : values) {
            (page.get()->*mark.set)(given);
            EXPECT_EQ((page.get()->*mark.get)(), stored);
        }
    }
}

TEST(Album, TextsAreCutAndNumbersClamped) {
    CAlbum album;
    // Eleven Han characters are 22 bytes, cut to ten (20 bytes), as the 26 letters below are cut
    // to 20.
    album.SetName(u8("一二三四五六七八九十壹")); // 22 bytes
    EXPECT_EQ(album.GetName(), u8("一二三四五六七八九十"));
    album.SetCreator(u8("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(album.GetCreator(), u8("abcdefghijklmnopqrst"));
    album.SetDescription(QString(101, u8("x")[0]));
    EXPECT_EQ(album.GetDescription().size(), 100);
    album.SetNameFont(u8("a very long font face name that goes past thirty-two bytes"));
    // Unlike the texts above, the font face is not cut in memory.
    EXPECT_EQ(album.GetNameFont().size(), 58); // stored as given

    // Months outside 1 to 12 and days outside 1 to 31 become 1. The year is stored as given, even
    // if negative.
    const std::pair<int, int> months[] = {{1, 1}, {12, 12}, {0, 1}, {13, 1}, {-4, 1}};
    for (auto [given, stored] : months) {
        album.SetMonth(given);
        EXPECT_EQ(album.GetMonth(), stored);
    }
    const std::pair<int, int> days[] = {{1, 1}, {31, 31}, {0, 1}, {32, 1}};
    for (auto [given, stored] : days) {
        album.SetDay(given);
        EXPECT_EQ(album.GetDay(), stored);
    }
    album.SetYear(-5);
    EXPECT_EQ(album.GetYear(), -5);
    EXPECT_EQ(album.GetCover(), -1);
    EXPECT_EQ(album.GetPageBackground(), -1);
}

TEST(Album, PagesCurrentPageAndCounts) {
    CAlbum album;
    EXPECT_EQ(album.GetCurrentPage(), -1);
    album.SetCurrentPage(3);
    // With no pages the current page stays -1.
    EXPECT_EQ(album.GetCurrentPage(), -1); // no pages
    album.AddCoverPages();
    EXPECT_EQ(album.GetPageCount(), 4);
    EXPECT_EQ(album.GetCurrentPage(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(album.GetPage(i)->IsPhotoPage());
        EXPECT_EQ(album.GetPage(i)->GetCoverNumber(), i);
    }
    EXPECT_EQ(album.GetPage(4), nullptr);
    EXPECT_EQ(album.GetPage(-1), nullptr);

    album.SetLayout(Layout2x2);
    // With 4 pages, positions 0 to 4 are valid, so 5 and -1 are refused.
    EXPECT_FALSE(album.InsertPage(5, CAlbumPage::NewPhotoPage(Layout2x2)));
    EXPECT_FALSE(album.InsertPage(-1, CAlbumPage::NewPhotoPage(Layout2x2)));
    EXPECT_TRUE(album.InsertPage(2, CAlbumPage::NewPhotoPage(Layout2x2)));
    EXPECT_TRUE(album.InsertPage(2, CAlbumPage::NewPhotoPage(Layout2x2)));
    EXPECT_EQ(album.GetPageCount(), 6);
    EXPECT_EQ(album.CountPhotoSlots(), 8);

    // The number of photo pages up to the given page, in c c p p c c. Pages past the end give the
    // total, 2.
    const std::pair<int, int> numbers[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {5, 2}, {99, 2}};
    for (auto [page, number] : numbers)
        EXPECT_EQ(album.PhotoPageNumber(page), number) << page;
    // The current page is clamped to 0 through 5.
    const std::pair<int, int> current[] = {{3, 3}, {-4, 0}, {6, 5}, {100, 5}};
    for (auto [given, stored] : current) {
        album.SetCurrentPage(given);
        EXPECT_EQ(album.GetCurrentPage(), stored);
    }
}

// Page kinds as a string: c for a cover page, p for a photo page.
std::string Kinds(const CAlbum& album) {
    std::string out;
    for (int p = 0; p < album.GetPageCount(); ++p)
        out += album.GetPage(p)->IsPhotoPage() ? 'p' : 'c';
    return out;
}

// A leaf is a page pair starting at an even index. The new leaf goes in at the current leaf, or
// after the front cover when the current page is 1. The current page ends on the new leaf, on the
// same side as before: 1 becomes 3, 3 becomes 5, and 2 and 4 stay.
TEST(Album, AddLeafInsertsAtTheCurrentLeafAndStaysOnIt) {
    struct Case {
        int current;
        int expectedCurrent;
        const char* kinds;
    };
    // Start: c c p p c c (pages 0..5).
    const Case cases[] = {
        {1, 3, "ccppppcc"}, // inside front cover: the new leaf becomes pages 2 and 3
        {2, 2, "ccppppcc"},
        {3, 5, "ccppppcc"},
        {4, 4, "ccppppcc"},
    };
    for (const Case& c : cases) {
        auto album = MakeAlbum(u8("a"), Layout1x1, 2);
        FillPhotos(*album, {u8("/x"), u8("/y")});
        album->SetCurrentPage(c.current);
        album->AddLeaf();
        EXPECT_EQ(Kinds(*album), c.kinds) << c.current;
        EXPECT_EQ(album->GetCurrentPage(), c.expectedCurrent) << c.current;
        // The new pages are empty and lie where the leaf was inserted.
        const int at = c.current % 2 ? c.current + 1 : c.current;
        EXPECT_EQ(album->GetPage(at)->GetSlot(0)->GetImagePath(), QString()) << c.current;
        EXPECT_EQ(album->GetPage(at + 1)->GetSlot(0)->GetImagePath(), QString());
        EXPECT_EQ(album->CountPhotoSlots(), 4);
    }
    CAlbum bare;
    // An album without pages gets a leaf of two photo pages.
    bare.AddLeaf();
    EXPECT_EQ(Kinds(bare), "pp");
    EXPECT_EQ(bare.GetCurrentPage(), 0);
}

// Leaves of cover pages are never deleted. A photo leaf's two pages go to the undo list, with the
// leaf's first page as undo page. An even current page stays, so it shows the next leaf, and an
// odd one drops by two: 3 becomes 1, 5 becomes 3.
TEST(Album, DeleteLeafRemovesOnlyPhotoLeavesIntoTheUndoList) {
    struct Case {
        int current;
        bool deleted;
        int expectedCurrent;
    };
    // Pages: 0 c, 1 c, 2 p, 3 p, 4 p, 5 p, 6 c, 7 c.
    const Case cases[] = {
        {0, false, 0}, {1, false, 1}, {6, false, 6}, {7, false, 7}, // cover leaves stay
        {2, true, 2},  {3, true, 1},                                // first photo leaf
        {4, true, 4},  {5, true, 3},                                // second photo leaf
    };
    for (const Case& c : cases) {
        CVelloraDoc doc;
        auto album = MakeAlbum(u8("a"), Layout1x1, 4);
        FillPhotos(*album, {u8("/1"), u8("/2"), u8("/3"), u8("/4")});
        album->SetCurrentPage(c.current);
        const QStringList before = Layout(*album);
        EXPECT_EQ(album->DeleteLeaf(doc), c.deleted) << c.current;
        EXPECT_EQ(album->GetCurrentPage(), c.expectedCurrent) << c.current;
        if (!c.deleted) {
            EXPECT_EQ(Layout(*album), before);
            EXPECT_EQ(doc.GetPageUndoCount(), 0);
            continue;
        }
        // The leaf's first page is the current page rounded down to even.
        const int p = c.current - c.current % 2;
        EXPECT_EQ(album->GetPageCount(), 6);
        EXPECT_EQ(doc.GetPageUndoCount(), 2);
        EXPECT_EQ(doc.GetUndoPage(), p);
        EXPECT_EQ(doc.GetUndoSlot(), -1);
        EXPECT_EQ(doc.GetClipboardKind(), 0);
    }
}

TEST(Album, DeleteLeafAtTheEndMovesToTheLastPage) {
    CVelloraDoc doc;
    CAlbum album;
    album.SetLayout(Layout1x1);
    album.AddLeaf();
    album.AddLeaf();
    album.SetCurrentPage(2);
    ASSERT_TRUE(album.DeleteLeaf(doc));
    // Only pages 0 and 1 remain, so the current page 2 moves to the last page.
    EXPECT_EQ(album.GetCurrentPage(), 1); // even and beyond the last page
    // Clears the pages the first deletion put into the undo store.
    doc.ClearUndo();
    album.SetCurrentPage(1);
    ASSERT_TRUE(album.DeleteLeaf(doc));
    EXPECT_EQ(album.GetCurrentPage(), -1); // no page left
    EXPECT_FALSE(album.DeleteLeaf(doc));
}

TEST(Album, RearrangeClosesGapsAndKeepsAnEvenNumberOfPhotoPages) {
    struct Case {
        int photos;
        int layout;
        int photoPages;
    };
    // Photo pages are rounded up to an even count. With 4 per page, 5 photos need 2 pages and 9
    // need 3, made 4. 0 photos need none, 3 on 1 X 1 need 4, and 17 on 4 X 4 need 2.
    const Case cases[] = {{5, Layout2x2, 2}, {9, Layout2x2, 4}, {0, Layout2x2, 0},
                          {4, Layout2x2, 2}, {3, Layout1x1, 4}, {17, Layout4x4, 2}};
    for (const Case& c : cases) {
        // Photos spread over 1 X 1 pages with gaps between them.
        auto album = MakeAlbum(u8("a"), Layout1x1, 2 * c.photos + 2);
        QStringList paths;
        for (int i = 0; i < c.photos; ++i)
            paths << QString() << u8("/p%1").arg(i);
        FillPhotos(*album, paths);
        album->GetPage(3)->GetSlot(0)->SetFrame(7);
        album->SetCurrentPage(5);
        album->SetLayout(c.layout);
        album->Rearrange();

        // After rearranging, photo i sits on page 2 + i / k at slot i % k, and the slots after the
        // last photo are empty.
        const int k = album->PhotosPerPage();
        EXPECT_EQ(album->GetPageCount(), c.photoPages + 4) << c.photos;
        EXPECT_EQ(album->GetCurrentPage(), 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(album->GetPage(i)->GetCoverNumber(), i);
            EXPECT_EQ(album->GetPage(c.photoPages + 2 + i)->GetCoverNumber(), i + 2);
        }
        for (int i = 0; i < c.photoPages * k; ++i) {
            const CAlbumPage* page = album->GetPage(2 + i / k);
            ASSERT_TRUE(page->IsPhotoPage());
            ASSERT_EQ(page->GetSlotCount(), k);
            const QString expected = i < c.photos ? u8("/p%1").arg(i) : QString();
            EXPECT_EQ(page->GetSlot(i % k)->GetImagePath(), expected) << c.photos << " " << i;
        }
        if (c.photos > 0) { // captions and frames travel with their photos
            EXPECT_EQ(album->GetPage(2)->GetSlot(0)->GetFrame(), 7);
        }
    }
}

TEST(Album, ExchangeSlotsSwapsTwoItems) {
    auto album = MakeAlbum(u8("a"), Layout2x1, 2);
    // Page 2 holds /1 and empty, and page 3 holds /3 and empty. Swapping page 3 slot 0 with page 2
    // slot 1 gives "/1,/3" and ",".
    FillPhotos(*album, {u8("/1"), QString(), u8("/3")});
    EXPECT_TRUE(album->ExchangeSlots(3, 0, 2, 1));
    EXPECT_EQ(Layout(*album),
              (QStringList{u8("-"), u8("-"), u8("/1,/3"), u8(","), u8("-"), u8("-")}));
    EXPECT_FALSE(album->ExchangeSlots(0, 0, 2, 1)); // a cover has no slots
    // Slot 2 is outside a 2 X 1 page. Swapping a slot with itself is accepted.
    EXPECT_FALSE(album->ExchangeSlots(2, 2, 2, 1));
    EXPECT_TRUE(album->ExchangeSlots(2, 0, 2, 0));
}

TEST(Document, StartsEmpty) {
    CVelloraDoc doc;
    EXPECT_EQ(doc.GetAlbumCount(), 0);
    EXPECT_EQ(doc.GetCurrentAlbum(), -1);
    EXPECT_EQ(doc.GetUserName(), QString());
    EXPECT_FALSE(doc.HasPassword());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoAlbum(), -1);
    EXPECT_EQ(doc.GetUndoPage(), -1);
    EXPECT_EQ(doc.GetUndoSlot(), -1);
    EXPECT_EQ(doc.GetCurrentResult(), -1);
    EXPECT_EQ(doc.GetDisplayCopyFolder(), QString());
    EXPECT_EQ(doc.HasPasteablePhoto(), 0);
}

TEST(Document, AlbumListIsRangeChecked) {
    CVelloraDoc doc;
    // AddAlbum returns the new index and marks the document modified.
    EXPECT_EQ(doc.AddAlbum(MakeAlbum(u8("a"), 0, 0)), 0);
    EXPECT_EQ(doc.AddAlbum(MakeAlbum(u8("b"), 0, 0)), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetAlbum(2), nullptr);
    EXPECT_EQ(doc.GetAlbum(-1), nullptr);
    EXPECT_FALSE(doc.SetAlbum(2, MakeAlbum(u8("x"), 0, 0)));
    EXPECT_TRUE(doc.SetAlbum(1, MakeAlbum(u8("c"), 0, 0)));
    EXPECT_EQ(doc.GetAlbum(1)->GetName(), u8("c"));
    EXPECT_FALSE(doc.DeleteAlbum(2));
    EXPECT_EQ(doc.GetAlbumCount(), 2);

    // The current album is clamped to 0 through 1.
    const std::pair<int, int> current[] = {{1, 1}, {5, 1}, {-3, 0}};
    for (auto [given, stored] : current) {
        doc.SetCurrentAlbum(given);
        EXPECT_EQ(doc.GetCurrentAlbum(), stored);
    }
}

TEST(Document, DeleteAlbumShowsTheAlbumThatFollowed) {
    struct Case {
        int albums, current, deleted, expected;
    };
    // The current album keeps pointing at the same album when another is deleted. It becomes the
    // one that followed when the current album is deleted, or the new last one if it was last, and
    // -1 when no album is left.
    const Case cases[] = {
        {1, 0, 0, -1}, // the only album
        {3, 2, 2, 1},  // the last while current: the new last
        {3, 1, 1, 1},  // current in the middle: the one that followed
        {3, 2, 0, 1},  // before the current one
        {3, 0, 2, 0},  // after the current one
    };
    for (const Case& c : cases) {
        CVelloraDoc doc;
        for (int i = 0; i < c.albums; ++i)
            doc.AddAlbum(MakeAlbum(u8("album %1").arg(i), 0, 0));
        doc.SetCurrentAlbum(c.current);
        ASSERT_TRUE(doc.DeleteAlbum(c.deleted));
        EXPECT_EQ(doc.GetCurrentAlbum(), c.expected) << c.albums << c.current << c.deleted;
        EXPECT_EQ(doc.GetAlbumCount(), c.albums - 1);
    }
}

TEST(Document, UserNameIsCutAndPasswordKeptAsHashOnly) {
    CVelloraDoc doc;
    // Ten letters plus six Han characters make 22 bytes, and the cut leaves 20.
    doc.SetUserName(u8("abcdefghij一二三四五六")); // 22 bytes
    EXPECT_EQ(doc.GetUserName(), u8("abcdefghij一二三四五"));
    doc.SetPassword(u8("秘密pw"));
    EXPECT_TRUE(doc.HasPassword());
    EXPECT_TRUE(doc.CheckPassword(u8("秘密pw")));
    EXPECT_FALSE(doc.CheckPassword(u8("秘密PW")));
    // An empty password removes the password, after which the empty string checks as correct.
    doc.SetPassword(QString());
    EXPECT_FALSE(doc.HasPassword());
    EXPECT_TRUE(doc.CheckPassword(QString()));
}
} // namespace
