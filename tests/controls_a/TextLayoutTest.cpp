// Cutting, wrapping and justifying texts, with a fixed-width measure so that the numbers are
// exact, and once through a real font to see that drawing puts the pieces where layout says.
#include "controls/TextLayout.h"

#include "platform/DC.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide.
const TextMeasure kTen = [](const QString& s) { return int(s.size()) * 10; };

QStringList Tokens(const QString& text, int skip = 0) {
    QStringList t;
    TokenizeText(text, &t, skip);
    return t;
}

QStringList Wrap(const QString& text, int width, int indent, QStringList* tokensOut = nullptr,
                 QList<int>* plain = nullptr) {
    QStringList tokens = Tokens(text);
    QStringList lines;
    WrapTextLines(&tokens, kTen, width, &lines, indent, plain);
    if (tokensOut)
        *tokensOut = tokens;
    return lines;
}

} // namespace

TEST(TokenizeText, CutsIntoUnitsThatMayNotBeSplit) {
    struct Case {
        QString text;
        int skip;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("ab-c 12"), 0, {"ab-c", " ", "1", "2"}},
        {QStringLiteral("ab-c 12"), 1, {"ab-c", "1", "2"}},
        {QStringLiteral("相册ok"), 0, {"相", "册", "ok"}},
        {QStringLiteral("a\r\nb\rc\nd"), 0, {"a", "\r\n", "b", "\r\n", "c", "\n", "d"}},
        {QStringLiteral("a\r\nb\tc"), 1, {"a", "b", "c"}},
        {QStringLiteral("\tx"), 0, {" ", " ", " ", " ", "x"}},
        {QStringLiteral("Hi, you!"), 0, {"Hi", ",", " ", "you", "!"}},
        {QStringLiteral("é𠀀z"), 0, {"é", "𠀀", "z"}},
        {QString(), 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text, c.skip), c.expected) << c.text.toStdString();

    // Appends, and a null list is left alone.
    QStringList t{"x"};
    TokenizeText(QStringLiteral("y"), &t, 0);
    EXPECT_EQ(t, (QStringList{"x", "y"}));
    TokenizeText(QStringLiteral("y"), nullptr, 0);
}

TEST(WrapTextLines, BreaksAtTheWidthAndAtParagraphs) {
    struct Case {
        QString text;
        int width;
        int indent;
        QStringList expected;
    };
    const Case cases[] = {
        // Words move whole to the next line; the space at the break disappears.
        {QStringLiteral("aaa bbb ccc"), 70, 0, {"aaa bbb", "ccc"}},
        {QStringLiteral("aaa bbb ccc"), 60, 0, {"aaa", "bbb", "ccc"}},
        // Runs of spaces become one; leading spaces are dropped.
        {QStringLiteral("   aa    bb"), 100, 0, {"aa bb"}},
        // Chinese characters break anywhere.
        {QStringLiteral("一二三四五"), 30, 0, {"一二三", "四五"}},
        // Paragraphs; with the indent flag each one's first line starts with four spaces.
        {QStringLiteral("ab\r\ncd"), 100, 0, {"ab", "cd"}},
        {QStringLiteral("ab\r\ncd"), 100, 1, {"    ab", "    cd"}},
        {QStringLiteral("aa bb cc\r\ndd"), 80, 1, {"    aa", "bb cc", "    dd"}},
        // An empty paragraph still gives its line.
        {QStringLiteral("a\r\n\r\nb"), 100, 0, {"a", "", "b"}},
        // A word wider than any line starts a line of its own and is cut where it overflows.
        {QStringLiteral("a toolongword b"), 50, 0, {"a", "toolo", "ngwor", "d b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width, c.indent), c.expected)
            << c.text.toStdString() << " / " << c.width;

    QStringList tokens;
    Wrap(QStringLiteral("a toolongword b"), 50, 0, &tokens);
    EXPECT_FALSE(tokens.contains(QStringLiteral("toolongword")));
}

TEST(WrapTextLines, BreaksWhereAReaderExpects) {
    struct Case {
        const char* why;
        QString text;
        int width;
        QStringList expected;
    };
    const Case cases[] = {
        {"a comma never starts a line: the character before it goes along",
         QStringLiteral("一二三，四"), 30, {"一二", "三，四"}},
        {"nor a full stop", QStringLiteral("一二三。"), 30, {"一二", "三。"}},
        {"closing marks in a row stay together", QStringLiteral("一二三”。"), 30,
         {"一二", "三”。"}},
        {"an opening bracket never ends a line", QStringLiteral("一二（三）"), 30,
         {"一二", "（三）"}},
        {"an opening quote neither", QStringLiteral("一二“三”"), 30, {"一二", "“三”"}},
        {"Latin punctuation stays with its word", QStringLiteral("one two, three"), 70,
         {"one", "two,", "three"}},
        {"numbers are not split", QStringLiteral("version 12345"), 100,
         {"version", "12345"}},
        {"a path that fits a line moves whole", QStringLiteral("file /home/ann/a.vl here"), 150,
         {"file", "/home/ann/a.vl", "here"}},
        {"a path wider than the line is cut after a slash",
         QStringLiteral("open /home/ann/photos/2024/a.jpg"), 120,
         {"open /home/", "ann/photos/", "2024/a.jpg"}},
        {"a Latin word in Chinese text is a unit of its own", QStringLiteral("我的Vellora相册"),
         80, {"我的", "Vellora相", "册"}},
        {"a word wider than the line without a slash is cut where it overflows",
         QStringLiteral("a abcdefghijklmnop"), 50, {"a", "abcde", "fghij", "klmno", "p"}},
        {"a character wider than the line is dropped", QStringLiteral("a b"), 5, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width, 0), c.expected) << c.why;
}

TEST(WrapTextLines, SaysWhichLinesToSpread) {
    struct Case {
        const char* why;
        QString text;
        int width;
        QList<int> plain;
    };
    const Case cases[] = {
        {"a full line is spread, the last one is not", QStringLiteral("aaa bbb ccc ddd"), 110,
         {0, 1}},
        {"a line that ends a paragraph is not spread", QStringLiteral("aa bb\r\ncc dd"), 100,
         {1, 1}},
        {"a line whose words would stand far apart is not spread",
         QStringLiteral("a b cccccccccc"), 100, {1, 1}},
        {"a line short of two spaces per gap is spread", QStringLiteral("aaaa bbbb ccc"), 100,
         {0, 1}},
        {"a single line is not spread", QStringLiteral("aa bb"), 100, {1}},
        {"Chinese without spaces has nothing to spread", QStringLiteral("一二三四五"), 30,
         {1, 1}},
    };
    for (const Case& c : cases) {
        QList<int> plain;
        const QStringList lines = Wrap(c.text, c.width, 0, nullptr, &plain);
        EXPECT_EQ(plain, c.plain) << c.why;
        EXPECT_EQ(plain.size(), lines.size()) << c.why;
    }
}

TEST(WrapTextLines, RefusesWhatItCannotUse) {
    QStringList lines;
    QStringList empty;
    QStringList tokens = Tokens(QStringLiteral("abc"));
    WrapTextLines(nullptr, kTen, 100, &lines, 0);
    WrapTextLines(&empty, kTen, 100, &lines, 0);
    WrapTextLines(&tokens, kTen, -1, &lines, 0);
    WrapTextLines(&tokens, kTen, 100, nullptr, 0);
    WrapTextLines(&tokens, static_cast<CDC*>(nullptr), 100, &lines, 0);
    EXPECT_TRUE(lines.isEmpty());
    // Width 0 drops every visible token but still ends.
    WrapTextLines(&tokens, kTen, 0, &lines, 0);
    EXPECT_EQ(lines, QStringList{QString()});
}

TEST(LayoutTextLine, SpreadsTheWordsAcrossTheWidth) {
    // "aaa bbb ccc": 90 pixels of words.
    struct Case {
        int width;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {190, {0, 80, 160}}, // 100 short: gaps 50 and 50
        {191, {0, 81, 161}}, // 101 short: 51 and 50
        {92, {0, 31, 62}},   // 2 short: 1 and 1
    };
    for (const Case& c : cases) {
        const auto pieces = LayoutTextLine(QStringLiteral("aaa bbb ccc"), c.width, 0, kTen);
        ASSERT_EQ(pieces.size(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(pieces[k].x, c.xs[k]) << c.width << " piece " << k;
        EXPECT_EQ(pieces.back().x + 30, c.width); // the last word ends at the width
    }
}

TEST(LayoutTextLine, LeadingSpacesSingleWordsAndPlainLines) {
    using P = std::vector<TextPiece>;
    // An indented line: two pairs of spaces, each followed by a gap, then the words.
    // Content 2*20 + 20 + 20 = 80, width 110: 30 over 3 gaps.
    EXPECT_EQ(LayoutTextLine(QStringLiteral("    ab cd"), 110, 0, kTen),
              (P{{0, "  "}, {30, "  "}, {60, "ab"}, {90, "cd"}}));
    // One word stays where it is, after its leading spaces.
    EXPECT_EQ(LayoutTextLine(QStringLiteral("    word"), 200, 0, kTen),
              (P{{0, "    "}, {40, "word"}}));
    EXPECT_EQ(LayoutTextLine(QStringLiteral("word"), 200, 0, kTen), (P{{0, "word"}}));
    // Plain lines are drawn as they are.
    EXPECT_EQ(LayoutTextLine(QStringLiteral("aa bb cc"), 200, 1, kTen), (P{{0, "aa bb cc"}}));
    // Chinese without spaces is one word.
    EXPECT_EQ(LayoutTextLine(QStringLiteral("一二三"), 200, 0, kTen), (P{{0, "一二三"}}));
    EXPECT_TRUE(LayoutTextLine(QString(), 200, 0, kTen).empty());
}

TEST(DrawTextLine, JustifiedLineEndsAtTheWidth) {
    CDC dc;
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(400, 40));
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 400, 40, RGB(255, 255, 255));
    CFont font;
    font.CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, QStringLiteral("DejaVu Sans"));
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    DrawTextLine(&dc, 10, 5, 300, QStringLiteral("Il ll Il"), 0);

    // Ink spans from the first word's start to close to x + width.
    int minX = 400, maxX = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            if (GetRValue(dc.GetPixel(x, y)) < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GE(minX, 10);
    EXPECT_LE(minX, 14);
    EXPECT_GE(maxX, 300);
    EXPECT_LT(maxX, 310);

    // Nothing is drawn for an empty line, a null context or no width.
    dc.FillSolidRect(0, 0, 400, 40, RGB(255, 255, 255));
    DrawTextLine(&dc, 10, 5, 0, QStringLiteral("x"), 0);
    DrawTextLine(&dc, 10, 5, 300, QString(), 0);
    DrawTextLine(nullptr, 10, 5, 300, QStringLiteral("x"), 0);
    for (int x = 0; x < 400; ++x)
        ASSERT_EQ(dc.GetPixel(x, 15), RGB(255, 255, 255));
}
