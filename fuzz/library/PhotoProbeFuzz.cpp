// Reads arbitrary bytes as the header of a photo file being imported.
#include "library/PhotoProbe.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    // The first byte picks the name, so that the type by name (TGA) is reached too.
    static const char* const names[] = {"p.jpg", "p.tga", "p.png", "p.tif"};
    const QString path = dir.filePath(QString::fromLatin1(names[size ? data[0] % 4 : 0]));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        if (size > 1)
            file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const QSize found = ProbePhotoFile(path);
    if (!found.isEmpty() && (found.width() <= 0 || found.height() <= 0))
        std::abort();
    QFile::remove(path);
    return 0;
}
