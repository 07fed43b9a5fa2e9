/*
 * Tests how the interface language is chosen from the locale and a stored profile value, and that
 * the loaded texts and Qt's own translations follow that choice. A global test environment first
 * points the profile into a temporary home. Each case then writes or removes the stored language
 * through RawProfile, resets the resources and calls SelectLanguage with or without a module
 * folder. It checks the returned language, the current resource language, the sample strings, and
 * that the stored value is left as it was.
 */
#include "app/LanguageSelection.h"

#include "platform/Profile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The profile lives in a temporary folder: set before anything opens it.
class TemporaryProfile : public ::testing::Environment {
public:
    // Runs once before any test, so every settings object created later resolves its paths under
    // the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toUtf8());
    }

private:
    QTemporaryDir m_dir;
};
// Registering at namespace scope makes gtest run the environment's SetUp before the first test.
const auto* const profileEnvironment = ::testing::AddGlobalTestEnvironment(new TemporaryProfile);

QSettings& RawProfile() {
    // Built on first use, which happens inside a test and so after the environment has moved HOME.
    // The organisation and application names must match the ones the application reads.
    static QSettings s(QStringLiteral("Vellora"), QStringLiteral("Vellora"));
    return s;
}

// An invalid QVariant means the key is absent, so it is removed instead of being stored as an
// empty value.
void SetStoredLanguage(const QVariant& value) {
    if (value.isValid())
        RawProfile().setValue("Settings/Language", value);
    else
        RawProfile().remove("Settings/Language");
    // Writes the change to the store at once, before SelectLanguage reads the profile.
    RawProfile().sync();
}

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_noModule.isValid());
        // Starts each test from the built-in texts, whatever an earlier test loaded.
        Res::UseBuiltinResources();
    }
    void TearDown() override {
        // Removes the stored language so the next test does not inherit it.
        SetStoredLanguage({});
        Res::UseBuiltinResources();
    }
    // The test program's own folder stands for a folder that has the module, and an empty
    // temporary folder for one that does not.
    QString WithModule() const { return QCoreApplication::applicationDirPath(); }
    QString WithoutModule() const { return m_noModule.path(); }

    QTemporaryDir m_noModule;
};

TEST_F(Language, OnlyChineseOfThePeoplesRepublicChoosesChinese) {
    struct Case {
        const char* locale;
        int language;
    } cases[] = {
        {"zh_CN", Res::kChinese}, {"zh_Hans_CN", Res::kChinese}, {"zh_TW", Res::kEnglish},
        {"zh_HK", Res::kEnglish}, {"zh_SG", Res::kEnglish},      {"zh_MO", Res::kEnglish},
        {"en_US", Res::kEnglish}, {"de_DE", Res::kEnglish},      {"ja_JP", Res::kEnglish},
        {"C", Res::kEnglish},
    };
    // Only the People's Republic region picks Chinese: zh_TW, zh_HK, zh_SG and zh_MO all give
    // English, as does the "C" locale.
    for (const Case& c : cases)
        EXPECT_EQ(LanguageForLocale(QLocale(c.locale)), c.language) << c.locale;
}

// Stored 0 forces Chinese and 1 forces English, with fromLocale false. Any other stored value (-1,
// 7, text or absent) leaves the choice to the locale. When English is wanted but the module folder
// is empty, the result falls back to Chinese; for example {}, "en_US", false ends as kChinese.
TEST_F(Language, WithoutAProfileChoiceTheLocaleDecidesAndTheModuleMustExist) {
    struct Case {
        QVariant stored; // invalid: key absent
        const char* locale;
        bool module;
        int language;
        bool fromLocale;
    } cases[] = {
        {{}, "zh_CN", true, Res::kChinese, true},     {{}, "zh_TW", true, Res::kEnglish, true},
        {{}, "en_US", true, Res::kEnglish, true},     {{}, "zh_TW", false, Res::kChinese, true},
        {{}, "en_US", false, Res::kChinese, true},    {-1, "en_US", true, Res::kEnglish, true},
        {7, "en_US", true, Res::kEnglish, true},      {7, "zh_CN", true, Res::kChinese, true},
        {"text", "en_GB", true, Res::kEnglish, true}, {0, "en_US", true, Res::kChinese, false},
        {1, "zh_CN", true, Res::kEnglish, false},     {1, "zh_CN", false, Res::kChinese, false},
    };
    for (const Case& c : cases) {
        // The label names the stored value, locale and module case, so a failure points at its
        // row.
        const std::string label = c.stored.toString().toStdString() + " " + c.locale +
                                  (c.module ? " with module" : " without module");
        SetStoredLanguage(c.stored);
        // Resets before each row, so a row cannot pass on texts loaded by the row before it.
        Res::UseBuiltinResources();
        const LanguageSelection s =
            SelectLanguage(c.module ? WithModule() : WithoutModule(), QLocale(c.locale));
        EXPECT_EQ(s.language, c.language) << label;
        EXPECT_EQ(Res::CurrentLanguage(), c.language) << label;
        EXPECT_EQ(s.fromLocale, c.fromLocale) << label;
        // String 2350 shows which string table is actually loaded, not just the language that was
        // reported.
        EXPECT_EQ(Res::LoadString(2350),
                  c.language == Res::kEnglish ? QString("Error") : QString::fromUtf8("错误"))
            << label;
        // The status is checked only where English was wanted and the module folder was empty.
        if (!c.module && s.wanted == Res::kEnglish) {
            EXPECT_EQ(s.moduleStatus, Res::ModuleStatus::Missing) << label;
        }
        // The choice is never written back.
        EXPECT_EQ(RawProfile().value("Settings/Language"), c.stored) << label;
    }
}

TEST_F(Language, ChineseAfterEnglishPutsTheBuiltInTextsBack) {
    SetStoredLanguage(1);
    ASSERT_EQ(SelectLanguage(WithModule(), QLocale("zh_CN")).language, Res::kEnglish);
    SetStoredLanguage(0);
    EXPECT_EQ(SelectLanguage(WithModule(), QLocale("en_US")).language, Res::kChinese);
    // Switching from English to Chinese must bring back the built-in string table.
    EXPECT_EQ(Res::LoadString(2351), QString::fromUtf8("确认"));

    // English again, but the module has gone: Chinese texts, not the English ones kept before.
    SetStoredLanguage(1);
    ASSERT_EQ(SelectLanguage(WithModule(), QLocale("zh_CN")).language, Res::kEnglish);
    // English was wanted and loaded just before, but the module folder is now empty, so the result
    // is Chinese with the built-in texts.
    EXPECT_EQ(SelectLanguage(WithoutModule(), QLocale("en_US")).language, Res::kChinese);
    EXPECT_EQ(Res::LoadString(2351), QString::fromUtf8("确认"));
}

} // namespace

// Qt's own dialogs follow the chosen language: the color dialog's label is translated for Chinese
// and falls back to its source text for English.
TEST(QtTranslations, FollowTheInterfaceLanguage) {
    const QString english = QStringLiteral("&Basic colors");
    ASSERT_TRUE(UseQtTranslations(Res::kChinese));
    EXPECT_NE(QCoreApplication::translate("QColorDialog", "&Basic colors"), english);
    ASSERT_TRUE(UseQtTranslations(Res::kEnglish));
    EXPECT_EQ(QCoreApplication::translate("QColorDialog", "&Basic colors"), english);
}
