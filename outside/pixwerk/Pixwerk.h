#pragma once
// Pixwerk: reads, transforms, draws and writes photos. Every image travels as an ImageHandle:
// one heap block holding a 40-byte bitmap info header followed at once by top-down rows of
// 32-bit pixels (bytes B, G, R, X with X = 255), so a QImage of Format_RGB32 wraps the pixels
// without a copy. Functions never throw; failures give null or false.
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

class QPainter;

// The block's header, laid out as the bitmap info header of a BMP file.
struct BitmapInfoHeader {
    std::uint32_t size;  // 40
    std::int32_t width;  // pixels
    std::int32_t height; // negative: rows run top-down (always so in blocks made here)
    std::uint16_t planes;
    std::uint16_t bitCount; // 32
    std::uint32_t compression;
    std::uint32_t sizeImage; // bytes of pixel rows
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t clrUsed;
    std::uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// Points at the block's header; the pixel rows follow it. Null means no image.
using ImageHandle = BitmapInfoHeader*;

// Images above this many pixels are refused by every decoder and transform.
constexpr std::int64_t kMaxImagePixels = 256'000'000;

// ---- Blocks -----------------------------------------------------------------------------------

// Frees a block from this library; null is ignored.
void FreeImage(ImageHandle image);

struct ImageDeleter {
    void operator()(BitmapInfoHeader* image) const { FreeImage(image); }
};
using ImagePtr = std::unique_ptr<BitmapInfoHeader, ImageDeleter>;

// A new image filled with one colour (0xAARRGGBB as QRgb; alpha ignored); null when the size is
// not positive or above the limit.
ImageHandle CreateImage(int width, int height, std::uint32_t rgb = 0xFFFFFFFF);
// True when the block has the layout above (32 bits, top-down, sane size).
bool IsValidImage(ImageHandle image);
// Start of the first (top) row; rows are GetImageWidth * 4 bytes apart.
std::uint8_t* ImagePixels(ImageHandle image);
// Wraps the pixels as a QImage without copying; valid while the block lives and is not replaced.
// Painting on the QImage changes the block. A null or invalid handle gives a null QImage.
QImage WrapImage(ImageHandle image);
// A new block holding a copy of any QImage (converted to opaque RGB; transparency over white).
ImageHandle ImageFromQImage(const QImage& image);

// ---- Files ------------------------------------------------------------------------------------

// Reads BMP, JPEG, JPEG 2000 (.jp2 and .jpc), GIF (first frame), TIFF (first page), PCX, TGA
// and PNG. The type comes from the contents; TGA, which has no signature, also from the name.
// JPEG orientation tags are applied. Null if unreadable.
ImageHandle LoadImageFile(const QString& path);
// The same from bytes in memory; nameHint only supplies an extension for TGA.
ImageHandle LoadImageMemory(const void* data, std::size_t size, const QString& nameHint = {});

// The size FitImageSize(image, bound) of a display copy: unchanged when the image already fits;
// else as large as fits in the bound keeping the proportions (the longer ratio sets one side
// exactly, the other is rounded to nearest, at least 1).
QSize FitImageSize(QSize image, QSize bound);
// Loads the file reduced to FitImageSize of the bound. JPEGs are decoded at the smallest DCT
// scale (1/2, 1/4, 1/8) that still covers that size, JPEG 2000 at the smallest resolution level
// covering twice that size; then everything is area-averaged to the size. When cancel is given
// and becomes true, loading stops soon (between scanlines) and gives null.
ImageHandle LoadImageFileFitted(const QString& path, QSize bound,
                                const std::atomic<bool>* cancel = nullptr);

// How a saved file reaches the disk. Durable: it is there when the call returns. Cache: a file
// the program can make again (a display copy), not waited for: still replaced only whole, but
// after a crash of the system it may be missing; readable by this user only.
enum class ImageSaveMode { Durable, Cache };

// Writes the image in the type the extension names (case-insensitive); true on success. The
// file is replaced only when the whole image was written.
bool SaveImageFile(ImageHandle image, const QString& path,
                   ImageSaveMode mode = ImageSaveMode::Durable);
// Reads the source and writes it in the type of the target's extension.
bool ConvertImageFile(const QString& sourcePath, const QString& targetPath);
// True if the name's extension is one of ".bmp", ".jpg", ".jpe", ".jpeg", ".jp2", ".jpc",
// ".gif", ".tif", ".tiff", ".pcx", ".tga", ".png" (the file need not exist).
bool IsImageFileSupported(const QString& path);

// ---- Queries and drawing ----------------------------------------------------------------------

ImageHandle DuplicateImage(ImageHandle image); // independent copy; null for null
int GetImageWidth(ImageHandle image);          // 0 for null
int GetImageHeight(ImageHandle image);         // 0 for null

// Draws the source rectangle of the image into the destination rectangle (smoothly scaled when
// the sizes differ). False when there is nothing to draw.
bool DrawImageToDC(QPainter& dc, int x, int y, int width, int height, ImageHandle image,
                   int sourceX, int sourceY, int sourceWidth, int sourceHeight);

// ---- Transforms -------------------------------------------------------------------------------
// Functions given a handle's address may free the old block and store a new one there; on
// failure the image is left as it was.

// A new image of the rectangle (origin top-left), clipped to the image; null when empty.
ImageHandle CopyImageRegion(ImageHandle image, int x, int y, int width, int height);
// Draws the source scaled to width x height at (x, y), blended by opacity percent (0..100, 100
// opaque), clipped to the image.
bool PasteImageRegion(ImageHandle* image, int x, int y, ImageHandle source, int width, int height,
                      int opacity);
// Resizes by the percentage (area averaging when shrinking, bilinear when enlarging).
bool ScaleImage(ImageHandle* image, int percent);
// Resizes to exactly width x height with the same filters; cancel as for loading.
bool ResizeImage(ImageHandle* image, int width, int height,
                 const std::atomic<bool>* cancel = nullptr);
bool GrayImage(ImageHandle image);   // grey levels, in place
bool InvertImage(ImageHandle image); // negative, in place; twice restores
// direction 1: top to bottom; 2: left to right.
bool FlipImage(ImageHandle* image, int direction);
// Positive degrees turn counter-clockwise. The canvas grows to hold the whole turned picture;
// fill (a colour reference 0x00BBGGRR) covers the rest. Multiples of 90 are exact.
bool RotateImage(ImageHandle* image, double degrees, std::uint32_t fill);
// amount -100..100 (clamped); positive brightens / raises contrast; 0 leaves the image as is.
bool AdjustImageBrightness(ImageHandle* image, int amount);
bool AdjustImageContrast(ImageHandle* image, int amount);

// Runs an operation that may replace the block (its first parameter) on the block an owner
// holds, keeping ownership right: OnOwned(image, ScaleImage, 150).
template <class... Params, class... Args>
bool OnOwned(ImagePtr& image, bool (*operation)(ImageHandle*, Params...), Args&&... args) {
    ImageHandle h = image.release();
    const bool ok = operation(&h, std::forward<Args>(args)...);
    image.reset(h);
    return ok;
}

// Overloads for owners.
inline bool PasteImageRegion(ImagePtr& image, int x, int y, ImageHandle source, int width,
                             int height, int opacity) {
    return OnOwned(image, PasteImageRegion, x, y, source, width, height, opacity);
}
inline bool ScaleImage(ImagePtr& image, int percent) {
    return OnOwned(image, ScaleImage, percent);
}
inline bool ResizeImage(ImagePtr& image, int width, int height,
                        const std::atomic<bool>* cancel = nullptr) {
    return OnOwned(image, ResizeImage, width, height, cancel);
}
inline bool FlipImage(ImagePtr& image, int direction) {
    return OnOwned(image, FlipImage, direction);
}
inline bool RotateImage(ImagePtr& image, double degrees, std::uint32_t fill) {
    return OnOwned(image, RotateImage, degrees, fill);
}
inline bool AdjustImageBrightness(ImagePtr& image, int amount) {
    return OnOwned(image, AdjustImageBrightness, amount);
}
inline bool AdjustImageContrast(ImagePtr& image, int amount) {
    return OnOwned(image, AdjustImageContrast, amount);
}

// ---- Threads ----------------------------------------------------------------------------------

// How many threads the transforms and resampling use; 0 (the default) means every core.
void SetImageThreadCount(int count);
int ImageThreadCount();
