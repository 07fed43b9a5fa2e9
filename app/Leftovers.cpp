/*
 * Clears the temporary folder of unpacking folders left behind by earlier runs. Each entry that
 * matches the wildcard is checked against the exact name pattern, and must be a real directory
 * owned by the effective user, before it is deleted recursively.
 */
#include "app/Leftovers.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// The names QTemporaryDir gives the unpacking folders ("vellora-style-XXXXXX" and so on).
bool isArchiveFolderName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^vellora-(style|frame|show)-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

bool isOurs(const QFileInfo& info) {
    // A link with an unpacking folder's name is skipped, so deletion never follows it elsewhere.
    if (!info.isDir() || info.isSymLink())
        return false;
#ifndef Q_OS_WIN
    struct stat status;
    // lstat, not stat, so the owner checked is that of the entry itself. On Windows ownership is
    // not checked.
    return ::lstat(QFile::encodeName(info.filePath()).constData(), &status) == 0 &&
           status.st_uid == ::geteuid();
#else
    return true;
#endif
}
} // namespace

int RemoveStaleArchiveFolders(const QString& temporaryFolder) {
    // Hidden and System are added because otherwise the filter skips such entries.
    QDirIterator it(temporaryFolder, {QStringLiteral("vellora-*")},
                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    int removed = 0;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // removeRecursively deletes links inside, never what they point at.
        if (isArchiveFolderName(info.fileName()) && isOurs(info) &&
            QDir(info.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}
