// The settings dialog for real: its tabs and pages, each page's limits and starting values, the
// checks of OK with their messages, the style refused before switching, the password kept when
// untouched and hashed once under the wait cursor when typed, and Cancel applying nothing.
// Every page is photographed in two styles and both languages.
#include "controls/DialogResources.h"
#include "controls/SkinCheckButton.h"
#include "settings/SettingsDialog.h"
#include "tests/search/ScreenFixture.h"
#include "tests/settings/SettingsHostFixture.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace guitest;
using namespace screentest;
using namespace settingstest;

namespace {

// Turns the UTF-8 literals, the Chinese ones included, into QString.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Edits the box the way a user would. It selects everything in the real QLineEdit and deletes it,
// then sends the new text as one input-method commit, so the box's own length limit applies to it.
// An empty text leaves the box cleared.
void TypeInto(CSkinEdit& box, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(box.GetEditor());
    ASSERT_TRUE(line);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    // Typed as an input method commits it, which also carries characters beyond ASCII.
    if (!text.isEmpty()) {
        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(text);
        QApplication::sendEvent(line, &commit);
    }
}

// Gives -1 when the id is missing or belongs to some other kind of control, and no expected state
// equals -1.
int CheckOf(CWnd& page, UINT id) {
    auto* button = dynamic_cast<CSkinCheckButton*>(page.GetDlgItem(id));
    return button ? button->GetCheck() : -1;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    // The host's style folder lies inside this test's temporary folder. Its module folder points
    // at the binaries, so SelectLanguage can load the English module whenever a test applies
    // language 1.
    void SetUp() override {
        UseResourceDialogTemplates();
        Res::UseBuiltinResources();
        ASSERT_TRUE(folder.isValid());
        host.styleFolder = QDir(folder.path()).filePath("style");
        host.moduleFolder = BinFolder();
    }
    // Puts the built-in resources back in case the dialog switched language during the test.
    void TearDown() override { Res::UseBuiltinResources(); }
    // The current tab's button is disabled, so callers only ever click other tabs.
    void ClickTab(CSettingsDialog& d, int tab) {
        Click(d.TabButton(tab).GetSafeHwnd(), QPoint(30, 15));
        EXPECT_EQ(d.GetCurrentTab(), tab);
    }
    void ClickOk(CSettingsDialog& d) { Click(d.OkButton()->GetSafeHwnd(), QPoint(30, 15)); }
    // Leaves a user and a stored password record, the state in which both password boxes open
    // showing the placeholder.
    void GivePassword(const char* user, const char* password) {
        host.doc.SetUserName(u8(user));
        host.doc.SetPasswordRecord(PasswordRecord::FromPassword(u8(password), 1));
    }

    // Members are built in this order. holder needs the folder's path and skin needs holder's
    // style, so moving folder or holder below the members that use them would hand those members
    // unbuilt objects.
    QTemporaryDir folder;
    StyleHolder holder{folder.path(), 1};
    skinfixture::RecordingHost skin{holder.style.get()};
    PrivateProfile profile;
    HashCounter hashes;
    RecordingSettingsHost host;
    // watch collects the texts and titles of the messages shown, and ArmOnce chooses the answer to
    // the next message.
    MessageWatch watch;
};

} // namespace

// Tabs start at (10,10), each one the style's middle button width wide, with no gap between them.
// The group box begins 6 pixels above the bottom of the tabs, so the tabs overlap its top edge. It
// ends button height plus 20 above the bottom of the client area, which leaves room for OK and
// Cancel. For a button height of 30 the box top is 34. Each page fills the box, inset 3 pixels at
// the sides and bottom and 11 at the top.
TEST_F(SettingsDialogTest, TabsShowOnePageAtATimeOverTheGroupBox) {
    CSettingsDialog d(&host);
    RunModal(d, [&] {
        EXPECT_EQ(d.GetTitle(), Res::LoadString(2303));
        const CStyle& style = *holder.style;
        CRect client, tab1, box;
        d.GetClientRect(&client);
        d.TabButton(1).GetWindowRect(&tab1);
        d.ScreenToClient(&tab1);
        EXPECT_EQ(tab1, CRect(10, 10, 10 + style.m_nButtonMiddleWidth, 10 + style.m_nButtonHeight));
        for (int tab = 2; tab <= 5; ++tab) {
            CRect rc;
            d.TabButton(tab).GetWindowRect(&rc);
            d.ScreenToClient(&rc);
            EXPECT_EQ(rc.left, 10 + (tab - 1) * style.m_nButtonMiddleWidth); // no gap
            EXPECT_EQ(d.TabButton(tab).GetWindowText(), Res::LoadString(1709 + tab));
        }
        d.GetDlgItem(CSettingsDialog::kGroupId)->GetWindowRect(&box);
        d.ScreenToClient(&box);
        EXPECT_EQ(box, CRect(10, 10 + style.m_nButtonHeight - 6, client.right - 10,
                             client.bottom - style.m_nButtonHeight - 20));
        for (int tab = 1; tab <= 5; ++tab) {
            CRect page;
            d.Page(tab)->GetWindowRect(&page);
            d.ScreenToClient(&page);
            EXPECT_EQ(page, CRect(box.left + 3, box.top + 11, box.right - 3, box.bottom - 3));
        }
        // Going through the tabs out of order shows that each switch hides whichever page was
        // showing before. Tab 1 is current when the dialog opens, so it is never clicked.
        for (int tab : {1, 3, 5, 2, 4}) {
            if (tab != d.GetCurrentTab())
                ClickTab(d, tab);
            for (int other = 1; other <= 5; ++other) {
                EXPECT_EQ(bool(d.Page(other)->IsWindowVisible()), other == tab) << tab;
                EXPECT_EQ(bool(d.Page(other)->IsWindowEnabled()), other == tab) << tab;
                EXPECT_EQ(bool(d.TabButton(other).IsWindowEnabled()), other != tab) << tab;
            }
        }
    });
}

// The host values differ from its defaults (8 steps, all sounds on, style 1, language 0), so each
// page that shows them proves it read them from the host.
TEST_F(SettingsDialogTest, PagesStartWithTheValuesInForceAndKeepTheirLimits) {
    GivePassword("anna", "pw");
    host.flipSteps = 12;
    host.sounds = {1, 0, 1, 0};
    host.styleIndex = 2;
    host.language = 1;
    CSettingsDialog d(&host);
    RunModal(d, [&] {
        CUserPropertyPage& user = d.UserPage();
        EXPECT_EQ(user.UserBox().GetWindowText(), u8("anna"));
        // The stored password shows masked in both boxes, so an untouched OK passes.
        EXPECT_EQ(user.PasswordBox().GetWindowText(), Settings::PasswordPlaceholder());
        EXPECT_EQ(user.ConfirmBox().GetWindowText(), Settings::PasswordPlaceholder());
        for (CSkinEdit* box : {&user.PasswordBox(), &user.ConfirmBox()})
            EXPECT_EQ(qobject_cast<QLineEdit*>(box->GetEditor())->echoMode(), QLineEdit::Password);
        // 20 bytes of user name (10 double-byte characters), 10 of password.
        TypeInto(user.UserBox(), u8("一二三四五六七八九十十一"));
        // The twelve-character commit is cut to its first ten characters instead of being refused.
        EXPECT_EQ(user.UserBox().GetWindowText(), u8("一二三四五六七八九十"));
        TypeInto(user.PasswordBox(), u8("abcdefghijkl"));
        EXPECT_EQ(user.PasswordBox().GetWindowText(), u8("abcdefghij"));

        ClickTab(d, 2);
        // 12 steps give 33 - 12 = 21, the same 3 to 30 range the rules keep.
        EXPECT_EQ(d.FlipPage().Slider().GetPos(), 33 - 12);
        EXPECT_EQ(d.FlipPage().Slider().GetRangeMin(), 3);
        EXPECT_EQ(d.FlipPage().Slider().GetRangeMax(), 30);
        ClickTab(d, 3);
        // Check ids 900 to 903 follow host.sounds in index order.
        for (UINT i = 0; i < 4; ++i)
            EXPECT_EQ(CheckOf(d.SoundPage(), 900 + i), host.sounds[i]) << i;
        ClickTab(d, 4);
        // Without shipped archives the list is empty. Row 1 is the zero-based row of style 2, and
        // GetStyleIndex still reports 2 when the list is empty.
        const int styles = holder.shipped ? 2 : 0;
        EXPECT_EQ(d.StylePage().List().GetCount(), styles);
        if (styles) {
            EXPECT_EQ(d.StylePage().List().GetCurSel(), 1);
        }
        EXPECT_EQ(d.StylePage().GetStyleIndex(), 2);
        ClickTab(d, 5);
        EXPECT_EQ(CheckOf(d.LanguagePage(), 921), 0);
        EXPECT_EQ(CheckOf(d.LanguagePage(), 922), 1);
    });
}

// Both boxes hold the placeholder, so OK passes without any message and the record stays byte for
// byte. Applying still starts with the title for the unchanged user.
TEST_F(SettingsDialogTest, UntouchedOkKeepsThePasswordAndHashesNothing) {
    GivePassword("anna", "pw");
    const PasswordRecord stored = host.doc.GetPasswordRecord();
    CSettingsDialog d(&host);
    EXPECT_EQ(RunModal(d, [&] { ClickOk(d); }), IDOK);
    EXPECT_EQ(host.doc.GetPasswordRecord(), stored);
    EXPECT_EQ(hashes.calls, 0);
    EXPECT_TRUE(watch.texts.isEmpty());
    EXPECT_EQ(host.log.first(), u8("title anna"));
}

TEST_F(SettingsDialogTest, ATypedPasswordIsHashedOnceUnderTheWaitCursor) {
    GivePassword("anna", "old");
    CSettingsDialog d(&host);
    EXPECT_EQ(RunModal(d,
                       [&] {
                           TypeInto(d.UserPage().PasswordBox(), u8("new1"));
                           TypeInto(d.UserPage().ConfirmBox(), u8("new1"));
                           // Return in the focused confirm box works as OK.
                           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                       }),
              IDOK);
    // The typed password is hashed once while the wait cursor shows, and after the dialog closes
    // the wait cursor is gone.
    EXPECT_EQ(hashes.calls, 1);
    ASSERT_EQ(hashes.cursors.size(), 1u);
    EXPECT_EQ(hashes.cursors[0], LoadStandardCursor(IDC_WAIT));
    EXPECT_NE(GetCursor(), LoadStandardCursor(IDC_WAIT));
    EXPECT_TRUE(host.doc.CheckPassword(u8("new1")));
}

// Typing after the placeholder does not add to it: the first edit replaces the whole placeholder.
// A Backspace in the other box empties it instead of removing one character.
TEST_F(SettingsDialogTest, EditingAPlaceholderKeepsOnlyWhatWasTyped) {
    GivePassword("anna", "old");
    CSettingsDialog d(&host);
    RunModal(d, [&] {
        QWidget* editor = d.UserPage().PasswordBox().GetEditor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, u8("xy"));
        EXPECT_EQ(d.UserPage().PasswordBox().GetWindowText(), u8("xy"));
        QTest::keyClick(d.UserPage().ConfirmBox().GetEditor(), Qt::Key_Backspace);
        EXPECT_EQ(d.UserPage().ConfirmBox().GetWindowText(), QString());
    });
}

TEST_F(SettingsDialogTest, NoUserNameAsksAndStoresNoPassword) {
    GivePassword("anna", "old");
    // Cancel in the question keeps the dialog open with what was typed.
    CSettingsDialog d(&host);
    EXPECT_EQ(RunModal(d,
                       [&] {
                           TypeInto(d.UserPage().UserBox(), QString());
                           TypeInto(d.UserPage().PasswordBox(), u8("typed"));
                           watch.ArmOnce(false);
                           ClickOk(d);
                           EXPECT_FALSE(d.IsEnded());
                           EXPECT_EQ(d.UserPage().PasswordBox().GetWindowText(), u8("typed"));
                           watch.ArmOnce(true);
                           ClickOk(d);
                       }),
              IDOK);
    // The same question, text 2505 under title 2351, comes up on both clicks of OK. Accepting it
    // clears the user, drops the stored password and never hashes the typed one.
    EXPECT_EQ(watch.texts, QStringList(2, Res::LoadString(2505)));
    EXPECT_EQ(watch.titles, QStringList(2, Res::LoadString(2351)));
    EXPECT_TRUE(host.doc.GetUserName().isEmpty());
    EXPECT_FALSE(host.doc.HasPassword());
    EXPECT_EQ(hashes.calls, 0);
}

// An empty password is asked about (text 2506) even though the confirmation box holds text,
// because the confirmation is not compared. Accepting stores the user with no password.
TEST_F(SettingsDialogTest, AUserWithoutPasswordIsAskedWithoutComparingTheConfirmation) {
    CSettingsDialog d(&host);
    EXPECT_EQ(RunModal(d,
                       [&] {
                           TypeInto(d.UserPage().UserBox(), u8("bob"));
                           TypeInto(d.UserPage().ConfirmBox(), u8("something"));
                           watch.ArmOnce(false);
                           ClickOk(d);
                           EXPECT_FALSE(d.IsEnded());
                           watch.ArmOnce(true);
                           ClickOk(d);
                       }),
              IDOK);
    EXPECT_EQ(watch.texts, QStringList(2, Res::LoadString(2506)));
    EXPECT_EQ(host.doc.GetUserName(), u8("bob"));
    EXPECT_FALSE(host.doc.HasPassword());
}

// The mismatch message uses title 2350, not the question's 2351. The boxes keep what was typed,
// and the empty log shows that the checks run before SetTitle, the first step applied.
TEST_F(SettingsDialogTest, DifferentPasswordsAreRefusedAndTheDialogStays) {
    CSettingsDialog d(&host);
    RunModal(d, [&] {
        TypeInto(d.UserPage().UserBox(), u8("bob"));
        TypeInto(d.UserPage().PasswordBox(), u8("one"));
        TypeInto(d.UserPage().ConfirmBox(), u8("two"));
        watch.ArmOnce(true);
        ClickOk(d);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.UserPage().ConfirmBox().GetWindowText(), u8("two"));
    });
    EXPECT_EQ(watch.texts, QStringList{Res::LoadString(2368)});
    EXPECT_EQ(watch.titles, QStringList{Res::LoadString(2350)});
    EXPECT_TRUE(host.log.isEmpty()); // nothing applied
    EXPECT_EQ(hashes.calls, 0);
}

TEST_F(SettingsDialogTest, AnUnreadableStyleIsRefusedBeforeAnythingChanges) {
    if (!holder.shipped)
        GTEST_SKIP() << "needs the shipped styles";
    // The test expects three entries and picks the last one, style 3, which CanLoadStyle refuses.
    ASSERT_TRUE(CopyShippedStyles(folder.path(), true));
    host.unreadableStyle = 3;
    GivePassword("anna", "pw"); // the user checks pass
    CSettingsDialog d(&host);
    RunModal(d, [&] {
        ClickTab(d, 4);
        CSkinDropList& list = d.StylePage().List();
        ASSERT_EQ(list.GetCount(), 3);
        list.SetFocus();
        QTest::keyClick(list.GetSafeHwnd(), Qt::Key_End);
        EXPECT_EQ(d.StylePage().GetStyleIndex(), 3);
        watch.ArmOnce(true);
        ClickOk(d);
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(watch.texts, QStringList{Res::LoadString(2390)});
    EXPECT_EQ(host.styleIndex, 1);
    // OK asked the host only about the chosen style, then refused with message 2390. Neither the
    // title, the sounds nor the style were applied, so styleIndex stays 1.
    EXPECT_EQ(host.log, QStringList{u8("check style 3")});
}

TEST_F(SettingsDialogTest, CancelAfterChangingEveryPageAppliesNothing) {
    CSettingsDialog d(&host);
    EXPECT_EQ(RunModal(d,
                       [&] {
                           TypeInto(d.UserPage().UserBox(), u8("eve"));
                           ClickTab(d, 3);
                           // Every host sound starts on, so this click turns sound 900 off. After
                           // Cancel, BtnSound still holds the -99 the fixture wrote.
                           Click(d.SoundPage().GetDlgItem(900)->GetSafeHwnd(), QPoint(5, 8));
                           EXPECT_EQ(CheckOf(d.SoundPage(), 900), 0);
                           ClickTab(d, 5);
                           Click(d.LanguagePage().GetDlgItem(922)->GetSafeHwnd(), QPoint(5, 6));
                           Click(d.CancelButton()->GetSafeHwnd(), QPoint(30, 15));
                       }),
              IDCANCEL);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_TRUE(host.doc.GetUserName().isEmpty());
    EXPECT_EQ(profile.Get("BtnSound"), -99);
}

TEST_F(SettingsDialogTest, OkAppliesWhatThePagesHold) {
    CSettingsDialog d(&host);
    EXPECT_EQ(RunModal(d,
                       [&] {
                           TypeInto(d.UserPage().UserBox(), u8("eve"));
                           TypeInto(d.UserPage().PasswordBox(), u8("pw"));
                           TypeInto(d.UserPage().ConfirmBox(), u8("pw"));
                           ClickTab(d, 2);
                           // The left end is slow: 30 steps.
                           CSkinSlider& slider = d.FlipPage().Slider();
                           const CRect track = slider.GetTrackRect();
                           // Clicking the far left of the track moves toward the slow end. The
                           // resulting steps, 33 minus the position and above the default 8, reach
                           // both the host and FlipSpeed.
                           Click(slider.GetSafeHwnd(), QPoint(track.left, track.CenterPoint().y));
                           EXPECT_EQ(d.FlipPage().GetSteps(), 33 - slider.GetPos());
                           ClickTab(d, 3);
                           // 901 is sounds[1] and starts on, so the click turns it off and
                           // DlgSound is written as 0.
                           Click(d.SoundPage().GetDlgItem(901)->GetSafeHwnd(), QPoint(5, 8));
                           ClickTab(d, 5);
                           Click(d.LanguagePage().GetDlgItem(922)->GetSafeHwnd(), QPoint(5, 6));
                           ClickOk(d);
                       }),
              IDOK);
    EXPECT_EQ(host.doc.GetUserName(), u8("eve"));
    EXPECT_TRUE(host.doc.CheckPassword(u8("pw")));
    EXPECT_EQ(host.flipSteps, profile.Get("FlipSpeed"));
    EXPECT_GT(host.flipSteps, 8);
    EXPECT_EQ(host.sounds[1], 0);
    EXPECT_EQ(profile.Get("DlgSound"), 0);
    EXPECT_EQ(profile.Get("Language"), 1);
    // The bars are reloaded here, which the rules test with unchanged settings never logs.
    EXPECT_TRUE(host.log.contains(u8("reload bars")));
    EXPECT_EQ(hashes.calls, 1);
}

// Every page in two styles and both languages, for people to look at.
TEST(SettingsGallery, EveryPageInTwoStylesAndBothLanguages) {
    UseResourceDialogTemplates();
    QTemporaryDir folder;
    PrivateProfile profile;
    // Two styles, two languages and five pages make twenty shots, with names such as
    // settings_flip_style2_en. Each combination gets a new host whose style index and language
    // match what is being photographed.
    for (int number : {1, 2}) {
        StyleHolder holder(folder.path(), number);
        skinfixture::RecordingHost skin(holder.style.get());
        for (int language : {Res::kChinese, Res::kEnglish}) {
            // English needs the module from the binaries folder and stops the gallery if the
            // module is not loaded. Chinese uses the built-in resources.
            if (language == Res::kEnglish)
                ASSERT_EQ(Res::UseLanguageModule(BinFolder()), Res::ModuleStatus::Loaded);
            else
                Res::UseBuiltinResources();
            const QString suffix = QStringLiteral("_style%1_%2")
                                       .arg(number)
                                       .arg(language == Res::kEnglish ? "en" : "zh");
            RecordingSettingsHost host;
            host.styleFolder = QDir(folder.path()).filePath("style");
            host.styleIndex = number;
            host.language = language;
            host.doc.SetUserName(QStringLiteral("anna"));
            host.doc.SetPasswordRecord(PasswordRecord::FromPassword(QStringLiteral("pw"), 1));
            CSettingsDialog d(&host);
            RunModal(d, [&] {
                const char* names[5] = {"user", "flip", "sound", "style", "language"};
                for (int tab = 1; tab <= 5; ++tab) {
                    if (tab != 1)
                        Click(d.TabButton(tab).GetSafeHwnd(), QPoint(30, 15));
                    SaveShot(d, QStringLiteral("settings_%1%2").arg(names[tab - 1], suffix));
                }
            });
        }
    }
    Res::UseBuiltinResources();
}
