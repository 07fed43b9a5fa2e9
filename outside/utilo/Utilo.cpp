/*
 * Gathers path helpers, a colour shading helper, a reversible byte transform, and registration of
 * a file type with the desktop. The path helpers find separators by scanning from the end: slash,
 * plus backslash on Windows. EncodeBlock and DecodeBlock share transformBlock, which handles eight
 * bytes at a time with a four-byte key repeated, then finishes the tail byte by byte.
 * RegisterFileType builds a shared-mime-info package and a desktop entry, writes each only when
 * its content differs, and then runs the matching cache tool.
 */
#include "outside/utilo/Utilo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cstring>

namespace {
bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == u'/' || c == u'\\';
#else
    return c == u'/';
#endif
}

// Gives -1 when there is no separator, so callers that add one start the name at index 0.
qsizetype lastSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return i;
    }
    return -1;
}

// The transform's key: an XOR and an addition per position modulo 4.
constexpr std::array<unsigned char, 4> kMask = {0x5A, 0xC3, 0x96, 0x3C};
constexpr std::array<unsigned char, 4> kShift = {0x17, 0x71, 0x2B, 0xB5};
} // namespace

// Red is the low byte, green the next and blue the third; each gets step added and is clamped to
// [low, high]. For example, 0x00102030 with step 40, low 0 and high 255 gives red 88, green 72 and
// blue 56.
void ShadeColor(std::uint32_t color, int& red, int& green, int& blue, int step, int low, int high) {
    auto shade = [&](int channel) {
        int v = channel + step;
        return v < low ? low : (v > high ? high : v);
    };
    red = shade(int(color & 0xFF));
    green = shade(int((color >> 8) & 0xFF));
    blue = shade(int((color >> 16) & 0xFF));
}

namespace {
// Eight positions at once: the key repeats every four bytes, and bytes are added or
// subtracted within a word without carries crossing from one byte into the next.
constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The four key bytes are laid out twice in memory order, so byte i of the loaded word pairs with
// key[i & 3] on either endianness, as in the byte loop.
std::uint64_t keyWord(const std::array<unsigned char, 4>& key) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = key[std::size_t(i & 3)];
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The low seven bits are summed with the high bits cleared, so no carry leaves its byte; each high
// bit is then the XOR of both high bits and the carry into it. For example, 0xFF + 0x01: 0x7F +
// 0x01 = 0x80, then 0x80 ^ 0x80 = 0x00.
std::uint64_t addBytes(std::uint64_t x, std::uint64_t y) {
    return ((x & ~kHigh) + (y & ~kHigh)) ^ ((x ^ y) & kHigh);
}

// Setting x's high bits before subtracting keeps every borrow inside its byte; the XOR then
// repairs the high bit. For example, 0x00 - 0x01: 0x80 - 0x01 = 0x7F, and 0x7F ^ 0x80 = 0xFF.
std::uint64_t subtractBytes(std::uint64_t x, std::uint64_t y) {
    return ((x | kHigh) - (y & ~kHigh)) ^ ((x ^ ~y) & kHigh);
}

// The word loop copies through memcpy, so the buffer needs no alignment. Whole groups cover a
// multiple of eight bytes, so the tail's i & 3 continues the key pattern.
template <typename Word, typename Byte>
void transformBlock(unsigned char* buffer, std::size_t length, Word word, Byte byte) {
    const std::uint64_t mask = keyWord(kMask), shift = keyWord(kShift);
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t value;
        std::memcpy(&value, buffer + i, sizeof value);
        value = word(value, mask, shift);
        std::memcpy(buffer + i, &value, sizeof value);
    }
    for (; i < length; ++i)
        buffer[i] = byte(buffer[i], kMask[i & 3], kShift[i & 3]);
}
} // namespace

// Encoding XORs and then adds; decoding subtracts and then XORs, undoing the steps in reverse
// order. DecodeBlock over the same length restores the buffer.
void EncodeBlock(unsigned char* buffer, std::size_t length) {
    transformBlock(
        buffer, length,
        [](std::uint64_t v, std::uint64_t mask, std::uint64_t shift) {
            return addBytes(v ^ mask, shift);
        },
        [](unsigned char b, unsigned char mask, unsigned char shift) {
            return static_cast<unsigned char>((b ^ mask) + shift);
        });
}

void DecodeBlock(unsigned char* buffer, std::size_t length) {
    transformBlock(
        buffer, length,
        [](std::uint64_t v, std::uint64_t mask, std::uint64_t shift) {
            return subtractBytes(v, shift) ^ mask;
        },
        [](unsigned char b, unsigned char mask, unsigned char shift) {
            return static_cast<unsigned char>((b - shift) ^ mask);
        });
}

// Draws random 32-bit numbers as eight hex digits after "tmp", for example /t/tmp00001a2b.dat. A
// dangling symlink counts as taken, because exists() follows the link and reports false. Nothing
// is created on disk.
QString MakeUniqueFileName(const QString& folder, const QString& extension) {
    const QString suffix = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;
    for (;;) {
        // A letter first: numbered names belong to the photo store.
        QString name = QStringLiteral("tmp%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                   QLatin1Char('0'));
        QString path = JoinPath(folder, name + suffix);
        QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return path;
    }
}

// Looks only at the file name, so dots in folder names are ignored: "a.b/c" gives an empty string
// and "x.tar.gz" gives "gz".
QString GetPathExtension(const QString& path) {
    QString name = GetPathFileName(path);
    qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString GetPathFileName(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

// "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty string.
QString GetPathFolder(const QString& path) {
    qsizetype sep = lastSeparator(path);
    if (sep < 0)
        return {};
    if (sep == 0)
        return path.left(1); // the root keeps its separator
    return path.left(sep);
}

// A native separator is added only when folder does not already end in a separator.
QString JoinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    if (isSeparator(folder.back()))
        return folder + name;
    return folder + QDir::separator() + name;
}

// Both separators are refused on every platform, along with NUL, so the name cannot reach into
// another folder.
bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// Creates the documents folder when it is missing; folder is left untouched on failure.
bool GetUserFilesFolder(QString& folder) {
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty() || !QDir().mkpath(docs))
        return false;
    folder = QDir::toNativeSeparators(docs);
    return true;
}

namespace {
// Each run of characters other than a-z and 0-9 becomes one hyphen, with none leading or trailing:
// "My Photo Album!" gives "my-photo-album". When nothing is left, the result is "file".
QString sanitizedId(const QString& text) {
    QString id;
    for (QChar c : text.toLower()) {
        bool keep = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (keep)
            id += c;
        else if (!id.isEmpty() && !id.endsWith(u'-'))
            id += u'-';
    }
    while (id.endsWith(u'-'))
        id.chop(1);
    return id.isEmpty() ? QStringLiteral("file") : id;
}

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A desktop entry's Exec argument: always quoted, with the quoting rules of the Exec key,
// then escaped as a string value; '%' doubled so it is no field code.
QString execArgument(const QString& argument) {
    // For example, a$b% is quoted as "a\$b%" and then escaped to "a\\$b%%".
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    QString value;
    for (QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'%')
            value += QStringLiteral("%%");
        else
            value += c;
    }
    return value;
}

// Writes only when the content differs; tells whether it wrote.
bool writeIfChanged(const QString& path, const QByteArray& content, bool& changed) {
    // A file that cannot be opened counts as different and is written. On failure, changed is left
    // as it was.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content) {
        changed = false;
        return true;
    }
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        return false;
    changed = true;
    return true;
}

// Does nothing when the tool is not on PATH. Its output is discarded and its errors go to stderr;
// this waits at most 30 seconds, and the result is ignored.
void runTool(const QString& tool, const QString& folder) {
    QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted())
        process.waitForFinished(30000);
}
} // namespace

bool RegisterFileType(const QString& extension, const QString& typeName, const QString& programPath,
                      int iconIndex, const QString& iconFile) {
    // A leading dot is accepted and stripped. A newline or carriage return in the program path
    // would break the desktop entry's lines.
    QString ext = extension.startsWith(u'.') ? extension.mid(1) : extension;
    if (ext.isEmpty() || programPath.isEmpty() || programPath.contains(u'\n') ||
        programPath.contains(u'\r') || ext.contains(u'/'))
        return false;
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;

    const QString program = QFileInfo(programPath).absoluteFilePath();
    const QString programName = QFileInfo(program).completeBaseName();
    // A typeName of "Photo Album" gives application/x-photo-album; with a program named viewer,
    // entryId is viewer-photo-album.
    const QString mimeType = QStringLiteral("application/x-") + sanitizedId(typeName);
    const QString entryId = sanitizedId(programName) + u'-' + sanitizedId(typeName);

    QString mimeXml;
    mimeXml += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    mimeXml += QStringLiteral(
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    mimeXml += QStringLiteral("  <mime-type type=\"%1\">\n").arg(mimeType);
    mimeXml += QStringLiteral("    <comment>%1</comment>\n").arg(xmlEscaped(typeName));
    mimeXml += QStringLiteral("    <glob pattern=\"*.%1\"/>\n").arg(xmlEscaped(ext.toLower()));
    mimeXml += QStringLiteral("  </mime-type>\n</mime-info>\n");

    QString entry;
    entry += QStringLiteral("[Desktop Entry]\nType=Application\n");
    entry += QStringLiteral("Name=%1\n").arg(programName.isEmpty() ? typeName : programName);
    entry += QStringLiteral("Exec=%1 %f\n").arg(execArgument(program));
    static const QStringList pictureTypes = {QStringLiteral("png"), QStringLiteral("svg"),
                                             QStringLiteral("xpm")};
    QFileInfo icon(iconFile);
    // The icon is used only when it is an existing png, svg or xpm file.
    if (icon.isFile() && pictureTypes.contains(icon.suffix().toLower()))
        entry += QStringLiteral("Icon=%1\n").arg(icon.absoluteFilePath());
    entry += QStringLiteral("MimeType=%1;\nTerminal=false\nNoDisplay=true\n").arg(mimeType);

    const QString mimeFolder = JoinPath(data, QStringLiteral("mime"));
    const QString appFolder = JoinPath(data, QStringLiteral("applications"));
    bool mimeChanged = false, entryChanged = false;
    // The MIME package is written first; if that fails, the desktop entry is not attempted.
    if (!writeIfChanged(JoinPath(JoinPath(mimeFolder, QStringLiteral("packages")),
                                 entryId + QStringLiteral(".xml")),
                        mimeXml.toUtf8(), mimeChanged) ||
        !writeIfChanged(JoinPath(appFolder, entryId + QStringLiteral(".desktop")), entry.toUtf8(),
                        entryChanged))
        return false;
    // The caches are rebuilt only after a change, so later starts stay quick.
    if (mimeChanged)
        runTool(QStringLiteral("update-mime-database"), mimeFolder);
    if (entryChanged)
        runTool(QStringLiteral("update-desktop-database"), appFolder);
    return true;
}
