/*
 * These tests check how face names from documents and resources become installed font families.
 * MapFaceName matches a name against per-role aliases, ignoring letter case and surrounding
 * spaces. A name that is itself installed is returned as installed. Otherwise it gets the
 * preferred installed family of its role, and with neither it comes back unchanged.
 * IsChineseRoleFace accepts only the Song, Kai and Hei role names. The last test switches the
 * process-wide resource set between the built-in Chinese one and the English module, and puts the
 * built-in set back at the end.
 */
#include "res/FontFaces.h"
#include "res/FontFamily.h"
#include "res/Resources.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

TEST(FontFaces, MapsFaceRolesToInstalledFamilies) {
    // The order of this list does not pick the family; the role's own preference order does, as
    // the Noto cases below show.
    const QStringList installed = {"AR PL UMing TW", "AR PL UKai CN", "WenQuanYi Zen Hei",
                                   "DejaVu Sans",    "DejaVu Serif",  "Nimbus Mono PS",
                                   "Some Face"};
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {
        {"宋体", "AR PL UMing TW"},   // first installed of the role
        {"SimSun", "AR PL UMing TW"}, // any alias of the role
        {"楷体_GB2312", "AR PL UKai CN"},    {"kaiti", "AR PL UKai CN"}, // case does not matter
        {"黑体", "WenQuanYi Zen Hei"},       {"Arial", "DejaVu Sans"},
        {"Times New Roman", "DejaVu Serif"}, {"Courier New", "Nimbus Mono PS"},
        {"some face", "Some Face"},       // installed: kept, spelled as installed
        {"Unknown Face", "Unknown Face"}, // left to the font system
        {" 宋体 ", "AR PL UMing TW"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Res::MapFaceName(QString::fromUtf8(c.face), installed),
                  QString::fromUtf8(c.family))
            << c.face;
    // An installed face wins over its role; a role with nothing installed keeps the name.
    EXPECT_EQ(Res::MapFaceName("Arial", {"Arial", "DejaVu Sans"}), "Arial");
    // DejaVu Sans is installed but is not a Song family, so nothing in the role matches and the
    // name falls through.
    EXPECT_EQ(Res::MapFaceName(QString::fromUtf8("宋体"), {"DejaVu Sans"}),
              QString::fromUtf8("宋体"));
    // The Noto faces come first where they are installed; the Kai role keeps a Kai face.
    const QStringList noto = {"AR PL UMing CN", "Noto Serif CJK SC", "AR PL UKai CN",
                              "Noto Sans CJK SC", "WenQuanYi Zen Hei"};
    // AR PL UMing CN comes first in the list, yet Noto Serif CJK SC wins, so the role prefers Noto
    // over list position.
    EXPECT_EQ(Res::MapFaceName(QString::fromUtf8("宋体"), noto), "Noto Serif CJK SC");
    EXPECT_EQ(Res::MapFaceName(QString::fromUtf8("黑体"), noto), "Noto Sans CJK SC");
    // Neither Noto face is a Kai face, so the Kai role stays with AR PL UKai CN.
    EXPECT_EQ(Res::MapFaceName(QString::fromUtf8("楷体_GB2312"), noto), "AR PL UKai CN");
}

TEST(FontFaces, OnlyTheChineseRolesTakeACellAsTheCharacterSize) {
    for (const char* face : {"宋体", "SimSun", "楷体_GB2312", "kaiti", "黑体", " 宋体 "})
        EXPECT_TRUE(Res::IsChineseRoleFace(QString::fromUtf8(face))) << face;
    // Noto Serif CJK SC is a Chinese family but not a role name, and the empty name matches no
    // role.
    for (const char* face : {"Arial", "Times New Roman", "Noto Serif CJK SC", "Unknown", ""})
        EXPECT_FALSE(Res::IsChineseRoleFace(QString::fromUtf8(face))) << face;
}

TEST(FontFaces, EveryResourceFaceOfBothLanguagesIsInstalledHere) {
    const QStringList installed = QFontDatabase::families();
    for (int language : {Res::kChinese, Res::kEnglish}) {
        if (language == Res::kEnglish) {
            // ASSERT stops the test if the module fails to load, since the English faces would
            // otherwise be checked against the Chinese resources.
            ASSERT_EQ(Res::UseLanguageModule(QCoreApplication::applicationDirPath()),
                      Res::ModuleStatus::Loaded);
        } else {
            Res::UseBuiltinResources();
        }
        // The reported character set follows the language in force: 134 with the built-in set, 0
        // with the English module.
        EXPECT_EQ(Res::ResourceCharSet(), language == Res::kChinese ? 134 : 0);
        // Walks every face id from the first to the last, so the face ids must be contiguous.
        for (int id = Ids::kCaptionTitleFace; id <= Ids::kPageBadgeFace; ++id) {
            const QString family = Res::FontFamilyForFace(Res::ResourceFaceName(id));
            EXPECT_TRUE(installed.contains(family))
                << id << " " << family.toStdString() << " (language " << language << ")";
        }
    }
    // Back to the built-in set, whose album text face must resolve to a Kai family.
    Res::UseBuiltinResources();
    EXPECT_TRUE(Res::FontFamilyForFace(Res::ResourceFaceName(Ids::kAlbumTextFace))
                    .startsWith("AR PL UKai"));
}

} // namespace
