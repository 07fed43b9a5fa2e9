// The main frame's window-free rules: hit test, caption button looks, placement, the smallest
// client area, the title and the commands' enable rules.
#include "app/CommandRules.h"
#include "app/FrameGeometry.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

// Lets gtest print a CRect as its four edges (left, top, right, bottom) when an EXPECT_EQ on
// rectangles fails; without it a failure would show only the object's bytes.
std::ostream& operator<<(std::ostream& os, const CRect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The cases pin the edges for these metrics in a 1000 x 700 window. The left border is x 0..4, the
// right x 994..999, the top y 0..4, the caption y 5..39 and the bottom y 690..699, so the client
// area from (5, 40) reports HTNOWHERE. Corners win over edges and buttons win over the caption:
// the top-right grip still reaches (988, 11), yet (988, 20) is already the close button.
TEST(FrameHitTest, FindsCornersEdgesButtonsAndCaptionInOrder) {
    const FrameMetrics m{5, 6, 40, 10, 25, 25};
    const CRect window(100, 200, 1100, 900); // 1000 x 700
    // Window-coordinate button bounds; a plain rectangle stands in for each rounded region.
    const auto inButton = [&](int button, const CPoint& p) {
        // Button membership comes only from this callback, which checks window-relative bounds, so
        // the hit test has to turn the screen point back into window coordinates before asking.
        return CaptionButtonBounds(window.Width(), m, button).PtInRect(p);
    };
    // Each case gives a window-relative point and the code expected outside full screen; the loop
    // derives the full-screen expectation from it.
    struct Case {
        int x, y; // window coordinates
        int hit;
    } cases[] = {
        {0, 0, HTTOPLEFT},
        {9, 9, HTTOPLEFT},
        {10, 4, HTTOP},
        {999, 0, HTTOPRIGHT},
        {988, 11, HTTOPRIGHT},
        {987, 5, HTCAPTION},
        {0, 699, HTBOTTOMLEFT},
        {9, 680, HTBOTTOMLEFT},
        {4, 679, HTLEFT},
        {9, 679, HTNOWHERE},
        {999, 699, HTBOTTOMRIGHT},
        {988, 680, HTBOTTOMRIGHT},
        {4, 300, HTLEFT},
        {5, 300, HTNOWHERE}, // the client area belongs to the panes
        {994, 300, HTRIGHT},
        {993, 300, HTNOWHERE},
        {500, 4, HTTOP},
        {500, 690, HTBOTTOM},
        {500, 689, HTNOWHERE},
        {500, 5, HTCAPTION},
        {500, 39, HTCAPTION},
        {500, 40, HTNOWHERE},
        // Buttons from the right: close at x = 1000 - 12 - 25 = 963, then 31 apart.
        {963, 8, HTCLOSEBACK},
        {988, 20, HTCLOSEBACK},
        {989, 20, HTCAPTION}, // just right of the close button's bounds
        {963 - 31, 20, HTFULLSCREENBUTTON},
        {963 - 62 + 25, 32, HTMINIMIZEBUTTON},
        {963 - 93, 20, HTHELPBUTTON},
        {963 - 93 - 1, 20, HTCAPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Worked: {963, 8} becomes screen (1063, 208), so a hit test that ignored window.left and
        // window.top would miss every button.
        const CPoint screen(window.left + c.x, window.top + c.y);
        EXPECT_EQ(FrameHitTest(window, screen, m, inButton, false), c.hit);
        // In full screen only the buttons answer.
        const bool button = c.hit >= HTCLOSEBACK && c.hit <= HTHELPBUTTON;
        EXPECT_EQ(FrameHitTest(window, screen, m, inButton, true), button ? c.hit : HTNOWHERE);
    }
}

// With these metrics the buttons' left edges are 30 apart (965 for close, 935 for full screen, 875
// for help two steps further), not the 31 of the previous test, so the spacing is not a fixed
// constant. Each button is 26 square and starts 7 down.
TEST(FrameHitTest, ButtonBoundsSitInTheCaptionFromTheRight) {
    const FrameMetrics m{5, 5, 40, 10, 25, 25};
    EXPECT_EQ(CaptionButtonBounds(1000, m, kCloseButton), CRect(965, 7, 991, 33));
    EXPECT_EQ(CaptionButtonBounds(1000, m, kFullScreenButton), CRect(935, 7, 961, 33));
    EXPECT_EQ(CaptionButtonBounds(1000, m, kHelpButton), CRect(875, 7, 901, 33));
    // The client area is the window inset by the left border 5, the caption 40, the right border 5
    // and the bottom border 10.
    EXPECT_EQ(FrameClientRect(1000, 700, m), CRect(5, 40, 995, 690));
}

TEST(CaptionButtons, LooksFollowThePointerThePressAndHelpMode) {
    // Arrays indexed by the button constants; none means that no button holds the pointer.
    const std::array<bool, 4> none{};
    std::array<bool, 4> closeHeld{};
    closeHeld[kCloseButton] = true;
    // A look is given per button by index: close first, full screen second and help last, as the
    // HTFULLSCREENBUTTON case shows by changing only the second entry.
    struct Case {
        int hit;
        std::array<bool, 4> captured;
        bool help;
        ButtonLooks looks;
    } cases[] = {
        {HTCAPTION, none, false, {1, 1, 1, 1}},
        {HTFULLSCREENBUTTON, none, false, {1, 2, 1, 1}},
        {HTCLOSEBACK, closeHeld, false, {3, 1, 1, 1}},
        {HTCAPTION, closeHeld, false, {2, 1, 1, 1}},
        {HTCAPTION, none, true, {1, 1, 1, 3}},
        {HTHELPBUTTON, none, true, {1, 1, 1, 3}},
        {HTHELPBUTTON, none, false, {1, 1, 1, 2}},
    };
    // A held close button reads 3 while the pointer is on it and 2 once the pointer leaves for the
    // caption. Help mode forces 3 on the help button wherever the pointer is, and hovering help
    // outside help mode gives 2.
    for (const Case& c : cases)
        EXPECT_EQ(CaptionButtonLooks(c.hit, c.captured, c.help), c.looks) << c.hit << c.help;
}

// A left of -20 or 5000 resets only the left edge to 50 and keeps top 30 and the 900 x 700 size,
// giving (50, 30, 950, 730). An edge exactly at the 1024 x 768 screen's limit stays. One pixel
// beyond on every value, or the unset marker, gives the default: the screen inset by 50 on each
// side, (50, 50, 1024 - 50, 768 - 50). Zeros are kept as a zero rectangle.
TEST(FramePlacement, StoredValuesOffTheScreenGiveTheDefaults) {
    struct Case {
        int left, top, width, height;
        CRect expected;
    } cases[] = {
        {-20, 30, 900, 700, {50, 30, 950, 730}},
        {5000, 30, 900, 700, {50, 30, 950, 730}},
        {1024, 768, 1024, 768, {1024, 768, 2048, 1536}}, // at the edge is still on the screen
        {1025, 769, 1025, 769, {50, 50, 974, 718}},
        {kUnsetPlacement, kUnsetPlacement, kUnsetPlacement, kUnsetPlacement, {50, 50, 974, 718}},
        {0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartingFrameRect(c.left, c.top, c.width, c.height, 1024, 768), c.expected)
            << c.left << "," << c.top << "," << c.width << "," << c.height;
    // Leaving full screen uses that same inset-by-50 rectangle.
    EXPECT_EQ(FullScreenReturnRect(1024, 768), CRect(50, 50, 974, 718));
}

// The numbers fit a smallest client area of 900 x 600. For (10, 20, 720, 570) with a 700 x 500
// client, the shortfall of 200 x 100 is added to right and bottom, giving (10, 20, 920, 670) with
// the top-left kept.
TEST(FramePlacement, TooSmallAClientAreaGrowsTheWindowByTheShortfall) {
    CRect grown;
    EXPECT_TRUE(GrowToMinimumClient(CRect(10, 20, 720, 570), 700, 500, &grown));
    EXPECT_EQ(grown, CRect(10, 20, 920, 670));
    // A client already 990 wide meets the width, so only the height grows by the 100 it lacks.
    EXPECT_TRUE(GrowToMinimumClient(CRect(10, 20, 1000, 570), 990, 500, &grown));
    EXPECT_EQ(grown, CRect(10, 20, 1000, 670));
    // The reset makes visible that a window with nothing short returns false and leaves the output
    // untouched.
    grown = CRect();
    EXPECT_FALSE(GrowToMinimumClient(CRect(0, 0, 910, 650), 900, 600, &grown));
    EXPECT_EQ(grown, CRect());
}

// The user name is cut to 30 bytes at whole characters before the separator and program name are
// appended; with no name the title is the program name alone.
TEST(FrameTitle, NamesTheUserCutToThirtyBytes) {
    EXPECT_EQ(FrameTitle(QString()), "Vellora");
    EXPECT_EQ(FrameTitle("Ann"), "Ann - Vellora");
    // 16 Chinese characters are 32 bytes: 15 fit.
    const QString name = QString::fromUtf8("一二三四五六七八九十一二三四五六");
    // 16 two-byte characters would be 32 bytes, so 15 take 30 and the 16th is dropped whole rather
    // than split.
    EXPECT_EQ(FrameTitle(name), name.left(15) + " - Vellora");
    EXPECT_EQ(FrameTitle(QString(31, 'a')), QString(30, 'a') + " - Vellora");
}

// The three contexts add one layer each: a document with no album, then one current album, then
// the screens and dialog this build has. New, Save and About need only the document. Update,
// Delete and Export need the album. Search, EditBrowse and Settings also need their screens. An id
// that is no command stays disabled in all three.
TEST(CommandRules, EnableByTheLibraryAndWhatThisBuildHas) {
    CommandContext empty;
    empty.hasDocument = true;
    CommandContext one = empty;
    one.albumCount = 1;
    one.hasCurrentAlbum = true;
    CommandContext full = one;
    full.hasBookScreen = full.hasSearchScreen = full.hasSettingsDialog = true;
    struct Case {
        unsigned command;
        bool empty, one, full;
    } cases[] = {
        {Command::kNew, true, true, true},        {Command::kUpdate, false, true, true},
        {Command::kDelete, false, true, true},    {Command::kExport, false, true, true},
        {Command::kSearch, false, false, true},   {Command::kEditBrowse, false, false, true},
        {Command::kSettings, false, false, true}, {Command::kSave, true, true, true},
        {Command::kAbout, true, true, true},      {560, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommandEnabled(c.command, empty), c.empty) << c.command;
        EXPECT_EQ(IsCommandEnabled(c.command, one), c.one) << c.command;
        EXPECT_EQ(IsCommandEnabled(c.command, full), c.full) << c.command;
    }
}

// Each context is a copy of an earlier one with one or two fields changed, so the columns show
// which field turns a command on. The inside cover enables AddPage, and only a photo page enables
// DeletePage. The photo commands and ids 1401 and 1409 need a selected slot. Paste needs a cut
// photo (kind 1) and an empty slot, so kind 2 and the full page leave it off. Undo needs canUndo.
TEST(CommandRules, BookCommandsFollowTheCurrentPageSelectionAndClipboard) {
    CommandContext cover; // an album open at its front cover
    cover.hasDocument = cover.hasCurrentAlbum = cover.albumHasPages = true;
    cover.albumCount = 1;
    cover.currentIsFirstOrLast = true;
    CommandContext inside = cover; // the inside front cover
    inside.currentIsFirstOrLast = false;
    CommandContext photo = inside; // a photo page with an empty slot
    photo.currentIsPhotoPage = true;
    photo.hasEmptySlot = true;
    CommandContext selected = photo;
    selected.hasSelectedSlot = true;
    CommandContext cut = photo; // a cut photo waits
    cut.pasteableKind = 1;
    CommandContext deleted = photo; // only a deleted photo: for Undo, not for Paste
    deleted.pasteableKind = 2;
    deleted.canUndo = true;
    CommandContext full = cut; // no empty slot to paste into
    full.hasEmptySlot = false;
    const CommandContext* contexts[] = {&cover, &inside, &photo, &selected,
                                        &cut,   &deleted, &full};
    struct Case {
        unsigned command;
        bool expected[7]; // cover, inside, photo, selected, cut, deleted, full
    } cases[] = {
        {Command::kAddPage, {false, true, true, true, true, true, true}},
        {Command::kDeletePage, {false, false, true, true, true, true, true}},
        {Command::kDeletePhoto, {false, false, false, true, false, false, false}},
        {Command::kCut, {false, false, false, true, false, false, false}},
        {Command::kSendMail, {false, false, false, true, false, false, false}},
        {Command::kExportPhoto, {false, false, false, true, false, false, false}},
        {Command::kEditPhoto, {false, false, false, true, false, false, false}},
        {Command::kPaste, {false, false, false, false, true, false, false}},
        {Command::kImportPhotos, {true, true, true, true, true, true, true}},
        {Command::kUndo, {false, false, false, false, false, true, false}},
        {1401, {false, false, false, true, false, false, false}},
        {1409, {false, false, false, true, false, false, false}},
        {1408, {false, false, false, false, false, false, false}},
        {600, {true, true, true, true, true, true, true}},
        {614, {true, true, true, true, true, true, true}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(contexts); ++i)
            EXPECT_EQ(IsCommandEnabled(c.command, *contexts[i]), c.expected[i])
                << c.command << " in context " << i;
    // Without an album nothing of the book runs.
    CommandContext none;
    none.hasDocument = true;
    // Walks every id from kAddPage to kEditPhoto, unnamed ones between included, so any book
    // command added inside that range must also be off without an album.
    for (unsigned command = Command::kAddPage; command <= Command::kEditPhoto; ++command)
        EXPECT_FALSE(IsCommandEnabled(command, none)) << command;
}

// With 3 results, First and Previous are off at index 0, and Next and Last are off at index 2, the
// last valid index; index 1 enables all four.
TEST(CommandRules, SearchResultsStepWithinTheirEnds) {
    CommandContext c;
    c.resultCount = 3;
    struct Case {
        int current;
        bool first, previous, next, last;
    } cases[] = {{0, false, false, true, true}, {1, true, true, true, true},
                 {2, true, true, false, false}};
    for (const Case& k : cases) {
        c.currentResult = k.current;
        EXPECT_EQ(IsCommandEnabled(Command::kFirstResult, c), k.first) << k.current;
        EXPECT_EQ(IsCommandEnabled(Command::kPreviousResult, c), k.previous) << k.current;
        EXPECT_EQ(IsCommandEnabled(Command::kNextResult, c), k.next) << k.current;
        EXPECT_EQ(IsCommandEnabled(Command::kLastResult, c), k.last) << k.current;
    }
    // With no results and current -1, stepping to index 0 would leave the empty range, so Next
    // stays off.
    c.resultCount = 0;
    c.currentResult = -1;
    EXPECT_FALSE(IsCommandEnabled(Command::kNextResult, c));
}

// CommandHelpString maps a command to the id of its help text, and to 0 where there is none, as
// for Undo and the unknown 560.
TEST(CommandRules, HelpStringsOfEveryBar) {
    struct Case {
        unsigned command;
        int help;
    } cases[] = {
        {Command::kNew, 2001},        {Command::kAbout, 2009},     {Command::kAddPage, 2031},
        {Command::kImportPhotos, 2038}, {Command::kEditPhoto, 2039}, {Command::kFirstResult, 1850},
        {Command::kLastResult, 1853}, {600, 1901},                 {614, 1915},
        {Command::kUndo, 0},          {1405, 0},                   {560, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandHelpString(c.command), c.help) << c.command;
}

} // namespace
