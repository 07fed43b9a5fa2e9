/*
 * Builds the message shown after an import that could not read some photos: the count, then the
 * file names one per line.
 */
#include "app/ImportReport.h"

#include "outside/utilo/Utilo.h"
#include "res/Resources.h"
#include "res/StringIds.h"

namespace {
constexpr int kNamesShown = 10;
} // namespace

QString UnreadablePhotosText(const QStringList& paths) {
    QStringList names;
    for (qsizetype i = 0; i < paths.size() && i < kNamesShown; ++i)
        names << GetPathFileName(paths[i]);
    // With 25 paths the text gets the count 25, ten names and a closing ellipsis line; with
    // exactly ten paths, no ellipsis.
    if (paths.size() > kNamesShown)
        names << QStringLiteral("…");
    return Res::LoadFormattedString(Ids::kUnreadablePhotos,
                                    {QString::number(paths.size()), names.join(u"\r\n")});
}
