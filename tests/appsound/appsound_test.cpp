/*
 * Tests the sound-effects object with recording players that append every request to a shared
 * journal, so a test can compare the exact sequence of loads and plays. The object owns three wave
 * players and one MIDI player, all handed in at construction. It reads four on/off switches from
 * the Settings section of a profile kept in a temporary home. The tests cover load order, which
 * switch silences which sound, and background loading finishing before the first play. They also
 * check that music restarts only after a successful end notice, and how notices reach a callback
 * or a window. The last two tests use the real players on missing files and expect no notices.
 */
#include "app/sound/SoundEffects.h"
#include "platform/Profile.h"
#include "platform/Window.h"
#include "tests/support/QueuedCalls.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// These are the profile section and the four switch keys the tests write. Each switch holds 0 for
// off and 1 for on.
const QString kSection = QStringLiteral("Settings");
const QString kButton = QStringLiteral("BtnSound");
const QString kDialog = QStringLiteral("DlgSound");
const QString kFlip = QStringLiteral("FlipSound");
const QString kMusic = QStringLiteral("BackSound");

// The profile lives in a temporary home for the whole run.
class ProfileSandbox : public ::testing::Environment {
public:
    // HOME and the XDG config and data variables are pointed into the temporary folder before any
    // test runs. This way the profile and QSettings write there and not into the user's real
    // settings.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    }
    // The folder is deleted when gtest destroys the environment at the end of the run.
    QTemporaryDir home;
};
// gtest takes ownership of the environment. The pointer is kept only so that registration happens
// during static initialisation.
const auto* const sandbox = ::testing::AddGlobalTestEnvironment(new ProfileSandbox);

// What the players were asked to do, in order: "button load <path>", "flip play", ...
using Journal = std::vector<std::string>;

// Logs each request as "<name> load <path>" or "<name> play" and always reports success, so
// nothing depends on real files.
class RecordingWave : public CWave {
public:
    RecordingWave(Journal& journal, std::string name) : m_journal(journal), m_name(name) {}
    bool Load(const QString& path) override {
        m_journal.push_back(m_name + " load " + path.toStdString());
        return true;
    }
    bool Play() override {
        m_journal.push_back(m_name + " play");
        return true;
    }

private:
    // This refers to the fixture's journal, which must outlive the player.
    Journal& m_journal;
    std::string m_name;
};

class RecordingMidi : public CMidi {
public:
    explicit RecordingMidi(Journal& journal) : m_journal(journal) {}
    bool Load(const QString& path) override {
        m_journal.push_back("music load " + path.toStdString());
        return true;
    }
    // Logs whether a receiver was given and keeps it, so tests can call it directly as the player
    // would when the music ends.
    void SetCallBackWnd(MciNotifyReceiver receiver) override {
        m_journal.push_back(receiver ? "music window" : "music no window");
        receiverSet = receiver;
    }
    bool Play() override {
        m_journal.push_back("music play");
        return true;
    }
    void Stop() override { m_journal.push_back("music stop"); }
    MciNotifyReceiver receiverSet;

private:
    Journal& m_journal;
};

class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is taken before ownership moves into the sound-effects object. It stays
        // valid for as long as `sounds` lives.
        auto music = std::make_unique<RecordingMidi>(journal);
        midi = music.get();
        sounds = std::make_unique<CSoundEffects>(std::make_unique<RecordingWave>(journal, "button"),
                                                 std::make_unique<RecordingWave>(journal, "dialog"),
                                                 std::make_unique<RecordingWave>(journal, "flip"),
                                                 std::move(music));
        // Removing the section means every test starts with no keys at all. MissingKeysMeanOn
        // depends on this.
        QSettings(QStringLiteral("Vellora"), QStringLiteral("Vellora")).remove(kSection);
    }
    // All four keys are written on every call, and any key missing from `values` gets 1. For
    // example, {{kButton, 0}} writes 0, 1, 1, 1, so an earlier case's values never carry over.
    void setSwitches(const std::map<QString, int>& values) {
        for (const QString& key : keys)
            Profile::WriteInt(kSection, key, values.count(key) ? values.at(key) : 1);
    }
    // The expected journals in the tests follow this order: button, dialog, flip, music.
    void playEverything() {
        sounds->PlayButtonSound();
        sounds->PlayDialogSound();
        sounds->PlayFlipSound();
        sounds->StartMusic();
    }

    const QStringList keys = {kButton, kDialog, kFlip, kMusic};
    // Declared before `sounds`, so it is destroyed after the players that hold references to it.
    Journal journal;
    RecordingMidi* midi = nullptr;
    std::unique_ptr<CSoundEffects> sounds;
};

TEST_F(SoundEffectsTest, LoadsEveryFileWhateverTheSwitchesSay) {
    setSwitches({{kButton, 0}, {kDialog, 0}, {kFlip, 0}, {kMusic, 0}});
    // Each player loads the given folder plus "/sound/" and its file name, even with every switch
    // at 0.
    sounds->LoadSounds("/opt/vellora");
    EXPECT_EQ(journal, (Journal{"button load /opt/vellora/sound/button.wav",
                                "dialog load /opt/vellora/sound/dialog.wav",
                                "flip load /opt/vellora/sound/flip.wav",
                                "music load /opt/vellora/sound/back.mid"}));
}

// Loaded on another thread, the files are all there before the first sound plays; a sound
// switched off does not wait for them.
TEST_F(SoundEffectsTest, SoundsLoadedInTheBackgroundAreThereForTheFirstSound) {
    setSwitches({{kButton, 0}, {kDialog, 1}, {kFlip, 1}, {kMusic, 1}});
    // The callback is set only so that StartMusic logs "music window" before "music play".
    sounds->SetMusicWindow([](unsigned, long) {});
    sounds->LoadSoundsInBackground("/opt/vellora");
    sounds->PlayButtonSound();
    sounds->PlayFlipSound();
    sounds->StartMusic();
    // All four loads appear before "flip play", so playing waited for the background load. Dialog
    // is on but never played, so it logs no play.
    EXPECT_EQ(journal, (Journal{"button load /opt/vellora/sound/button.wav",
                                "dialog load /opt/vellora/sound/dialog.wav",
                                "flip load /opt/vellora/sound/flip.wav",
                                "music load /opt/vellora/sound/back.mid", "flip play",
                                "music window", "music play"}));
}

TEST_F(SoundEffectsTest, EachSwitchSilencesOnlyItsSound) {
    struct Case {
        std::map<QString, int> profile;
        Journal played;
    };
    const std::vector<Case> cases = {
        {{}, {"button play", "dialog play", "flip play", "music window", "music play"}},
        {{{kButton, 0}}, {"dialog play", "flip play", "music window", "music play"}},
        {{{kDialog, 0}}, {"button play", "flip play", "music window", "music play"}},
        {{{kFlip, 0}}, {"button play", "dialog play", "music window", "music play"}},
        {{{kMusic, 0}}, {"button play", "dialog play", "flip play"}},
    };
    // One object serves every case. Loading again and then clearing the journal leaves only the
    // plays to compare.
    for (const Case& c : cases) {
        setSwitches(c.profile);
        sounds->SetMusicWindow([](unsigned, long) {});
        sounds->LoadSounds("/opt/vellora");
        journal.clear();
        playEverything();
        EXPECT_EQ(journal, c.played);
    }
}

TEST_F(SoundEffectsTest, MissingKeysMeanOnAndSettersChangeTheSwitches) {
    sounds->LoadSounds("/x");
    // SetUp removed the section, so each missing key reads as 1.
    EXPECT_EQ(sounds->GetButtonSound(), 1);
    EXPECT_EQ(sounds->GetDialogSound(), 1);
    EXPECT_EQ(sounds->GetFlipSound(), 1);
    EXPECT_EQ(sounds->GetBackSound(), 1);

    sounds->SetButtonSound(0);
    sounds->SetDialogSound(0);
    sounds->SetFlipSound(0);
    sounds->SetBackSound(0);
    EXPECT_EQ(sounds->GetButtonSound() + sounds->GetDialogSound() + sounds->GetFlipSound() +
                  sounds->GetBackSound(),
              0);
    journal.clear();
    playEverything();
    EXPECT_TRUE(journal.empty());
    // Switching flip back on brings back only the flip sound.
    sounds->SetFlipSound(1);
    sounds->PlayFlipSound();
    EXPECT_EQ(journal, Journal{"flip play"});
}

TEST_F(SoundEffectsTest, MusicStartsAgainOnlyWhenItPlayedToItsEnd) {
    struct Case {
        unsigned wParam;
        long lParam;
        bool restarts;
    };
    // Only a successful notice with lParam 4 restarts the music. The same success code with lParam
    // 3 or 0 does nothing, and so does any other notice code with 4. The window test below
    // receives MIDI_DEVICE_ID as 4.
    const std::vector<Case> cases = {
        {MCI_NOTIFY_SUCCESSFUL, 4, true},  {MCI_NOTIFY_SUCCESSFUL, 3, false},
        {MCI_NOTIFY_SUCCESSFUL, 0, false}, {MCI_NOTIFY_ABORTED, 4, false},
        {MCI_NOTIFY_SUPERSEDED, 4, false}, {MCI_NOTIFY_FAILURE, 4, false},
    };
    sounds->SetMusicWindow([](unsigned, long) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wParam << ", " << c.lParam);
        journal.clear();
        sounds->OnMusicNotify(c.wParam, c.lParam);
        const Journal restart = {"music window", "music play"};
        // A restart hands the player its callback again before playing, so each restart logs
        // "music window" and then "music play".
        EXPECT_EQ(journal, c.restarts ? restart : Journal{});
    }
    sounds->SetBackSound(0); // switched off while it played: the end ends the loop
    journal.clear();
    sounds->OnMusicNotify(MCI_NOTIFY_SUCCESSFUL, 4);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SoundEffectsTest, StopMusicStopsThePlayerAndStartGivesItTheWindow) {
    int heard = 0;
    sounds->SetMusicWindow([&](unsigned, long) { ++heard; });
    sounds->StartMusic();
    // StartMusic passes the player the receiver given to SetMusicWindow, so calling it directly
    // reaches the test's lambda.
    ASSERT_TRUE(midi->receiverSet);
    midi->receiverSet(1, 4);
    EXPECT_EQ(heard, 1);
    journal.clear();
    sounds->StopMusic();
    EXPECT_EQ(journal, Journal{"music stop"});
}

class MainWindow : public CWnd {
public:
    // MM_MCINOTIFY messages are routed to OnMciNotify, which records each pair of values.
    MainWindow() { MapMessage(MM_MCINOTIFY, &MainWindow::OnMciNotify); }
    LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam) {
        heard.emplace_back(unsigned(wParam), long(lParam));
        return 0;
    }
    std::vector<std::pair<unsigned, long>> heard;
};

TEST_F(SoundEffectsTest, MainWindowGetsTheNotificationWhileItExists) {
    auto window = std::make_unique<MainWindow>();
    ASSERT_TRUE(window->Create(WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    sounds->SetMusicWindow(window.get());
    sounds->StartMusic();
    ASSERT_TRUE(midi->receiverSet);
    midi->receiverSet(MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID);
    // The receiver delivers to the window as an MM_MCINOTIFY message. The recorded pair shows
    // MCI_NOTIFY_SUCCESSFUL arriving as 1 and MIDI_DEVICE_ID as 4.
    EXPECT_EQ(window->heard, (std::vector<std::pair<unsigned, long>>{{1, 4}}));
    window.reset();
    // The window is gone, so the call only has to return without delivering anything.
    midi->receiverSet(MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID); // nobody left to tell
}

// The real players on the dummy driver: missing files give silence, never a failure.
TEST(SoundEffectsWithRealPlayers, MissingFilesAreSilentAlsoWhenLoadedInTheBackground) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Default construction uses the real players on the dummy driver instead of the recording
    // ones.
    CSoundEffects sounds;
    int notices = 0;
    sounds.SetMusicWindow([&](unsigned, long) { ++notices; });
    sounds.LoadSoundsInBackground(folder.path());
    sounds.PlayButtonSound();
    sounds.StartMusic();
    sounds.StopMusic();
    // Any notice the players queued is delivered here, so a zero count means none was produced.
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_EQ(notices, 0);
}

TEST(SoundEffectsWithRealPlayers, MissingFilesAreSilent) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CSoundEffects sounds;
    int notices = 0;
    sounds.SetMusicWindow([&](unsigned, long) { ++notices; });
    sounds.LoadSounds(folder.path());
    sounds.PlayButtonSound();
    sounds.PlayDialogSound();
    sounds.PlayFlipSound();
    sounds.StartMusic();
    sounds.StopMusic();
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_EQ(notices, 0);
}

} // namespace
