#include "res/FontFamily.h"

#include "res/FontFaces.h"

#include <QFontDatabase>
#include <QHash>

namespace Res {

QString FontFamilyForFace(const QString& face) {
    // Fonts do not come and go while the program runs; asking the database once is enough.
    static const QStringList installed = QFontDatabase::families();
    static QHash<QString, QString> mapped;
    const auto it = mapped.constFind(face);
    if (it != mapped.cend())
        return *it;
    const QString family = MapFaceName(face, installed);
    mapped.insert(face, family);
    return family;
}

} // namespace Res
