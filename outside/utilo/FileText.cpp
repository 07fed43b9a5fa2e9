// Texts in the file encoding (GB18030).
//
// The encoding is stateless: a character always becomes the same bytes, and a two-byte
// sequence always stands for the same character, whatever surrounds it. So the converter
// is asked once per character (and once per two-byte sequence) in a run, and its answer is
// remembered; a library of a hundred thousand captions then costs table look-ups instead of a
// converter call each. Anything the tables cannot answer alone (four-byte sequences, broken
// bytes, surrogates, characters the converter replaces) goes to the converter as before.
#include "outside/utilo/Utilo.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {
constexpr char kFileCodec[] = "GB18030";

QStringEncoder& fileEncoder() {
    thread_local QStringEncoder encoder(kFileCodec, QStringConverter::Flag::Stateless);
    return encoder;
}
QStringDecoder& fileDecoder() {
    thread_local QStringDecoder decoder(kFileCodec, QStringConverter::Flag::Stateless);
    return decoder;
}

bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// A table entry: 0 not asked yet, kAskConverter when only the converter can answer,
// otherwise the answer.
constexpr std::uint32_t kAskConverter = 1;

// The bytes of a character of the basic plane beyond ASCII, big-endian in the word: two of
// them (low half zero) or four. The second byte tells which: 0x30..0x39 only in four.
std::array<std::atomic<std::uint32_t>, 0x10000> g_encoded{};

bool isFourByteSecond(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x39;
}

std::uint32_t encodedChar(char16_t c) {
    std::uint32_t known = g_encoded[c].load(std::memory_order_relaxed);
    if (known != 0)
        return known;
    known = kAskConverter;
    if (!QChar::isSurrogate(c)) {
        QStringEncoder& encoder = fileEncoder();
        const QByteArray bytes = encoder.encode(QStringView(&c, 1));
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
        if (!encoder.hasError() && bytes.size() == 2 && b[0] >= 0x81 && !isFourByteSecond(b[1]))
            known = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16;
        else if (!encoder.hasError() && bytes.size() == 4 && b[0] >= 0x81 && isFourByteSecond(b[1]))
            known = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 |
                    std::uint32_t(b[2]) << 8 | b[3];
    }
    g_encoded[c].store(known, std::memory_order_relaxed);
    return known;
}

int encodedLength(std::uint32_t known) {
    return isFourByteSecond((known >> 16) & 0xFF) ? 4 : 2;
}

// Two-byte sequences: lead 0x81..0xFE, trail 0x40..0xFE; the character plus 0x10000.
constexpr int kTrails = 0xFE - 0x40 + 1;
std::array<std::atomic<std::uint32_t>, (0xFE - 0x81 + 1) * kTrails> g_decoded{};

std::uint32_t decodedPair(unsigned char lead, unsigned char trail) {
    std::atomic<std::uint32_t>& entry = g_decoded[std::size_t((lead - 0x81) * kTrails + (trail - 0x40))];
    std::uint32_t known = entry.load(std::memory_order_relaxed);
    if (known != 0)
        return known;
    known = kAskConverter;
    QStringDecoder& decoder = fileDecoder();
    const char pair[2] = {char(lead), char(trail)};
    const QString text = decoder.decode(QByteArrayView(pair, 2));
    if (!decoder.hasError() && text.size() == 1 && text[0] != QChar::ReplacementCharacter &&
        !text[0].isSurrogate())
        known = 0x10000u | text[0].unicode();
    entry.store(known, std::memory_order_relaxed);
    return known;
}

// The whole text through the tables; false when a character needs the converter.
bool encodeByTable(QStringView text, QByteArray& out) {
    out.resize(text.size() * 4);
    char* at = out.data();
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            *at++ = char(c.unicode());
            continue;
        }
        const std::uint32_t known = encodedChar(c.unicode());
        if (known == kAskConverter)
            return false;
        const int length = encodedLength(known);
        for (int i = 0; i < length; ++i)
            *at++ = char((known >> (24 - 8 * i)) & 0xFF);
    }
    out.truncate(at - out.constData());
    return true;
}

bool decodeByTable(QByteArrayView bytes, QString& out) {
    out.resize(bytes.size());
    QChar* at = out.data();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (b[i] < 0x80) {
            *at++ = QChar(b[i]);
            continue;
        }
        if (b[i] < 0x81 || b[i] > 0xFE || i + 1 >= n || b[i + 1] < 0x40 || b[i + 1] > 0xFE)
            return false;
        const std::uint32_t known = decodedPair(b[i], b[i + 1]);
        if (known == kAskConverter)
            return false;
        *at++ = QChar(char16_t(known & 0xFFFF));
        ++i;
    }
    out.truncate(at - out.constData());
    return true;
}

// Bytes of one character (or surrogate pair) at the position, and how many units it spans.
int encodedLengthAt(const QString& text, qsizetype i, qsizetype& units) {
    units = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        units = 2;
    if (units == 1) {
        if (text[i].unicode() < 0x80)
            return 1;
        const std::uint32_t known = encodedChar(text[i].unicode());
        if (known != kAskConverter)
            return encodedLength(known);
    }
    const QByteArray bytes = fileEncoder().encode(QStringView(text).mid(i, units));
    return int(bytes.size());
}
} // namespace

// ASCII is the same in GB18030; most names and many captions need no converter.
QByteArray ToFileText(const QString& text) {
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes;
    if (encodeByTable(text, bytes))
        return bytes;
    return fileEncoder().encode(text);
}

int ToFileTextIn(QStringView text, char* out, int room) {
    int n = 0;
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            if (n >= room)
                return -1;
            out[n++] = char(c.unicode());
            continue;
        }
        const std::uint32_t known = encodedChar(c.unicode());
        if (known == kAskConverter)
            return -1;
        const int length = encodedLength(known);
        if (n + length > room)
            return -1;
        for (int i = 0; i < length; ++i)
            out[n++] = char((known >> (24 - 8 * i)) & 0xFF);
    }
    return n;
}

QString FromFileText(const char* bytes, std::size_t maxBytes) {
    if (!bytes)
        return {};
    const char* end = static_cast<const char*>(std::memchr(bytes, 0, maxBytes));
    std::size_t length = end ? std::size_t(end - bytes) : maxBytes;
    const QByteArrayView view(bytes, qsizetype(length));
    if (std::all_of(view.begin(), view.end(), [](char c) { return (c & 0x80) == 0; }))
        return QString::fromLatin1(view);
    QString text;
    if (decodeByTable(view, text))
        return text;
    return fileDecoder().decode(view);
}

int FileTextLength(const QString& text) {
    return isAscii(text) ? int(text.size()) : int(ToFileText(text).size());
}

void CutText(QString& text, int byteCount) {
    if (byteCount <= 0) {
        text.clear();
        return;
    }
    if (isAscii(text)) {
        if (text.size() > byteCount)
            text.truncate(byteCount);
        return;
    }
    if (FileTextLength(text) <= byteCount)
        return;
    int bytes = 0;
    qsizetype units = 1;
    for (qsizetype i = 0; i < text.size(); i += units) {
        const int n = encodedLengthAt(text, i, units);
        if (bytes + n > byteCount) {
            text.truncate(i);
            return;
        }
        bytes += n;
    }
}
