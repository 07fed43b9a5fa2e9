/*
 * Picks the interface language and loads Qt's own translations to match it. SelectLanguage reads
 * the profile, falls back to the locale, then lets the resource layer settle what is actually in
 * force, which it reports in language. UseQtTranslations keeps at most one Qt translator installed
 * across calls.
 */
#include "app/LanguageSelection.h"

#include "app/AppProfile.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

int LanguageForLocale(const QLocale& locale) {
    return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China
               ? Res::kChinese
               : Res::kEnglish;
}

LanguageSelection SelectLanguage(const QString& programFolder, const QLocale& userLocale) {
    LanguageSelection s;
    s.profileValue = Profile::GetInt(AppProfile::kSection, AppProfile::kLanguage, -1);
    // Any other stored value, including -1 for an absent key, counts as no choice.
    if (s.profileValue == Res::kChinese || s.profileValue == Res::kEnglish) {
        s.wanted = s.profileValue;
    } else {
        s.fromLocale = true;
        s.localeName = userLocale.name();
        s.wanted = LanguageForLocale(userLocale);
    }
    if (s.wanted == Res::kEnglish) {
        s.moduleStatus = Res::UseLanguageModule(programFolder);
        // When the English module does not load, the built-in resources are used, so language can
        // differ from wanted.
        if (s.moduleStatus != Res::ModuleStatus::Loaded)
            Res::UseBuiltinResources(); // language and resources never disagree
    } else {
        Res::UseBuiltinResources();
    }
    s.language = Res::CurrentLanguage();
    return s;
}

bool UseQtTranslations(int language) {
    // Static, so each call removes the translator that the previous call installed.
    // QCoreApplication keeps only a pointer, so the object must outlive its installation.
    static std::unique_ptr<QTranslator> loaded;
    if (loaded) {
        QCoreApplication::removeTranslator(loaded.get());
        loaded.reset();
    }
    if (language != Res::kChinese)
        return true;
    auto translator = std::make_unique<QTranslator>();
    // Looks in Qt's translations folder for "qt_" followed by the locale name, such as qt_zh_CN.
    // On failure nothing stays installed and the function returns false.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    loaded = std::move(translator);
    return true;
}
