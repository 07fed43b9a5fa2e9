// Reads arbitrary bytes as a library file. The input is the decoded file image, so the
// fuzzer works on the record structure; it is encoded before it is written.
#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
struct Folder {
    Folder() {
        // Photo files that records may name, so found photos are read too.
        for (const char* name : {"1.jpg", "2.png", "3.bmp", "12.tif"}) {
            QFile photo(dir.filePath(QString::fromLatin1(name)));
            photo.open(QIODevice::WriteOnly);
        }
    }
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
    }
    return 0;
}
