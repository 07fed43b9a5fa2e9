#pragma once
// Decoding the style's bitmap files. The common kind (24 bits a pixel, uncompressed, the
// 40-byte info header, complete) is unpacked here directly, several times faster than the
// general image reader, and in bands that may run on several threads; every other kind goes
// to QImage, so the result is always what QImage::fromData gives.
#include <QByteArray>
#include <QImage>

namespace stylebitmap {

// Where the rows of a plain 24-bit file lie; width 0 when the file is of another kind.
struct PlainLayout {
    int width = 0;
    int height = 0;       // rows
    bool topDown = false; // rows stored from the top
    qsizetype offset = 0; // of the first stored row
    qsizetype stride = 0; // bytes from one stored row to the next
    int xDotsPerMeter = 0;
    int yDotsPerMeter = 0;
};
PlainLayout PlainLayoutOf(const QByteArray& file);

// The 32-bit image the rows go into; null when it cannot be had.
QImage NewImage(const PlainLayout& layout);

// Unpacks image rows [first, end) (top row 0) from the file into pixels, the first byte of
// an image made by NewImage with bytesPerLine bytes a row. Bands that do not overlap may be
// unpacked at the same time.
void UnpackRows(const QByteArray& file, const PlainLayout& layout, uchar* pixels,
                qsizetype bytesPerLine, int first, int end);

// The picture of a whole bitmap file, on the calling thread; null when it cannot be read.
QImage Decode(const QByteArray& file);

} // namespace stylebitmap
