/*
 * Works out which library file to open: the one given on the command line, or a default path built
 * from the user files folder. An unsupported file is reported as a message id.
 */
#include "app/LibraryPath.h"

#include "outside/utilo/Utilo.h"
#include "res/StringIds.h"

#include <QDir>
#include <QFileInfo>

QString CommandLineFileName(const QStringList& arguments) {
    QString file;
    for (const QString& argument : arguments) {
        // Later non-flag arguments overwrite earlier ones, so for "a.vl -x b.vl" the result is
        // b.vl.
        if (!argument.startsWith(QLatin1Char('-')))
            file = argument;
    }
    return file;
}

LibraryPathResult DetermineLibraryPath(const QString& commandLineFile, const QString& programFolder,
                                       const UserFilesFolderFunction& userFilesFolder) {
    LibraryPathResult result;
    if (commandLineFile.isEmpty()) {
        QString base;
        // A missing function, a false return or an empty folder all fall back to the program
        // folder.
        if (!userFilesFolder || !userFilesFolder(base) || base.isEmpty())
            base = programFolder;
        const QString folder = JoinPath(base, QStringLiteral("Vellora"));
        QDir().mkpath(folder);
        result.ok = true;
        result.path = QFileInfo(JoinPath(folder, QStringLiteral("Vellora.vl"))).absoluteFilePath();
        return result;
    }
    // Compared in lower case, so "Lib.VL" passes while "Lib.vlx" does not.
    if (GetPathExtension(commandLineFile).toLower() != QLatin1String("vl")) {
        result.messageString = Ids::kUnsupportedFileType;
        return result;
    }
    // Absolute, so that nothing that changes the working folder later loses the library.
    result.ok = true;
    result.path = QFileInfo(commandLineFile).absoluteFilePath();
    return result;
}
