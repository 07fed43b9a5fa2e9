/*
 * These tests switch the process-wide resource set between the built-in Chinese strings and the
 * English module beside the test binary, and check what lookups return under each. The fixture
 * restores the built-in set before and after every test, because the set in force is global.
 * Table() makes one language current, parses its strings.txt and switches back, so tests compare
 * parsed tables without leaving the module active. Further cases cover a missing, unreadable or
 * wrong-language module, which must keep the set in force, and a partial module whose gaps fall
 * back to Chinese.
 */
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests run beside the program and its module.
QString BinDir() {
    return QCoreApplication::applicationDirPath();
}
QString ModuleDir(const char* kind) {
    // kind names a subfolder of the build's test modules, as "partial" or "wronglanguage" below.
    return QStringLiteral(TEST_MODULES_DIR "/") + kind;
}

class Resources : public ::testing::Test {
protected:
    void SetUp() override { Res::UseBuiltinResources(); }
    void TearDown() override { Res::UseBuiltinResources(); }

    static Res::StringTable Table(int language) {
        if (language == Res::kEnglish) {
            // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
            // returns a value. If the load fails, the Chinese file is parsed instead.
            EXPECT_EQ(Res::UseLanguageModule(BinDir()), Res::ModuleStatus::Loaded);
        } else {
            Res::UseBuiltinResources();
        }
        Res::StringTable t = Res::ParseStringTable(Res::LoadResourceFile("strings.txt"));
        // Switching back here lets a test call Table twice, each time starting from the built-in
        // set.
        Res::UseBuiltinResources();
        return t;
    }
};

TEST_F(Resources, BothTablesParseCleanlyAndListTheSameStrings) {
    const Res::StringTable zh = Table(Res::kChinese);
    const Res::StringTable en = Table(Res::kEnglish);
    EXPECT_TRUE(zh.errors.isEmpty()) << zh.errors.join('\n').toStdString();
    EXPECT_TRUE(en.errors.isEmpty()) << en.errors.join('\n').toStdString();
    // Both tables must list the same numbers, and those must be the numbers the program has built
    // in.
    EXPECT_EQ(zh.strings.keys(), en.strings.keys());
    EXPECT_EQ(zh.strings.keys(), Res::BuiltinStringNumbers());
}

TEST_F(Resources, EnglishTextsAreTranslatedAndKeepTheFields) {
    const Res::StringTable zh = Table(Res::kChinese);
    const Res::StringTable en = Table(Res::kEnglish);
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (auto it = en.strings.cbegin(); it != en.strings.cend(); ++it) {
        const int id = it.key();
        EXPECT_FALSE(it->isEmpty()) << id;
        EXPECT_FALSE(zh.strings.value(id).isEmpty()) << id;
        // Any Han character in an English text counts as untranslated. The printf fields must
        // match the Chinese ones in order, so the same arguments format both.
        EXPECT_FALSE(it->contains(han)) << id << ": " << it->toStdString();
        EXPECT_EQ(Res::Placeholders(*it), Res::Placeholders(zh.strings.value(id))) << id;
    }
}

TEST_F(Resources, ChineseTextsAreTheProgramsOwn) {
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {1400, "撤消操作"},
        {1504, "搜索/浏览"},
        {1700, "确 定"},
        {1701, "取 消"},
        {2350, "错误"},
        {2351, "确认"},
        {2352, "注意"},
        {2363, "对不起，这是不支持的文件类型。"},
        {2364, "数据读取失败，请确定磁盘空间状况，目录访问属性等。或者文件内容被破坏。\r\n"
               "打开的文件：\r\n%s"},
        {2601, "数据成功保存！"},
        {2700, "134"},
        {2701, "宋体"},
        {2704, "楷体_GB2312"},
        {2733, "Jpg 文件 (*.jpg;*.jpe; *.jpeg)"},
        {2741, "Vellora 文档 (.vl)"},
        {2753, "%d年%d月%d日"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Res::LoadString(c.id), QString::fromUtf8(c.text)) << c.id;
}

TEST_F(Resources, DocumentStringHasSevenFieldsWithFixedIdentifiers) {
    // String 31 holds seven newline-separated fields.
    const QStringList zh = Table(Res::kChinese).strings.value(31).split('\n');
    const QStringList en = Table(Res::kEnglish).strings.value(31).split('\n');
    EXPECT_EQ(zh, QStringList({"Vellora", "VLDocument", "", "VL Document(*.vl)", ".vl",
                               "VL.Document", "VL Document"}));
    ASSERT_EQ(en.size(), 7);
    // Fields 3 and 6 are display names and may be translated. The other fields are identifiers and
    // must stay as in Chinese.
    for (int field : {0, 1, 2, 4, 5})
        EXPECT_EQ(en[field], zh[field]) << field;
}

TEST_F(Resources, ModuleSwitchesTheSetInForce) {
    EXPECT_EQ(Res::LoadString(2350), QString::fromUtf8("错误"));
    ASSERT_EQ(Res::UseLanguageModule(BinDir()), Res::ModuleStatus::Loaded);
    EXPECT_EQ(Res::CurrentLanguage(), Res::kEnglish);
    EXPECT_EQ(Res::LoadString(2350), "Error");
    EXPECT_EQ(Res::LoadString(2754), "Page %d");
    // right(15) is "\r\n" plus the 13-character path, which shows %s was filled at the end of the
    // English text.
    EXPECT_EQ(Res::LoadFormattedString(2364, {"/x/Vellora.vl"}).right(15), "\r\n/x/Vellora.vl");

    Res::UseBuiltinResources();
    EXPECT_EQ(Res::CurrentLanguage(), Res::kChinese);
    EXPECT_EQ(Res::LoadString(2350), QString::fromUtf8("错误"));

    // Again, from the copy kept of the first load.
    ASSERT_EQ(Res::UseLanguageModule(BinDir()), Res::ModuleStatus::Loaded);
    EXPECT_EQ(Res::LoadString(2351), "Confirm");
}

TEST_F(Resources, MissingOrForeignModulesLeaveTheSetInForce) {
    QTemporaryDir empty;
    QTemporaryDir garbage;
    ASSERT_TRUE(empty.isValid() && garbage.isValid());
    {
        // A file with the module's name that is no library gives NotLoadable rather than Missing.
        QFile f(Res::LanguageModulePath(garbage.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    }
    QTemporaryDir folderInstead;
    // A directory where the module file should be counts as Missing.
    ASSERT_TRUE(QDir(folderInstead.path()).mkdir(Res::LanguageModuleFileName()));

    struct Case {
        QString folder;
        Res::ModuleStatus status;
    } cases[] = {
        {empty.path(), Res::ModuleStatus::Missing},
        {folderInstead.path(), Res::ModuleStatus::Missing},
        {garbage.path(), Res::ModuleStatus::NotLoadable},
        {ModuleDir("wronglanguage"), Res::ModuleStatus::NotLoadable},
    };
    for (const Case& c : cases) {
        Res::UseBuiltinResources();
        // Each failing folder is tried from the built-in set and again from the English set.
        // Either way the set in force must survive the failed load.
        EXPECT_EQ(Res::UseLanguageModule(c.folder), c.status) << c.folder.toStdString();
        EXPECT_EQ(Res::CurrentLanguage(), Res::kChinese);
        EXPECT_EQ(Res::LoadString(2350), QString::fromUtf8("错误"));

        ASSERT_EQ(Res::UseLanguageModule(BinDir()), Res::ModuleStatus::Loaded);
        EXPECT_EQ(Res::UseLanguageModule(c.folder), c.status) << c.folder.toStdString();
        EXPECT_EQ(Res::CurrentLanguage(), Res::kEnglish);
        EXPECT_EQ(Res::LoadString(2350), "Error");
    }
}

TEST_F(Resources, StringsMissingFromAModuleFallBackToChinese) {
    // The partial module holds only string 2350.
    ASSERT_EQ(Res::UseLanguageModule(ModuleDir("partial")), Res::ModuleStatus::Loaded);
    EXPECT_EQ(Res::LoadString(2350), "Partial error");
    // 2351 is absent from the module, so the Chinese text is returned and HasString reports it
    // present.
    EXPECT_EQ(Res::LoadString(2351), QString::fromUtf8("确认"));
    EXPECT_TRUE(Res::HasString(2351));
    EXPECT_FALSE(Res::HasString(9999));
    // A number known to neither set gives an empty string, and an unknown resource file gives an
    // empty byte array.
    EXPECT_EQ(Res::LoadString(9999), "");
    EXPECT_EQ(Res::LoadResourceFile("no-such-kind.txt"), QByteArray());
}

} // namespace
