/*
 * Emulates a GDI device context on top of QImage. A memory context draws into the image of the
 * CBitmap selected into it. A surface context draws into a CDrawSurface's image at an origin,
 * clipped to a base region. SurfaceImage picks the target, and each drawing call draws nothing
 * when it is null. Calls take logical coordinates, add m_origin to reach device pixels, clip with
 * DeviceClip, rasterise through the raster helpers with the current mix mode, and report the
 * device rectangle they changed through Touched. Selecting a pen, brush or font copies its values
 * into the context, and a registry of live contexts lets a vanishing object or surface be
 * forgotten by all of them.
 */
#include "platform/DC.h"

#include "platform/Raster.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every context alive, so that objects and surfaces going away can detach themselves.
std::vector<CDC*>& LiveContexts() {
    // Each CDC adds itself on construction and removes itself on destruction. The vector is never
    // freed.
    static auto* contexts = new std::vector<CDC*>();
    return *contexts;
}

// The bitmap that stands for "no bitmap" in a memory context.
CBitmap* NoBitmap() {
    // Handed out as the previous bitmap when a memory context had none, so selecting it back later
    // deselects whatever is selected.
    static CBitmap* none = new CBitmap();
    return none;
}

// points must not be empty, because front is read first. The corners are inclusive: points (2,3)
// and (5,7) with margin 2 give a rectangle from (0,1) to (7,9), 8 by 9 pixels.
QRect PointsBounds(const std::vector<QPoint>& points, int margin) {
    int minX = points.front().x(), maxX = minX, minY = points.front().y(), maxY = minY;
    for (const QPoint& p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRect(QPoint(minX - margin, minY - margin), QPoint(maxX + margin, maxY + margin));
}

// Removes the '&' marks of mnemonic prefixes ("&&" stands for '&').
QString StripPrefixes(const QString& text) {
    // "Save &As" becomes "Save As" and "A&&B" becomes "A&B". A lone '&' at the very end is
    // dropped.
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            out += text[i];
        } else if (text[i] != QLatin1Char('&')) {
            out += text[i];
        }
    }
    return out;
}

} // namespace

CDrawSurface::~CDrawSurface() {
    // Detaches every context drawing on this surface, so none keeps a pointer to it.
    for (CDC* dc : LiveContexts())
        dc->ForgetSurface(this);
}

CDC::CDC() {
    LiveContexts().push_back(this);
}

CDC::~CDC() {
    // Clears the selected bitmap's back-pointer before the context leaves the registry.
    DeleteDC();
    auto& live = LiveContexts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void CDC::ForgetEverywhere(const CGdiObject* object) {
    for (CDC* dc : LiveContexts())
        dc->Forget(object);
}

void CDC::Forget(const CGdiObject* object) {
    // A bitmap going away also loses its selection mark, and the context is left with nothing to
    // draw into.
    if (object == m_bitmap) {
        m_bitmap->m_selectedInto = nullptr;
        m_bitmap = nullptr;
    }
    // Pens, brushes and fonts keep drawing with the values they had.
    if (object == m_pen)
        m_pen = nullptr;
    if (object == m_brush)
        m_brush = nullptr;
    if (object == m_font)
        m_font = nullptr;
}

void CDC::ForgetSurface(const CDrawSurface* surface) {
    if (m_surface == surface)
        DetachSurface();
}

// The argument is not used. The context only becomes a memory context, and the call fails when the
// context already has a target.
BOOL CDC::CreateCompatibleDC(CDC*) {
    if (m_kind != TargetKind::None)
        return FALSE;
    m_kind = TargetKind::Memory;
    return TRUE;
}

// Clears the target, the selected bitmap and the user clip. The origin, pen, brush, font, colours
// and modes are kept as they were.
BOOL CDC::DeleteDC() {
    if (m_kind == TargetKind::None)
        return FALSE;
    if (m_bitmap) {
        m_bitmap->m_selectedInto = nullptr;
        m_bitmap = nullptr;
    }
    m_surface = nullptr;
    m_kind = TargetKind::None;
    m_hasUserClip = false;
    m_userClip = QRegion();
    return TRUE;
}

void CDC::AttachSurface(CDrawSurface* surface, QPoint origin, const QRegion& baseClip) {
    // Going through DeleteDC first releases any bitmap selected while this was a memory context.
    DeleteDC();
    m_kind = TargetKind::Surface;
    m_surface = surface;
    m_origin = origin;
    m_baseClip = baseClip;
}

void CDC::DetachSurface() {
    if (m_kind == TargetKind::Surface)
        DeleteDC();
}

QImage* CDC::SurfaceImage() const {
    // Null for a memory context with no bitmap and for a surface context whose surface has gone.
    switch (m_kind) {
    case TargetKind::Memory:
        return m_bitmap ? &m_bitmap->m_image : nullptr;
    case TargetKind::Surface:
        return m_surface ? m_surface->SurfaceImage() : nullptr;
    default:
        return nullptr;
    }
}

QRegion CDC::DeviceClip() const {
    const QImage* image = SurfaceImage();
    if (!image)
        return QRegion();
    // Everything here is in device coordinates; the user clip is kept in logical coordinates and
    // moved by the origin. With origin (10, 20), a user clip (0, 0, 5, 5) becomes (10, 20, 5, 5)
    // before it meets the base clip and the image.
    QRegion clip = m_kind == TargetKind::Surface ? m_baseClip.intersected(image->rect())
                                                 : QRegion(image->rect());
    if (m_hasUserClip)
        clip = clip.intersected(m_userClip.translated(m_origin));
    return clip;
}

void CDC::Touched(const QRect& deviceRect, bool flushNow) {
    // Only surfaces are told of changes, since a memory bitmap needs no notice. Blits and
    // PaintWith pass flushNow.
    if (m_kind == TargetKind::Surface && m_surface && !deviceRect.isEmpty())
        m_surface->SurfaceChanged(deviceRect, flushNow);
}

// ---- Object selection ----

CPen* CDC::SelectObject(CPen* pen) {
    if (!pen || !pen->GetSafeHandle())
        return nullptr;
    // A null or handle-less pen is refused and the state is kept. With no pen selected, the stock
    // black pen is returned, so selecting the result back restores the default.
    CPen* old = m_pen ? m_pen : static_cast<CPen*>(GetStockObject(BLACK_PEN));
    m_pen = pen;
    // Copied so that drawing goes on with these values after the pen object is gone.
    m_penStyle = pen->Style();
    m_penWidth = pen->Width();
    m_penColor = pen->Color();
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    if (!brush || !brush->GetSafeHandle())
        return nullptr;
    CBrush* old = m_brush ? m_brush : static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    m_brush = brush;
    m_brushNull = brush->IsNull();
    m_brushColor = brush->Color();
    return old;
}

CFont* CDC::SelectObject(CFont* font) {
    if (!font || !font->GetSafeHandle())
        return nullptr;
    CFont* old = m_font ? m_font : static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
    m_font = font;
    // m_fontSet stays set after Forget, so text keeps drawing with this QFont while CurrentFont
    // falls back to the stock font.
    m_fontSet = true;
    m_qfont = font->ToQFont();
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // Only memory contexts take bitmaps. A bitmap selected into another context is refused, so a
    // bitmap is selected into at most one context at a time; selecting it again into the same
    // context is allowed.
    if (m_kind != TargetKind::Memory || !bitmap)
        return nullptr;
    CBitmap* old = m_bitmap ? m_bitmap : NoBitmap();
    if (bitmap == NoBitmap()) {
        if (m_bitmap)
            m_bitmap->m_selectedInto = nullptr;
        m_bitmap = nullptr;
        return old;
    }
    if (!bitmap->GetSafeHandle() || (bitmap->m_selectedInto && bitmap->m_selectedInto != this))
        return nullptr;
    if (m_bitmap)
        m_bitmap->m_selectedInto = nullptr;
    m_bitmap = bitmap;
    bitmap->m_selectedInto = this;
    return old;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object)
        return nullptr;
    switch (object->GetKind()) {
    case CGdiObject::Kind::Pen:
        return SelectObject(static_cast<CPen*>(object));
    case CGdiObject::Kind::Brush:
        return SelectObject(static_cast<CBrush*>(object));
    case CGdiObject::Kind::Font:
        return SelectObject(static_cast<CFont*>(object));
    case CGdiObject::Kind::Bitmap:
        return SelectObject(static_cast<CBitmap*>(object));
    case CGdiObject::Kind::Region:
        // Returns the region itself when SelectClipRgn gives a nonzero kind.
        return SelectClipRgn(static_cast<CRgn*>(object)) ? object : nullptr;
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    return SelectObject(GetStockObject(index));
}

const CFont& CDC::CurrentFont() const {
    return m_font ? *m_font : *static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
}

QFont CDC::CurrentQFont() const {
    return m_fontSet ? m_qfont : static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT))->ToQFont();
}

// ---- State ----

COLORREF CDC::SetTextColor(COLORREF c) {
    const COLORREF old = m_textColor;
    // Only the low 24 bits are kept: 0x02FF0000 is stored as 0x00FF0000.
    m_textColor = c & 0x00FFFFFF;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF c) {
    const COLORREF old = m_bkColor;
    m_bkColor = c & 0x00FFFFFF;
    return old;
}

int CDC::SetBkMode(int mode) {
    const int old = m_bkMode;
    // An unknown mode leaves the mode unchanged, but the old mode is still returned.
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_bkMode = mode;
    return old;
}

int CDC::SetROP2(int mix) {
    const int old = m_rop2;
    if (mix >= R2_BLACK && mix <= R2_WHITE)
        m_rop2 = mix;
    return old;
}

int CDC::SetStretchBltMode(int mode) {
    const int old = m_stretchMode;
    // Among the accepted modes, only HALFTONE changes what StretchBlt does.
    if (mode >= BLACKONWHITE && mode <= HALFTONE)
        m_stretchMode = mode;
    return old;
}

int CDC::SelectClipRgn(const CRgn* region) {
    // A null or handle-less region removes the user clip, leaving only the base clip and the image
    // bounds.
    if (!region || !region->GetSafeHandle()) {
        m_hasUserClip = false;
        m_userClip = QRegion();
        return SIMPLEREGION;
    }
    m_hasUserClip = true;
    m_userClip = region->Region();
    return m_userClip.isEmpty() ? NULLREGION
                                : (m_userClip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    // The rectangle is normalised first. An empty one makes an empty clip, after which nothing is
    // drawn.
    const QRegion box = rc.IsRectEmpty() ? QRegion() : QRegion(rc.ToQRect());
    if (m_hasUserClip) {
        m_userClip = m_userClip.intersected(box);
    } else {
        // Without a user clip, the starting region is the whole image in logical coordinates, so
        // the clip never reaches past the image. With origin (100, 50) and an 800 x 600 image, the
        // start is (-100, -50, 800, 600), and intersecting (0, 0, 200, 100) leaves (0, 0, 200,
        // 100). Without an image, the clip becomes empty.
        const QImage* image = SurfaceImage();
        const QRegion whole = image ? QRegion(image->rect().translated(-m_origin)) : QRegion();
        m_userClip = whole.intersected(box);
        m_hasUserClip = true;
    }
    // Any non-empty result is reported as COMPLEXREGION, even a single rectangle.
    return m_userClip.isEmpty() ? NULLREGION : COMPLEXREGION;
}

// ---- Lines and shapes ----

CPoint CDC::MoveTo(int x, int y) {
    const CPoint old = m_position;
    m_position = CPoint(x, y);
    return old;
}

// The mask is 8-bit. LineTo and Rectangle write 255 for pen pixels and 128 for dash gaps, and
// ApplyMask gets the pen and background colours together with the mix mode.
void CDC::ApplyPenMask(const QImage& mask, QPoint devicePos) {
    QImage* image = SurfaceImage();
    if (!image)
        return;
    raster::ApplyMask(*image, DeviceClip(), mask, devicePos, ToQRgb(m_penColor), ToQRgb(m_bkColor),
                      m_rop2);
    Touched(QRect(devicePos, mask.size()));
}

BOOL CDC::LineTo(int x, int y) {
    const CPoint from = m_position;
    // The position moves even when nothing is drawn, as with a null pen or no target.
    m_position = CPoint(x, y);
    if (m_penStyle == PS_NULL || !SurfaceImage())
        return TRUE;
    std::vector<QPoint> points = raster::LinePoints(from.x, from.y, x, y);
    const bool wide = m_penWidth > 1;
    if (wide)
        points.emplace_back(x, y); // a wide pen is round at both ends
    if (points.empty())
        return TRUE;
    // The margin of one pen width leaves room for the pen stamped around each point.
    const QRect bounds = PointsBounds(points, m_penWidth);
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    // Dashes apply only to one-pixel pens; wider pens always draw solid.
    const std::vector<int> dashes = wide ? std::vector<int>() : raster::DashPattern(m_penStyle);
    if (dashes.empty()) {
        raster::StampPen(mask, bounds.topLeft(), points, m_penWidth);
    } else {
        // dashes holds alternating on and off lengths, walked one pixel at a time. With lengths 6
        // and 2, pixels 0..5 are on, 6..7 are off, and then it repeats. The walk restarts with
        // every LineTo, so in a Polyline the pattern restarts at each vertex. Off pixels are
        // written only with an opaque background.
        size_t dash = 0;
        int left = dashes[0];
        for (const QPoint& p : points) {
            const bool on = dash % 2 == 0;
            if (on || m_bkMode == OPAQUE)
                mask.scanLine(p.y() - bounds.top())[p.x() - bounds.left()] = on ? 255 : 128;
            if (--left == 0) {
                dash = (dash + 1) % dashes.size();
                left = dashes[dash];
            }
        }
    }
    ApplyPenMask(mask, bounds.topLeft() + m_origin);
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2)
        return FALSE;
    // The current position is neither used nor changed: it is saved here and put back after the
    // segments.
    const CPoint saved = m_position;
    MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x, points[i].y);
    m_position = saved;
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    QImage* image = SurfaceImage();
    if (!image || rc.IsRectEmpty())
        return TRUE;
    const QRegion clip = DeviceClip();
    const QPoint o = m_origin;
    const bool pen = m_penStyle != PS_NULL;
    // An inside-frame pen draws its border as nested one-pixel rings inside the rectangle, so its
    // stroke width is 1 and its inset is its full width.
    const int w = m_penStyle == PS_INSIDEFRAME ? 1 : m_penWidth;
    const int inset = m_penStyle == PS_INSIDEFRAME ? m_penWidth : 1;
    // Right and bottom are exclusive, and the fill sits inside the border. For (0, 0, 10, 10), an
    // ordinary pen leaves pixels 1..8 to fill, an inside-frame pen of width 3 leaves 3..6, and no
    // pen fills 0..8.
    if (!m_brushNull) {
        // Without a pen the filled figure is one pixel smaller on the right and bottom.
        const QRect fill =
            pen ? QRect(QPoint(rc.left + inset, rc.top + inset),
                        QPoint(rc.right - 1 - inset, rc.bottom - 1 - inset))
                : QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 2, rc.bottom - 2));
        raster::FillRect(*image, clip, fill.translated(o), ToQRgb(m_brushColor), m_rop2);
    }
    // One-pixel solid pens take the quick path below. An inside-frame pen wider than one pixel is
    // kept out of it because it needs its inner rings.
    const bool thinSolid = pen && w == 1 && raster::DashPattern(m_penStyle).empty() &&
                           !(m_penStyle == PS_INSIDEFRAME && m_penWidth > 1);
    if (thinSolid) {
        // The same border pixels a one-pixel pen stamps, each written once, without a mask the
        // size of the whole figure (page-sized sheets made that the cost of a paint).
        const QRect outer(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
        // For (0, 0, 10, 10) the ring is the 100 pixels of the outer square less the 64 inside it,
        // 36 pixels, painted by clipping a single rectangle fill to the ring.
        const QRegion border = QRegion(outer).subtracted(QRegion(outer.adjusted(1, 1, -1, -1)));
        raster::FillRect(*image, clip.intersected(border.translated(o)), outer.translated(o),
                         ToQRgb(m_penColor), m_rop2);
    } else if (pen) {
        const QRect bounds = QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1))
                                 .adjusted(-w, -w, w, w);
        QImage mask(bounds.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        // The outline runs clockwise through the pixels of the border.
        std::vector<QPoint> path;
        const int R = rc.right - 1, B = rc.bottom - 1;
        // Each side skips the corner already placed. The bottom and left runs are skipped for a
        // rectangle one pixel high or one pixel wide, so no pixel is listed twice.
        for (int x = rc.left; x <= R; ++x)
            path.emplace_back(x, rc.top);
        for (int y = rc.top + 1; y <= B; ++y)
            path.emplace_back(R, y);
        for (int x = R - 1; x >= rc.left && B > rc.top; --x)
            path.emplace_back(x, B);
        for (int y = B - 1; y > rc.top && R > rc.left; --y)
            path.emplace_back(rc.left, y);
        if (m_penStyle == PS_INSIDEFRAME && m_penWidth > 1) {
            // Adds ring i, i pixels in, for i up to width - 1, stopping once a ring would be
            // empty. The rings and the outer path are then stamped together with a one-pixel pen.
            for (int i = 1; i < m_penWidth; ++i) {
                const CRect in(rc.left + i, rc.top + i, rc.right - i, rc.bottom - i);
                if (in.IsRectEmpty())
                    break;
                for (int x = in.left; x < in.right; ++x)
                    path.emplace_back(x, in.top), path.emplace_back(x, in.bottom - 1);
                for (int y = in.top; y < in.bottom; ++y)
                    path.emplace_back(in.left, y), path.emplace_back(in.right - 1, y);
            }
            raster::StampPen(mask, bounds.topLeft(), path, 1);
        } else {
            const std::vector<int> dashes =
                w > 1 ? std::vector<int>() : raster::DashPattern(m_penStyle);
            if (dashes.empty()) {
                raster::StampPen(mask, bounds.topLeft(), path, w);
            } else {
                size_t dash = 0;
                int left = dashes[0];
                for (const QPoint& p : path) {
                    const bool on = dash % 2 == 0;
                    if (on || m_bkMode == OPAQUE)
                        mask.scanLine(p.y() - bounds.top())[p.x() - bounds.left()] = on ? 255 : 128;
                    if (--left == 0) {
                        dash = (dash + 1) % dashes.size();
                        left = dashes[dash];
                    }
                }
            }
        }
        ApplyPenMask(mask, bounds.topLeft() + o);
    }
    Touched(rc.ToQRect().translated(o));
    return TRUE;
}

// Fills `fill` with the brush and strokes `outline` with the pen; a pixel takes one of them.
void CDC::DrawMaskedShape(const QPainterPath* fill, const QPainterPath* outline,
                          const QRect& logicalBounds) {
    QImage* image = SurfaceImage();
    if (!image)
        return;
    // Grown by the pen width plus one on every side so that the stroke around the outline fits.
    const QRect bounds =
        logicalBounds.adjusted(-m_penWidth - 1, -m_penWidth - 1, m_penWidth + 1, m_penWidth + 1);
    QImage stroke;
    if (outline && m_penStyle != PS_NULL)
        stroke = raster::StrokeMask(*outline, m_penWidth, bounds);
    if (fill && !m_brushNull) {
        QImage area = raster::FillMask(*fill, bounds);
        // Pixels under the stroke are cleared from the fill mask, so a mix such as R2_XORPEN meets
        // each pixel only once.
        if (!stroke.isNull()) {
            for (int y = 0; y < area.height(); ++y) {
                uchar* a = area.scanLine(y);
                const uchar* s = stroke.constScanLine(y);
                for (int x = 0; x < area.width(); ++x)
                    if (s[x])
                        a[x] = 0;
            }
        }
        // The fill mask is given the brush colour for both of its colours.
        raster::ApplyMask(*image, DeviceClip(), area, bounds.topLeft() + m_origin,
                          ToQRgb(m_brushColor), ToQRgb(m_brushColor), m_rop2);
    }
    if (!stroke.isNull())
        raster::ApplyMask(*image, DeviceClip(), stroke, bounds.topLeft() + m_origin,
                          ToQRgb(m_penColor), ToQRgb(m_penColor), m_rop2);
    Touched(bounds.translated(m_origin));
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int ew, int eh) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return TRUE;
    // Right and bottom are exclusive, so the path spans one pixel less than the rectangle. The
    // corner radii are half the given sizes, capped at half the path: RoundRect(0, 0, 21, 11, 8,
    // 30) gives w 20, h 10, rx 4 and ry 5.
    const double w = rc.Width() - 1, h = rc.Height() - 1;
    QPainterPath path;
    const double rx = std::min(std::abs(ew) / 2.0, w / 2), ry = std::min(std::abs(eh) / 2.0, h / 2);
    path.addRoundedRect(QRectF(rc.left, rc.top, w, h), rx, ry);
    DrawMaskedShape(&path, &path, rc.ToQRect());
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    if (rc.IsRectEmpty())
        return TRUE;
    QPainterPath path;
    path.addEllipse(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
    DrawMaskedShape(&path, &path, rc.ToQRect());
    return TRUE;
}

BOOL CDC::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    QImage* image = SurfaceImage();
    if (!image || rc.IsRectEmpty() || m_penStyle == PS_NULL)
        return TRUE;
    QPainterPath path;
    path.addEllipse(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
    const QRect bounds =
        rc.ToQRect().adjusted(-m_penWidth - 1, -m_penWidth - 1, m_penWidth + 1, m_penWidth + 1);
    QImage mask = raster::StrokeMask(path, m_penWidth, bounds);
    // Keep the pixels met counter-clockwise (on screen) from the start radial to the end one.
    const double cx = (rc.left + rc.right - 1) / 2.0, cy = (rc.top + rc.bottom - 1) / 2.0;
    const double twoPi = 2 * M_PI;
    auto angle = [&](double x, double y) { return std::atan2(-(y - cy), x - cx); };
    auto ccw = [&](double from, double to) {
        double d = std::fmod(to - from, twoPi);
        return d < 0 ? d + twoPi : d;
    };
    const double start = angle(xs, ys);
    const double span = ccw(start, angle(xe, ye));
    // A span of about zero, with start and end on one radial, keeps the whole ellipse.
    if (span > 1e-9) {
        for (int y = 0; y < mask.height(); ++y) {
            uchar* m = mask.scanLine(y);
            for (int x = 0; x < mask.width(); ++x) {
                if (!m[x])
                    continue;
                const double a = angle(x + bounds.left(), y + bounds.top());
                if (ccw(start, a) > span + 1e-9)
                    m[x] = 0;
            }
        }
    }
    ApplyPenMask(mask, bounds.topLeft() + m_origin);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    // Two points are accepted. The fill uses the odd-even rule, so an area covered twice by a
    // self-crossing outline stays unfilled.
    if (!points || count < 2)
        return FALSE;
    QPolygonF polygon;
    int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 0; i < count; ++i) {
        polygon << QPointF(points[i].x, points[i].y);
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    QPainterPath fill;
    fill.addPolygon(polygon);
    fill.closeSubpath();
    fill.setFillRule(Qt::OddEvenFill);
    DrawMaskedShape(&fill, &fill, QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
    return TRUE;
}

// ---- Fills and pixels ----

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF color) {
    // The colour also becomes the background colour, as text drawing with it would use it.
    SetBkColor(color);
    QImage* image = SurfaceImage();
    if (!image || w <= 0 || h <= 0)
        return;
    const QRect rect = QRect(x, y, w, h).translated(m_origin);
    // The mix mode is ignored here; the colour is copied into every pixel inside the clip.
    raster::FillRect(*image, DeviceClip(), rect, ToQRgb(color), R2_COPYPEN);
    Touched(rect);
}

void CDC::FillRect(const RECT* rc, const CBrush* brush) {
    QImage* image = SurfaceImage();
    // A null brush draws nothing, and the brush colour is copied whatever the mix mode.
    if (!image || !rc || !brush || !brush->GetSafeHandle() || brush->IsNull())
        return;
    const CRect r(*rc);
    if (r.IsRectEmpty())
        return;
    const QRect rect = r.ToQRect().translated(m_origin);
    raster::FillRect(*image, DeviceClip(), rect, ToQRgb(brush->Color()), R2_COPYPEN);
    Touched(rect);
}

BOOL CDC::FillRgn(const CRgn* region, const CBrush* brush) {
    QImage* image = SurfaceImage();
    if (!image || !region || !brush || !brush->GetSafeHandle() || brush->IsNull())
        return FALSE;
    // The region is moved to device coordinates and clipped first. Each of its rectangles is then
    // filled with the region itself as the clip.
    const QRegion area = region->Region().translated(m_origin).intersected(DeviceClip());
    for (const QRect& r : area)
        raster::FillRect(*image, area, r, ToQRgb(brush->Color()), R2_COPYPEN);
    Touched(area.boundingRect());
    return TRUE;
}

BOOL CDC::InvertRect(const RECT* rc) {
    if (!rc)
        return FALSE;
    // DSTINVERT reads neither source nor brush, so only the destination pixels are inverted.
    return PatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    QImage* image = SurfaceImage();
    const QPoint p = QPoint(x, y) + m_origin;
    if (!image || !DeviceClip().contains(p))
        return CLR_INVALID;
    // Writes the colour as one 32-bit word, without the mix mode. It returns the requested colour
    // without its top byte, or CLR_INVALID for a pixel outside the clip.
    reinterpret_cast<std::uint32_t*>(image->scanLine(p.y()))[p.x()] = ToQRgb(color);
    Touched(QRect(p, QSize(1, 1)));
    return color & 0x00FFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
    const QImage* image = SurfaceImage();
    const QPoint p = QPoint(x, y) + m_origin;
    if (!image || !DeviceClip().contains(p))
        return CLR_INVALID;
    // A pixel hidden by the user clip reads as CLR_INVALID, just like one outside the image.
    return FromQRgb(reinterpret_cast<const std::uint32_t*>(image->constScanLine(p.y()))[p.x()]);
}

// ---- Blits ----

BOOL CDC::BitBlt(int x, int y, int w, int h, const CDC* src, int xs, int ys, DWORD rop) {
    QImage* image = SurfaceImage();
    if (!image)
        return FALSE;
    if (w <= 0 || h <= 0)
        return TRUE;
    // Bits 16..23 of the raster operation are the index of the ternary operation.
    const std::uint8_t index = std::uint8_t((rop >> 16) & 0xFF);
    // The index has one result bit for each pattern, source and destination combination. The
    // operation ignores the source when the results with the source bit set equal those with it
    // clear. SRCCOPY (index 0xCC) gives 0x33 against 0x00 and uses the source. PATCOPY (0xF0)
    // gives 0x30 both ways and does not, so its source may be null.
    const bool usesSource = ((index >> 2) & 0x33) != (index & 0x33);
    const QImage* srcImage = src ? src->SurfaceImage() : nullptr;
    if (usesSource && !srcImage)
        return FALSE;
    const QRect rect = QRect(x, y, w, h).translated(m_origin);
    const QPoint srcPos = usesSource ? QPoint(xs, ys) + src->m_origin : QPoint();
    raster::Blit(*image, DeviceClip(), rect, usesSource ? *srcImage : QImage(), srcPos, index,
                 ToQRgb(m_brushNull ? 0 : m_brushColor));
    Touched(rect, true);
    return TRUE;
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, const CDC* src, int xs, int ys, int ws, int hs,
                     DWORD rop) {
    QImage* image = SurfaceImage();
    const QImage* srcImage = src ? src->SurfaceImage() : nullptr;
    // Unlike BitBlt, a source is required even for an operation that would ignore it.
    if (!image || !srcImage)
        return FALSE;
    // A zero or negative size on either side draws nothing and still succeeds.
    if (w <= 0 || h <= 0 || ws <= 0 || hs <= 0)
        return TRUE;
    const std::uint8_t index = std::uint8_t((rop >> 16) & 0xFF);
    const QRect rect = QRect(x, y, w, h).translated(m_origin);
    const QRect srcRect = QRect(xs, ys, ws, hs).translated(src->m_origin);
    raster::StretchBlit(*image, DeviceClip(), rect, *srcImage, srcRect, index,
                        ToQRgb(m_brushNull ? 0 : m_brushColor), m_stretchMode == HALFTONE);
    Touched(rect, true);
    return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    QImage* image = SurfaceImage();
    if (!image)
        return FALSE;
    if (w <= 0 || h <= 0)
        return TRUE;
    const std::uint8_t index = std::uint8_t((rop >> 16) & 0xFF);
    const QRect rect = QRect(x, y, w, h).translated(m_origin);
    raster::Blit(*image, DeviceClip(), rect, QImage(), QPoint(), index,
                 ToQRgb(m_brushNull ? 0 : m_brushColor));
    // Unlike the blits, a pattern fill does not ask the surface to flush at once.
    Touched(rect);
    return TRUE;
}

// ---- Text ----

CSize CDC::GetTextExtent(const QString& text) const {
    const QFontMetrics fm(CurrentQFont());
    // The height is ascent plus descent, without the leading, as in the other text calls.
    return CSize(fm.horizontalAdvance(text), fm.ascent() + fm.descent());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm)
        return FALSE;
    const QFont font = CurrentQFont();
    const QFontMetrics fm(font);
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    // Internal leading is the part of the cell above the font's pixel size, and it is never below
    // 0.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - font.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = font.weight();
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const QString& text) {
    QImage* image = SurfaceImage();
    if (!image)
        return FALSE;
    const QFont font = CurrentQFont();
    const QFontMetrics fm(font);
    // y is the top of the text cell, and the baseline sits ascent pixels below it. The current
    // position and the mix mode are not used.
    const QRect box =
        QRect(x, y, fm.horizontalAdvance(text), fm.ascent() + fm.descent()).translated(m_origin);
    {
        QPainter p(image);
        p.setClipRegion(DeviceClip());
        if (m_bkMode == OPAQUE)
            p.fillRect(box, QColor::fromRgb(ToQRgb(m_bkColor)));
        p.setFont(font);
        p.setPen(QColor::fromRgb(ToQRgb(m_textColor)));
        p.drawText(QPoint(box.left(), box.top() + fm.ascent()), text);
    }
    // Widened by 2 pixels on each side for glyph parts that reach past the advance width.
    Touched(box.adjusted(-2, 0, 2, 0));
    return TRUE;
}

int CDC::DrawText(const QString& rawText, RECT* rc, UINT format) {
    if (!rc)
        return 0;
    // Prefix marks are removed unless DT_NOPREFIX is given, and both measuring and drawing use the
    // stripped text.
    const QString text = (format & DT_NOPREFIX) ? rawText : StripPrefixes(rawText);
    const QFont font = CurrentQFont();
    const QFontMetrics fm(font);
    const int lineHeight = fm.ascent() + fm.descent();
    CRect box(*rc);
    const int width = std::max(0, box.Width());

    // Break into lines.
    QStringList lines;
    if (format & DT_SINGLELINE) {
        QString one = text;
        // A single line keeps every character, with line breaks turned into spaces.
        one.replace(QLatin1String("\r\n"), QLatin1String(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << one;
    } else {
        QString normal = text;
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& paragraph : normal.split(QLatin1Char('\n'))) {
            // Without DT_WORDBREAK, each paragraph is one line whatever its width, and an empty
            // paragraph still takes a line.
            if (!(format & DT_WORDBREAK) || paragraph.isEmpty()) {
                lines << paragraph;
                continue;
            }
            QTextLayout layout(paragraph, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                // Each line is laid out to the box width and then trimmed, so the spaces at a
                // break do not count toward alignment.
                line.setLineWidth(width);
                lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
    }
    // Applies to every line, not only the last one.
    if (format & DT_END_ELLIPSIS)
        for (QString& line : lines)
            line = fm.elidedText(line, Qt::ElideRight, width);

    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int total = lineHeight * int(lines.size());

    // Measures only. For wrapped text the width is at least the box's, and otherwise it is the
    // widest line's. With 3 lines of height 16, bottom becomes top + 48 and 48 is returned.
    if (format & DT_CALCRECT) {
        rc->right = rc->left + ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)
                                    ? std::max(width, widest)
                                    : widest);
        rc->bottom = rc->top + total;
        return total;
    }

    // The text's height is returned even when there is no target to draw on.
    QImage* image = SurfaceImage();
    if (!image)
        return total;
    int y = box.top;
    // Vertical alignment applies only to a single line; several lines always start at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = box.top + (box.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = box.bottom - lineHeight;
    }
    QRegion clip = DeviceClip();
    // Without DT_NOCLIP, the text is cut to the box as well as to the device clip.
    if (!(format & DT_NOCLIP))
        clip = clip.intersected(box.ToQRect().translated(m_origin));
    {
        QPainter p(image);
        p.setClipRegion(clip);
        p.setFont(font);
        p.setPen(QColor::fromRgb(ToQRgb(m_textColor)));
        for (const QString& line : lines) {
            const int w = fm.horizontalAdvance(line);
            int x = box.left;
            if (format & DT_CENTER)
                x = box.left + (box.Width() - w) / 2;
            else if (format & DT_RIGHT)
                x = box.right - w;
            const QPoint at = QPoint(x, y) + m_origin;
            if (m_bkMode == OPAQUE)
                p.fillRect(QRect(at, QSize(w, lineHeight)), QColor::fromRgb(ToQRgb(m_bkColor)));
            p.drawText(QPoint(at.x(), at.y() + fm.ascent()), line);
            y += lineHeight;
        }
    }
    Touched(clip.boundingRect());
    return total;
}

// ---- Other ----

int CDC::GetDeviceCaps(int index) const {
    // The answers are fixed at 32 bits, one plane and 96 dots per inch. The resolution comes from
    // the primary screen, or is 1024 x 768 without one, and any other index gives 0.
    switch (index) {
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case HORZRES:
    case VERTRES: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        return index == HORZRES ? g.width() : g.height();
    }
    default:
        return 0;
    }
}

void CDC::PaintWith(const std::function<void(QPainter&)>& paint, const QRect& touched) {
    QImage* image = SurfaceImage();
    if (!image)
        return;
    {
        QPainter p(image);
        // The clip is set in device coordinates before the translation, so paint draws in logical
        // coordinates while the clip still holds.
        p.setClipRegion(DeviceClip());
        p.translate(m_origin);
        paint(p);
    }
    // touched is in logical coordinates, like the painting, and the change is flushed at once.
    Touched(touched.translated(m_origin), true);
}
