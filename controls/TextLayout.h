#pragma once
// Layout of longer texts that mix Chinese characters with Latin words: cut into units that may
// not be split, wrap into lines no wider than a width, draw a line fully justified or plain.
// A run of ASCII letters and '-' is a word; every other non-ASCII character is a unit of its own.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CDC;

// Width in pixels of a text in the font that will draw it.
using TextMeasure = std::function<int(const QString&)>;

// Appends the units of text to tokens. With skipWhitespace 1, tab, line feed, carriage return
// and space give nothing; otherwise a carriage return (with a following line feed) gives "\r\n"
// and a tab four " ". Stops at a zero character. Does nothing when tokens is null.
void TokenizeText(const QString& text, QStringList* tokens, int skipWhitespace);

// Builds lines no wider than width from the tokens and appends them to lines. A paragraph ends
// at "\r\n"; with indent 1 each paragraph's first line starts with four spaces. Runs of spaces
// become one space; spaces at the start and the end of a line are dropped. Lines break as a
// reader expects (LineBreak.h): words, numbers and paths move to the next line whole, and one
// too wide for any line is cut after a "/" if it can be, else where it overflows; such a token
// is replaced in tokens by its characters, and a single character wider than width is removed.
// With plain given, one flag per line is appended to it: 1 for a line to draw as it is (the
// last line of a paragraph, or one whose words would stand far apart when spread), 0 for a
// line to spread across the width. Does nothing for null or empty tokens, a null context or
// lines, or a negative width.
void WrapTextLines(QStringList* tokens, CDC* dc, int width, QStringList* lines, int indent,
                   QList<int>* plain = nullptr);
void WrapTextLines(QStringList* tokens, const TextMeasure& measure, int width, QStringList* lines,
                   int indent, QList<int>* plain = nullptr);

// One piece of a laid-out line: text drawn with its left edge at x (relative to the line).
struct TextPiece {
    int x = 0;
    QString text;
    bool operator==(const TextPiece&) const = default;
};

// Where the pieces of a line go when it is drawn across width: plain 1 keeps the line as it is;
// otherwise the words are spread so that the last one ends at width (leading spaces count as
// gaps of their own, one per two spaces).
std::vector<TextPiece> LayoutTextLine(const QString& line, int width, int plain,
                                      const TextMeasure& measure);

// Draws a line with its top-left corner at (x, y) in the context's font and colours. Does
// nothing for a null context, width <= 0 or an empty line.
void DrawTextLine(CDC* dc, int x, int y, int width, const QString& line, int plain);

// The context's text width, for the functions above.
TextMeasure MeasureWith(const CDC* dc);
