// Background music: a gentle sixteen-bar piece in C major for General MIDI, written as a
// Standard MIDI File (format 1). It ends on a dominant seventh that leads back to its first
// bar, so it loops without a seam.
#include "tools/assetgen/Generators.h"

#include <algorithm>
#include <vector>

namespace assetgen {

namespace {

// With 480 ticks to a quarter note, an eighth is 240 ticks, a bar is 1920 and the sixteen bars end
// at tick 30720.
constexpr int kDivision = 480; // ticks per quarter note
constexpr int kEighth = kDivision / 2;
constexpr int kBar = 4 * kDivision;
constexpr int kBars = 16;

// bytes holds one complete MIDI message without its delta time; encode computes the deltas after
// sorting.
struct Event {
    int tick;
    int order; // at equal ticks: setup first, then note-offs, then note-ons
    QByteArray bytes;
};

// Events may be added in any order. encode sorts them by tick and writes them as one MTrk chunk.
class Track {
public:
    // A meta event is written as 0xFF, its type, a variable-length byte count and then the data.
    void meta(int tick, int type, const QByteArray& data) {
        QByteArray b;
        b.append(char(0xFF));
        b.append(char(type));
        b.append(varLength(data.size()));
        b.append(data);
        m_events.push_back({tick, 0, b});
    }
    void control(int tick, int channel, int controller, int value) {
        m_events.push_back({tick, 0, bytes({0xB0 | channel, controller, value})});
    }
    void program(int tick, int channel, int number) {
        m_events.push_back({tick, 0, bytes({0xC0 | channel, number})});
    }
    // The release is queued with order 1, so a note ending at the same tick another begins is
    // released first. Without that, a repeated key would be cut off right after it sounds.
    void note(int tick, int length, int channel, int key, int velocity) {
        m_events.push_back({tick, 2, bytes({0x90 | channel, key, velocity})});
        m_events.push_back({tick + length, 1, bytes({0x80 | channel, key, 64})});
    }
    QByteArray encode(int endTick) {
        // Notes still ringing at the end are released there, so the loop length is exact.
        for (Event& e : m_events)
            e.tick = std::min(e.tick, endTick);
        // The sort is stable, so the setup events at tick 0 keep the order they were added in:
        // controller reset, program, volume, pan, reverb.
        std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        QByteArray data;
        int last = 0;
        for (const Event& e : m_events) {
            // Each delta is measured from the previous event, and the first from tick 0.
            data.append(varLength(e.tick - last));
            data.append(e.bytes);
            last = e.tick;
        }
        // The end-of-track event is placed exactly at endTick, so every track spans the whole loop
        // even if its last event comes earlier.
        data.append(varLength(endTick - last));
        data.append(bytes({0xFF, 0x2F, 0x00}));
        QByteArray chunk("MTrk");
        // Chunk lengths in MIDI are big-endian, unlike the deltas.
        chunk.append(be32(std::uint32_t(data.size())));
        chunk.append(data);
        return chunk;
    }

    // This writes a MIDI variable-length number: 7 bits per byte, most significant first, with the
    // high bit set on every byte but the last. For example, 480 = 3·128 + 96 becomes 0x83 0x60.
    static QByteArray varLength(int value) {
        QByteArray out;
        std::uint32_t v = std::uint32_t(value);
        out.prepend(char(v & 0x7F));
        while ((v >>= 7) != 0)
            out.prepend(char((v & 0x7F) | 0x80));
        return out;
    }
    static QByteArray be32(std::uint32_t v) {
        return bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
    }
    static QByteArray bytes(std::initializer_list<int> values) {
        QByteArray out;
        for (int v : values)
            out.append(char(v));
        return out;
    }

private:
    std::vector<Event> m_events;
};

struct Chord {
    int root, third, fifth, seventh; // in the octave from C4 (60); seventh 0 when none
    // 8 fills a bar; a bar holding two chords uses 4 for each.
    int eighths;                     // how long it lasts
};

// Two chords in the bars that hold two.
const std::vector<std::vector<Chord>> kChords = {
    {{60, 64, 67, 0, 8}},
    {{57, 60, 64, 0, 8}},
    {{53, 57, 60, 0, 8}},
    {{55, 59, 62, 0, 8}},
    {{60, 64, 67, 0, 8}},
    {{52, 55, 59, 0, 8}},
    {{53, 57, 60, 0, 8}},
    {{55, 59, 62, 0, 8}},
    {{57, 60, 64, 0, 8}},
    {{53, 57, 60, 0, 8}},
    {{60, 64, 67, 0, 8}},
    {{55, 59, 62, 0, 8}},
    {{53, 57, 60, 0, 8}},
    {{55, 59, 62, 0, 8}},
    {{52, 55, 59, 0, 4}, {57, 60, 64, 0, 4}},
    {{50, 53, 57, 60, 4}, {55, 59, 62, 65, 4}},
};

// The tune: (key, eighths) per bar; key 0 is a rest.
const std::vector<std::vector<std::pair<int, int>>> kMelody = {
    {{76, 3}, {74, 1}, {72, 2}, {76, 2}}, {{72, 3}, {71, 1}, {69, 4}},
    {{69, 2}, {72, 2}, {77, 3}, {76, 1}}, {{74, 6}, {0, 2}},
    {{76, 3}, {74, 1}, {72, 2}, {79, 2}}, {{79, 3}, {77, 1}, {76, 2}, {71, 2}},
    {{69, 2}, {72, 2}, {77, 2}, {76, 2}}, {{74, 4}, {67, 2}, {71, 2}},
    {{72, 3}, {76, 1}, {81, 4}},          {{81, 2}, {79, 2}, {77, 2}, {76, 2}},
    {{79, 3}, {76, 1}, {72, 4}},          {{74, 2}, {76, 2}, {74, 2}, {71, 2}},
    {{72, 3}, {74, 1}, {76, 2}, {77, 2}}, {{79, 4}, {77, 2}, {74, 2}},
    {{76, 2}, {79, 2}, {76, 2}, {72, 2}}, {{74, 3}, {72, 1}, {71, 2}, {74, 2}},
};

enum Channel { Piano = 0, Harp = 1, Strings = 2, Bass = 3, Celesta = 4 };

QByteArray compose() {
    // Every track is encoded up to this tick, which fixes the loop length.
    const int end = kBars * kBar;
    Track conductor;
    conductor.meta(0, 0x03, "Vellora");
    conductor.meta(0, 0x58, Track::bytes({4, 2, 24, 8}));      // 4/4
    conductor.meta(0, 0x59, Track::bytes({0, 0}));             // C major
    conductor.meta(0, 0x51, Track::bytes({0x0B, 0x71, 0xB0})); // 750000 us a quarter: 80 bpm

    struct Voice {
        Channel channel;
        int program, volume, pan, reverb;
    };
    // The fields are the General MIDI program (0-based), volume (controller 7), pan (controller
    // 10, where 64 is centre) and reverb send (controller 91).
    const Voice voices[] = {{Piano, 0, 100, 64, 50},
                            {Harp, 46, 88, 44, 60},
                            {Strings, 48, 70, 84, 70},
                            {Bass, 32, 92, 64, 30},
                            {Celesta, 8, 64, 76, 70}};
    // The references below take tracks[0] to tracks[4], so this order must match the order of the
    // voices.
    std::vector<Track> tracks(std::size(voices));
    for (std::size_t v = 0; v < std::size(voices); ++v) {
        Track& t = tracks[v];
        const Voice& voice = voices[v];
        t.control(0, voice.channel, 121, 0); // reset controllers
        t.program(0, voice.channel, voice.program);
        t.control(0, voice.channel, 7, voice.volume);
        t.control(0, voice.channel, 10, voice.pan);
        t.control(0, voice.channel, 91, voice.reverb);
    }
    Track& melody = tracks[0];
    Track& harp = tracks[1];
    Track& strings = tracks[2];
    Track& bass = tracks[3];
    Track& celesta = tracks[4];

    for (int bar = 0; bar < kBars; ++bar) {
        const int barStart = bar * kBar;
        int tick = barStart;
        // The lengths in each melody bar add up to 8 eighths; bar 0, for example, is 3+1+2+2. The
        // tick also advances through rests.
        for (const auto& [key, eighths] : kMelody[std::size_t(bar)]) {
            const int len = eighths * kEighth;
            if (key != 0) {
                // Notes on the downbeat are accented: velocity 84, against 74 elsewhere.
                const int velocity = tick == barStart ? 84 : 74;
                // Shortening each note by 20 ticks leaves a small gap before the next one. From
                // bar 8 on, the celesta doubles the tune an octave higher.
                melody.note(tick, len - 20, Piano, key, velocity);
                if (bar >= 8)
                    celesta.note(tick, len - 20, Celesta, key + 12, 46);
            }
            tick += len;
        }
        tick = barStart;
        for (const Chord& c : kChords[std::size_t(bar)]) {
            const int len = c.eighths * kEighth;
            // Harp: a broken chord rising and falling in eighths.
            const int top = c.seventh ? c.seventh : c.root + 12;
            const int pattern[] = {c.root - 12, c.fifth - 12, c.root, c.third,
                                   c.fifth,     c.third,      top,    c.fifth - 12};
            // Only the first c.eighths entries of the pattern are used, so a 4-eighth chord plays
            // only the rising half. Each harp note lasts two eighths and overlaps the next. The
            // last one starts at 29760 + 720 = 30480 and would end at 30960; encode clamps it to
            // 30720.
            for (int e = 0; e < c.eighths; ++e)
                harp.note(tick + e * kEighth, kEighth * 2, Harp, pattern[e], e == 0 ? 62 : 52);
            // Strings hold the chord; the bass plays root and fifth.
            for (int key : {c.root, c.third, c.fifth})
                strings.note(tick, len - 10, Strings, key, 40);
            // This moves the root's pitch class into the octave starting at 36. For example, root
            // 57 gives 57 % 12 = 9, so the bass plays 45.
            const int low = 36 + c.root % 12;
            // The first bass note lasts at most half a bar.
            bass.note(tick, std::min(len, 4 * kEighth) - 20, Bass, low, 70);
            if (c.eighths == 8)
                bass.note(tick + 4 * kEighth, 4 * kEighth - 20, Bass, 36 + c.fifth % 12, 62);
            tick += len;
        }
    }

    QByteArray file("MThd");
    // The header data is always 6 bytes: format, track count and division.
    file.append(Track::be32(6));
    file.append(Track::bytes({0, 1}));
    // The conductor track plus the five voice tracks make six.
    file.append(Track::bytes({0, int(tracks.size() + 1)}));
    file.append(Track::bytes({kDivision >> 8, kDivision & 0xFF}));
    file.append(conductor.encode(end));
    for (Track& t : tracks)
        file.append(t.encode(end));
    return file;
}

} // namespace

void writeMusic(Output& out) {
    out.write("sound/back.mid", compose());
}

} // namespace assetgen
