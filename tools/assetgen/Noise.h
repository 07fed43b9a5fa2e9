#pragma once
// Deterministic randomness of our own: the same numbers on every platform and library.

#include <cmath>
#include <cstdint>

namespace assetgen {

inline std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// SplitMix64 stream.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        m_state += 0x9E3779B97F4A7C15ull;
        return mix64(m_state);
    }
    // [0, 1)
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // [lo, hi]
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    // Roughly bell-shaped in (-1, 1).
    double bell() { return (uniform() + uniform() + uniform()) / 1.5 - 1.0; }

private:
    std::uint64_t m_state;
};

// A value in [0, 1) fixed by a lattice point and a seed (a cheap 32-bit integer hash).
inline double latticeValue(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return double(h) * (1.0 / 4294967296.0);
}

// Without a period worth noticing (coordinates never reach it).
constexpr int kNoPeriod = 1 << 20;

inline int wrapIndex(int i, int period) {
    int m = i % period;
    return m < 0 ? m + period : m;
}

// Smooth value noise in [0, 1) that repeats every periodX by periodY lattice units.
inline double valueNoise(double x, double y, int periodX, int periodY, std::uint32_t seed) {
    int ix = int(x), iy = int(y);
    ix -= x < ix ? 1 : 0;
    iy -= y < iy ? 1 : 0;
    const double tx = x - ix, ty = y - iy;
    const double sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    const double sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    int x0 = ix, x1 = ix + 1, y0 = iy, y1 = iy + 1;
    if (periodX < kNoPeriod) {
        x0 = wrapIndex(x0, periodX);
        x1 = wrapIndex(x1, periodX);
    }
    if (periodY < kNoPeriod) {
        y0 = wrapIndex(y0, periodY);
        y1 = wrapIndex(y1, periodY);
    }
    const double a = latticeValue(x0, y0, seed), b = latticeValue(x1, y0, seed);
    const double c = latticeValue(x0, y1, seed), d = latticeValue(x1, y1, seed);
    const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

// Fractal sum of octaves, each twice as fine; periodic like its first octave. In [0, 1).
inline double fbm(double x, double y, int periodX, int periodY, int octaves, double gain,
                  std::uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * valueNoise(x, y, periodX, periodY, seed + std::uint32_t(o) * 1013u);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        if (periodX < kNoPeriod)
            periodX *= 2;
        if (periodY < kNoPeriod)
            periodY *= 2;
    }
    return sum / norm;
}

} // namespace assetgen
