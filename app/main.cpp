// Vellora start-up as far as it needs no window: the interface language, the shell file type,
// the library file and reading it. Each step reports what it did on standard output; until
// the windows exist the program ends after reading the library.
#include "app/LanguageSelection.h"
#include "app/LibraryPath.h"
#include "outside/utilo/Utilo.h"
#include "res/Resources.h"

#ifdef VELLORA_HAVE_LIBRARY
#include "library/VelloraDoc.h"
#endif

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int kErrorTitleString = 2350;
constexpr int kReadFailedString = 2364;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// What the message dialog would show, as text lines.
void ShowMessage(int titleString, const QString& text) {
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out() << Res::LoadString(titleString) << ": " << body << Qt::endl;
}

QString LanguageName(int language) {
    return language == Res::kEnglish ? QStringLiteral("English") : QStringLiteral("Chinese");
}

void ReportLanguage(const LanguageSelection& s) {
    QString why;
    if (!s.fromLocale)
        why = QStringLiteral("profile key \"Language\" is %1").arg(s.profileValue);
    else if (s.profileValue == -1)
        why = QStringLiteral("profile key \"Language\" not set; user locale %1").arg(s.localeName);
    else
        why = QStringLiteral("profile key \"Language\" is %1, not a choice; user locale %2")
                  .arg(s.profileValue)
                  .arg(s.localeName);
    if (s.wanted == Res::kEnglish && s.language != Res::kEnglish) {
        why += s.moduleStatus == Res::ModuleStatus::Missing
                   ? QStringLiteral("; English wanted, but %1 is missing beside the program")
                   : QStringLiteral("; English wanted, but %1 could not be loaded");
        why = why.arg(Res::LanguageModuleFileName());
    }
    out() << "Interface language: " << LanguageName(s.language) << " (" << why << ")" << Qt::endl;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString programPath = QCoreApplication::applicationFilePath();

    ReportLanguage(SelectLanguage(programFolder));

    const bool registered = RegisterFileType(QStringLiteral(".vl"), QStringLiteral("VL.Document"),
                                             programPath, 1, programPath);
    out() << "File type .vl: " << (registered ? "registered to open with " : "not registered for ")
          << programPath << Qt::endl;

    const LibraryPathResult library =
        DetermineLibraryPath(CommandLineFileName(QCoreApplication::arguments().mid(1)),
                             programFolder, GetUserFilesFolder);
    if (!library.ok) {
        ShowMessage(kErrorTitleString, Res::LoadString(library.messageString));
        return 1;
    }
    const bool exists = QFileInfo::exists(library.path);
    out() << "Library file: " << library.path
          << (exists ? "" : " (does not exist yet: an empty library)") << Qt::endl;

#ifdef VELLORA_HAVE_LIBRARY
    CVelloraDoc doc;
    if (!doc.ReadLibraryFile(library.path)) {
        ShowMessage(kErrorTitleString, Res::LoadFormattedString(kReadFailedString, {library.path}));
        return 1;
    }
    if (!doc.GetUserName().isEmpty() && doc.HasPassword()) {
        // Without the login dialog nothing of a protected library is shown.
        out() << "The library is protected by a user name and a password; its albums are "
                 "listed once the login dialog exists."
              << Qt::endl;
    } else {
        out() << "Albums read: " << doc.GetAlbumCount() << Qt::endl;
    }
#else
    out() << "The album library cannot be read by this build yet." << Qt::endl;
#endif

    out() << "The windows are not built yet, so Vellora ends here." << Qt::endl;
    return 0;
}
