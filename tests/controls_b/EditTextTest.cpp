// What an edit lets in: digits only, one line, byte limits in the file encoding.
#include "controls/EditText.h"
#include "outside/utilo/Utilo.h"

#include <gtest/gtest.h>

using EditText::FitInsertion;

TEST(EditText, DigitsOnlyKeepsDigits) {
    struct Case {
        QString typed, want;
    } cases[] = {
        {"0123456789", "0123456789"}, {"a", ""}, {" ", ""}, {"-", ""}, {"12a-3 ", "123"},
        {QStringLiteral("１２"), ""}, // full-width digits are not '0' to '9'
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitInsertion(c.typed, QString(), true, false, 0), c.want)
            << c.typed.toStdString();
}

TEST(EditText, ByteLimitNeverSplitsACharacter) {
    struct Case {
        QString kept, typed;
        int limit;
        QString want;
    } cases[] = {
        {"", "abc", 2, "ab"},
        {QStringLiteral("相册"), QStringLiteral("名称"), 5, ""}, // one byte left: no half
        {QStringLiteral("相册"), QStringLiteral("名称"), 6, QStringLiteral("名")},
        {QStringLiteral("相册"), QStringLiteral("名称"), 8, QStringLiteral("名称")},
        {"", QStringLiteral("a名"), 2, "a"},
        {"", QStringLiteral("\U0001F600x"), 3, ""}, // four bytes in the file encoding
        {"", QStringLiteral("\U0001F600x"), 5, QStringLiteral("\U0001F600x")},
        {QStringLiteral("满满满满满满满满满满"), "x", 20, ""},
        {"", QStringLiteral("相册名称"), 0, QStringLiteral("相册名称")}, // no limit
    };
    for (const Case& c : cases) {
        const QString got = FitInsertion(c.typed, c.kept, false, false, c.limit);
        EXPECT_EQ(got, c.want) << c.typed.toStdString() << " limit " << c.limit;
        if (c.limit > 0) {
            EXPECT_LE(FileTextLength(c.kept + got), c.limit);
        }
    }
}

TEST(EditText, LinesAndLineBreaks) {
    EXPECT_EQ(FitInsertion("ab\ncd", "", false, false, 0), "ab");
    EXPECT_EQ(FitInsertion("ab\r\ncd", "", false, true, 0), "ab\ncd");
    EXPECT_EQ(FitInsertion("a\tb\x01", "", false, false, 0), "ab");
    // A line break counts the two bytes it is stored with.
    EXPECT_EQ(FitInsertion("ab\ncd", "", false, true, 3), "ab");
    EXPECT_EQ(FitInsertion("ab\ncd", "", false, true, 4), "ab\n");
    EXPECT_EQ(EditText::StoredBytes("a\nb"), 4);
    EXPECT_EQ(EditText::ToStoredLineBreaks("a\nb\r\nc"), "a\r\nb\r\nc");
    EXPECT_EQ(EditText::ToShownLineBreaks("a\r\nb\rc"), "a\nb\nc");
}
