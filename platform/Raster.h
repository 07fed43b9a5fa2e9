#pragma once
// Pixel work behind the device contexts, on 32-bit images, each pixel written once per call.
// Clip regions are in image coordinates and are intersected with the image.
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <cstdint>
#include <vector>

namespace raster {

// Pen mixes (1..16) and blit operations (the operation's index byte) on one 24-bit value.
std::uint32_t Mix2(int rop2, std::uint32_t pen, std::uint32_t dst);
std::uint32_t Mix3(std::uint8_t ropIndex, std::uint32_t pattern, std::uint32_t src,
                   std::uint32_t dst);

void FillRect(QImage& image, const QRegion& clip, const QRect& rect, std::uint32_t rgb, int rop2);

// A coverage mask (Format_Grayscale8): 255 takes `fg`, 128 takes `bg`, 0 leaves the pixel.
void ApplyMask(QImage& image, const QRegion& clip, const QImage& mask, QPoint at, std::uint32_t fg,
               std::uint32_t bg, int rop2);

// Copies src's rectangle at srcPos of size dst.size() into dst, with the blit operation.
void Blit(QImage& dst, const QRegion& clip, const QRect& dstRect, const QImage& src, QPoint srcPos,
          std::uint8_t ropIndex, std::uint32_t pattern);
// Nearest-neighbour stretch: destination pixel i takes source pixel srcX + i * srcW / dstW.
void StretchBlit(QImage& dst, const QRegion& clip, const QRect& dstRect, const QImage& src,
                 const QRect& srcRect, std::uint8_t ropIndex, std::uint32_t pattern, bool smooth);

// The points of a line from (x0, y0) towards (x1, y1), the end point excluded.
std::vector<QPoint> LinePoints(int x0, int y0, int x1, int y1);

// Marks in `mask` (covering `maskOrigin`..) a pen of `width` at each point: a disc covering
// p - w/2 .. p - w/2 + w - 1 in each direction.
void StampPen(QImage& mask, QPoint maskOrigin, const std::vector<QPoint>& points, int width);

// Dash pattern of a pen style, in pixels on/off; empty for a solid pen.
std::vector<int> DashPattern(int penStyle);

// Coverage of a path: pixels whose centres lie inside (path on pixel edges).
QImage FillMask(const QPainterPath& path, const QRect& bounds);
// Coverage of a path's outline drawn with a pen of `width` (path through pixel centres).
QImage StrokeMask(const QPainterPath& path, int width, const QRect& bounds);
// The region of a mask's set pixels, offset by `at`.
QRegion MaskToRegion(const QImage& mask, QPoint at);

} // namespace raster
