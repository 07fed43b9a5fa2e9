// The sound effects are plain PCM waves of the intended length; the music is a well-formed
// Standard MIDI File whose tracks end together on a bar line, so that it loops cleanly.
#include "tests/assetgen/AssetSupport.h"

#include <gtest/gtest.h>

using namespace assetgen_test;

namespace {

TEST(Sounds, EffectsAreShortCleanPcmWaves) {
    struct Case {
        const char* path;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {{"sound/button.wav", 0.02, 0.12},
                          {"sound/dialog.wav", 0.6, 2.0},
                          {"sound/flip.wav", 0.35, 0.5}};
    for (const Case& c : cases) {
        const auto wave = parseWave(readFile(c.path));
        ASSERT_TRUE(wave.has_value()) << c.path;
        EXPECT_EQ(wave->format, 1) << c.path << ": PCM";
        EXPECT_EQ(wave->bits, 16) << c.path;
        EXPECT_GE(wave->rate, 22050) << c.path;
        EXPECT_GE(wave->seconds(), c.minSeconds) << c.path;
        EXPECT_LE(wave->seconds(), c.maxSeconds) << c.path;
        double peak = 0;
        for (double v : wave->samples)
            peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.1) << c.path << ": audible";
        EXPECT_LT(peak, 0.99) << c.path << ": not clipped";
        // Starting and stopping at rest, so playback does not click.
        EXPECT_LT(std::abs(wave->samples.front()), 0.02) << c.path;
        EXPECT_LT(std::abs(wave->samples.back()), 0.02) << c.path;
    }
}

TEST(Sounds, MalformedWavesAreRefusedByTheReader) {
    // Guards the reader the test above relies on.
    QByteArray good = readFile("sound/button.wav");
    ASSERT_TRUE(parseWave(good).has_value());
    QByteArray truncated = good.left(good.size() - 100);
    EXPECT_FALSE(parseWave(truncated).has_value());
    QByteArray notRiff = good;
    notRiff[0] = 'X';
    EXPECT_FALSE(parseWave(notRiff).has_value());
}

TEST(Sounds, MusicIsAWellFormedLoopOfWholeBars) {
    const auto midi = parseMidi(readFile("sound/back.mid"));
    ASSERT_TRUE(midi.has_value());
    EXPECT_EQ(midi->format, 1);
    ASSERT_GT(midi->division, 0);
    ASSERT_GE(midi->tracks.size(), 3u);
    const int end = midi->tracks.front().endTick;
    int playing = 0;
    for (std::size_t t = 0; t < midi->tracks.size(); ++t) {
        EXPECT_EQ(midi->tracks[t].endTick, end) << "track " << t << " ends with the others";
        EXPECT_TRUE(midi->tracks[t].balanced) << "track " << t << " leaves a note sounding";
        playing += midi->tracks[t].noteOns > 0;
    }
    EXPECT_GE(playing, 3) << "melody, accompaniment and bass";
    EXPECT_EQ(end % (4 * midi->division), 0) << "the loop is a whole number of 4/4 bars";
    ASSERT_EQ(midi->tracks.front().tempos.size(), 1u);
    const double seconds = double(end) / midi->division * midi->tracks.front().tempos[0] / 1e6;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 120.0);
}

TEST(Sounds, MalformedMidiIsRefusedByTheReader) {
    const QByteArray good = readFile("sound/back.mid");
    ASSERT_TRUE(parseMidi(good).has_value());
    EXPECT_FALSE(parseMidi(good.left(good.size() - 3)).has_value()) << "cut end of track";
    QByteArray badLength = good;
    badLength[14 + 7] = char(badLength[14 + 7] + 1); // first track one byte longer than it is
    EXPECT_FALSE(parseMidi(badLength).has_value());
}

} // namespace
