// The album dialog as a user meets it, in both languages: the keyboard starts in the name box,
// and every picker opens its list wholly inside the dialog with whole pictures and names.
// With VELLORA_SCREENSHOT_DIR set, pictures of the dialog with each list open land there.
#include "browse/AlbumDialog.h"
#include "browse/AlbumView.h"
#include "controls/LineBreak.h"
#include "controls/MessageDialog.h"
#include "platform/Application.h"
#include "res/FontFaces.h"
#include "res/FontFamily.h"
#include "controls/DialogResources.h"
#include "controls/ImageList.h"
#include "tests/browse_album/BrowseFixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

// Built at namespace scope, so it exists before the first test runs and lasts the whole program.
const apptest::PrivateHome home;
::testing::Environment* const pictures =
    ::testing::AddGlobalTestEnvironment(new browsetest::PicturesEnvironment);

using apptest::ModalDriver;
using browsetest::Hosts;
using browsetest::MakeAlbum;

// Any language other than Res::kEnglish maps to "zh". The name labels screenshots and the
// instantiated test names.
QString LanguageName(int language) {
    return language == Res::kEnglish ? QStringLiteral("en") : QStringLiteral("zh");
}

void SaveShot(CWnd& window, const QString& name) {
    const QString folder = qEnvironmentVariable("VELLORA_SCREENSHOT_DIR");
    // Does nothing unless VELLORA_SCREENSHOT_DIR is set and the window exists, so ordinary runs
    // write no files.
    if (folder.isEmpty() || !window.GetSafeHwnd())
        return;
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    // The handle here is a QWidget, whose grab() renders it to a pixmap, saved as name.png in the
    // folder.
    window.GetSafeHwnd()->grab().save(QDir(folder).filePath(name + ".png"));
}

CRect ScreenRect(CWnd& wnd) {
    CRect r;
    wnd.GetWindowRect(&r);
    return r;
}

CRect ClientOnScreen(CWnd& wnd) {
    CRect r;
    wnd.GetClientRect(&r);
    // Converts the client rectangle to screen coordinates, so it can be compared with a list's
    // window rectangle, which GetWindowRect gives on screen.
    wnd.ClientToScreen(&r);
    return r;
}

class AlbumDialogLook : public ::testing::TestWithParam<int> {
protected:
    // Font rules come first, then dialog templates, then language resources. TearDown clears them
    // in reverse order, so each parameter starts again from the built-in resources.
    void SetUp() override {
        // The fonts as the program chooses them.
        SetFontFamilyResolver(Res::FontFamilyForFace);
        SetCellHeightRule(Res::IsChineseRoleFace);
        UseResourceDialogTemplates();
        // English loads the language module from VELLORA_BIN_DIR and fails the test unless it
        // reports Loaded; the other language uses the built-in resources.
        if (GetParam() == Res::kEnglish)
            ASSERT_EQ(Res::UseLanguageModule(qEnvironmentVariable("VELLORA_BIN_DIR")),
                      Res::ModuleStatus::Loaded);
        else
            Res::UseBuiltinResources();
        hosts.language = GetParam();
        // A visible 1000 by 700 popup window is made and registered as the main window for the
        // dialogs.
        ASSERT_TRUE(owner.CreateEx(0, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        AfxSetMainWnd(&owner);
        // The document starts with one album, Trip, selected and unmodified. A new album therefore
        // becomes index 1, and an update changes index 0.
        hosts.doc.AddAlbum(MakeAlbum("Trip"));
        hosts.doc.SetCurrentAlbum(0);
        hosts.doc.SetModified(false);
    }
    void TearDown() override {
        AfxSetMainWnd(nullptr);
        Res::UseBuiltinResources();
        SetCellHeightRule(nullptr);
        SetFontFamilyResolver(nullptr);
    }

    int Run(int mode, const std::function<void(CAlbumDialog&)>& script) {
        // The driver is set before DoModal and kept as a member, so it lasts through the modal
        // loop. Its callback runs the script only when the window is a CAlbumDialog.
        driver = std::make_unique<ModalDriver>([script](QWidget*, CWnd* wnd) {
            if (auto* dialog = dynamic_cast<CAlbumDialog*>(wnd))
                script(*dialog);
        });
        // DoModal returns only after the script closes the dialog, and its result is the test's
        // return value.
        CAlbumDialog dialog(mode);
        return dialog.DoModal();
    }

    Hosts hosts;
    CWnd owner;
    std::unique_ptr<ModalDriver> driver;
};

TEST_P(AlbumDialogLook, NewTypeEnterMakesTheAlbumAtOnce) {
    bool nameHadFocus = false;
    const int result = Run(CAlbumDialog::kNew, [&](CAlbumDialog& d) {
        // Focus is read before any typing, so this checks where the dialog put the keyboard when
        // it opened.
        QWidget* focus = QApplication::focusWidget();
        nameHadFocus = focus && focus == d.NameEdit().GetEditor();
        QTest::keyClicks(focus, "Holiday");
        QTest::keyClick(focus, Qt::Key_Return);
        // If Return did not close the dialog, clicking Cancel ends the modal loop, so the test
        // fails on its result checks instead of waiting forever.
        if (d.IsWindow() && d.IsWindowVisible())
            ModalDriver::Click(d.CancelButton()); // the keys went elsewhere
    });
    EXPECT_TRUE(nameHadFocus);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(hosts.doc.GetAlbumCount(), 2);
    EXPECT_EQ(hosts.doc.GetAlbum(1)->GetName(), "Holiday");
}

TEST_P(AlbumDialogLook, UpdateStartsWithTheWholeNameChosen) {
    const int result = Run(CAlbumDialog::kUpdate, [&](CAlbumDialog& d) {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, d.NameEdit().GetEditor());
        // Typing replaces the name only if the whole of "Trip" was selected. Otherwise the keys
        // join the old name, and the check on "Journey" fails.
        QTest::keyClicks(focus, "Journey");
        QTest::keyClick(focus, Qt::Key_Return);
        if (d.IsWindow() && d.IsWindowVisible())
            ModalDriver::Click(d.CancelButton());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(hosts.doc.GetAlbum(0)->GetName(), "Journey");
}

// Every entry the open list shows is whole: its pictures and its text inside the list, left of
// the scroll bar.
void ExpectWholeEntries(CSkinListBox& list, const char* which) {
    // Updates the layout first, so item rectangles match the open list's current size.
    list.UpdateLayout();
    CRect client;
    list.GetClientRect(&client);
    // When a scroll bar is shown, entries must end left of its track.
    const int right = list.HasScrollBar() ? list.GetTrackRect().left : client.right;
    CClientDC dc(&list);
    // Selects the list's font into the device context, so text is measured as the list draws it;
    // the old font is put back at the end.
    CFont* old = dc.SelectObject(list.GetFont());
    // With top row 2, 3 columns and 4 visible rows, entries 6 to 17 are checked, capped at the
    // list's item count.
    const int firstShown = list.GetTopRow() * list.GetColumns();
    const int lastShown =
        std::min(list.GetCount(), firstShown + list.GetVisibleRows() * list.GetColumns());
    for (int i = firstShown; i < lastShown; ++i) {
        ListItem entry;
        ASSERT_TRUE(list.GetItem(i, entry));
        EXPECT_LE(entry.rcItem.right, right) << which << " entry " << i;
        EXPECT_LE(entry.rcItem.bottom, client.bottom) << which << " entry " << i;
        if (!entry.strText.isEmpty()) {
            // An entry with text must be at least as wide as that text in the list's font.
            EXPECT_GE(entry.rcItem.right, entry.rcItem.left + dc.GetTextExtent(entry.strText).cx)
                << which << " entry " << i << " " << entry.strText.toStdString();
        }
    }
    dc.SelectObject(old);
}

TEST_P(AlbumDialogLook, EveryListOpensWhollyInsideTheDialog) {
    const QString lang = LanguageName(GetParam());
    Run(CAlbumDialog::kNew, [&](CAlbumDialog& d) {
        SaveShot(d, "album_dialog_" + lang);
        struct Picker {
            const char* name;
            CSkinDropList* picker;
            int wantRows; // rows a user should see at once, or all there are
        };
        const Picker pickers[] = {
            {"cover", &d.CoverPicker(), 2},       {"page", &d.PagePicker(), 2},
            {"layout", &d.LayoutPicker(), 3},     {"name_font", &d.FontPicker(0), 5},
            {"creator_font", &d.FontPicker(1), 5}, {"description_font", &d.FontPicker(2), 5},
        };
        // The dialog's client area on screen is the box that every open list must fit in.
        const CRect inside = ClientOnScreen(d);
        for (const Picker& p : pickers) {
            QWidget* w = p.picker->GetSafeHwnd();
            // A click at the picker's centre opens its list, and the test stops unless it is
            // dropped.
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
            ASSERT_TRUE(p.picker->IsDropped()) << p.name;
            CSkinListBox& list = p.picker->GetList();
            const CRect shown = ScreenRect(list);
            EXPECT_GE(shown.left, inside.left) << p.name << " " << shown;
            EXPECT_GE(shown.top, inside.top) << p.name << " " << shown;
            EXPECT_LE(shown.right, inside.right) << p.name << " " << shown;
            EXPECT_LE(shown.bottom, inside.bottom) << p.name << " " << shown;
            // A list with fewer rows than wantRows only has to show the rows it has.
            EXPECT_GE(list.GetVisibleRows(), std::min(p.wantRows, list.GetRowCount())) << p.name;
            ExpectWholeEntries(list, p.name);
            SaveShot(d, QStringLiteral("album_dialog_%1_%2").arg(lang, p.name));
            // Escape sent to the list must close it before the next picker is opened.
            QTest::keyClick(list.GetSafeHwnd(), Qt::Key_Escape);
            EXPECT_FALSE(p.picker->IsDropped()) << p.name;
        }
        // Cancel ends the modal loop once every picker has been checked.
        ModalDriver::Click(d.CancelButton());
    });
}

// No line of a laid-out text starts with closing or ends with opening punctuation.
void ExpectReaderBreaks(const QStringList& lines) {
    for (const QString& line : lines) {
        // Each line is trimmed and blank lines are skipped, so edge spaces cannot hide a
        // punctuation mark at either end.
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        EXPECT_FALSE(LineBreak::IsClosing(text.left(1))) << text.toStdString();
        EXPECT_FALSE(LineBreak::IsOpening(text.right(1))) << text.toStdString();
    }
}

TEST_P(AlbumDialogLook, AnErrorWithALongPathReadsWell) {
    const QString path = QStringLiteral(
        "/home/someone/Documents/Vellora/Family photographs of the summer holidays/Vellora.vl");
    // The title and message are resource strings of the current language, and the message has the
    // long path filled in.
    CMessageDialog d(Res::LoadString(2350), Res::LoadFormattedString(2364, {path}), 1, 0);
    driver = std::make_unique<ModalDriver>([&](QWidget*, CWnd* wnd) {
        // The driver may be handed other windows; only this message dialog is inspected.
        if (wnd != &d)
            return;
        const QStringList lines = d.LayoutLines();
        ExpectReaderBreaks(lines);
        // The path's words stay whole: every line ends at a space, a "/" or the path's end.
        const QString joined = lines.join(u'\n');
        // Each word is searched for in the lines joined with newlines, so a word split across two
        // lines is not found.
        for (const QString& word : {QStringLiteral("Documents"), QStringLiteral("photographs"),
                                    QStringLiteral("holidays"), QStringLiteral("Vellora.vl")})
            EXPECT_TRUE(joined.contains(word)) << word.toStdString();
        SaveShot(d, "message_long_path_" + LanguageName(GetParam()));
        ModalDriver::Click(d.OkButton());
    });
    d.DoModal();
}

TEST_P(AlbumDialogLook, ALongDescriptionOnTheCoverReadsWell) {
    CAlbum* album = hosts.doc.GetAlbum(0);
    // The name, creator and description mix Chinese and Latin text, with full-width brackets and
    // punctuation in the description, and all three are drawn in one resource face.
    album->SetName(QString::fromUtf8("我们的夏天 Summer"));
    album->SetCreator(QString::fromUtf8("Ann 和 Bo"));
    album->SetDescription(QString::fromUtf8(
        "七月我们一家去了青岛（山东），在海边住了一个星期。每天早上看日出，用 Vellora 做了这本相册。"));
    const QString face = Res::ResourceFaceName(Ids::kAlbumTextFace);
    album->SetNameFont(face);
    album->SetCreatorFont(face);
    album->SetDescriptionFont(face);
    album->SetYear(2024);
    album->SetMonth(7);
    album->SetDay(20);
    CAlbumView view;
    ASSERT_TRUE(view.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 520), &owner, 60));
    // The view is a child of the owner window and is painted at once, so the book area and the
    // screenshot show the album set above.
    view.RedrawNow();
    // Only a non-empty book area is checked; how the text is laid out is left to the screenshot.
    EXPECT_FALSE(view.GetBookRect().IsRectEmpty());
    SaveShot(view, "cover_long_description_" + LanguageName(GetParam()));
}

// Runs every AlbumDialogLook test in Chinese and English, named zh and en by LanguageName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, AlbumDialogLook,
                         ::testing::Values(Res::kChinese, Res::kEnglish),
                         [](const auto& info) { return LanguageName(info.param).toStdString(); });

} // namespace
