/*
 * Gives the asset tests their own readers for the generated files, which sit under a folder named
 * by an environment variable. A file is read whole into memory. ZIP archives are walked with
 * libarchive, and each entry's full contents go to a visitor that either collects a
 * name-to-contents map or a list of names. Waves and MIDI are parsed by hand with small endian
 * readers, and any structural mismatch returns nullopt instead of a partial result. Colour
 * contrast uses sRGB relative luminance.
 */
#include "tests/assetgen/AssetSupport.h"

#include <QFile>
#include <archive.h>
#include <archive_entry.h>
#include <cmath>

namespace assetgen_test {

QString binDir() {
    // This is empty when the variable is unset, and then every path starts at "/".
    return qEnvironmentVariable("VELLORA_BIN_DIR");
}

// Returns an empty array both when the file cannot be opened and when it is empty. walkZip treats
// both cases as failure.
QByteArray readFile(const QString& relativePath) {
    QFile f(binDir() + '/' + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

namespace {

// Calls `visit` once per entry, in archive order, with that entry's whole contents. Returns false
// on missing data or a header or read error. Entries visited before the error have already been
// passed on.
template <typename Visit> bool walkZip(const QString& relativePath, Visit visit) {
    const QByteArray data = readFile(relativePath);
    if (data.isEmpty())
        return false;
    struct archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    bool ok = archive_read_open_memory(a, data.constData(), size_t(data.size())) == ARCHIVE_OK;
    struct archive_entry* e = nullptr;
    while (ok) {
        const int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            ok = false;
            break;
        }
        QByteArray contents;
        // Data arrives in chunks of at most 64 KiB and is appended until archive_read_data returns
        // 0 at the entry's end. A negative value is a read error.
        char buffer[65536];
        la_ssize_t n;
        while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
            contents.append(buffer, n);
        if (n < 0) {
            ok = false;
            break;
        }
        visit(QString::fromUtf8(archive_entry_pathname(e)), contents);
    }
    // Every break leads here, so the reader is freed on success and on failure alike.
    archive_read_free(a);
    return ok;
}

// Little-endian: bytes 24 00 00 00 give 36. The caller must make sure four bytes exist at `at`.
std::uint32_t le32(const QByteArray& b, int at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
int le16(const QByteArray& b, int at) {
    return int(std::uint8_t(b[at])) | int(std::uint8_t(b[at + 1])) << 8;
}
// Big-endian, as MIDI uses it: bytes 00 00 00 06 give 6.
std::uint32_t be32(const QByteArray& b, int at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

} // namespace

std::optional<std::map<QString, QByteArray>> readZip(const QString& relativePath) {
    std::map<QString, QByteArray> entries;
    // The map is keyed by name, so if a name appears twice the later entry's contents win.
    if (!walkZip(relativePath,
                 [&](const QString& name, const QByteArray& c) { entries[name] = c; }))
        return std::nullopt;
    return entries;
}

std::vector<QString> zipNames(const QString& relativePath) {
    std::vector<QString> names;
    // Failure is not reported, and names seen before a failure are still returned. Duplicates are
    // kept, which lets callers count entries.
    walkZip(relativePath, [&](const QString& name, const QByteArray&) { names.push_back(name); });
    return names;
}

QImage decode(const QByteArray& bytes, const char* format) {
    QImage img;
    // The image stays null when the bytes do not decode in the given format.
    img.loadFromData(bytes, format);
    return img;
}

std::optional<Wave> parseWave(const QByteArray& b) {
    // The RIFF size must equal the file size minus 8. A 44-byte file, for example, must declare
    // 36.
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE" ||
        le32(b, 4) != std::uint32_t(b.size() - 8))
        return std::nullopt;
    Wave w;
    bool haveFormat = false, haveData = false;
    int at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const std::uint32_t len = le32(b, at + 4);
        const int body = at + 8;
        // The sum is widened to 64 bits so that a huge declared length cannot overflow and slip
        // past the bounds check.
        if (body + qint64(len) > b.size())
            return std::nullopt;
        if (id == "fmt ") {
            if (len < 16)
                return std::nullopt;
            w.format = le16(b, body);
            w.channels = le16(b, body + 2);
            w.rate = int(le32(b, body + 4));
            w.bits = le16(b, body + 14);
            // Byte rate and block align must agree with the other fields. At 44100 Hz, mono,
            // 16-bit, that means 88200 and 2.
            if (le32(b, body + 8) != std::uint32_t(w.rate * w.channels * w.bits / 8) ||
                le16(b, body + 12) != w.channels * w.bits / 8)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            // Only 16-bit data following a format chunk is accepted.
            if (!haveFormat || w.bits != 16 || w.channels < 1)
                return std::nullopt;
            // Steps one whole frame at a time and reads only the frame's first channel. A stereo
            // chunk of length 8, for example, yields samples at offsets 0 and 4. Dividing by 32768
            // maps the samples into -1 up to just below 1.
            for (std::uint32_t i = 0; i + 1 < len; i += 2 * std::uint32_t(w.channels))
                w.samples.push_back(std::int16_t(le16(b, body + int(i))) / 32768.0);
            haveData = true;
        }
        // Chunks of odd length are followed by one pad byte. With length 3, the next chunk starts
        // at body + 4. Chunk types other than "fmt " and "data" are skipped.
        at = body + int(len) + int(len % 2);
    }
    if (!haveFormat || !haveData)
        return std::nullopt;
    return w;
}

std::optional<Midi> parseMidi(const QByteArray& b) {
    // The header chunk must declare length 6. Format, track count and division are then read as
    // big-endian 16-bit values.
    if (b.size() < 14 || b.left(4) != "MThd" || be32(b, 4) != 6)
        return std::nullopt;
    Midi m;
    m.format = int(std::uint8_t(b[8])) << 8 | std::uint8_t(b[9]);
    const int count = int(std::uint8_t(b[10])) << 8 | std::uint8_t(b[11]);
    m.division = int(std::uint8_t(b[12])) << 8 | std::uint8_t(b[13]);
    int at = 14;
    for (int t = 0; t < count; ++t) {
        if (at + 8 > b.size() || b.mid(at, 4) != "MTrk")
            return std::nullopt;
        // Each track is parsed strictly inside its own chunk, and the next track starts at `end`.
        const int end = at + 8 + int(be32(b, at + 4));
        if (end > b.size())
            return std::nullopt;
        int p = at + 8, tick = 0, running = 0;
        bool ended = false;
        std::map<int, int> sounding; // channel * 128 + key -> count
        MidiTrack track;
        // Returns -1 at the chunk's end, so no event can read past its own track.
        auto byte = [&]() -> int { return p < end ? std::uint8_t(b[p++]) : -1; };
        // Takes seven bits per byte while the high bit is set. Bytes 81 00 give 128. A fifth byte,
        // or data that runs out, gives -1.
        auto varLength = [&]() -> int {
            int v = 0;
            for (int i = 0; i < 4; ++i) {
                const int c = byte();
                if (c < 0)
                    return -1;
                v = (v << 7) | (c & 0x7F);
                if (!(c & 0x80))
                    return v;
            }
            return -1;
        };
        while (p < end && !ended) {
            const int delta = varLength();
            if (delta < 0)
                return std::nullopt;
            tick += delta;
            int status = byte();
            if (status < 0)
                return std::nullopt;
            if (status == 0xFF) {
                const int type = byte();
                const int len = varLength();
                if (type < 0 || len < 0 || p + len > end)
                    return std::nullopt;
                if (type == 0x2F)
                    ended = true;
                // A tempo value is three big-endian bytes. Bytes 07 A1 20 give 500000.
                if (type == 0x51 && len == 3)
                    track.tempos.push_back(int(std::uint8_t(b[p])) << 16 |
                                           int(std::uint8_t(b[p + 1])) << 8 |
                                           std::uint8_t(b[p + 2]));
                p += len;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                const int len = varLength();
                if (len < 0 || p + len > end)
                    return std::nullopt;
                p += len;
                continue;
            }
            int first;
            // A data byte in the status position reuses the previous channel status. This is only
            // allowed after a channel status has been seen.
            if (status < 0x80) {
                if (!running)
                    return std::nullopt;
                first = status;
                status = running;
            } else {
                running = status;
                first = byte();
            }
            const int kind = status & 0xF0, channel = status & 0x0F;
            // Program change and channel pressure carry one data byte. Every other channel message
            // carries two.
            const int second = (kind == 0xC0 || kind == 0xD0) ? 0 : byte();
            if (first < 0 || first > 127 || second < 0 || second > 127)
                return std::nullopt;
            // A note-on with velocity 0 counts as a note-off. Counts are kept per channel and key.
            if (kind == 0x90 && second > 0) {
                ++sounding[channel * 128 + first];
                ++track.noteOns;
            } else if (kind == 0x80 || (kind == 0x90 && second == 0)) {
                if (--sounding[channel * 128 + first] < 0)
                    track.balanced = false;
            }
        }
        // The end-of-track event must be present and must finish exactly at the chunk's last byte.
        if (!ended || p != end)
            return std::nullopt;
        // Any key still sounding at the track's end also marks the track as unbalanced.
        for (const auto& [key, n] : sounding)
            if (n != 0)
                track.balanced = false;
        track.endTick = tick;
        m.tracks.push_back(track);
        at = end;
    }
    return m;
}

double contrast(QColor a, QColor b) {
    auto lum = [](QColor c) {
        auto ch = [](double v) {
            v /= 255;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace assetgen_test
