#pragma once
// Which library file the program opens: the one named on the command line, else the default
// "Vellora/Vellora.vl" in the user's files folder.
#include <QString>
#include <QStringList>
#include <functional>

// The last parameter that is not a flag (flags start with '-'); empty when there is none.
// arguments excludes the program itself.
QString CommandLineFileName(const QStringList& arguments);

struct LibraryPathResult {
    bool ok = false;
    QString path;          // absolute path of the library file when ok
    int messageString = 0; // when not ok: the text to show under title 2350
};

using UserFilesFolderFunction = std::function<bool(QString& folder)>;

// Without a command-line file: <user files folder>/Vellora/Vellora.vl, or the same beside the
// program when there is no user files folder; the Vellora folder is created when missing (a
// failure to create it shows later, when the library is read or written).
// With one: accepted when its extension is "vl" in any letter case, else message 2363.
LibraryPathResult DetermineLibraryPath(const QString& commandLineFile, const QString& programFolder,
                                       const UserFilesFolderFunction& userFilesFolder);
