/*
 * Performs pixel work directly on the 32-bit rows of images: bitwise mixes of pen, pattern, source
 * and destination colours, rectangle fills, mask application, and plain and stretched copies. It
 * also has helpers that turn lines, pens and painter paths into 8-bit coverage masks and turn
 * masks into regions. The four routines that draw into an image first narrow their work through
 * Limit to the clip, the target rectangle and the image bounds, then walk the resulting rectangles
 * row by row. Pixels produced by a fill or a mix get an opaque alpha byte, while the mixing itself
 * works only on the low 24 bits.
 */
#include "platform/Raster.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace raster {
namespace {

// Colour bits of a pixel word; mixes run on all 32 bits and are cut back to these.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
// Set on every pixel that a fill or a mix writes, so results stay opaque whatever the mix did to
// the top byte.
constexpr std::uint32_t kAlpha = 0xFF000000u;

// The clip limited to the image and to `rect`.
QRegion Limit(const QImage& image, const QRegion& clip, const QRect& rect) {
    // Clipping to the image here is what lets the loops below index rows and columns without
    // further bounds checks.
    return clip.intersected(rect.intersected(image.rect()));
}

// Treats a scan line as 32-bit words, so the image must have four bytes per pixel.
std::uint32_t* Row(QImage& image, int y) {
    return reinterpret_cast<std::uint32_t*>(image.scanLine(y));
}
const std::uint32_t* Row(const QImage& image, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
}

} // namespace

// Builds the result from the four minterms of pen and destination: bit 8 of t keeps p&d, bit 4
// p&~d, bit 2 ~p&d, bit 1 ~p&~d. For example rop2 13 gives t = 12, so the result is p&d | p&~d,
// the pen itself, and rop2 11 gives t = 10, leaving the destination.
std::uint32_t Mix2(int rop2, std::uint32_t p, std::uint32_t d) {
    // Out-of-range mixes are clamped: 0 acts as 1 (t = 0, result black) and 20 acts as 16 (t = 15,
    // result 0xFFFFFF).
    const int t = std::clamp(rop2, 1, 16) - 1;
    std::uint32_t r = 0;
    if (t & 8)
        r |= p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 1)
        r |= ~p & ~d;
    return r & kRgbMask;
}

// The index is a truth table over pattern, source and destination; the switch catches a few common
// tables, and the loop handles any other.
std::uint32_t Mix3(std::uint8_t index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (index) {
    // Each shortcut returns what the general loop would compute for the same index, only faster.
    case 0xCC:
        return s & kRgbMask;
    case 0xEE:
        return (s | d) & kRgbMask;
    case 0x88:
        return s & d & kRgbMask;
    case 0x66:
        return (s ^ d) & kRgbMask;
    case 0xF0:
        return p & kRgbMask;
    default:
        break;
    }
    std::uint32_t r = 0;
    // Bit number b stands for the input combination with the pattern at value 4, the source at 2
    // and the destination at 1; each set bit ORs in that combination's minterm, e.g. bit 6 adds p
    // & s & ~d.
    for (int bit = 0; bit < 8; ++bit) {
        if (!(index & (1 << bit)))
            continue;
        const std::uint32_t tp = (bit & 4) ? p : ~p;
        const std::uint32_t ts = (bit & 2) ? s : ~s;
        const std::uint32_t td = (bit & 1) ? d : ~d;
        r |= tp & ts & td;
    }
    return r & kRgbMask;
}

void FillRect(QImage& image, const QRegion& clip, const QRect& rect, std::uint32_t rgb, int rop2) {
    // Mix 11 leaves the destination unchanged (see Mix2), so nothing needs touching.
    if (rop2 == 11 || rect.isEmpty())
        return;
    const QRegion area = Limit(image, clip, rect);
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::uint32_t* row = Row(image, y);
            // Mix 13 is the plain pen, so the row can be filled without reading the destination.
            if (rop2 == 13) {
                std::fill(row + r.left(), row + r.left() + r.width(), kAlpha | rgb);
            } else {
                for (int x = r.left(); x <= r.right(); ++x)
                    row[x] = kAlpha | Mix2(rop2, rgb, row[x]);
            }
        }
    }
}

void ApplyMask(QImage& image, const QRegion& clip, const QImage& mask, QPoint at, std::uint32_t fg,
               std::uint32_t bg, int rop2) {
    if (rop2 == 11)
        return;
    // The mask is placed with its top-left at `at`, so the area never reaches outside the mask and
    // the indexes below stay in range.
    const QRegion area = Limit(image, clip, QRect(at, mask.size()));
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::uint32_t* row = Row(image, y);
            // Mask rows and columns are found by subtracting the placement point from image
            // coordinates.
            const uchar* m = mask.constScanLine(y - at.y());
            for (int x = r.left(); x <= r.right(); ++x) {
                const uchar v = m[x - at.x()];
                if (v == 0)
                    continue;
                // Any nonzero coverage other than 255 takes the background colour, not only 128.
                const std::uint32_t pen = v == 255 ? fg : bg;
                row[x] = kAlpha | (rop2 == 13 ? (pen & kRgbMask) : Mix2(rop2, pen, row[x]));
            }
        }
    }
}

void Blit(QImage& dst, const QRegion& clip, const QRect& dstRect, const QImage& srcImage,
          QPoint srcPos, std::uint8_t index, std::uint32_t pattern) {
    if (dstRect.isEmpty())
        return;
    // Copy first when source and destination share their pixels, so overlapping copies work.
    QImage own;
    const QImage* src = &srcImage;
    // Compares the table's entries with the source bit set against those with it clear; if they
    // differ, the result depends on the source. For 0xF0 both sides are 0x30 (no source), for 0xCC
    // they are 0x33 and 0x00 (source used).
    const bool usesSource = ((index >> 2) & 0x33) != (index & 0x33);
    // Only a read from the same pixels needs the copy; a blit that ignores its source skips it.
    if (usesSource && !srcImage.isNull() && srcImage.constBits() == dst.constBits()) {
        own = srcImage.copy();
        src = &own;
    }
    // Only the part that has source pixels is written.
    QRect target = dstRect;
    if (usesSource) {
        // Destination pixels with no matching source pixel stay untouched. For a 5x5 destination
        // at (10,10) with srcPos (-2,0), the source area is 3 columns wide from x 0, moved to
        // start at x 12, so columns 10 and 11 are skipped.
        const QRect srcArea = QRect(srcPos, dstRect.size()).intersected(src->rect());
        target = srcArea.translated(dstRect.topLeft() - srcPos);
    }
    const QRegion area = Limit(dst, clip, target);
    // The offset from destination to source coordinates, applied per row and, through the shifted
    // row pointer, per column.
    const int dx = srcPos.x() - dstRect.left();
    const int dy = srcPos.y() - dstRect.top();
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            std::uint32_t* d = Row(dst, y);
            // The row pointer is shifted by dx so that s[x] is the source pixel for destination
            // column x.
            const std::uint32_t* s = usesSource ? Row(*src, y + dy) + dx : nullptr;
            // The plain copy takes the source words whole, alpha byte included, without forcing it
            // opaque.
            if (index == 0xCC) {
                std::memcpy(d + r.left(), s + r.left(), size_t(r.width()) * 4);
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x)
                d[x] = kAlpha | Mix3(index, pattern, s ? s[x] : 0, d[x]);
        }
    }
}

void StretchBlit(QImage& dst, const QRegion& clip, const QRect& dstRect, const QImage& srcImage,
                 const QRect& srcRect, std::uint8_t index, std::uint32_t pattern, bool smooth) {
    if (dstRect.isEmpty() || srcRect.isEmpty())
        return;
    // Equal sizes need no scaling, so the plain blit does the work, including its own overlap
    // handling.
    if (dstRect.size() == srcRect.size()) {
        Blit(dst, clip, dstRect, srcImage, srcRect.topLeft(), index, pattern);
        return;
    }
    QImage own;
    const QImage* src = &srcImage;
    // The copy is made whenever both images share pixels, whether or not the operation reads the
    // source.
    if (srcImage.constBits() == dst.constBits()) {
        own = srcImage.copy();
        src = &own;
    }
    if (smooth) {
        // Area-averaged scaling of the part of the source that exists.
        QImage part = src->copy(srcRect).convertToFormat(QImage::Format_RGB32);
        QImage scaled = part.scaled(dstRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
        Blit(dst, clip, dstRect, scaled, QPoint(0, 0), index, pattern);
        return;
    }
    const QRegion area = Limit(dst, clip, dstRect);
    // Widths in 64 bits keep i * sw from overflowing for large rectangles.
    const qint64 dw = dstRect.width(), dh = dstRect.height();
    const qint64 sw = srcRect.width(), sh = srcRect.height();
    std::vector<int> columns(size_t(dstRect.width()));
    bool columnsInside = true;
    // Column lookup per destination pixel: a source 3 wide starting at 0 stretched to 6 gives 0,
    // 0, 1, 1, 2, 2. columnsInside records whether every entry falls inside the source.
    for (qint64 i = 0; i < dw; ++i) {
        columns[size_t(i)] = int(srcRect.left() + i * sw / dw);
        columnsInside =
            columnsInside && columns[size_t(i)] >= 0 && columns[size_t(i)] < src->width();
    }
    for (const QRect& r : area) {
        // Reset for each rectangle of the region, since the row above was written by this
        // rectangle only if it lies in the same rectangle.
        int previousSy = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            // Source rows follow the same rule as columns, so rows stretched by 2 repeat each
            // source row twice.
            const int sy = int(srcRect.top() + qint64(y - dstRect.top()) * sh / dh);
            if (sy < 0 || sy >= src->height())
                continue;
            const std::uint32_t* s = Row(*src, sy);
            std::uint32_t* d = Row(dst, y);
            const int* col = columns.data() - dstRect.left();
            // Only safe for the plain copy with every column inside, because then the row above
            // holds exactly what this row would compute.
            if (index == 0xCC && columnsInside && sy == previousSy) {
                // Enlarging repeats source rows: the row above is already right.
                std::memcpy(d + r.left(), Row(dst, y - 1) + r.left(), size_t(r.width()) * 4);
                continue;
            }
            previousSy = sy;
            if (index == 0xCC) {
                for (int x = r.left(); x <= r.right(); ++x)
                    if (col[x] >= 0 && col[x] < src->width())
                        d[x] = kAlpha | s[col[x]];
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x) {
                const int sx = col[x];
                if (sx < 0 || sx >= src->width())
                    continue;
                d[x] = kAlpha | Mix3(index, pattern, s[sx], d[x]);
            }
        }
    }
}

std::vector<QPoint> LinePoints(int x0, int y0, int x1, int y1) {
    std::vector<QPoint> points;
    // Steps one pixel at a time along the major axis and adjusts the error term for the other.
    // From (0,0) to (3,1) it yields (0,0), (1,0), (2,1), and an empty list when both ends are the
    // same point.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Exactly max(dx, dy) points are produced, since the loop stops as soon as the end point is
    // reached.
    points.reserve(size_t(std::max(dx, dy)));
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        points.emplace_back(x, y);
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return points;
}

void StampPen(QImage& mask, QPoint maskOrigin, const std::vector<QPoint>& points, int width) {
    // Zero and negative widths draw as a single pixel.
    width = std::max(width, 1);
    const int lo = -(width / 2);
    // Odd widths centre the disc on the pixel, even widths half a pixel up and left. Width 4 gives
    // offsets -2..1 around -0.5 with radius squared 4, so the four corners (distance squared 4.5)
    // drop out and 12 pixels remain; width 3 keeps all 9.
    const double c = (width % 2 == 0) ? -0.5 : 0.0;
    const double r2 = (width / 2.0) * (width / 2.0);
    std::vector<QPoint> disc;
    for (int dy = lo; dy < lo + width; ++dy)
        for (int dx = lo; dx < lo + width; ++dx)
            if ((dx - c) * (dx - c) + (dy - c) * (dy - c) <= r2 + 1e-9)
                disc.emplace_back(dx, dy);
    for (const QPoint& p : points) {
        for (const QPoint& d : disc) {
            const int x = p.x() + d.x() - maskOrigin.x();
            const int y = p.y() + d.y() - maskOrigin.y();
            // Points of the pen that fall outside the mask are dropped, not clamped.
            if (x >= 0 && y >= 0 && x < mask.width() && y < mask.height())
                mask.scanLine(y)[x] = 255;
        }
    }
}

// Styles 1 to 4 have fixed on/off lengths; every other value, 0 included, gives an empty pattern,
// meaning solid.
std::vector<int> DashPattern(int penStyle) {
    switch (penStyle) {
    case 1:
        return {18, 6};
    case 2:
        return {3, 3};
    case 3:
        return {9, 6, 3, 6};
    case 4:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

QImage FillMask(const QPainterPath& path, const QRect& bounds) {
    // A null mask for an empty size is returned unpainted; filling it first does nothing.
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    if (mask.isNull())
        return mask;
    QPainter p(&mask);
    // Without antialiasing every pixel is either 0 or 255, which ApplyMask reads as untouched or
    // foreground.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Maps the top-left of `bounds` to the mask's origin, so the path stays in its own
    // coordinates.
    p.translate(-bounds.left(), -bounds.top());
    p.fillPath(path, QColor(255, 255, 255));
    return mask;
}

QImage StrokeMask(const QPainterPath& path, int width, const QRect& bounds) {
    width = std::max(width, 1);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // Odd widths are centred on pixel centres, even widths on the pixel edge before them.
    const double shift = (width % 2) ? 0.5 : 0.0;
    QPainterPath outline = stroker.createStroke(path.translated(shift, shift));
    // A stroke outline overlaps itself at joins and caps; winding fill keeps those overlaps
    // covered where odd-even would leave holes.
    outline.setFillRule(Qt::WindingFill);
    return FillMask(outline, bounds);
}

QRegion MaskToRegion(const QImage& mask, QPoint at) {
    // Scans each row into runs of nonzero pixels and merges consecutive rows with identical runs
    // into bands, one rectangle per run per band. Rows 0 to 2 with the run 2..5 followed by an
    // empty row 3 give a single rectangle from (2,0) to (5,2), offset by `at`.
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> previous, current;
    int bandStart = 0;
    auto flush = [&](int yEnd) {
        // Rows bandStart..yEnd-1 share the runs in `previous`.
        for (const auto& run : previous)
            rects.emplace_back(QPoint(at.x() + run.first, at.y() + bandStart),
                               QPoint(at.x() + run.second, at.y() + yEnd - 1));
    };
    for (int y = 0; y < mask.height(); ++y) {
        current.clear();
        const uchar* m = mask.constScanLine(y);
        int x = 0;
        while (x < mask.width()) {
            while (x < mask.width() && m[x] == 0)
                ++x;
            if (x >= mask.width())
                break;
            const int start = x;
            while (x < mask.width() && m[x] != 0)
                ++x;
            current.emplace_back(start, x - 1);
        }
        // A change of runs closes the band built so far and starts a new one at this row.
        if (current != previous) {
            flush(y);
            previous = current;
            bandStart = y;
        }
    }
    // Closes the last band; an empty mask leaves no runs and so returns an empty region.
    flush(mask.height());
    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace raster
