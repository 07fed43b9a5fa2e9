/*
 * Exports the current album into a new folder named by the path: the album's file in that folder
 * takes the folder's own name, and each photo is copied beside it under a numbered name. The file
 * is written as a header block, an album block, then one photo block per slot of every photo page
 * in page order. The first failed write or copy stops the rest and makes the result false.
 */
#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace LibraryFormat;

bool CVelloraDoc::ExportCurrentAlbum(const QString& path) const {
    const CAlbum* album = GetAlbum(m_nCurrentAlbum);
    if (!album || path.isEmpty())
        return false;
    QFileInfo target(path);
    // Never into something that is there already: the overwrite question of the dialog must
    // not lead to overwriting.
    if (target.exists() || target.isSymLink() || !QDir().mkdir(path))
        return false;

    const QString libraryName = GetPathFileName(path);
    QFile file(JoinPath(path, libraryName));
    // NewOnly makes the open fail rather than reuse an existing file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    auto put = [&file](const QByteArray& block) { return file.write(block) == block.size(); };

    const int photoCount = album->CountPhotoSlots();
    bool ok = put(MakeHeaderBlock(QString(), PasswordRecord(), 1)) &&
              put(MakeAlbumBlock(*album, photoCount));
    int counter = 0;
    for (int p = 0; ok && p < album->GetPageCount(); ++p) {
        const CAlbumPage& page = *album->GetPage(p);
        if (!page.IsPhotoPage())
            continue;
        for (int s = 0; ok && s < page.GetSlotCount(); ++s) {
            const CPhotoItem& item = *page.GetSlot(s);
            const QString photo = item.GetImagePath();
            QString name;
            if (!photo.isEmpty() && QFileInfo(photo).isFile()) {
                const QString extension = GetPathExtension(photo);
                do {
                    // Numbers run across the whole album, such as 1.jpg then 2.png, and skip a
                    // name equal to the library file's, as for a folder called 3.jpg.
                    name = QStringLiteral("%1.%2").arg(++counter).arg(extension);
                } while (name.compare(libraryName, Qt::CaseInsensitive) == 0);
                const QString copy = JoinPath(path, name);
                QFile::remove(copy);
                ok = QFile::copy(photo, copy);
            }
            // Empty slots and missing photo files still get a block, with an empty name.
            ok = ok && put(MakePhotoBlock(item, name));
        }
    }
    ok = ok && file.flush();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}
