// The book screen's commands in the running program, offscreen: the buttons' enable states and
// help texts, the confirmations, pages, the clipboard and Undo, the photo dialogs, export and
// mail, and importing with the progress window.
#include "app/BookCommands.h"
#include "browse/ImportFlow.h"
#include "controls/FrameMessages.h"
#include "controls/ProgressWnd.h"
#include "library/WorkerPause.h"
#include "outside/pixwerk/Pixwerk.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "tests/app_frame/AppFixture.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <deque>

namespace {

// Built during static initialisation, so HOME, the XDG folders and the offscreen screen are in
// place before any test or settings object reads them.
const apptest::PrivateHome home;

using apptest::AppFixture;
using apptest::ModalDriver;
using apptest::PrivateHome;

// Reads straight from the same settings store the application writes, under the "Settings/" group.
QString Setting(const QString& key) {
    return QSettings("Vellora", "Vellora").value("Settings/" + key).toString();
}

class BookCommands : public AppFixture {
protected:
    void TearDown() override {
        // Clears the import progress hook before the application is destroyed, so a hook that
        // captures this test's locals cannot fire later.
        SetImportProgressForTests(-1, nullptr);
        AppFixture::TearDown();
    }
    // Image files outside the library, each of its own colour.
    QStringList OutsidePhotos(int count, const QString& folder = "outside") {
        // The photos live under the home but outside the library folder, so importing really
        // copies them.
        const QString dir = PrivateHome::Path() + "/" + folder;
        QDir().mkpath(dir);
        QStringList files;
        for (int i = 0; i < count; ++i) {
            QImage picture(48, 36, QImage::Format_RGB32);
            // The hue steps by 29 degrees modulo 360: i = 0 gives 0, 1 gives 29, 13 gives 17. The
            // first 360 photos all differ. File names are padded to two digits: p00.png, p07.png.
            picture.fill(QColor::fromHsv(i * 29 % 360, 200, 200));
            const QString file = QString("%1/p%2.png").arg(dir).arg(i, 2, 10, QChar('0'));
            EXPECT_TRUE(picture.save(file));
            files << file;
        }
        return files;
    }
    // A library with one album "Sea" of the layout holding `photos` imported photos; the
    // program runs with the book open at the inside front cover. Messages are answered from
    // `answers` (true OK, false Cancel; OK when none is left).
    void OpenBook(int photos, int layout = Layout2x1) {
        // This is the default library location, so the started program opens this library.
        const QString path = PrivateHome::Documents() + "/Vellora/Vellora.vl";
        ASSERT_TRUE(apptest::WriteLibrary(path, {"Sea"}));
        // Every modal window goes through Answer, which replies from the answers queue.
        ASSERT_TRUE(Start({}, [this](QWidget* modal, CWnd* wnd) { Answer(modal, wnd); }));
        doc = &app->GetDocument();
        album = doc->GetCurrentAlbumPtr();
        ASSERT_NE(album, nullptr);
        // Counts frames drawn by the book view, so a test can tell whether a page turn was
        // animated.
        Frame()->BookView().SetFramePacer([this](int) { ++frames; });
        album->SetLayout(layout);
        if (photos > 0) {
            // Every file must be imported, or the page and slot positions the tests use would
            // shift.
            ASSERT_EQ(doc->ImportPhotos(OutsidePhotos(photos)), photos);
        }
        // Page 1 is the inside front cover; the book opens there when album bar button 556 is
        // clicked.
        album->SetCurrentPage(1);
        QWidget* editBrowse = Frame()->AlbumBar().Button(556)->GetSafeHwnd();
        apptest::Click(editBrowse, editBrowse->rect().center());
        ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
        doc->StopDisplayCopyWorker(); // the tests change pages at will
        frames = 0;
    }
    void Answer(QWidget* modal, CWnd* wnd) {
        if (auto* message = dynamic_cast<CMessageDialog*>(wnd)) {
            if (onMessage)
                onMessage(modal, message->GetText());
            // An empty queue answers OK. An entry is removed only when one was used, so extra
            // questions keep getting OK.
            const bool ok = answers.empty() || answers.front();
            if (!answers.empty())
                answers.pop_front();
            ModalDriver::Click(ok ? message->OkButton() : message->CancelButton());
            return;
        }
        // Only file dialogs are handed on, and only when the test set fileDialog; other modal
        // windows are left alone.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && fileDialog)
            fileDialog(dialog);
    }
    // A click on the slot as the user makes it: the book turns to the page's spread first.
    void ClickSlot(int page, int slot) {
        CBookView& view = Frame()->BookView();
        // Turning first matters: the slot rectangle is taken from the spread now on screen.
        view.GoToPage(page);
        // Odd pages are drawn on the left and even pages on the right. Page 3 is the left page and
        // page 2 the right page of a spread.
        const CRect& rect = page % 2 != 0 ? view.GetLeftPageRect() : view.GetRightPageRect();
        const CPoint c = CBookView::GetSlotRect(rect, album->GetLayout(), slot).CenterPoint();
        // The slot rectangle is in client coordinates; ClientPoint shifts it into the view
        // widget's own coordinates.
        apptest::Click(view.GetSafeHwnd(), apptest::ClientPoint(&view, c.x, c.y));
    }
    void Press(UINT command) {
        CSkinButton* button = Frame()->BookBar().Button(command);
        ASSERT_NE(button, nullptr);
        // Asserting first stops a test from passing after clicking a disabled button that does
        // nothing.
        ASSERT_TRUE(button->IsWindowEnabled()) << command;
        QWidget* w = button->GetSafeHwnd();
        apptest::Click(w, w->rect().center());
    }
    // Undo is sent as a command to the frame instead of through a toolbar button.
    void Undo() { Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(Command::kUndo, BN_CLICKED)); }
    void HelpButton() {
        // Press and release on the caption's help button, in frame window coordinates.
        apptest::Press(FrameWidget(), ButtonCentre(kHelpButton));
        apptest::Release(FrameWidget(), ButtonCentre(kHelpButton));
    }
    QString PathAt(int page, int slot) const {
        const CAlbumPage* p = album->GetPage(page);
        // "(none)" means there is no such page or slot. An empty path means the slot exists but
        // holds no photo.
        return p && p->GetSlot(slot) ? p->GetSlot(slot)->GetImagePath() : "(none)";
    }
    // Message texts in the order the dialogs appeared, across the whole test.
    QStringList Texts() const {
        QStringList texts;
        for (const auto& m : Messages())
            texts << m.text;
        return texts;
    }

    // Owned by the application. Valid from OpenBook until app is reset.
    CVelloraDoc* doc = nullptr;
    CAlbum* album = nullptr;
    int frames = 0;
    // Consumed front first, one entry per message dialog.
    std::deque<bool> answers;
    std::function<void(QFileDialog*)> fileDialog;
    // Called with each message before it is answered, so a test can inspect the dialog while it is
    // open.
    std::function<void(QWidget* modal, const QString& text)> onMessage;
};

// The states build on one another in order, each starting where the previous one left off. Index k
// of enabled is the bar command kAddPage + k, and index 8 is Undo. Save must stay enabled in every
// state.
TEST_F(BookCommands, ButtonsFollowTheRulesInEveryState) {
    OpenBook(3); // pages 2 (p0, p1), 3 (p2, empty)
    struct State {
        const char* name;
        std::function<void()> enter;
        // 571 .. 578, then Undo
        std::array<bool, 9> enabled;
    } states[] = {
        {"inside front cover", [] {}, {1, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"front cover", [&] { Frame()->BookView().GoToPage(0); },
         {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"photo page, nothing selected", [&] { Frame()->BookView().GoToPage(3); },
         {1, 1, 0, 0, 0, 0, 0, 1, 0}},
        {"photo selected", [&] { ClickSlot(2, 1); }, {1, 1, 1, 1, 0, 1, 1, 1, 0}},
        {"after a cut: Undo and Paste", [&] { Press(Command::kCut); },
         {1, 1, 0, 0, 1, 0, 0, 1, 1}},
        {"a page added: the cut photo still waits, Undo is gone",
         [&] { Press(Command::kAddPage); }, {1, 1, 0, 0, 1, 0, 0, 1, 0}},
        {"deleted photo: Undo, no Paste of it",
         [&] {
             ClickSlot(2, 0);
             // Pasting the cut photo empties the clipboard, so the deleted photo that follows
             // leaves Undo on and Paste off.
             Press(Command::kPaste); // the waiting cut photo lands, the clipboard is empty
             ClickSlot(2, 0);
             Press(Command::kDeletePhoto);
         },
         {1, 1, 0, 0, 0, 0, 0, 1, 1}},
        {"inside back cover", [&] { Frame()->BookView().GoToPage(album->GetPageCount() - 2); },
         {1, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"back cover", [&] { Frame()->BookView().GoToPage(album->GetPageCount() - 1); },
         {0, 0, 0, 0, 0, 0, 0, 1, 1}},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        s.enter();
        Frame()->UpdateCommandStates();
        for (UINT command = Command::kAddPage; command <= Command::kImportPhotos; ++command)
            EXPECT_EQ(Frame()->BookBar().Button(command)->IsWindowEnabled(),
                      s.enabled[command - Command::kAddPage])
                << command;
        EXPECT_EQ(Frame()->IsCommandEnabled(Command::kUndo), s.enabled[8]);
        EXPECT_TRUE(Frame()->BookBar().Button(Command::kSave)->IsWindowEnabled());
    }
}

// With the cut photo waiting and a photo selected beside an empty slot, every bar button is
// enabled. In help mode each press must only show that command's help. The help id is 2031 +
// command − 571, so 575 gives 2035, and 558 uses 2008. Spaces are removed before comparing because
// the help window splits the text into lines.
TEST_F(BookCommands, InHelpModeEveryButtonExplainsItselfAndChangesNothing) {
    OpenBook(3);
    ClickSlot(2, 0);
    const QString cut = PathAt(2, 0);
    Press(Command::kCut);
    ClickSlot(2, 1); // a photo selected beside an empty slot, a cut photo waiting: all enabled
    const int pages = album->GetPageCount();
    const QString selected = PathAt(2, 1);
    for (UINT command : {571u, 572u, 573u, 574u, 575u, 576u, 577u, 578u, 579u, 558u}) {
        SCOPED_TRACE(command);
        HelpButton();
        ASSERT_TRUE(Frame()->IsHelpMode());
        Press(command);
        const int help = command == 558 ? 2008 : int(2031 + command - 571);
        EXPECT_TRUE(Frame()->HelpWindow().IsWindowVisible());
        EXPECT_EQ(Frame()->HelpWindow().Lines().join("").remove(' '),
                  Res::LoadString(help).remove(' '));
        Frame()->EndHelpMode();
    }
    // The only question shown is the one from the Cut before help mode; no command ran while in
    // help mode.
    EXPECT_EQ(Texts(), QStringList{Res::LoadString(Ids::kAskCutPhoto)}); // the cut's only
    EXPECT_EQ(album->GetPageCount(), pages);
    EXPECT_EQ(PathAt(2, 1), selected);
    EXPECT_EQ(album->GetPage(2)->GetSelectedSlot(), 1);
    EXPECT_EQ(doc->HasPasteablePhoto(), 1);
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);
    // Undo has no description: it runs even in help mode.
    HelpButton();
    // Undo runs even though help mode was entered just before, and brings back the cut photo.
    Undo();
    EXPECT_EQ(PathAt(2, 0), cut);
}

TEST_F(BookCommands, DeletingAPhotoAsksAndUndoPutsItBack) {
    OpenBook(3);
    ClickSlot(2, 1);
    const QString photo = PathAt(2, 1);
    // Cancel on the first delete. The second delete finds the queue empty and gets OK.
    answers = {false};
    Press(Command::kDeletePhoto);
    EXPECT_EQ(PathAt(2, 1), photo); // Cancel: nothing changed
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(Ids::kConfirmTitle));
    EXPECT_EQ(Messages()[0].text, Res::LoadString(Ids::kAskDeletePhoto));

    Press(Command::kDeletePhoto);
    EXPECT_TRUE(PathAt(2, 1).isEmpty());
    EXPECT_FALSE(Frame()->BookBar().Button(Command::kDeletePhoto)->IsWindowEnabled());
    EXPECT_TRUE(Frame()->IsCommandEnabled(Command::kUndo));
    Undo();
    EXPECT_EQ(PathAt(2, 1), photo);
    EXPECT_FALSE(Frame()->IsCommandEnabled(Command::kUndo));

    // After a further Add page, Undo is gone: the add cleared the undo store.
    ClickSlot(2, 1);
    Press(Command::kDeletePhoto);
    Press(Command::kAddPage);
    // The Add page in between cleared the undo store, so the delete can no longer be undone.
    EXPECT_FALSE(Frame()->IsCommandEnabled(Command::kUndo));
}

// With a photo already cut, a second Cut asks its own question and then whether to replace the
// clipboard. OK then Cancel leaves the slot and the waiting photo as they were.
TEST_F(BookCommands, CutWithAFullClipboardAsksTwiceAndCancelKeepsTheFirstPhoto) {
    OpenBook(3); // page 2: p0, p1; page 3 (the next spread): p2 and an empty slot
    ClickSlot(2, 0);
    const QString first = PathAt(2, 0);
    Press(Command::kCut);
    ASSERT_EQ(Texts(), QStringList{Res::LoadString(Ids::kAskCutPhoto)});
    EXPECT_EQ(Messages()[0].title, Res::LoadString(Ids::kConfirmTitle));

    ClickSlot(2, 1);
    const QString second = PathAt(2, 1);
    answers = {true, false};
    Press(Command::kCut);
    EXPECT_EQ(Texts(), (QStringList{Res::LoadString(Ids::kAskCutPhoto),
                                    Res::LoadString(Ids::kAskCutPhoto),
                                    Res::LoadString(Ids::kAskReplaceClipboard)}));
    EXPECT_EQ(PathAt(2, 1), second);
    // The first photo is still the one to paste, into the slot chosen on the next spread.
    ClickSlot(3, 1);
    // The click on an empty slot of page 3 marks it as the paste target.
    EXPECT_EQ(album->GetPage(3)->GetPasteTargetSlot(), 1);
    Press(Command::kPaste);
    EXPECT_EQ(PathAt(3, 1), first);
    EXPECT_EQ(album->GetPage(3)->GetSelectedSlot(), 1);
    EXPECT_EQ(album->GetCurrentPage(), 3);
    // Pasting leaves nothing to undo and nothing more to paste.
    EXPECT_FALSE(Frame()->IsCommandEnabled(Command::kUndo));
    EXPECT_FALSE(Frame()->IsCommandEnabled(Command::kPaste));

    // Both answered OK: the new cut replaces the photo that waited.
    ClickSlot(2, 1);
    Press(Command::kCut); // the clipboard was empty: one question
    ClickSlot(3, 0);
    const QString third = PathAt(3, 0);
    answers = {true, true};
    Press(Command::kCut);
    // mid(3) skips the three questions from the first half.
    EXPECT_EQ(Texts().mid(3), (QStringList{Res::LoadString(Ids::kAskCutPhoto),
                                           Res::LoadString(Ids::kAskCutPhoto),
                                           Res::LoadString(Ids::kAskReplaceClipboard)}));
    ClickSlot(2, 0);
    Press(Command::kPaste);
    EXPECT_EQ(PathAt(2, 0), third);
    // The replacement photo is pasted, and the clipboard is then empty.
    EXPECT_EQ(doc->HasPasteablePhoto(), 0);
}

TEST_F(BookCommands, PasteWithoutAChosenPlaceSaysSo) {
    OpenBook(3);
    ClickSlot(2, 0);
    Press(Command::kCut);
    Frame()->BookView().GoToPage(3); // a page with an empty slot, none marked
    Frame()->UpdateCommandStates();
    Press(Command::kPaste);
    // Two messages: the cut question first, then the note that no place was chosen. The cut photo
    // is still waiting afterwards.
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].title, Res::LoadString(Ids::kNoteTitle));
    EXPECT_EQ(Messages()[1].text, Res::LoadString(Ids::kNoPastePlace));
    EXPECT_EQ(doc->HasPasteablePhoto(), 1);
}

// A cut photo outlives Add page, which clears the undo store, as well as leaving the book and
// saving. The photo's file must still exist, and Paste must put it into page 5, a page that exists
// only because Add page grew the album.
TEST_F(BookCommands, ClearUndoDestroyedACutPhoto) {
    // Cut, add a page, leave the book and come back: the photo still waits for Paste.
    OpenBook(3);
    ClickSlot(2, 0);
    const QString photo = PathAt(2, 0);
    Press(Command::kCut);
    Press(Command::kAddPage);
    // Goes back to the album list; the next click on album bar button 556 reopens the book.
    Frame()->SendMessage(WM_CLOSE_OR_BACK);
    ASSERT_EQ(Frame()->GetScreenMode(), CMainFrame::kAlbumList);
    QWidget* editBrowse = Frame()->AlbumBar().Button(556)->GetSafeHwnd();
    apptest::Click(editBrowse, editBrowse->rect().center());
    // Saving meanwhile keeps its file: Paste must find it.
    ASSERT_TRUE(doc->WriteLibraryFile());
    EXPECT_TRUE(QFileInfo::exists(photo));
    doc->StopDisplayCopyWorker();
    ClickSlot(5, 1);
    Press(Command::kPaste);
    EXPECT_EQ(PathAt(5, 1), photo);
}

TEST_F(BookCommands, ClosingDroppedACutPhotoWithoutAsking) {
    // A cut photo that waits for Paste lives only in memory: closing asks first. Cancel keeps
    // the program and the photo; OK closes.
    OpenBook(3);
    ClickSlot(2, 0);
    Press(Command::kCut);
    answers = {false};
    Frame()->SendMessage(WM_CLOSE);
    // Cancel keeps the window open; message 0 is the cut question and message 1 the close
    // question.
    ASSERT_TRUE(Frame()->IsWindow());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].title, Res::LoadString(Ids::kConfirmTitle));
    EXPECT_EQ(Messages()[1].text, Res::LoadString(Ids::kAskCloseWithCutPhoto));
    EXPECT_EQ(doc->HasPasteablePhoto(), 1);
    EXPECT_EQ(Frame()->GetScreenMode(), CMainFrame::kBook);

    answers = {true};
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_FALSE(Frame()->IsWindow());
    // At least three, because more messages may appear while the program closes.
    ASSERT_GE(Messages().size(), 3u);
    EXPECT_EQ(Messages()[2].text, Res::LoadString(Ids::kAskCloseWithCutPhoto));
}

TEST_F(BookCommands, ClosingAsksNothingOnceTheCutPhotoIsPasted) {
    OpenBook(3);
    ClickSlot(2, 0);
    Press(Command::kCut);
    ClickSlot(3, 1);
    Press(Command::kPaste);
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_FALSE(Frame()->IsWindow());
    // Once the photo is pasted the clipboard is empty, so closing asks nothing about it.
    for (const auto& message : Messages())
        EXPECT_NE(message.text, Res::LoadString(Ids::kAskCloseWithCutPhoto));
}

// Six photos in two-slot pages fill pages 2 to 4, page 5 is empty, and the covers make 8 pages.
// Deleting on right page 2 removes the leaf holding pages 2 and 3, leaving 6 pages with the old
// page 4 now at 2. Undo from the last page turns back to page 2 with an animation and restores all
// 8 pages.
TEST_F(BookCommands, DeletePageOnARightPageRemovesOneLeafAndUndoTurnsBackFirst) {
    OpenBook(6); // pages 2..4 hold p0..p5, page 5 is empty
    const QStringList before = {PathAt(2, 0), PathAt(3, 0), PathAt(4, 0), PathAt(5, 0)};
    Frame()->BookView().GoToPage(2); // the right page of the first spread
    Frame()->UpdateCommandStates();
    answers = {false};
    // The first delete is cancelled and the page count stays 8; the second, answered OK, deletes.
    Press(Command::kDeletePage);
    EXPECT_EQ(album->GetPageCount(), 8);
    Press(Command::kDeletePage);
    EXPECT_EQ(Texts(), (QStringList{Res::LoadString(Ids::kAskDeletePage),
                                    Res::LoadString(Ids::kAskDeletePage)}));
    // Pages 2 and 3 (one leaf) are gone; what was page 4 is page 2 now.
    EXPECT_EQ(album->GetPageCount(), 6);
    EXPECT_EQ(PathAt(2, 0), before[2]);
    EXPECT_EQ(PathAt(3, 0), before[3]);

    Frame()->BookView().GoToPage(album->GetPageCount() - 1);
    frames = 0;
    Undo();
    // Frames drawn since the counter was reset show the page turn was animated.
    EXPECT_GT(frames, 0); // turned back with the animation
    EXPECT_EQ(album->GetCurrentPage(), 2);
    EXPECT_EQ(album->GetPageCount(), 8);
    EXPECT_EQ((QStringList{PathAt(2, 0), PathAt(3, 0), PathAt(4, 0), PathAt(5, 0)}), before);
}

// From the inside front cover, Add page puts two empty pages at 2 and 3. The old page 2 moves to
// 4, and the book shows page 3.
TEST_F(BookCommands, AddPageOnTheInsideFrontCoverInsertsPagesTwoAndThree) {
    OpenBook(2); // page 2 holds p0, p1; page 3 is empty
    const QString first = PathAt(2, 0);
    ASSERT_EQ(album->GetCurrentPage(), 1);
    Press(Command::kAddPage);
    EXPECT_EQ(album->GetPageCount(), 8);
    EXPECT_TRUE(album->GetPage(2)->IsPhotoPage());
    EXPECT_TRUE(PathAt(2, 0).isEmpty());
    EXPECT_TRUE(PathAt(3, 0).isEmpty());
    EXPECT_EQ(PathAt(4, 0), first);
    EXPECT_EQ(album->GetCurrentPage(), 3);
}

TEST_F(BookCommands, ImportThroughTheOpenDialogRemembersItsFolderAndShowsProgress) {
    OpenBook(0);
    const QStringList files = OutsidePhotos(5, "chosen");
    // A copied file then overwritten with text: it exists and matches the filters but cannot be
    // read as a picture.
    QFile::copy(files[0], PrivateHome::Path() + "/chosen/broken.png");
    QFile broken(PrivateHome::Path() + "/chosen/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    QStringList filters;
    QString title;
    fileDialog = [&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->selectedNameFilter(), filters.value(0));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // Typed as a user types several names: each in quotes.
        QString typed = "\"broken.png\"";
        for (const QString& file : files)
            typed += " \"" + QFileInfo(file).fileName() + "\"";
        dialog->setDirectory(PrivateHome::Path() + "/chosen");
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    };
    int shownSteps = 0;
    // The hook runs at each progress step; the total counts only the five readable files.
    SetImportProgressForTests(0, [&](CProgressWnd& progress) {
        ++shownSteps;
        EXPECT_TRUE(progress.IsWindowVisible());
        EXPECT_EQ(progress.GetTotal(), 5); // the files that can be read
    });
    // Starting from the front cover checks that the imported photos still land from page 2 on.
    Frame()->BookView().GoToPage(0);
    Frame()->UpdateCommandStates();
    Press(Command::kImportPhotos);
    EXPECT_EQ(title, Res::LoadString(Ids::kOpenImagesTitle));
    EXPECT_EQ(filters, PhotoFileFilters());
    // The folder the files came from is remembered for the next open dialog.
    EXPECT_EQ(Setting("OpenPhotoPath"), PrivateHome::Path() + "/chosen");
    EXPECT_EQ(shownSteps, 5);
    // The five photos from page 2 on (turned off the cover), the broken file reported.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(PathAt(2 + i / 2, i % 2).isEmpty()) << i;
    EXPECT_EQ(album->GetCurrentPage(), 2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(Ids::kErrorTitle));
    // The only message is an error naming the unreadable file.
    EXPECT_EQ(Messages()[0].text,
              UnreadablePhotosText({PrivateHome::Path() + "/chosen/broken.png"}));
}

TEST_F(BookCommands, CancellingTheImportKeepsWhatCameInAndAnEvenAlbum) {
    OpenBook(0);
    const QStringList files = OutsidePhotos(7, "many");
    SetImportProgressForTests(0, [](CProgressWnd& progress) {
        // Cancels once three photos are in.
        if (progress.GetDone() == 3)
            ModalDriver::Click(progress.GetCancelButton());
    });
    const ImportReport report = ImportWithProgress(Frame(), *doc, files);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.copied, 3);
    // Three photos fill one and a half two-slot pages, so two photo pages plus four cover pages
    // make 6. Slot 1 of page 3 stays empty.
    EXPECT_EQ(album->GetPageCount(), 6); // three photos in twos: two pages
    EXPECT_FALSE(PathAt(3, 0).isEmpty());
    EXPECT_TRUE(PathAt(3, 1).isEmpty());
    // A cancelled import shows no message of its own.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BookCommands, ExportPhotoWritesTheChosenTypeAndReportsFailures) {
    OpenBook(2);
    ClickSlot(2, 1);
    const QString exports = PrivateHome::Path() + "/exports";
    QDir().mkpath(exports);
    QString choice;
    QStringList filters;
    fileDialog = [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), Res::LoadString(Ids::kSavePhotoTitle));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        filters = dialog->nameFilters();
        // The type chosen gives a name typed without extension its own.
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        // One step down selects the second filter, which gives a name typed without an extension
        // that type's extension (.jpg here).
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_EQ(dialog->selectedNameFilter(), filters.value(1));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, choice);
        QTest::keyClick(name, Qt::Key_Return);
    };
    choice = exports + "/beach";
    Press(Command::kExportPhoto);
    EXPECT_EQ(filters, PhotoFileFilters());
    EXPECT_TRUE(Messages().empty());
    ImagePtr written(LoadImageFile(exports + "/beach.jpg"));
    EXPECT_TRUE(written);
    // The folder of a successful export is remembered for the next one.
    EXPECT_EQ(Setting("SavePhotoPath"), exports);

    // A numbered name in the library folder would replace a photo of the library.
    const QString other = PathAt(2, 0);
    const QByteArray before = [&] {
        QFile f(other);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    choice = other;
    // The old handler is captured by value, so the new one wraps it instead of calling itself.
    // DontConfirmOverwrite keeps Qt's own overwrite question out of the way, so the program's
    // check is what runs.
    fileDialog = [&, inner = fileDialog](QFileDialog* dialog) {
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        inner(dialog);
    };
    Press(Command::kExportPhoto);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, Res::LoadString(Ids::kErrorTitle));
    EXPECT_EQ(Messages()[0].text, Res::LoadFormattedString(Ids::kExportPhotoIntoLibrary,
                                                           {QDir::toNativeSeparators(other)}));
    QFile after(other);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The library photo is byte for byte unchanged.
    EXPECT_EQ(after.readAll(), before);

    // A failed write says so: a type that cannot be written, a photo whose file has gone.
    const auto failsWith = [&](const QString& target) {
        choice = target;
        // Each failure must add exactly one message naming the target, and no file may be left
        // behind.
        const size_t before = Messages().size();
        Press(Command::kExportPhoto);
        ASSERT_EQ(Messages().size(), before + 1) << target.toStdString();
        EXPECT_EQ(Messages().back().text,
                  Res::LoadFormattedString(Ids::kExportPhotoFailed,
                                           {QDir::toNativeSeparators(target)}));
        EXPECT_FALSE(QFileInfo::exists(target));
    };
    failsWith(exports + "/beach.xyz");
    // Deleting the selected photo's file makes the next export fail for want of a source.
    ASSERT_TRUE(QFile::remove(PathAt(2, 1)));
    failsWith(exports + "/gone.jpg");
}

TEST_F(BookCommands, SendMailHandsThePhotoToTheMailProgramOrSaysItCouldNot) {
    OpenBook(2);
    ClickSlot(2, 1);
    const QString photo = PathAt(2, 1);
    const QString bin = PrivateHome::Path() + "/bin";
    const QString record = PrivateHome::Path() + "/mail-args";
    QDir().mkpath(bin);
    QFile script(bin + "/xdg-email");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The fake xdg-email writes its arguments one per line to a temporary file and then renames
    // it. The test therefore never reads a half-written record.
    script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".tmp'; mv '" + record +
                  ".tmp' '" + record + "'\n")
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Putting the script's folder first on PATH makes the program find it instead of the system
    // one.
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    Press(Command::kSendMail);
    // Polls for up to 20 seconds, handling events, until the script has run.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), 20000);
    QFile args(record);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"--attach", photo}));
    EXPECT_TRUE(Messages().empty());

    // A PATH with no xdg-email on it: the mail program cannot start, and the message names the
    // photo.
    qputenv("PATH", PrivateHome::Path().toLocal8Bit() + "/nowhere");
    Press(Command::kSendMail);
    qputenv("PATH", path);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, Res::LoadFormattedString(Ids::kMailNotStarted,
                                                           {QDir::toNativeSeparators(photo)}));
}

// ---- Screenshots ----

// Where screenshots go when the run asks for them.
void Shoot(const QImage& image, const QString& name) {
    // Screenshots are written only when VELLORA_SHOT_DIR is set; otherwise the call does nothing.
    const QString dir = QString::fromLocal8Bit(qgetenv("VELLORA_SHOT_DIR"));
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + "/" + name + ".png");
}

// The frame with a window over it, as the screen shows them.
QImage OverTheFrame(QWidget* frame, QWidget* top) {
    // Each grab renders one widget on its own, so the top window is painted in at its offset from
    // the frame.
    QImage shot = frame->grab().toImage();
    QPainter painter(&shot);
    painter.drawImage(top->geometry().topLeft() - frame->geometry().topLeft(),
                      top->grab().toImage());
    return shot;
}

// Runs style 1 and 2 with language 0 ("zh") and 1 ("en"). Each question and the import progress
// window must lie inside the frame, and each is saved as a screenshot when a shot folder is given.
TEST_F(BookCommands, TheQuestionsAndTheImportProgressInTwoStylesAndBothLanguages) {
    const int questions[] = {Ids::kAskDeletePage, Ids::kAskDeletePhoto, Ids::kAskCutPhoto,
                             Ids::kAskReplaceClipboard};
    for (const int style : {1, 2}) {
        for (const int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " language " << language);
            // Each round starts a new application on a cleared home, destroyed in the same order
            // as the fixture's TearDown, so the stored language and style take effect.
            app.reset();
            driver.reset();
            apptest::ResetHome();
            apptest::SetSetting("Language", language);
            apptest::SetSetting("StyleIndex", style);
            const QString suffix = QString("style%1-%2").arg(style).arg(language ? "en" : "zh");
            std::vector<int> asked;
            // Records only the four question texts and ignores any other message.
            onMessage = [&](QWidget* modal, const QString& text) {
                for (const int id : questions)
                    if (text == Res::LoadString(id)) {
                        asked.push_back(id);
                        // Over the book, inside the frame.
                        EXPECT_TRUE(FrameWidget()->geometry().contains(modal->geometry())) << id;
                        Shoot(OverTheFrame(FrameWidget(), modal),
                              QString("question-%1-%2").arg(id).arg(suffix));
                    }
            };
            ASSERT_NO_FATAL_FAILURE(OpenBook(6, Layout2x2));
            ASSERT_EQ(app->GetStyle().GetStyleIndex(), style);
            // Stops the background worker and makes the display copies directly, so the pictures
            // are in place before the view is redrawn.
            const auto showPhotos = [&] {
                doc->StopDisplayCopyWorker();
                for (int page = 2; page < album->GetPageCount(); ++page)
                    for (int slot = 0; album->GetPage(page)->IsPhotoPage() &&
                                       slot < album->GetPage(page)->GetSlotCount();
                         ++slot)
                        if (CPhotoItem* item = album->GetPage(page)->GetSlot(slot);
                            item->HasPhoto())
                            doc->MakeDisplayCopy(*item);
                Frame()->RedrawCurrentView();
            };
            showPhotos();

            // The progress window over the book, two photos in.
            int shots = 0;
            SetImportProgressForTests(0, [&](CProgressWnd& progress) {
                // Reacts only at the second step, so exactly one screenshot is taken.
                if (progress.GetDone() != 2)
                    return;
                ++shots;
                QWidget* window = progress.GetSafeHwnd();
                EXPECT_TRUE(window->isVisible());
                EXPECT_TRUE(FrameWidget()->geometry().contains(window->geometry()));
                Shoot(OverTheFrame(FrameWidget(), window), "import-progress-" + suffix);
            });
            ImportWithProgress(Frame(), *doc, OutsidePhotos(4, "more"));
            // Cleared straight away, so later steps of this round cannot call the hook.
            SetImportProgressForTests(-1, nullptr);
            EXPECT_EQ(shots, 1);
            showPhotos();

            // Delete page and Delete cancelled, Cut, then Cut again with the clipboard full.
            answers = {false, false, true, true, false};
            ClickSlot(2, 0);
            Press(Command::kDeletePage);
            Press(Command::kDeletePhoto);
            Press(Command::kCut);
            ClickSlot(2, 1);
            Press(Command::kCut);
            EXPECT_EQ(asked, (std::vector<int>{Ids::kAskDeletePage, Ids::kAskDeletePhoto,
                                                Ids::kAskCutPhoto, Ids::kAskCutPhoto,
                                                Ids::kAskReplaceClipboard}));
            // Cleared because the handler captures this round's asked and suffix.
            onMessage = nullptr;
        }
    }
}

} // namespace
