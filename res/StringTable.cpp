/*
 * Parses the tab-separated string table text into numbered strings, recording errors line by line,
 * and handles printf-style fields in those strings. ParseStringTable decodes UTF-8 and skips blank
 * lines and lines starting with '#'. It keeps each "number, tab, text" line whose number is plain
 * decimal in 0..65535, not seen before, and whose text unescapes without error. Every failing line
 * is recorded with its line number and skipped. Placeholders and FormatText share FieldLength, so
 * the fields found in a text are the same fields that get filled.
 */
#include "res/StringTable.h"

#include <QStringDecoder>

namespace Res {
namespace {

// Returns -1 for anything that is not a hexadecimal digit, which Unescape treats as an error.
int HexValue(QChar c) {
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Empty error text means success.
QString Unescape(const QString& raw, QString& out) {
    // On an error return, out holds only the text up to the bad escape; ParseStringTable drops it.
    out.clear();
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Moves onto the letter after the backslash, so a lone backslash at the end fails the
        // whole line.
        if (++i == raw.size())
            return QStringLiteral("backslash at the end of the line");
        switch (raw[i].unicode()) {
        case 'n':
            out += QChar('\n');
            break;
        case 'r':
            out += QChar('\r');
            break;
        case 't':
            out += QChar('\t');
            break;
        case '\\':
            out += QChar('\\');
            break;
        case 'u': {
            if (i + 4 >= raw.size())
                return QStringLiteral("\\u needs four hexadecimal digits");
            int code = 0;
            for (int k = 1; k <= 4; ++k) {
                const int v = HexValue(raw[i + k]);
                if (v < 0)
                    return QStringLiteral("\\u needs four hexadecimal digits");
                code = code * 16 + v;
            }
            // One escape gives one UTF-16 unit. A character outside the basic plane takes two
            // escapes, one per surrogate.
            out += QChar(char16_t(code));
            i += 4;
            break;
        }
        default:
            return QStringLiteral("unknown escape \\%1").arg(raw[i]);
        }
    }
    return {};
}

} // namespace

StringTable ParseStringTable(QByteArrayView utf8) {
    StringTable table;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(utf8);
    // Invalid UTF-8 is reported once, and parsing still goes on with the decoded text.
    if (decoder.hasError())
        table.errors << QStringLiteral("the text is not valid UTF-8");

    const QStringList lines = text.split(QChar('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Accepts CRLF line endings as well as LF.
        if (line.endsWith(QChar('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QChar('#')))
            continue;
        const auto fail = [&](const QString& why) {
            table.errors << QStringLiteral("line %1: %2").arg(n + 1).arg(why);
        };
        const qsizetype tab = line.indexOf(QChar('\t'));
        if (tab < 0) {
            fail(QStringLiteral("no tab between number and text"));
            continue;
        }
        const QString number = line.left(tab);
        bool ok = !number.isEmpty();
        // Checking each digit first means a sign or a space in the number, such as "+12", is an
        // error rather than being read by toInt.
        for (QChar c : number)
            ok = ok && c >= '0' && c <= '9';
        const int id = ok ? number.toInt(&ok) : -1;
        // toInt fails on overflow, so a very long run of digits lands here too.
        if (!ok || id < 0 || id > 65535) {
            fail(QStringLiteral("\"%1\" is not a string number").arg(number));
            continue;
        }
        // The first line with a number wins; a later duplicate is reported and dropped.
        if (table.strings.contains(id)) {
            fail(QStringLiteral("string %1 is listed twice").arg(id));
            continue;
        }
        QString value;
        const QString why = Unescape(line.mid(tab + 1), value);
        if (!why.isEmpty()) {
            fail(why);
            continue;
        }
        table.strings.insert(id, value);
    }
    return table;
}

namespace {

// Length of the printf-style field starting at text[i], or 0 when none starts there.
// Flags take no space, so that prose such as "50% -- 200%" holds no field.
qsizetype FieldLength(const QString& text, qsizetype i) {
    if (text[i] != '%')
        return 0;
    qsizetype j = i + 1;
    const auto digit = [&](qsizetype k) { return text[k] >= '0' && text[k] <= '9'; };
    // Only flags, width, precision, then a conversion letter make a field: "%-5.2f" has length 6.
    // A length modifier, as in "%ld", gives no field.
    while (j < text.size() && QStringView(u"-+0#").contains(text[j]))
        ++j;
    while (j < text.size() && digit(j))
        ++j;
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && digit(j))
            ++j;
    }
    if (j < text.size() && QStringView(u"sdiuxXcf").contains(text[j]))
        return j - i + 1;
    return 0;
}

} // namespace

QStringList Placeholders(const QString& text) {
    QStringList fields;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "%%" is skipped as a pair so its second '%' starts no field: "100%%d" holds no field.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        if (const qsizetype n = FieldLength(text, i)) {
            fields << text.mid(i, n);
            // Together with the loop's ++i, this moves i to just past the field.
            i += n - 1;
        }
    }
    return fields;
}

QString FormatText(const QString& pattern, const QStringList& args) {
    QString out;
    out.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += QChar('%');
            ++i;
            continue;
        }
        if (const qsizetype n = FieldLength(pattern, i)) {
            // Each field takes the next argument whatever its conversion letter: "%d of %s" with
            // {"3", "7"} gives "3 of 7". Fields beyond the arguments become empty, and arguments
            // beyond the fields are ignored.
            if (next < args.size())
                out += args[next];
            ++next;
            i += n - 1;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

} // namespace Res
