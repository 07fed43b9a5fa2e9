/*
 * Stands in for the program's settings host and profile so the dialog and Settings::Apply can run
 * without the main window. RecordingSettingsHost keeps every value the host would own and appends
 * one log line for each call that changes or checks something, so a test can read both the values
 * and the order of the calls. PrivateProfile moves QSettings into a temporary folder and resets
 * the settings keys. HashCounter swaps in a password hasher that counts its calls and notes the
 * cursor at each one. All three are built per test as plain members.
 */
#pragma once
// A settings host that records what the dialog applies, in order, and a private profile.
#include "library/CaptionFont.h"
#include "library/VelloraDoc.h"
#include "platform/Cursor.h"
#include "platform/Profile.h"
#include "res/Resources.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsRules.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <array>

namespace settingstest {

class RecordingSettingsHost : public ISettingsHost {
public:
    CVelloraDoc* Document() override { return &doc; }
    void SetTitle(const QString& userName) override { log << "title " + userName; }
    int GetFlipSteps() override { return flipSteps; }
    void SetFlipSteps(int steps) override {
        flipSteps = steps;
        log << QStringLiteral("flip %1").arg(steps);
    }
    // The Sound value is used directly as the index into sounds, so the Sound values are expected
    // to run from 0 to 3.
    int GetSoundSwitch(Sound sound) override { return sounds[size_t(sound)]; }
    void SetSoundSwitch(Sound sound, int on) override {
        sounds[size_t(sound)] = on;
        log << QStringLiteral("sound %1 %2").arg(int(sound)).arg(on);
    }
    void StartMusic() override { log << "music start"; }
    void StopMusic() override { log << "music stop"; }
    QString StyleFolder() override { return styleFolder; }
    int GetStyleIndex() override { return styleIndex; }
    // Every check is logged, even one that passes, so a test can see that a style was only checked
    // and never set.
    bool CanLoadStyle(int index) override {
        log << QStringLiteral("check style %1").arg(index);
        return index != unreadableStyle;
    }
    void SetStyleIndex(int index) override {
        styleIndex = index;
        log << QStringLiteral("style %1").arg(index);
    }
    void ApplyStyle() override { log << "apply style"; }
    int GetLanguage() override { return language; }
    // Reads the language back from the profile, falling back to -1, rather than taking it from the
    // caller, so the code calling this must write Language to the profile first. The English
    // module is loaded only when a module folder is set; every other case falls back to the
    // built-in resources.
    int SelectLanguage() override {
        language = Profile::GetInt(QStringLiteral("Settings"), QStringLiteral("Language"), -1);
        log << QStringLiteral("language %1").arg(language);
        if (language == Res::kEnglish && !moduleFolder.isEmpty())
            Res::UseLanguageModule(moduleFolder);
        else
            Res::UseBuiltinResources();
        return language;
    }
    void ReloadBars() override { log << "reload bars"; }

    CVelloraDoc doc;
    QStringList log;
    int flipSteps = 8;
    std::array<int, 4> sounds{1, 1, 1, 1};
    QString styleFolder;
    int styleIndex = 1;
    // -1 refuses no style, because style indexes start at 1.
    int unreadableStyle = -1;
    int language = 0;
    QString moduleFolder;
};

// The profile of these tests lives in a folder of their own for the whole process (the
// program keeps one profile object); each test starts with the settings keys unset (-99).
class PrivateProfile {
public:
    // The folder and the QSettings paths are static, so they are set up once per process and every
    // later instance shares them. Each construction still writes -99 to all seven keys, so a test
    // reading -99 knows that nothing wrote the key during the test.
    PrivateProfile() {
        static QTemporaryDir folder;
        static const bool placed = [] {
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
            QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
            return true;
        }();
        (void)placed;
        for (const char* key : {"FlipSpeed", "BtnSound", "DlgSound", "FlipSound", "BackSound",
                                "StyleIndex", "Language"})
            Profile::WriteInt(QStringLiteral("Settings"), QString::fromLatin1(key), -99);
    }
    // -98 only comes back if the key is missing altogether, which keeps it apart from the -99
    // reset value.
    int Get(const char* key) const {
        return Profile::GetInt(QStringLiteral("Settings"), QString::fromLatin1(key), -98);
    }
};

// Counts the password hashes and what the pointer showed meanwhile; a cheap hash.
struct HashCounter {
    // Replaces the process-wide hasher for as long as this object lives, and the destructor
    // installs an empty one. Each call is counted and records the cursor that was showing, then
    // returns a real record so CheckPassword still works.
    HashCounter() {
        Settings::SetPasswordHasher([this](const QString& password) {
            ++calls;
            cursors.push_back(GetCursor());
            return PasswordRecord::FromPassword(password, 1);
        });
    }
    ~HashCounter() { Settings::SetPasswordHasher({}); }
    int calls = 0;
    std::vector<HCURSOR> cursors;
};

} // namespace settingstest
