/*
 * Tests the document's clipboard, undo and photo search against a library of two albums built
 * afresh for each test. Most tests copy the command pattern in DeleteOrCut: clear undo, record the
 * album and page, then delete or cut on the current album. They check the outcome through Layout,
 * where entry n is page n's slot paths joined by commas. Only pages 2 and 3 hold slots; the other
 * pages show as "-". The tests check that Undo acts only in its recorded album, that a cut photo
 * outlives ClearUndo until a paste or a new cut, and that search results become null once their
 * photo leaves the library.
 */
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Two albums of "2 X 1" with two photo pages each: album 0 holds a1..a3, album 1 b1..b2.
class ClipboardTest : public ::testing::Test {
protected:
    // FillPhotos fills slots in order across pages 2 and 3; album B's empty QString leaves page 2
    // slot 1 empty, so its page 2 reads "/b1,". SetModified(false) lets the tests check that
    // delete and cut leave the document unmodified.
    void SetUp() override {
        auto a = MakeAlbum(u8("A"), Layout2x1, 2);
        FillPhotos(*a, {u8("/a1"), u8("/a2"), u8("/a3")});
        // These captions drive the search cases: "Sea" matches a2 and b2, but not "sea gulls" on
        // a3.
        a->GetPage(2)->GetSlot(1)->SetCaption(u8("Sea at dusk"));
        a->GetPage(3)->GetSlot(0)->SetCaption(u8("sea gulls"));
        auto b = MakeAlbum(u8("B"), Layout2x1, 2);
        FillPhotos(*b, {u8("/b1"), QString(), u8("/b2")});
        b->GetPage(3)->GetSlot(0)->SetCaption(u8("Sea again"));
        doc.AddAlbum(std::move(a));
        doc.AddAlbum(std::move(b));
        doc.SetCurrentAlbum(0);
        doc.SetModified(false);
    }
    CAlbum& album(int i) { return *doc.GetAlbum(i); }
    // The command pattern: clear, record where, then act on the current page.
    void DeleteOrCut(int page, int slot, bool cut) {
        // Undo album and page are recorded before the action, which can only target the current
        // album's page.
        doc.ClearUndo();
        doc.SetUndoAlbum(doc.GetCurrentAlbum());
        doc.SetUndoPage(page);
        CAlbumPage* p = doc.GetCurrentAlbumPtr()->GetPage(page);
        p->SetSelectedSlot(slot);
        ASSERT_TRUE(cut ? p->CutPhoto(doc) : p->DeletePhoto(doc));
    }
    CVelloraDoc doc;
};

TEST_F(ClipboardTest, DeleteTakesThePhotoForUndoOnly) {
    // Deletes a2 from page 2 slot 1 and leaves that slot empty with no selection.
    DeleteOrCut(2, 1, false);
    EXPECT_EQ(Layout(album(0))[2], u8("/a1,"));
    EXPECT_EQ(album(0).GetPage(2)->GetSelectedSlot(), -1);
    EXPECT_EQ(doc.GetClipboardCount(), 1);
    EXPECT_EQ(doc.GetUndoSlot(), 1);
    EXPECT_EQ(doc.HasPasteablePhoto(), 0); // a deleted photo serves Undo only
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_FALSE(doc.IsModified());

    // Undo puts a2 back with its caption and empties the clipboard, so a second Undo has nothing
    // to do.
    doc.Undo();
    EXPECT_EQ(Layout(album(0))[2], u8("/a1,/a2"));
    EXPECT_EQ(album(0).GetPage(2)->GetSlot(1)->GetCaption(), u8("Sea at dusk"));
    EXPECT_EQ(doc.GetClipboardCount(), 0);
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ClipboardTest, CutAndPasteMovesThePhotoOnceAcrossAlbums) {
    // Cuts a3 from page 3 slot 0 of album 0, so it can be pasted into album 1.
    DeleteOrCut(3, 0, true);
    EXPECT_EQ(doc.HasPasteablePhoto(), 1);
    doc.SetCurrentAlbum(1);
    CAlbumPage* target = album(1).GetPage(2);
    EXPECT_FALSE(target->Paste(doc)); // no place chosen yet
    // Album 1's page 2 slot 1 is the empty slot left by the fixture.
    target->SetPasteTargetSlot(1);
    ASSERT_TRUE(target->Paste(doc));
    doc.ClearUndo();
    EXPECT_EQ(Layout(album(1))[2], u8("/b1,/a3"));
    EXPECT_EQ(Layout(album(0))[3], u8(","));
    // After a paste the pasted slot becomes the selection and the target resets to -1, so each
    // paste needs a new target.
    EXPECT_EQ(target->GetSelectedSlot(), 1);
    EXPECT_EQ(target->GetPasteTargetSlot(), -1);

    target->SetPasteTargetSlot(0);
    EXPECT_FALSE(target->Paste(doc)); // the clipboard is empty now
    EXPECT_EQ(Layout(album(1))[2], u8("/b1,/a3"));
}

TEST_F(ClipboardTest, UndoWorksOnlyInItsAlbum) {
    // The undo record belongs to album 0, so switching to album 1 makes Undo a no-op that keeps
    // the clipboard photo.
    DeleteOrCut(2, 0, false);
    doc.SetCurrentAlbum(1);
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo();
    EXPECT_EQ(Layout(album(1))[2], u8("/b1,"));
    EXPECT_EQ(doc.GetClipboardCount(), 1);
    doc.SetCurrentAlbum(0);
    doc.Undo();
    EXPECT_EQ(Layout(album(0))[2], u8("/a1,/a2"));
}

TEST_F(ClipboardTest, UndoFirstTurnsTheBookToTheUndoPage) {
    std::vector<int> turns;
    int redraws = 0;
    // The hooks are a page-turn callback that receives the page number, a redraw callback, and a
    // third hook left null. The turn hook moves the album's current page itself.
    doc.SetViewHooks({[&](int page) {
                          turns.push_back(page);
                          doc.GetCurrentAlbumPtr()->SetCurrentPage(page);
                      },
                      [&] { ++redraws; }, nullptr});
    album(0).SetCurrentPage(3);
    doc.ClearUndo();
    doc.SetUndoAlbum(0);
    // With current page 3, DeleteLeaf removes pages 2 and 3 together (six Layout entries become
    // four) and records the undo page itself.
    ASSERT_TRUE(album(0).DeleteLeaf(doc));
    EXPECT_EQ(Layout(album(0)), (QStringList{u8("-"), u8("-"), u8("-"), u8("-")}));
    // Moving away to page 0 makes Undo turn back: one turn to page 2, then one redraw.
    album(0).SetCurrentPage(0);

    doc.Undo();
    EXPECT_EQ(turns, std::vector<int>{2});
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(Layout(album(0)),
              (QStringList{u8("-"), u8("-"), u8("/a1,/a2"), u8("/a3,"), u8("-"), u8("-")}));
    EXPECT_EQ(doc.GetPageUndoCount(), 0);
    EXPECT_EQ(doc.GetUndoAlbum(), -1);
}

TEST_F(ClipboardTest, UndoOfAQuickEditPutsTheEarlierVersionBack) {
    // A quick edit saves a clone of the item before changing it, as clipboard kind 0, with undo
    // album, page and slot pointing at it; Undo then restores "/a1".
    CPhotoItem* item = album(0).GetPage(2)->GetSlot(0);
    doc.ClearUndo();
    doc.SetUndoAlbum(0);
    doc.SetUndoPage(2);
    doc.SetUndoSlot(0);
    doc.AppendToClipboard(item->Clone());
    doc.SetClipboardKind(0);
    item->SetImagePath(u8("/a1-rotated"));
    doc.Undo();
    EXPECT_EQ(Layout(album(0))[2], u8("/a1,/a2"));
}

TEST_F(ClipboardTest, DeletingTheUndoAlbumForgetsTheWayBackButKeepsACutPhoto) {
    // Cutting a1 records album 0; deleting album 0 resets the undo album to -1 rather than letting
    // it point at former album 1.
    DeleteOrCut(2, 0, true);
    doc.SetCurrentAlbum(1);
    ASSERT_TRUE(doc.DeleteAlbum(0));
    EXPECT_EQ(doc.GetUndoAlbum(), -1);
    EXPECT_FALSE(doc.CanUndo());
    doc.Undo(); // must not put the photo into the album that took index 0
    EXPECT_EQ(Layout(album(0))[2], u8("/b1,"));
    EXPECT_EQ(doc.HasPasteablePhoto(), 1);

    // Deleting an album before the undo album keeps Undo pointing at the same album.
    doc.AddAlbum(MakeAlbum(u8("C"), Layout2x1, 2));
    // Albums are now B (0) and C (1). Deleting B moves both the undo album and the current album
    // from 1 to 0, so Undo stays available.
    doc.SetCurrentAlbum(1);
    DeleteOrCut(2, 0, false);
    ASSERT_TRUE(doc.DeleteAlbum(0));
    EXPECT_EQ(doc.GetUndoAlbum(), 0);
    EXPECT_EQ(doc.GetCurrentAlbum(), 0);
    EXPECT_TRUE(doc.CanUndo());
}

TEST_F(ClipboardTest, ClearUndoDestroyedACutPhoto) {
    // After ClearUndo the cut a1 still waits to be pasted. The later delete of a2 gets its own
    // undo, which restores only a2 (",/a2").
    DeleteOrCut(2, 0, true);
    doc.ClearUndo(); // as adding a page, an import, a new layout or leaving the book do
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.HasPasteablePhoto(), 1);
    EXPECT_FALSE(doc.IsClipboardEmpty());
    // A delete meanwhile has its own way back, apart from the waiting photo.
    DeleteOrCut(2, 1, false);
    EXPECT_EQ(doc.HasPasteablePhoto(), 1);
    EXPECT_TRUE(doc.CanUndo());
    doc.Undo();
    EXPECT_EQ(Layout(album(0))[2], u8(",/a2"));
    EXPECT_EQ(doc.HasPasteablePhoto(), 1);

    CAlbumPage* target = album(0).GetPage(3);
    target->SetPasteTargetSlot(1);
    // Pasting a1 onto page 3 slot 1 gives "/a3,/a1", keeps its caption and empties the clipboard.
    ASSERT_TRUE(target->Paste(doc));
    EXPECT_EQ(Layout(album(0))[3], u8("/a3,/a1"));
    EXPECT_EQ(target->GetSlot(1)->GetCaption(), u8("caption /a1"));
    EXPECT_TRUE(doc.IsClipboardEmpty());
    EXPECT_EQ(doc.HasPasteablePhoto(), 0);
}

TEST_F(ClipboardTest, ANewCutReplacesThePhotoThatWaitedAndANewLibraryDropsIt) {
    // The second cut (a2) drops the waiting a1, so the second paste fails.
    DeleteOrCut(2, 0, true);
    doc.ClearUndo();
    DeleteOrCut(2, 1, true);
    CAlbumPage* target = album(0).GetPage(3);
    target->SetPasteTargetSlot(1);
    ASSERT_TRUE(target->Paste(doc));
    EXPECT_EQ(Layout(album(0))[3], u8("/a3,/a2"));
    target->SetPasteTargetSlot(1);
    EXPECT_FALSE(target->Paste(doc)); // a1 went when a2 was cut
    EXPECT_TRUE(doc.IsClipboardEmpty());

    DeleteOrCut(3, 0, true);
    doc.ClearUndo();
    // DiscardClipboard empties the clipboard even when it holds a pending cut.
    doc.DiscardClipboard();
    EXPECT_TRUE(doc.IsClipboardEmpty());
    EXPECT_EQ(doc.HasPasteablePhoto(), 0);
}

TEST_F(ClipboardTest, FindPhotosLooksInCaptionsCaseSensitively) {
    struct Case {
        const char* text;
        int scope;
        int current;
        QStringList found;
    };
    // Scope 1 searches every album and 0 the current one. An empty text matches every photo, and
    // results come in album, page, slot order. Example: "Sea" with scope 1 finds a2 ("Sea at
    // dusk") and b2 ("Sea again").
    const Case cases[] = {
        {"", 1, 0, {u8("/a1"), u8("/a2"), u8("/a3"), u8("/b1"), u8("/b2")}},
        {"", 0, 1, {u8("/b1"), u8("/b2")}},
        {"Sea", 1, 0, {u8("/a2"), u8("/b2")}},
        {"sea", 1, 0, {u8("/a3")}},
        {"Sea", 0, 0, {u8("/a2")}},
        {"Sea", 7, 1, {u8("/b2")}}, // any other scope is the current album
        {"nothing", 1, 0, {}},
    };
    for (const Case& c : cases) {
        doc.SetCurrentAlbum(c.current);
        doc.FindPhotos(u8(c.text), c.scope);
        QStringList found;
        for (int i = 0; i < doc.GetResultCount(); ++i)
            found << doc.GetResult(i)->item->GetImagePath();
        EXPECT_EQ(found, c.found) << c.text << " " << c.scope;
        // The current result starts at 0 when anything is found and at -1 otherwise; indexes
        // outside 0..count-1 give nullptr.
        EXPECT_EQ(doc.GetCurrentResult(), c.found.isEmpty() ? -1 : 0);
        EXPECT_EQ(doc.GetResult(doc.GetResultCount()), nullptr);
        EXPECT_EQ(doc.GetResult(-1), nullptr);
    }
    doc.FindPhotos(QString(), 1);
    EXPECT_EQ(doc.GetResult(3)->albumIndex, 1);
    // SetCurrentResult clamps into 0..4 for five results: 2 stays 2, -1 becomes 0, 9 becomes 4.
    const std::pair<int, int> current[] = {{2, 2}, {-1, 0}, {9, 4}};
    for (auto [given, stored] : current) {
        doc.SetCurrentResult(given);
        EXPECT_EQ(doc.GetCurrentResult(), stored);
    }
}

TEST_F(ClipboardTest, ResultsNeverPointAtAPhotoThatLeftTheLibrary) {
    doc.FindPhotos(QString(), 1); // a1 a2 a3 b1 b2
    ASSERT_EQ(doc.GetResultCount(), 5);

    DeleteOrCut(2, 1, false); // a2 to the clipboard
    // A result becomes null as soon as its photo moves to the clipboard, not only once the photo
    // is destroyed.
    EXPECT_EQ(doc.GetResult(1), nullptr);
    doc.ClearUndo(); // and destroyed
    EXPECT_EQ(doc.GetResult(1), nullptr);

    album(0).SetLayout(Layout1x1);
    album(0).Rearrange(); // a3 moves to another page: still found
    ASSERT_NE(doc.GetResult(2), nullptr);
    EXPECT_EQ(doc.GetResult(2)->item->GetImagePath(), u8("/a3"));

    // Deleting album 0 nulls the results for a1 and a3. The b2 result follows its album's new
    // index 0, and the count stays 5.
    ASSERT_TRUE(doc.DeleteAlbum(0)); // b1 and b2 now live in album 0
    EXPECT_EQ(doc.GetResult(0), nullptr);
    EXPECT_EQ(doc.GetResult(2), nullptr);
    ASSERT_NE(doc.GetResult(4), nullptr);
    EXPECT_EQ(doc.GetResult(4)->albumIndex, 0);
    EXPECT_EQ(doc.GetResult(4)->item->GetImagePath(), u8("/b2"));
    EXPECT_EQ(doc.GetResultCount(), 5);
}
} // namespace
