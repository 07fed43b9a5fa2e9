#pragma once
// Pictures made in code for the image library's tests, and ways to compare them.
#include "outside/pixwerk/Pixwerk.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace pixtest {

// Smooth gradients, a few hard edges and fine noise: many colours, like a photo.
ImagePtr MakePhoto(int width, int height, std::uint32_t seed = 1);
// Blocks of at most 200 distinct colours.
ImagePtr MakeFewColours(int width, int height);
// A picture from rows of 0xRRGGBB values.
ImagePtr MakeFromRows(int width, int height, const std::uint32_t* rgb);

// Colour of one pixel as 0xRRGGBB.
std::uint32_t PixelAt(ImageHandle image, int x, int y);

struct Difference {
    int maxAbs = 0;     // largest channel difference
    double meanAbs = 0; // mean channel difference
    bool sameSize = false;
};
Difference Compare(ImageHandle a, ImageHandle b);
// Against 8-bit RGB triples (as ImageMagick prints them).
Difference CompareRgb(ImageHandle a, const QByteArray& rgb);

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

// Runs a program; its standard output, or an empty array with ok false on failure.
QByteArray RunTool(const QString& program, const QStringList& arguments, bool* ok);

} // namespace pixtest
