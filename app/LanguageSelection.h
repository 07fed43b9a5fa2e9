#pragma once
// Choosing the interface language at start and after the settings changed it: the profile
// key "Language" when it holds 0 or 1, else the user's locale. English needs the module
// LanguageEn beside the program; without it the interface is Chinese. The choice is never
// written back to the profile.
#include "res/Resources.h"

#include <QLocale>
#include <QString>

// 0 (Chinese) only for Chinese as used in the People's Republic (zh_CN); every other locale,
// other Chinese ones included, gives 1 (English).
int LanguageForLocale(const QLocale& locale);

struct LanguageSelection {
    int language = Res::kChinese; // in force now: Res::CurrentLanguage()
    int profileValue = -1;        // "Language" as stored, -1 when absent
    bool fromLocale = false;      // the profile held no choice, the locale decided
    QString localeName;           // the locale asked when fromLocale
    int wanted = Res::kChinese;   // the choice before looking for the module
    Res::ModuleStatus moduleStatus = Res::ModuleStatus::Loaded; // when English was wanted
};

LanguageSelection SelectLanguage(const QString& programFolder, const QLocale& userLocale);
inline LanguageSelection SelectLanguage(const QString& programFolder) {
    return SelectLanguage(programFolder, QLocale::system());
}

// Qt's own dialogs (file and colour choosers) speak the interface language: Qt's translations
// for Chinese from the folder Qt keeps them in, none for English. Replaces the ones loaded
// before; false when Chinese was wanted and no translation could be loaded.
bool UseQtTranslations(int language);
