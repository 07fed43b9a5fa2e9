#pragma once
// Independent readers of the generated files: ZIP through libarchive, pictures through QImage,
// waves and MIDI by hand.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace assetgen_test {

QString binDir();
QByteArray readFile(const QString& relativePath);

// Entry name -> contents, in archive order of names; nullopt when the archive cannot be read.
std::optional<std::map<QString, QByteArray>> readZip(const QString& relativePath);
// Names as stored, in archive order (to check that every entry sits at the top level).
std::vector<QString> zipNames(const QString& relativePath);

QImage decode(const QByteArray& bytes, const char* format);

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<double> samples; // -1 .. 1
    double seconds() const { return rate ? double(samples.size()) / rate : 0; }
};
std::optional<Wave> parseWave(const QByteArray& bytes);

struct MidiTrack {
    int endTick = 0;
    int noteOns = 0;
    bool balanced = true; // every note-on has its note-off
    std::vector<int> tempos;
};
struct Midi {
    int format = -1, division = 0;
    std::vector<MidiTrack> tracks;
};
// nullopt when the file is malformed (bad chunk, length, event or missing end of track).
std::optional<Midi> parseMidi(const QByteArray& bytes);

// Contrast ratio of two colours by relative luminance (1 .. 21).
double contrast(QColor a, QColor b);

} // namespace assetgen_test
