#include "app/LanguageSelection.h"

#include "app/AppProfile.h"
#include "platform/Profile.h"

int LanguageForLocale(const QLocale& locale) {
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China
               ? Res::kChinese
               : Res::kEnglish;
}

LanguageSelection SelectLanguage(const QString& programFolder, const QLocale& userLocale) {
    LanguageSelection s;
    s.profileValue = Profile::GetInt(AppProfile::kSection, AppProfile::kLanguage, -1);
    if (s.profileValue == Res::kChinese || s.profileValue == Res::kEnglish) {
        s.wanted = s.profileValue;
    } else {
        s.fromLocale = true;
        s.localeName = userLocale.name();
        s.wanted = LanguageForLocale(userLocale);
    }
    if (s.wanted == Res::kEnglish) {
        s.moduleStatus = Res::UseLanguageModule(programFolder);
        if (s.moduleStatus != Res::ModuleStatus::Loaded)
            Res::UseBuiltinResources(); // language and resources never disagree
    } else {
        Res::UseBuiltinResources();
    }
    s.language = Res::CurrentLanguage();
    return s;
}
