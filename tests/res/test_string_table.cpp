/*
 * These tests cover the string-table parser and the printf helpers. ParseStringTable reads "number
 * TAB text" lines and skips comments and blank lines. It decodes backslash escapes and UTF-8, and
 * records one "line N:" error per bad line while keeping the good ones. Placeholders lists only
 * real printf fields, and FormatText fills them in order from a list of strings, leaving prose
 * percent signs alone.
 */
#include "res/StringTable.h"

#include <gtest/gtest.h>

using Res::FormatText;
using Res::ParseStringTable;
using Res::Placeholders;

TEST(StringTable, ReadsNumbersTextsAndEscapes) {
    const QByteArray source = "# comment\n"
                              "\n"
                              "1\tplain\n"
                              "2\ttwo\\r\\nlines\\tand a tab \\\\ backslash\n"
                              "3\t\n"
                              "4\ttrailing\\u0020\r\n"
                              "65535\t\xe4\xb8\xad\xe6\x96\x87 %s\n"
                              "5\ttab\tinside\n";
    const Res::StringTable t = ParseStringTable(source);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join('\n').toStdString();
    ASSERT_EQ(t.strings.size(), 6);
    EXPECT_EQ(t.strings[1], "plain");
    EXPECT_EQ(t.strings[2], "two\r\nlines\tand a tab \\ backslash");
    EXPECT_EQ(t.strings[3], "");
    EXPECT_EQ(t.strings[4], "trailing ");
    EXPECT_EQ(t.strings[65535], QString::fromUtf8("中文 %s"));
    EXPECT_EQ(t.strings[5], "tab\tinside");
}

TEST(StringTable, RefusesBadLinesAndKeepsTheRest) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"10 no tab", "no tab"},
        {"\tno number", "not a string number"},
        {"x1\tletters", "not a string number"},
        {"-1\tnegative", "not a string number"},
        {"65536\ttoo big", "not a string number"},
        {"11\tends in \\", "backslash at the end"},
        {"12\tunknown \\q", "unknown escape"},
        {"13\tshort \\u12", "four hexadecimal"},
        {"14\tnot hex \\u12g4", "four hexadecimal"},
        {"7\tduplicate", "listed twice"},
    };
    for (const Case& c : cases) {
        const QByteArray source = QByteArray("7\tfirst\n") + c.line + "\n8\tafter\n";
        const Res::StringTable t = ParseStringTable(source);
        ASSERT_EQ(t.errors.size(), 1) << c.line;
        EXPECT_TRUE(t.errors[0].startsWith("line 2: ")) << t.errors[0].toStdString();
        EXPECT_TRUE(t.errors[0].contains(c.why)) << t.errors[0].toStdString();
        EXPECT_EQ(t.strings.keys(), QList<int>({7, 8})) << c.line;
        EXPECT_EQ(t.strings[7], "first") << c.line;
    }
}

TEST(StringTable, ReportsInvalidUtf8) {
    const Res::StringTable t = ParseStringTable(QByteArray("1\tbad \xff byte\n"));
    EXPECT_FALSE(t.errors.isEmpty());
}

TEST(StringTable, FindsPrintfFieldsButNotProse) {
    struct Case {
        const char* text;
        QStringList fields;
    } cases[] = {
        {"%d年%d月%d日", {"%d", "%d", "%d"}},
        {"path:\r\n%s", {"%s"}},
        {"缩放区间：50% -- 200%。", {}},
        {"from 50 to 200 percent, 100% done", {}},
        {"100%% sure %5d %-3s %.2f", {"%5d", "%-3s", "%.2f"}},
        {"ends with %", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Placeholders(QString::fromUtf8(c.text)), c.fields) << c.text;
}

TEST(StringTable, FormatsFieldsInOrder) {
    EXPECT_EQ(FormatText(QString::fromUtf8("%d年%d月%d日"), {"2024", "5", "17"}),
              QString::fromUtf8("2024年5月17日"));
    // Inserted text is not scanned again, so the %d inside the argument stays.
    EXPECT_EQ(FormatText("File:\r\n%s", {"/tmp/a %d b.vl"}), "File:\r\n/tmp/a %d b.vl");
    // A field with no argument becomes empty, and extra arguments are ignored.
    EXPECT_EQ(FormatText("Page %d", {}), "Page ");
    EXPECT_EQ(FormatText("50%% of %s", {"x", "unused"}), "50% of x");
    // A % followed by a space or the end of the text is prose, so the text comes back unchanged.
    EXPECT_EQ(FormatText(QString::fromUtf8("50% -- 200%"), {"x"}),
              QString::fromUtf8("50% -- 200%"));
}
