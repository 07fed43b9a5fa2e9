/*
 * Builds small wave and MIDI files in memory, byte by byte, and writes them to disk. Little-endian
 * helpers fill the RIFF header of Wave, and a big-endian helper writes the chunk lengths of Midi.
 * Write saves either result.
 */
#pragma once
// Small wave and MIDI files written by the tests themselves.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>

namespace soundfiles {

// Appends the low byte first, which is the byte order of RIFF headers; put32 builds on it the same
// way.
inline void put16(QByteArray& b, std::uint16_t v) {
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void put32(QByteArray& b, std::uint32_t v) {
    put16(b, std::uint16_t(v & 0xFFFF));
    put16(b, std::uint16_t(v >> 16));
}
// Appends the high byte first, which is the order MIDI chunk lengths use.
inline void put32be(QByteArray& b, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
}

// A 16-bit mono tone.
inline QByteArray Wave(double seconds, int rate = 22050) {
    // The product is truncated. For example, 0.2 seconds at 22050 gives 4410 samples, so 8820 data
    // bytes.
    const int samples = int(seconds * rate);
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        put16(data, std::uint16_t(std::int16_t(3000 * std::sin(i * 0.1))));
    QByteArray file("RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes written below plus the
    // sample data.
    put32(file, std::uint32_t(36 + data.size()));
    file.append("WAVEfmt ");
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, std::uint32_t(rate));
    // The byte rate and the block align both rest on two bytes per 16-bit mono sample.
    put32(file, std::uint32_t(rate * 2));
    put16(file, 2);
    put16(file, 16);
    file.append("data");
    put32(file, std::uint32_t(data.size()));
    return file + data;
}

// One note held for the given number of quarter notes at 120 beats a minute.
inline QByteArray Midi(int quarters) {
    // Uses 96 ticks per quarter note, matching the division written into the header. For example,
    // 40 quarters give 3840 ticks.
    const std::uint32_t ticks = std::uint32_t(quarters) * 96;
    QByteArray track;
    track.append(char(0x00)).append(char(0x90)).append(char(60)).append(char(100));
    // variable-length delta
    QByteArray delta;
    std::uint32_t v = ticks;
    // Seven bits go in each byte, and every byte except the last has its high bit set. For
    // example, 3840 becomes 0x9E 0x00, while 96 fits in one byte.
    delta.prepend(char(v & 0x7F));
    while (v >>= 7)
        delta.prepend(char((v & 0x7F) | 0x80));
    // After the delta, the note ends; a zero-delta end-of-track event then closes the track.
    track.append(delta).append(char(0x80)).append(char(60)).append(char(0));
    track.append(char(0x00)).append(char(0xFF)).append(char(0x2F)).append(char(0x00));
    QByteArray file("MThd");
    put32be(file, 6);
    file.append(char(0)).append(char(0)); // format 0
    file.append(char(0)).append(char(1)); // one track
    file.append(char(0)).append(char(96));
    file.append("MTrk");
    put32be(file, std::uint32_t(track.size()));
    return file + track;
}

inline bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opens, is truncated and takes every byte.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace soundfiles
