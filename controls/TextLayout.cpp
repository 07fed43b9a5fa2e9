#include "controls/TextLayout.h"

#include "controls/LineBreak.h"
#include "platform/DC.h"

#include <algorithm>

namespace {

const QString kBreak = QStringLiteral("\r\n");
const QString kSpace = QStringLiteral(" ");
const QString kIndent = QStringLiteral("    ");
// Words spread across a line stand at most this many spaces apart.
constexpr int kWidestGapInSpaces = 3;

bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-';
}

bool IsBlank(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

// The line of tokens first..last-1: indented when asked, runs of spaces as one space.
QString BuildLine(const QStringList& tokens, int first, int last, bool indent) {
    QString line = indent ? kIndent : QString();
    bool lastWasSpace = false;
    for (int k = first; k < last; ++k) {
        const QString& t = tokens.at(k);
        if (t == kSpace) {
            if (!lastWasSpace)
                line += kSpace;
            lastWasSpace = true;
        } else {
            line += t;
            lastWasSpace = false;
        }
    }
    return line;
}

// A unit too wide for any line: a word or a path is cut into its characters so that it can be
// broken where it must; a single character that does not fit is dropped.
void SplitOverlongToken(QStringList* tokens, int at, const TextMeasure& measure, int width) {
    const QString token = tokens->takeAt(at);
    QStringList pieces;
    for (int k = 0; k < token.size();) {
        const int len = token.at(k).isHighSurrogate() && k + 1 < token.size() ? 2 : 1;
        pieces.append(token.mid(k, len));
        k += len;
    }
    if (pieces.size() < 2)
        return;
    for (int k = int(pieces.size()) - 1; k >= 0; --k) {
        if (measure(pieces.at(k)) <= width)
            tokens->insert(at, pieces.at(k));
    }
}

bool MayBreakBefore(const QStringList& tokens, int k) {
    return k >= tokens.size() || tokens.at(k) == kBreak ||
           LineBreak::MayBreakBetween(tokens.at(k - 1), tokens.at(k));
}

// Tokens first..overflow-1 fit on the line and token overflow does not. Returns where the line
// ends instead so that no line starts with closing or ends with opening punctuation and no word
// or path is cut: the unbreakable unit around the overflow moves to the next line whole. A unit
// too wide for any line is cut after its last path separator that still fits, else where it
// overflows.
int LineEnd(const QStringList& tokens, int first, int overflow, const TextMeasure& measure,
            int width) {
    if (tokens.at(overflow) == kSpace)
        return overflow;
    int start = overflow;
    while (start > first && !MayBreakBefore(tokens, start))
        --start;
    int end = overflow + 1;
    while (!MayBreakBefore(tokens, end))
        ++end;
    // The next line is never indented: the unit fits there if it fits the width.
    const bool unitFits = start > first && measure(BuildLine(tokens, start, end, false)) <= width;
    if (unitFits)
        return start;
    for (int k = overflow; k > std::max(start, first + 1); --k) {
        if (LineBreak::IsPathSeparator(tokens.at(k - 1)))
            return k;
    }
    return start > first ? start : overflow;
}

// Whether spreading the words of a line across the width keeps them readable: a line with few
// words and much room would stand them far apart.
bool SpreadsWell(const QString& line, int width, const TextMeasure& measure) {
    int spaces = 0;
    while (spaces < line.size() && line.at(spaces) == u' ')
        ++spaces;
    const QStringList words = line.mid(spaces).split(u' ', Qt::SkipEmptyParts);
    const int pairs = spaces / 2;
    const int gaps = int(words.size()) - 1 + pairs;
    if (gaps <= 0)
        return false;
    int content = pairs * measure(QStringLiteral("  "));
    for (const QString& w : words)
        content += measure(w);
    return width - content <= gaps * kWidestGapInSpaces * measure(kSpace);
}

} // namespace

void TokenizeText(const QString& text, QStringList* tokens, int skipWhitespace) {
    if (!tokens)
        return;
    const int n = int(text.size());
    int i = 0;
    while (i < n && text.at(i) != QChar(0)) {
        const QChar c = text.at(i);
        if (skipWhitespace == 1 && IsBlank(c)) {
            ++i;
        } else if (c.unicode() >= 0x80) {
            // A character outside the basic plane travels as a surrogate pair: keep it whole.
            const int len =
                (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
            tokens->append(text.mid(i, len));
            i += len;
        } else if (IsWordChar(c)) {
            int j = i + 1;
            while (j < n && IsWordChar(text.at(j)))
                ++j;
            tokens->append(text.mid(i, j - i));
            i = j;
        } else if (c == u'\r') {
            tokens->append(kBreak);
            i += (i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        } else if (c == u'\t') {
            for (int k = 0; k < 4; ++k)
                tokens->append(kSpace);
            ++i;
        } else {
            tokens->append(QString(c));
            ++i;
        }
    }
}

void WrapTextLines(QStringList* tokens, const TextMeasure& measure, int width, QStringList* lines,
                   int indent, QList<int>* plain) {
    if (!tokens || tokens->isEmpty() || !measure || !lines || width < 0)
        return;
    int i = 0;
    int paragraphLine = 0;
    for (;;) {
        const bool indented = indent == 1 && paragraphLine == 0;
        QString line = indented ? kIndent : QString();
        while (i < tokens->size() && tokens->at(i) == kSpace)
            ++i;
        int j = i;
        bool overflow = false;
        while (j < tokens->size()) {
            const QString token = tokens->at(j);
            if (token == kBreak)
                break;
            if (measure(token) > width) {
                SplitOverlongToken(tokens, j, measure, width);
                continue;
            }
            int next = j + 1;
            if (token == kSpace) {
                line += kSpace;
                while (next < tokens->size() && tokens->at(next) == kSpace)
                    ++next;
            } else {
                line += token;
            }
            if (measure(line) > width) {
                overflow = true;
                break;
            }
            j = next;
        }
        if (overflow)
            j = LineEnd(*tokens, i, j, measure, width);
        QString built = BuildLine(*tokens, i, j, indented);
        if (built.endsWith(kSpace))
            built.chop(1);
        lines->append(built);
        const bool endsParagraph = j >= tokens->size() || tokens->at(j) == kBreak;
        if (plain)
            plain->append(endsParagraph || !SpreadsWell(built, width, measure) ? 1 : 0);
        if (j >= tokens->size())
            return;
        if (tokens->at(j) == kBreak) {
            ++j;
            paragraphLine = 0;
        } else {
            ++paragraphLine;
        }
        i = j;
    }
}

void WrapTextLines(QStringList* tokens, CDC* dc, int width, QStringList* lines, int indent,
                   QList<int>* plain) {
    if (!dc)
        return;
    WrapTextLines(tokens, MeasureWith(dc), width, lines, indent, plain);
}

std::vector<TextPiece> LayoutTextLine(const QString& line, int width, int plain,
                                      const TextMeasure& measure) {
    std::vector<TextPiece> pieces;
    if (line.isEmpty())
        return pieces;
    if (plain == 1) {
        pieces.push_back({0, line});
        return pieces;
    }
    int spaces = 0;
    while (spaces < line.size() && line.at(spaces) == u' ')
        ++spaces;
    const QString lead = line.left(spaces);
    const QStringList words = line.mid(spaces).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        pieces.push_back({0, lead});
        return pieces;
    }
    if (words.size() == 1) {
        if (!lead.isEmpty())
            pieces.push_back({0, lead});
        pieces.push_back({measure(lead), words.first()});
        return pieces;
    }

    // Every piece is measured on its own so that the pieces add up to exactly the width.
    const QString pair = QStringLiteral("  ");
    const int pairs = spaces / 2;
    const int pairWidth = measure(pair);
    std::vector<int> wordWidths;
    int content = pairs * pairWidth;
    for (const QString& w : words) {
        wordWidths.push_back(measure(w));
        content += wordWidths.back();
    }
    const int gaps = int(words.size()) - 1 + pairs;
    const int spare = width - content;
    const int each = spare / gaps;
    const int extra = spare % gaps; // gaps before this many get one pixel more
    int gapIndex = 0;
    auto gapWidth = [&]() { return each + (gapIndex++ < extra ? 1 : 0); };

    int x = 0;
    for (int k = 0; k < pairs; ++k) {
        pieces.push_back({x, pair});
        x += pairWidth + gapWidth();
    }
    for (int k = 0; k < int(words.size()); ++k) {
        pieces.push_back({x, words.at(k)});
        x += wordWidths[size_t(k)];
        if (k + 1 < int(words.size()))
            x += gapWidth();
    }
    return pieces;
}

void DrawTextLine(CDC* dc, int x, int y, int width, const QString& line, int plain) {
    if (!dc || width <= 0 || line.isEmpty())
        return;
    for (const TextPiece& piece : LayoutTextLine(line, width, plain, MeasureWith(dc)))
        dc->TextOut(x + piece.x, y, piece.text);
}

TextMeasure MeasureWith(const CDC* dc) {
    return [dc](const QString& text) { return dc->GetTextExtent(text).cx; };
}
