#pragma once
// A look at an image file's header before it is taken into the library: its type and its
// size, without decoding a pixel.
#include <QSize>
#include <QString>

// The picture's size when the file starts as an image of a type we read, with a size that is
// positive and within what the decoders accept; an empty size otherwise (no file, empty,
// truncated before the size, another kind of file).
QSize ProbePhotoFile(const QString& path);
