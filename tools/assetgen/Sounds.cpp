// The three sound effects, synthesised: a soft click, a two-note chime and a page turn.
#include "tools/assetgen/Generators.h"
#include "tools/assetgen/Noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// The same rate sets every sample count, the filter coefficients and the WAV header.
constexpr int kRate = 44100;

// 16-bit mono PCM in a RIFF/WAVE file.
QByteArray encodeWav(const std::vector<double>& samples) {
    // Writes a 44-byte header and then each sample as a little-endian 16-bit value.
    QByteArray out;
    auto put16 = [&](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    // Each mono sample takes two bytes. The click's 2425 samples make 4850 data bytes and a RIFF
    // size of 4886.
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    out.append("RIFF", 4);
    put32(36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    // The byte rate is the sample rate times two bytes per frame, followed by block align 2 and 16
    // bits per sample.
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.append("data", 4);
    put32(dataBytes);
    for (double s : samples)
        put16(int(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
    return out;
}

// Scales to the given peak and fades the last few milliseconds to silence.
void finish(std::vector<double>& s, double peak, double fadeMs = 8) {
    // Finds the absolute peak. An all-zero buffer gets gain 0 and stays silent.
    double max = 0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    const double gain = max > 0 ? peak / max : 0;
    // The fade length in samples is truncated. 8 ms gives 352 samples, and a zero length skips the
    // fade-out because the test below never holds.
    const std::size_t fade = std::size_t(fadeMs * kRate / 1000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] *= gain;
        // Across the last fade samples the factor falls linearly from 1 to 1/fade.
        if (i + fade >= s.size())
            s[i] *= double(s.size() - i) / double(fade);
    }
    // A short fade-in removes any click at the very start.
    for (std::size_t i = 0; i < std::min<std::size_t>(s.size(), 22); ++i)
        s[i] *= double(i) / 22;
}

// Band-pass biquad (constant peak gain) whose centre may move from sample to sample.
class BandPass {
public:
    // Recomputes the coefficients from centre and q on every call, which lets the centre sweep.
    // The numerator has no x1 term, so m_x1 only passes the previous input on to m_x2.
    double process(double x, double centre, double q) {
        const double w = 2 * M_PI * centre / kRate;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0;
        const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        const double y = b0 * x + b2 * m_x2 - a1 * m_y1 - a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    // Holds the last two inputs and the last two outputs. Each stream needs its own instance.
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

std::vector<double> click() {
    // 55 ms of sound: filtered noise that fades within a few milliseconds, over two decaying sines
    // at 1750 Hz and 520 Hz.
    const int n = int(0.055 * kRate);
    std::vector<double> s(std::size_t(n), 0.0);
    Rng rng(5001);
    BandPass bp;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double noise = bp.process(rng.uniform() * 2 - 1, 3200, 1.2) * std::exp(-t / 0.0035);
        const double tick = std::sin(2 * M_PI * 1750 * t) * std::exp(-t / 0.007);
        const double body = std::sin(2 * M_PI * 520 * t) * std::exp(-t / 0.012);
        s[std::size_t(i)] = 0.9 * noise + 0.35 * tick + 0.3 * body;
    }
    finish(s, 0.45, 10);
    return s;
}

std::vector<double> chime() {
    const int n = int(1.3 * kRate);
    std::vector<double> s(std::size_t(n), 0.0);
    struct Note {
        double start, freq, level;
    };
    // The second note starts 0.13 s in, at sample 5733. Both notes ring to the end and are summed.
    const Note notes[] = {{0.0, 783.99, 0.8}, {0.13, 1046.50, 1.0}}; // G5, then C6
    struct Partial {
        double ratio, level, decay;
    };
    // Each partial is a frequency multiple, a level and a decay time in seconds. Higher partials
    // fade faster.
    const Partial partials[] = {{1.0, 1.0, 0.50},
                                {2.0, 0.32, 0.26},
                                {3.0, 0.10, 0.16},
                                {4.16, 0.07, 0.09},
                                {5.43, 0.03, 0.06}};
    for (const Note& note : notes)
        for (int i = int(note.start * kRate); i < n; ++i) {
            const double t = double(i) / kRate - note.start;
            // A linear 4 ms attack: at 2 ms the note is at half level.
            const double attack = std::min(1.0, t / 0.004);
            double v = 0;
            for (const Partial& p : partials)
                v +=
                    p.level * std::sin(2 * M_PI * note.freq * p.ratio * t) * std::exp(-t / p.decay);
            s[std::size_t(i)] += note.level * attack * v;
        }
    // A 60 ms fade lets the chime tail end without a click.
    finish(s, 0.42, 60);
    return s;
}

std::vector<double> pageTurn() {
    const double length = 0.42;
    const int n = int(length * kRate);
    std::vector<double> s(std::size_t(n), 0.0);
    Rng rng(5101);
    BandPass swish, air, crinkle;
    double thumpState = 0, burst = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double u = t / length;
        // The sheet lifts, sweeps through the air and lands.
        const double swell = std::pow(std::sin(M_PI * std::min(1.0, u / 0.85)), 1.6);
        // The swish's centre sweeps from 900 Hz up to 4700 Hz near u ≈ 0.45 and is back at 900 Hz
        // from u ≈ 0.91 onwards.
        const double centre = 900 + 3800 * std::sin(M_PI * std::min(1.0, u * 1.1));
        // One white-noise sample drives all three filters and the thump.
        const double white = rng.uniform() * 2 - 1;
        double v = 0.9 * swish.process(white, centre, 0.9) * swell;
        v += 0.35 * air.process(white, 6500, 0.7) * swell * swell;
        // Crackle of the paper: sparse short bursts, most while the sheet bends.
        const double density = 0.004 + 0.02 * std::exp(-std::pow((u - 0.25) / 0.15, 2));
        if (rng.uniform() < density)
            burst = rng.range(0.4, 1.0);
        // A new burst overwrites the old one, and each burst decays by 1.5% per sample.
        burst *= 0.985;
        v += 0.5 * crinkle.process(white * burst, 2600, 2.0);
        // The soft landing.
        const double landing = t - 0.33;
        // From 0.33 s a one-pole low-pass of the noise adds the landing thump, which decays with a
        // 20 ms time constant.
        if (landing > 0) {
            thumpState += (white - thumpState) * 0.04;
            v += 1.4 * thumpState * std::exp(-landing / 0.02);
        }
        s[std::size_t(i)] = v;
    }
    finish(s, 0.55, 25);
    return s;
}

} // namespace

// Synthesises, encodes and writes each effect in turn.
void writeSounds(Output& out) {
    out.write("sound/button.wav", encodeWav(click()));
    out.write("sound/dialog.wav", encodeWav(chime()));
    out.write("sound/flip.wav", encodeWav(pageTurn()));
}

} // namespace assetgen
