/*
 * Maps face names from resources and stored data onto installed font families, and reads the
 * interface character set and face names from the string table. A fixed table of roles pairs the
 * names data may carry with installed families in order of preference. MapFaceName keeps a name
 * that is installed. Otherwise it finds the first role whose aliases hold the name and returns
 * that role's first installed family. Failing both, it returns the trimmed name unchanged.
 * IsChineseRoleFace looks only at the first three roles.
 */
#include "res/FontFaces.h"

#include "res/Resources.h"

namespace Res {
namespace {

// Aliases are the names the data may carry. MapFaceName stops at the first role whose aliases hold
// a name, so a name listed in two roles only ever reaches the earlier one.
struct Role {
    QStringList aliases;
    QStringList families; // in order of preference
};

// Built once, on the first call, as a function-local static. The order of entries matters:
// kChineseRoles counts the first entries as the Chinese roles.
const QList<Role>& Roles() {
    static const QList<Role> roles = {
        {{QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("SimSun"),
          QStringLiteral("NSimSun"), QStringLiteral("宋体_GB2312"), QStringLiteral("Song"),
          // No FangSong face is installed; the Song face is the nearest.
          QStringLiteral("仿宋_GB2312"), QStringLiteral("仿宋"), QStringLiteral("FangSong")},
         // Its Latin letters are drawn as the Chinese ones are; the older face's are thin
         // and its "l" reads as "1".
         {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
          QStringLiteral("AR PL UMing TW"),
          QStringLiteral("AR PL UMing HK"), QStringLiteral("AR PL UMing TW MBE")}},
        {{QStringLiteral("楷体_GB2312"), QStringLiteral("楷体"), QStringLiteral("KaiTi_GB2312"),
          QStringLiteral("KaiTi"), QStringLiteral("华文楷体"), QStringLiteral("STKaiti")},
         {QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"),
          QStringLiteral("AR PL UKai HK"), QStringLiteral("AR PL UKai TW MBE")}},
        {{QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("微软雅黑"),
          QStringLiteral("Microsoft YaHei")},
         {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
          QStringLiteral("WenQuanYi Micro Hei"),
          QStringLiteral("Droid Sans Fallback")}},
        {{QStringLiteral("Arial"), QStringLiteral("Helvetica"), QStringLiteral("Tahoma"),
          QStringLiteral("Verdana"), QStringLiteral("MS Sans Serif"),
          QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Shell Dlg"),
          QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Segoe UI")},
         {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
          QStringLiteral("Nimbus Sans")}},
        {{QStringLiteral("Times New Roman"), QStringLiteral("Times"), QStringLiteral("Georgia"),
          QStringLiteral("MS Serif")},
         {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
          QStringLiteral("Nimbus Roman")}},
        {{QStringLiteral("Courier New"), QStringLiteral("Courier"), QStringLiteral("Consolas")},
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
          QStringLiteral("Nimbus Mono PS")}},
    };
    return roles;
}

// Returns the installed list's own spelling, so the caller gets the database's casing: "arial"
// against an installed "Arial" gives "Arial". Returns empty when the family is absent.
QString Installed(const QString& family, const QStringList& installed) {
    for (const QString& f : installed) {
        if (f.compare(family, Qt::CaseInsensitive) == 0)
            return f;
    }
    return {};
}

// The first three roles are the Chinese ones.
constexpr int kChineseRoles = 3;

} // namespace

// After trimming, anything that is not a whole number in 0..255 gives 0: "300", text that is not a
// number, and the empty text of a missing string. " 134 " gives 134.
int ResourceCharSet() {
    bool ok = false;
    const int charSet = LoadString(Ids::kCharSet).trimmed().toInt(&ok);
    return ok && charSet >= 0 && charSet <= 255 ? charSet : 0;
}

QString ResourceFaceName(int faceString) {
    return LoadString(faceString);
}

bool IsChineseRoleFace(const QString& face) {
    const QString name = face.trimmed();
    for (int r = 0; r < kChineseRoles; ++r)
        if (Roles().at(r).aliases.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

QString MapFaceName(const QString& face, const QStringList& installedFamilies) {
    const QString name = face.trimmed();
    // The installed check runs before the roles, so an installed alias is kept as it is, even
    // though it belongs to a role.
    if (const QString f = Installed(name, installedFamilies); !f.isEmpty())
        return f;
    for (const Role& role : Roles()) {
        if (!role.aliases.contains(name, Qt::CaseInsensitive))
            continue;
        for (const QString& family : role.families) {
            if (const QString f = Installed(family, installedFamilies); !f.isEmpty())
                return f;
        }
        // Once the matching role has no installed family, no later role is tried, and the trimmed
        // name falls through unchanged.
        break;
    }
    return name;
}

} // namespace Res
