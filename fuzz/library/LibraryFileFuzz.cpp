// Reads arbitrary bytes as a library file. The input is the decoded file image, so the
// fuzzer works on the record structure; it is encoded before it is written.
#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
struct Folder {
    Folder() {
        // A save rehashes an old clear-text password; at the program's cost it would take
        // most of the fuzzing time.
        PasswordRecord::SetHashCost(1);
        // Photo files that records may name, so found photos are read too.
        for (const QString& name : photos) {
            QFile photo(dir.filePath(name));
            photo.open(QIODevice::WriteOnly);
        }
    }
    const QStringList photos{QStringLiteral("1.jpg"), QStringLiteral("2.png"),
                             QStringLiteral("3.bmp"), QStringLiteral("12.tif")};
    QTemporaryDir dir;
    QString library = dir.filePath(QStringLiteral("Vellora.vl"));
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
    EncodeBlock(reinterpret_cast<unsigned char*>(image.data()), std::size_t(image.size()));
    {
        QFile file(folder.library);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(image) != image.size())
            return 0;
    }
    LibraryHeader header;
    ReadLibraryHeader(folder.library, header);

    CVelloraDoc doc;
    if (doc.ReadLibraryFile(folder.library)) {
        doc.FindPhotos(QString(), 1);
        for (int i = 0; i < doc.GetResultCount(); ++i)
            doc.GetResult(i);
        for (int a = 0; a < doc.GetAlbumCount(); ++a)
            doc.GetAlbum(a)->CountPhotoSlots();
        // Saving what was read must never cost a photo file, whatever the file said.
        doc.SetModified();
        doc.WriteLibraryFile();
        for (const QString& name : folder.photos) {
            if (!QFile::exists(folder.dir.filePath(name)))
                std::abort();
        }
    }
    return 0;
}
