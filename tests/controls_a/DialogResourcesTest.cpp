// Dialog templates read from the resource files.
#include "controls/DialogResources.h"

#include "res/Resources.h"

#include <gtest/gtest.h>

// The text uses each statement kind once or more: a comment line, the dialog rectangle, style
// words, a font with a quoted face, a caption with escapes, and controls with and without style
// words and text.
TEST(DialogResources, ReadsStatementsIntoATemplate) {
    const QByteArray text = "# a comment\n"
                            "dialog 0 0 160 132\n"
                            "style WS_POPUP WS_BORDER DS_SETFONT\n"
                            "font 10 \"宋体\"\n"
                            "caption \"A \\\"quoted\\\" title\\u0021\"\n"
                            "control STATIC 800 21 11 34 15 WS_CHILD WS_VISIBLE \"用户名:\"\n"
                            "control static 950 10 10 167 60 WS_CHILD\n"
                            "control EDIT 801 5 6 7 8 WS_TABSTOP ES_PASSWORD 0x1000000\n"
                            "control STATIC 1 1 1 1 1\n";
    DialogTemplate t;
    QString error;
    // On failure the error text is streamed into the assertion message, so the reason shows in the
    // test log.
    ASSERT_TRUE(ParseDialogTemplate(text, &t, &error)) << error.toStdString();
    EXPECT_EQ(t.rect, CRect(0, 0, 160, 132));
    // Style words are combined by OR, and DS_SETFONT contributes 0x40 to the result.
    EXPECT_EQ(t.style, WS_POPUP | WS_BORDER | 0x40u);
    EXPECT_EQ(t.pointSize, 10);
    EXPECT_EQ(t.faceName, QStringLiteral("宋体"));
    EXPECT_EQ(t.caption, QStringLiteral("A \"quoted\" title!"));
    ASSERT_EQ(t.items.size(), 4u);
    EXPECT_EQ(t.items[0].windowClass, QStringLiteral("STATIC"));
    EXPECT_EQ(t.items[0].id, 800u);
    // Control rectangles are read as x, y, width and height and stored as corners: 21 11 34 15
    // becomes left 21, top 11, right 21 + 34 = 55, bottom 11 + 15 = 26.
    EXPECT_EQ(t.items[0].rect, CRect(21, 11, 55, 26)); // x y width height
    EXPECT_EQ(t.items[0].style, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(t.items[0].text, QStringLiteral("用户名:"));
    // The class name is upper-cased, so a control written as "static" compares equal to "STATIC".
    EXPECT_EQ(t.items[1].windowClass, QStringLiteral("STATIC"));
    // Once style words are given, WS_VISIBLE is not added, so a control that lists only WS_CHILD
    // stays invisible.
    EXPECT_EQ(t.items[1].style, WS_CHILD); // hidden
    // WS_CHILD is added even when it is not listed, ES_PASSWORD gives 0x20, and a bare hex number
    // is ORed in as written, here equal to WS_MAXIMIZE.
    EXPECT_EQ(t.items[2].style, WS_CHILD | WS_TABSTOP | 0x20u | WS_MAXIMIZE);
    // A control with no style words and no text still parses and gets WS_CHILD | WS_VISIBLE.
    EXPECT_EQ(t.items[3].style, WS_CHILD | WS_VISIBLE); // the default
}

// Each string holds one fault, noted beside it, and every one must both return false and fill the
// error text.
TEST(DialogResources, RefusesBrokenTemplates) {
    const char* broken[] = {
        "",                                                     // no dialog statement
        "dialog 0 0 10\n",                                      // short rectangle
        "dialog 0 0 10 -5\n",                                   // negative size
        "dialog 0 0 10 10\nstyle WS_NOSUCH\n",                  // unknown style
        "dialog 0 0 10 10\nfont ten \"x\"\n",                   // bad number
        "dialog 0 0 10 10\ncaption \"open\n",                   // unterminated text
        "dialog 0 0 10 10\ncaption \"bad \\q escape\"\n",       // unknown escape
        "dialog 0 0 10 10\ncontrol STATIC 1 0 0 5\n",           // short control
        "dialog 0 0 10 10\ncontrol STATIC 1 0 0 5 5 \"a\" x\n", // words after the text
        "dialog 0 0 10 10\nwindow 1\n",                         // unknown statement
    };
    for (const char* text : broken) {
        QString error;
        // A null template pointer is passed, so parsing must detect and report the fault without a
        // place to store its result.
        EXPECT_FALSE(ParseDialogTemplate(QByteArray(text), nullptr, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// Templates 56 and 58 must keep the same rectangles and control ids in both languages, and only
// the control text may differ.
TEST(DialogResources, ProgramTemplatesLoadInBothLanguages) {
    for (int language : {Res::kChinese, Res::kEnglish}) {
        // The English pass must load a language module found through VELLORA_BIN_DIR, while the
        // Chinese pass uses the built-in resources.
        if (language == Res::kEnglish)
            ASSERT_EQ(Res::UseLanguageModule(qEnvironmentVariable("VELLORA_BIN_DIR")),
                      Res::ModuleStatus::Loaded);
        else
            Res::UseBuiltinResources();
        DialogTemplate message, login;
        ASSERT_TRUE(LoadResourceDialogTemplate(56, &message)) << language;
        EXPECT_EQ(message.rect, CRect(0, 0, 187, 110));
        ASSERT_EQ(message.items.size(), 1u);
        EXPECT_EQ(message.items[0].id, 950u);
        // The only control of template 56, id 950, lacks WS_VISIBLE in both languages.
        EXPECT_FALSE(message.items[0].style & WS_VISIBLE);
        ASSERT_TRUE(LoadResourceDialogTemplate(58, &login)) << language;
        EXPECT_EQ(login.rect, CRect(0, 0, 160, 132));
        ASSERT_EQ(login.items.size(), 2u);
        EXPECT_EQ(login.items[0].id, 800u);
        EXPECT_EQ(login.items[1].id, 802u);
        EXPECT_EQ(login.items[0].text, language == Res::kEnglish ? QStringLiteral("User name:")
                                                                 : QStringLiteral("用户名:"));
    }
    // Built-in resources are restored so later tests do not run with the English module, and an id
    // without a template makes loading fail.
    Res::UseBuiltinResources();
    DialogTemplate none;
    EXPECT_FALSE(LoadResourceDialogTemplate(9999, &none));
}
