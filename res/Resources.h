#pragma once
// The program's resources by number: the built-in Chinese set, or the English set of the
// resource module LanguageEn beside the program. This module is the one owner of which set is
// in force; the language choice itself (profile, locale) belongs to the application.
//
// Lookups go to the set in force first, then to the built-in set, so a string missing from a
// module still shows (in Chinese). Call from the user-interface thread only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Res {

inline constexpr int kChinese = 0;
inline constexpr int kEnglish = 1;

enum class ModuleStatus {
    Loaded,      // the English set is in force
    Missing,     // no module file: nothing changed
    NotLoadable, // not a loadable library, or not a resource module of this program: nothing
                 // changed
};

// "LanguageEn" with the platform's module suffix (LanguageEn.so, LanguageEn.dll).
QString LanguageModuleFileName();
QString LanguageModulePath(const QString& programFolder);

// Puts the English set of the module in programFolder in force. The module's resources are
// copied, so the library is not kept loaded; a later call reuses the copy.
ModuleStatus UseLanguageModule(const QString& programFolder);
// Puts the built-in Chinese set in force again.
void UseBuiltinResources();
// -1 until the first selection, then kChinese or kEnglish.
int CurrentLanguage();

// The text of string id; empty when neither set has it.
QString LoadString(int id);
bool HasString(int id);
// LoadString(id) with its "%s"/"%d" fields filled in order (see FormatText).
QString LoadFormattedString(int id, const QStringList& args);

// A resource source file ("strings.txt", later dialog templates and menus) of the set in force,
// else of the built-in set; empty when neither has it.
QByteArray LoadResourceFile(const QString& name);

// The numbers of the strings of the built-in set, ascending.
QList<int> BuiltinStringNumbers();

} // namespace Res
