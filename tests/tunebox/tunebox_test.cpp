// Runs on the dummy audio driver: a real device that plays in real time into nothing.
#include "outside/tunebox/Tunebox.h"
#include "tests/support/QueuedCalls.h"
#include "tests/tunebox/SoundFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Notice = std::pair<unsigned, long>;

// Each test gets fresh sound files in its own temporary folder, plus a list of every notice a
// player sends.
class TuneboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(soundfiles::Write(path("short.wav"), soundfiles::Wave(0.2)));
        ASSERT_TRUE(soundfiles::Write(path("long.wav"), soundfiles::Wave(5)));
        ASSERT_TRUE(soundfiles::Write(path("short.mid"), soundfiles::Midi(1)));
        ASSERT_TRUE(soundfiles::Write(path("long.mid"), soundfiles::Midi(40)));
        // Each of these files starts with the right tag and has nothing usable after it.
        ASSERT_TRUE(soundfiles::Write(path("garbage.wav"), "RIFF but nothing else"));
        ASSERT_TRUE(soundfiles::Write(path("garbage.mid"), "MThd but nothing else"));
        // This is a valid MIDI file with its last three bytes removed, so the track is shorter
        // than its header claims.
        ASSERT_TRUE(soundfiles::Write(path("cut.mid"), soundfiles::Midi(1).chopped(3)));
        // This is a well-formed wave file under a MIDI name, which the MIDI loader must refuse.
        ASSERT_TRUE(soundfiles::Write(path("wave.mid"), soundfiles::Wave(1)));
    }
    QString path(const char* name) const { return tmp.filePath(name); }

    // Records what the player sends and checks it arrives on the main thread.
    MciNotifyReceiver recorder() {
        // The receiver captures the fixture, so no player holding it may outlive the test.
        return [this](unsigned wParam, long lParam) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            notices.emplace_back(wParam, lParam);
        };
    }

    QTemporaryDir tmp;
    std::vector<Notice> notices;
};

TEST_F(TuneboxTest, WavePlayReturnsWhileTheWaveSounds) {
    CWave wave;
    ASSERT_TRUE(wave.Load(path("long.wav")));
    ASSERT_TRUE(wave.Play());
    // Mix_Playing(-1) counts the busy mixer channels, so each successful Play adds one.
    EXPECT_EQ(Mix_Playing(-1), 1);
    ASSERT_TRUE(wave.Play()); // sounds over itself, as quick button presses do
    EXPECT_EQ(Mix_Playing(-1), 2);

    ASSERT_TRUE(wave.Load(path("short.wav"))); // the waves of the old file fall silent
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(wave.Play());
}

TEST_F(TuneboxTest, UnreadableFilesAreRefusedQuietly) {
    // An empty name stands for an empty path, not for the temporary folder itself.
    for (const char* name : {"missing.wav", "garbage.wav", ""}) {
        SCOPED_TRACE(name);
        CWave wave;
        EXPECT_FALSE(wave.Load(*name ? path(name) : QString()));
        EXPECT_FALSE(wave.Play());
    }
    for (const char* name : {"missing.mid", "garbage.mid", "cut.mid", "wave.mid", ""}) {
        SCOPED_TRACE(name);
        CMidi midi;
        midi.SetCallBackWnd(recorder());
        EXPECT_FALSE(midi.Load(*name ? path(name) : QString()));
        EXPECT_FALSE(midi.Play());
        midi.Stop();
    }
    // A notice from a failed call would be queued, not sent at once. Delivering the queue first
    // makes the empty list prove something.
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TuneboxTest, MusicPlaysOnceThenNotifiesItsEnd) {
    CMidi midi;
    midi.SetCallBackWnd(recorder());
    ASSERT_TRUE(midi.Load(path("short.mid")));
    ASSERT_TRUE(midi.Play());
    EXPECT_TRUE(midi.IsPlaying());

    // A one-quarter file lasts half a second at 120 beats a minute; the long deadline leaves room
    // for slow machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 60000));
    EXPECT_EQ(notices, (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID}}));
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(TuneboxTest, TheEndReachesTheMainThreadWhenAnotherThreadOpenedTheDevice) {
    CMidi midi;
    midi.SetCallBackWnd(recorder());
    bool loaded = false;
    // The device is loaded on a thread that calls ReleaseSoundThreadData and ends before Play. The
    // end notice must still arrive on the main thread, which the recorder checks.
    std::thread([&] {
        loaded = midi.Load(path("short.mid"));
        ReleaseSoundThreadData();
    }).join();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(midi.Play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 60000));
    EXPECT_EQ(notices, (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID}}));
}

TEST_F(TuneboxTest, ReceiverCanPlayAgainToLoop) {
    CMidi midi;
    int ends = 0;
    midi.SetCallBackWnd([&](unsigned wParam, long lParam) {
        notices.emplace_back(wParam, lParam);
        // Playing again from inside the first end notice, and only then, must give exactly two
        // successful ends and no superseded notice.
        if (wParam == MCI_NOTIFY_SUCCESSFUL && ++ends < 2) {
            EXPECT_TRUE(midi.Play());
        }
    });
    ASSERT_TRUE(midi.Load(path("short.mid")));
    ASSERT_TRUE(midi.Play());
    // This covers two half-second plays, so the deadline is twice the one used for a single play.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends == 2; }, 120000));
    EXPECT_EQ(notices, (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID},
                                            {MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID}}));
}

TEST_F(TuneboxTest, StopSilencesAndReportsAnAbort) {
    CMidi midi;
    midi.SetCallBackWnd(recorder());
    ASSERT_TRUE(midi.Load(path("long.mid")));
    ASSERT_TRUE(midi.Play());
    // Stop comes right after Play on a twenty-second file, so the music is still running when it
    // is stopped.
    midi.Stop();
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // The abort may come through the queue, so the test waits for it. It then delivers whatever
    // else is queued, to show that no second notice follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.empty(); }, 10000));
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_EQ(notices, (std::vector<Notice>{{MCI_NOTIFY_ABORTED, MIDI_DEVICE_ID}}));
    midi.Stop(); // stopping silence says nothing
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(TuneboxTest, PlayingAgainSupersedesTheRunningRequest) {
    CMidi midi;
    midi.SetCallBackWnd(recorder());
    ASSERT_TRUE(midi.Load(path("short.mid")));
    ASSERT_TRUE(midi.Play());
    // The second Play comes while the first still runs. The first request is reported superseded,
    // then the second ends successfully.
    ASSERT_TRUE(midi.Play());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 60000));
    EXPECT_EQ(notices, (std::vector<Notice>{{MCI_NOTIFY_SUPERSEDED, MIDI_DEVICE_ID},
                                            {MCI_NOTIFY_SUCCESSFUL, MIDI_DEVICE_ID}}));
}

TEST_F(TuneboxTest, DestroyedPlayerSendsNothing) {
    // The callback shares ownership of the counter, which stays readable here after the player and
    // its callback are gone.
    auto count = std::make_shared<int>(0);
    {
        CMidi midi;
        midi.SetCallBackWnd([count](unsigned, long) { ++*count; });
        ASSERT_TRUE(midi.Load(path("long.mid")));
        ASSERT_TRUE(midi.Play());
        midi.Stop(); // its abort notice is still queued when the player goes
    }
    // Destroying the player must leave no music playing.
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // This delivers the abort notice queued by Stop. A count still at zero shows the notice was
    // dropped together with the player.
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_EQ(*count, 0);
}

} // namespace
