#pragma once
// Files in the many layouts other programs write (palettes, run lengths, tiles, interlacing,
// progressive scans...), built in code from a picture. The tests compare our reading of them
// with an independent reader; the fuzz targets start from them.
#include "outside/pixwerk/Pixwerk.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace pixtest {

struct VariantFile {
    QString name;      // e.g. "bmp-rle8"
    QString extension; // without the dot
    QByteArray bytes;
    double tolerance; // mean channel difference allowed against another reader; negative:
                      // readers disagree on this layout
};

// photo: any picture; few: one of at most 200 colours (for palette layouts).
std::vector<VariantFile> MakeVariantFiles(ImageHandle photo, ImageHandle few);

} // namespace pixtest
