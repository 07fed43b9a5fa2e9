/*
 * Converts edit text between the stored "\r\n" and the shown "\n" line breaks, and cuts typed
 * input down to what the edit's rules allow.
 */
#include "controls/EditText.h"

#include "outside/utilo/Utilo.h"

namespace EditText {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString ToStoredLineBreaks(const QString& shown) {
    QString out = shown;
    // Pairs are collapsed first so that existing "\r\n" does not become "\r\r\n": "a\r\nb\nc"
    // gives "a\r\nb\r\nc".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out;
}

QString ToShownLineBreaks(const QString& stored) {
    QString out = stored;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone "\r" is also shown as a line break.
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

int StoredBytes(const QString& shown) {
    return FileTextLength(ToStoredLineBreaks(shown));
}

QString FitInsertion(const QString& typed, const QString& kept, bool digitsOnly, bool multiLine,
                     int byteLimit) {
    QString in = ToShownLineBreaks(typed);
    if (!multiLine) {
        const int lineEnd = int(in.indexOf(QLatin1Char('\n')));
        if (lineEnd >= 0)
            in.truncate(lineEnd);
    }
    QString out;
    out.reserve(in.size());
    for (const QChar c : in) {
        if (digitsOnly && !IsDigit(c))
            continue;
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        // Tab and newline survive only in multi-line mode; every other control character is
        // dropped.
        if (control && !(multiLine && (c == QLatin1Char('\n') || c == QLatin1Char('\t'))))
            continue;
        out.append(c);
    }
    if (byteLimit > 0) {
        // The room is what the kept text leaves of the limit, measured in stored form.
        const int room = byteLimit - StoredBytes(kept);
        if (room <= 0)
            return QString();
        // Cut in stored form so that a line break counts its two bytes.
        QString stored = ToStoredLineBreaks(out);
        CutText(stored, room);
        // A cut that falls between "\r" and "\n" leaves a bare "\r"; dropping it keeps a line
        // break from being half stored.
        if (stored.endsWith(QLatin1Char('\r')))
            stored.chop(1);
        out = ToShownLineBreaks(stored);
    }
    return out;
}

} // namespace EditText
