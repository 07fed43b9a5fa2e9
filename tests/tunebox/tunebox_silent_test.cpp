// Runs without a usable audio device: every player stays silent and nothing fails or waits.
#include "outside/tunebox/Tunebox.h"
#include "tests/support/QueuedCalls.h"
#include "tests/tunebox/SoundFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SilentTunebox, PlayersLoadNothingAndPlayNothing) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString wav = tmp.filePath("a.wav");
    const QString mid = tmp.filePath("a.mid");
    ASSERT_TRUE(soundfiles::Write(wav, soundfiles::Wave(0.2)));
    ASSERT_TRUE(soundfiles::Write(mid, soundfiles::Midi(1)));

    int notices = 0;
    for (int round = 0; round < 2; ++round) { // the second round finds the failure remembered
        CWave wave;
        EXPECT_FALSE(wave.Load(wav));
        EXPECT_FALSE(wave.Play());
        CMidi midi;
        midi.SetCallBackWnd([&](unsigned, long) { ++notices; });
        EXPECT_FALSE(midi.Load(mid));
        EXPECT_FALSE(midi.Play());
        EXPECT_FALSE(midi.IsPlaying());
        midi.Stop();
    }
    ASSERT_TRUE(testsupport::DeliverQueuedCalls());
    EXPECT_EQ(notices, 0);
}

} // namespace
