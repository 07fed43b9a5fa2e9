/*
 * Turns resource-file text into statements. Each line is trimmed and skipped when blank or
 * starting with '#'. The rest is split into words, where quoted text stays whole, and handed as
 * keyword plus remaining words to the caller's callback. The first failure is reported with its
 * one-based line number. UnquoteWord is separate and resolves a quoted word's escapes.
 */
#include "controls/ResourceWords.h"

// Splits a line into words; a quoted text is one word, kept with its quotes.
bool SplitResourceWords(const QString& line, QStringList* words) {
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        int j = i;
        if (line.at(i) == u'"') {
            ++j;
            while (j < n && line.at(j) != u'"') {
                // A backslash skips the character after it, so an escaped quote does not end the
                // text: "a\"b" is one word.
                if (line.at(j) == u'\\')
                    ++j;
                ++j;
            }
            // Also reached when a backslash is the line's last character.
            if (j >= n)
                return false; // no closing quote
            ++j;
        } else {
            while (j < n && !line.at(j).isSpace())
                ++j;
        }
        // Quotes only group at the start of a word: in say x"y z" the words are say, x"y and z".
        words->append(line.mid(i, j - i));
        i = j;
    }
    return true;
}

bool IsQuotedWord(const QString& word) {
    return word.size() >= 2 && word.startsWith(u'"') && word.endsWith(u'"');
}

bool UnquoteWord(const QString& word, QString* text) {
    if (!IsQuotedWord(word))
        return false;
    const QString body = word.mid(1, word.size() - 2);
    QString out;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash as the body's last character has nothing to escape.
        if (++i >= body.size())
            return false;
        switch (body.at(i).unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case '\\':
            out += u'\\';
            break;
        case '"':
            out += u'"';
            break;
        case 'u': {
            const QString hex = body.mid(i + 1, 4);
            bool ok = false;
            const ushort code = hex.toUShort(&ok, 16);
            if (hex.size() != 4 || !ok)
                return false;
            out += QChar(code);
            // Skips the four digits; the loop's ++i then moves past the last one.
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    *text = out;
    return true;
}

bool ResourceLineError(QString* error, int lineNo, const QString& why) {
    if (error)
        *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
    return false;
}

bool ReadResourceStatements(const QByteArray& text, const ResourceStatement& statement,
                            QString* error, int* lineCount) {
    // A trailing newline yields a final empty line, so "a\nb\n" counts 3 lines. A '\r' before the
    // '\n' is removed by trimmed.
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    if (lineCount)
        *lineCount = int(lines.size());
    for (int lineNo = 1; lineNo <= lines.size(); ++lineNo) {
        const QString line = lines.at(lineNo - 1).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList words;
        if (!SplitResourceWords(line, &words))
            return ResourceLineError(error, lineNo, QStringLiteral("unterminated text"));
        // Safe: a non-empty trimmed line always yields at least one word, or the split already
        // failed.
        const QString keyword = words.takeFirst();
        if (const QString why = statement(keyword, words); !why.isEmpty())
            return ResourceLineError(error, lineNo, why);
    }
    return true;
}
