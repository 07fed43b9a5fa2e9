#include "outside/mailrun/Mailrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

bool SendPhotoByMail(const QString& filePath) {
    const QFileInfo file(filePath);
    if (filePath.isEmpty() || !file.isFile())
        return false;
    // An absolute path starts with the separator, so it can never be taken for an option.
    return QProcess::startDetached(QStringLiteral("xdg-email"),
                                   {QStringLiteral("--attach"), file.absoluteFilePath()});
}
