// The window-free rules of the settings: the user-data checks, the style list, the slider's
// direction, and applying everything in its order with the mends (no second hash, the password
// kept when untouched, the music never restarted while it plays, the caption font following the
// language).
#include "tests/settings/SettingsHostFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace settingstest;
using Settings::UserCheck;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Each test gets freshly reset profile keys, a counting hasher and a new host.
class ApplyTest : public ::testing::Test {
protected:
    // The values the dialog would read from untouched pages.
    Settings::Values Unchanged() {
        Settings::Values v;
        v.userName = host.doc.GetUserName();
        // Mirrors the password boxes as the dialog opens them: the placeholder, marked unchanged,
        // when a record exists, and empty otherwise.
        v.passwordUnchanged = host.doc.HasPassword();
        v.password = v.passwordUnchanged ? Settings::PasswordPlaceholder() : QString();
        v.flipSteps = host.flipSteps;
        v.sounds = host.sounds;
        v.styleIndex = host.styleIndex;
        v.language = host.language;
        return v;
    }

    PrivateProfile profile;
    HashCounter hashes;
    RecordingSettingsHost host;
};

} // namespace

// Checks run in a fixed order. An empty user is asked about first, even when the passwords differ.
// An empty password is asked about without comparing the confirmation. The comparison is
// case-sensitive, and the simplified 码 and the traditional 碼 count as different.
TEST(SettingsRules, UserDataChecksInTheirOrder) {
    struct Case {
        const char* user;
        const char* password;
        const char* confirm;
        UserCheck expected;
    };
    const Case cases[] = {
        {"", "secret", "other", UserCheck::kAskNoUser},       // asked before any comparison
        {"", "", "", UserCheck::kAskNoUser},
        {"anna", "", "typed", UserCheck::kAskNoPassword},     // the confirmation is not compared
        {"anna", "secret", "Secret", UserCheck::kPasswordsDiffer},
        {"anna", "secret", "secret", UserCheck::kAccept},
        {"安娜", "密码", "密码", UserCheck::kAccept},
        {"安娜", "密码", "密碼", UserCheck::kPasswordsDiffer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Settings::CheckUserData(u8(c.user), u8(c.password), u8(c.confirm)), c.expected)
            << c.user << "/" << c.password << "/" << c.confirm;
    // The placeholder fills its box like a password and nobody types its characters.
    const QString placeholder = Settings::PasswordPlaceholder();
    EXPECT_FALSE(placeholder.isEmpty());
    // It leaves room in the box for a first typed character.
    EXPECT_LT(placeholder.size() * 2, Settings::kPasswordBytes);
    for (QChar c : placeholder)
        EXPECT_EQ(c.category(), QChar::Other_PrivateUse);
}

// Archives are numbered from 1, and the list stops at the first missing number. Here 4 is missing,
// so style5 is left out, and so is the folder named style6.
TEST(SettingsRules, StylesAreListedUntilTheFirstGap) {
    QTemporaryDir folder;
    EXPECT_TRUE(Settings::ListStyleArchives(folder.path()).isEmpty());
    for (int n : {1, 2, 3, 5}) {
        QFile f(QDir(folder.path()).filePath(QStringLiteral("style%1.data").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir(QStringLiteral("style6.data"));
    EXPECT_EQ(Settings::ListStyleArchives(folder.path()),
              (QStringList{u8("style1.data"), u8("style2.data"), u8("style3.data")}));
}

TEST(SettingsRules, TheSliderRunsFromSlowToFast) {
    // The position is 33 - steps: 30 gives 3, 3 gives 30, 8 gives 25. The loop checks that the
    // conversion goes back and forth over the whole range.
    EXPECT_EQ(Settings::FlipSliderPosition(30), 3);  // slow at the left end
    EXPECT_EQ(Settings::FlipSliderPosition(3), 30);  // fast at the right end
    EXPECT_EQ(Settings::FlipSliderPosition(8), 25);
    for (int steps = 3; steps <= 30; ++steps)
        EXPECT_EQ(Settings::FlipStepsForPosition(Settings::FlipSliderPosition(steps)), steps);
}

TEST_F(ApplyTest, EverythingAppliesInItsOrderAndReachesTheProfile) {
    host.sounds = {1, 1, 1, 0};
    Settings::Values v = Unchanged();
    v.userName = u8("anna");
    v.password = u8("secret");
    v.flipSteps = 20;
    v.sounds = {0, 1, 0, 1};
    v.styleIndex = 2;
    v.language = 1;
    Settings::Apply(v, host);
    // The fixed order is title, flip, the four sounds by index, then music start because sound 3
    // went from 0 to 1, then style, language and the bar reload.
    EXPECT_EQ(host.log, (QStringList{u8("title anna"), u8("flip 20"), u8("sound 0 0"),
                                     u8("sound 1 1"), u8("sound 2 0"), u8("sound 3 1"),
                                     u8("music start"), u8("style 2"), u8("apply style"),
                                     u8("language 1"), u8("reload bars")}));
    EXPECT_EQ(host.doc.GetUserName(), u8("anna"));
    EXPECT_TRUE(host.doc.CheckPassword(u8("secret")));
    EXPECT_EQ(hashes.calls, 1);
    const std::pair<const char*, int> written[] = {
        {"FlipSpeed", 20}, {"BtnSound", 0},   {"DlgSound", 1}, {"FlipSound", 0},
        {"BackSound", 1},  {"StyleIndex", 2}, {"Language", 1}};
    for (auto [key, value] : written)
        EXPECT_EQ(profile.Get(key), value) << key;
    // Language 1 may have loaded the English module.
    Res::UseBuiltinResources();
}

TEST_F(ApplyTest, UnchangedStyleAndLanguageAreNotLoadedAgain) {
    Settings::Apply(Unchanged(), host);
    // Nothing changed, so there is no music step, no style or language step and no bar reload.
    // StyleIndex and Language keep -99, while FlipSpeed is written anyway.
    EXPECT_EQ(host.log, (QStringList{u8("title "), u8("flip 8"), u8("sound 0 1"), u8("sound 1 1"),
                                     u8("sound 2 1"), u8("sound 3 1")}));
    EXPECT_EQ(profile.Get("StyleIndex"), -99);
    EXPECT_EQ(profile.Get("Language"), -99);
    EXPECT_EQ(profile.Get("FlipSpeed"), 8);
}

TEST_F(ApplyTest, MusicStartsOnlyWhenItWasOffAndStopsWhenSwitchedOff) {
    struct Case {
        int before, after;
        const char* expected; // the music step, or "" for none
    };
    // Only 0→1 starts the music and only 1→1 logs nothing. A switched-off value always logs a
    // stop, even 0→0, and BackSound is written in every case.
    const Case cases[] = {{0, 1, "music start"}, {1, 1, ""}, {1, 0, "music stop"},
                          {0, 0, "music stop"}};
    for (const Case& c : cases) {
        host.log.clear();
        host.sounds[3] = c.before;
        Settings::Values v = Unchanged();
        v.sounds[3] = c.after;
        Settings::Apply(v, host);
        QStringList music = host.log.filter(u8("music"));
        EXPECT_EQ(music, *c.expected ? QStringList{u8(c.expected)} : QStringList())
            << c.before << "->" << c.after;
        EXPECT_EQ(profile.Get("BackSound"), c.after);
    }
}

// Three rounds: untouched keeps the record, typed hashes once, and emptying the user and password
// removes the record without a hash and sets an empty title.
TEST_F(ApplyTest, PasswordIsHashedOnlyWhenTypedAndKeptWhenUntouched) {
    host.doc.SetUserName(u8("anna"));
    host.doc.SetPasswordRecord(PasswordRecord::FromPassword(u8("old"), 1));
    const PasswordRecord stored = host.doc.GetPasswordRecord();

    Settings::Apply(Unchanged(), host);
    EXPECT_EQ(host.doc.GetPasswordRecord(), stored); // byte for byte: no new salt
    EXPECT_EQ(hashes.calls, 0);

    Settings::Values typed = Unchanged();
    typed.password = u8("new");
    typed.passwordUnchanged = false;
    Settings::Apply(typed, host);
    EXPECT_EQ(hashes.calls, 1);
    EXPECT_TRUE(host.doc.CheckPassword(u8("new")));

    Settings::Values emptied = Unchanged();
    emptied.userName.clear();
    emptied.password.clear();
    emptied.passwordUnchanged = false;
    Settings::Apply(emptied, host);
    EXPECT_EQ(hashes.calls, 1); // removing needs no hash
    EXPECT_FALSE(host.doc.HasPassword());
    EXPECT_TRUE(host.log.contains(u8("title ")));
}

TEST_F(ApplyTest, FlipStepsAreKeptWithinTheirRange) {
    // Values outside 3 to 30 are clamped to the nearer end before they reach the host and the
    // profile.
    for (auto [given, kept] : {std::pair{1, 3}, std::pair{3, 3}, std::pair{30, 30},
                               std::pair{31, 30}}) {
        Settings::Values v = Unchanged();
        v.flipSteps = given;
        Settings::Apply(v, host);
        EXPECT_EQ(host.flipSteps, kept) << given;
        EXPECT_EQ(profile.Get("FlipSpeed"), kept) << given;
    }
}

TEST_F(ApplyTest, DefaultCaptionFontFollowsTheNewLanguage) {
    host.moduleFolder = qEnvironmentVariableIsEmpty("VELLORA_BIN_DIR")
                            ? QCoreApplication::applicationDirPath()
                            : qEnvironmentVariable("VELLORA_BIN_DIR");
    Res::UseBuiltinResources();
    // The Chinese default caption face is set first. After the switch to English, the face and
    // charset come from resource strings 2702 and 2700, and switching back restores the face and
    // charset set here.
    SetDefaultCaptionFontFace(134, u8("宋体"));
    Settings::Values v = Unchanged();
    v.language = 1;
    Settings::Apply(v, host);
    ASSERT_EQ(Res::CurrentLanguage(), Res::kEnglish) << "the English module is missing";
    const LOGFONT english = DefaultCaptionFont();
    EXPECT_EQ(english.lfFaceName, Res::LoadString(2702));
    EXPECT_EQ(int(english.lfCharSet), Res::LoadString(2700).toInt());
    EXPECT_NE(english.lfFaceName, u8("宋体"));

    v.language = 0;
    Settings::Apply(v, host);
    EXPECT_EQ(DefaultCaptionFont().lfFaceName, u8("宋体"));
    EXPECT_EQ(int(DefaultCaptionFont().lfCharSet), 134);
}
