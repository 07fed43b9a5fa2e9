/*
 * Implements pens, brushes, fonts, bitmaps and regions over Qt values, plus the stock objects.
 * Each Create... call returns FALSE when GetSafeHandle is already non-null; a successful one goes
 * through MarkCreated, which counts the object as live in a process-wide atomic until DeleteObject
 * releases it. Stock objects are left out of both the count and deletion. Fonts map a LOGFONT to a
 * QFont through the family resolver and a cell-height search, and shaped regions are rasterized
 * from paths into a QRegion. CDC::ForgetEverywhere runs before an object is released or destroyed,
 * so no device context keeps pointing at it.
 */
#include "platform/Gdi.h"

#include "platform/DC.h"
#include "platform/FontFace.h"
#include "platform/Raster.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <atomic>

namespace {
// Counts the non-stock objects between their first MarkCreated and their DeleteObject;
// LiveObjectCount reads it.
std::atomic<int> g_liveObjects{0};
}

// ---- CGdiObject ----

CGdiObject::~CGdiObject() {
    // Derived destructors release; this only makes sure no context keeps pointing here.
    // Stock objects live to the end of the process and are never forgotten.
    if (!m_stock)
        CDC::ForgetEverywhere(this);
}

void CGdiObject::MarkCreated() {
    // Counts only the first transition, so a second call (CombineRgn on a region that already
    // exists) does not count twice.
    if (!m_created && !m_stock)
        ++g_liveObjects;
    m_created = true;
}

BOOL CGdiObject::DeleteObject() {
    // Objects never created and stock objects cannot be deleted. The object is dropped from every
    // context before its contents are released, so no context draws with freed contents.
    if (!m_created || m_stock)
        return FALSE;
    CDC::ForgetEverywhere(this);
    Release();
    m_created = false;
    --g_liveObjects;
    return TRUE;
}

int CGdiObject::LiveObjectCount() {
    return g_liveObjects.load();
}

// ---- CPen, CBrush ----

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (GetSafeHandle())
        return FALSE;
    // The style is clamped into the range PS_SOLID to PS_INSIDEFRAME, a width below 1 becomes 1,
    // and the top byte of the color is dropped.
    m_style = std::clamp(style, PS_SOLID, PS_INSIDEFRAME);
    m_width = std::max(width, 1);
    m_color = color & 0x00FFFFFF;
    MarkCreated();
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (GetSafeHandle())
        return FALSE;
    m_style = BS_SOLID;
    m_color = color & 0x00FFFFFF;
    MarkCreated();
    return TRUE;
}

BOOL CBrush::CreateNullBrush() {
    if (GetSafeHandle())
        return FALSE;
    m_style = BS_NULL;
    MarkCreated();
    return TRUE;
}

// ---- CFont ----

QFont CFont::MakeQFont(const LOGFONT& lf) {
    QFont font;
    const QString family = ResolveFontFamily(lf.lfFaceName);
    if (!family.isEmpty())
        font.setFamilies({family});
    // A weight of 0 or below means FW_NORMAL; any other weight is clamped to 100 through 900.
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(lf.lfWeight, 100, 900);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    // A negative height is a character size in pixels, and a positive height is one too when the
    // face's rule says so.
    if (lf.lfHeight < 0) {
        font.setPixelSize(std::max(1, -lf.lfHeight));
    } else if (lf.lfHeight > 0 && CellHeightIsCharacterSize(lf.lfFaceName)) {
        font.setPixelSize(lf.lfHeight);
    } else {
        // A cell height: the largest character size whose ascent + descent fits.
        const int cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
        int size = cell;
        font.setPixelSize(size);
        while (size > 1) {
            const QFontMetrics fm(font);
            if (fm.ascent() + fm.descent() <= cell)
                break;
            font.setPixelSize(--size);
        }
    }
    return font;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    if (!lf || GetSafeHandle())
        return FALSE;
    // The LOGFONT is kept as given, so GetLogFont returns what was asked for, not what Qt matched.
    m_lf = *lf;
    m_font = MakeQFont(m_lf);
    MarkCreated();
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                       std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                       std::uint8_t quality, std::uint8_t pitchAndFamily, const QString& face) {
    // The arguments fill a LOGFONT that goes through CreateFontIndirect, so both ways of making a
    // font build the same QFont.
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lf.lfFaceName = face;
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* lf) const {
    if (!lf || !GetSafeHandle())
        return 0;
    *lf = m_lf;
    return 1;
}

// ---- CBitmap ----

BOOL CBitmap::CreateBitmap(int width, int height) {
    if (GetSafeHandle() || width <= 0 || height <= 0)
        return FALSE;
    QImage image(width, height, QImage::Format_RGB32);
    // A null image means the allocation failed; the new bitmap starts all black.
    if (image.isNull())
        return FALSE;
    image.fill(0xFF000000u);
    m_image = std::move(image);
    MarkCreated();
    return TRUE;
}

BOOL CBitmap::LoadFromFile(const QString& path) {
    if (GetSafeHandle())
        return FALSE;
    // QImage picks the reader from the file; an unreadable or missing file gives a null image and
    // FALSE.
    QImage image(path);
    if (image.isNull())
        return FALSE;
    // Pixels read here belong to no one else: kept as they are when already 32-bit.
    return Adopt(image.format() == QImage::Format_RGB32
                     ? std::move(image)
                     : image.convertToFormat(QImage::Format_RGB32));
}

BOOL CBitmap::CreateFromImage(const QImage& image) {
    if (GetSafeHandle() || image.isNull())
        return FALSE;
    QImage own = image.convertToFormat(QImage::Format_RGB32);
    // A conversion made new pixels; the same format still shares the caller's, which may lie in
    // a buffer the caller frees or draws into, so those are copied.
    if (image.format() == QImage::Format_RGB32)
        own.detach();
    return Adopt(std::move(own));
}

// Unlike CreateFromImage, an RGB32 image is kept as it is, so its pixels stay shared with the
// caller's image, including any buffer the caller supplied; other formats are converted into new
// pixels.
BOOL CBitmap::ShareImage(const QImage& image) {
    if (GetSafeHandle() || image.isNull())
        return FALSE;
    return Adopt(image.format() == QImage::Format_RGB32
                     ? image
                     : image.convertToFormat(QImage::Format_RGB32));
}

// The common end of the image loaders: a null image is refused, and anything else becomes the
// bitmap's pixels and marks it created.
BOOL CBitmap::Adopt(QImage image) {
    if (image.isNull())
        return FALSE;
    m_image = std::move(image);
    MarkCreated();
    return TRUE;
}

// Gives the size and row stride of the 32-bit image; bmBits is null, so no pixel access goes
// through this. Returns 0 without a bitmap.
int CBitmap::GetBitmap(BITMAP* info) const {
    if (!info || !GetSafeHandle())
        return 0;
    info->bmType = 0;
    info->bmWidth = m_image.width();
    info->bmHeight = m_image.height();
    info->bmWidthBytes = int(m_image.bytesPerLine());
    info->bmPlanes = 1;
    info->bmBitsPixel = 32;
    info->bmBits = nullptr;
    return int(sizeof(BITMAP));
}

void CBitmap::Release() {
    m_image = QImage();
}

// ---- CRgn ----

QRegion CRgn::RegionFromPath(const QPainterPath& path) {
    // The path's bounds, rounded outward and grown by one pixel on each side, are rasterized into
    // a mask that is turned back into a region at that origin; empty bounds give an empty region.
    const QRect bounds = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (bounds.isEmpty())
        return QRegion();
    return raster::MaskToRegion(raster::FillMask(path, bounds), bounds.topLeft());
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
    if (GetSafeHandle())
        return FALSE;
    SetRectRgn(l, t, r, b);
    MarkCreated();
    return TRUE;
}

void CRgn::SetRectRgn(int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    // Normalized first, so (10, 10, 0, 0) becomes (0, 0, 10, 10); an empty rectangle gives an
    // empty region. This does not mark the region created.
    rc.NormalizeRect();
    m_region = rc.IsRectEmpty() ? QRegion() : QRegion(rc.ToQRect());
}

BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int ew, int eh) {
    if (GetSafeHandle())
        return FALSE;
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    QPainterPath path;
    // The shape spans one pixel less than the rectangle each way, and the radii are capped at half
    // of that: (0, 0, 10, 6) with ew = 20 gives w = 9, h = 5 and rx = min(10, 4.5) = 4.5.
    const double w = rc.Width() - 1, h = rc.Height() - 1;
    if (w > 0 && h > 0) {
        const double rx = std::min(std::abs(ew) / 2.0, w / 2),
                     ry = std::min(std::abs(eh) / 2.0, h / 2);
        path.addRoundedRect(QRectF(rc.left, rc.top, w, h), rx, ry);
    }
    m_region = path.isEmpty() ? QRegion() : RegionFromPath(path);
    MarkCreated();
    return TRUE;
}

BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
    if (GetSafeHandle())
        return FALSE;
    CRect rc(l, t, r, b);
    rc.NormalizeRect();
    QPainterPath path;
    // An ellipse needs more than one pixel in each direction; a thinner one still makes a created,
    // empty region.
    if (rc.Width() > 1 && rc.Height() > 1)
        path.addEllipse(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
    m_region = path.isEmpty() ? QRegion() : RegionFromPath(path);
    MarkCreated();
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // A negative count fails, while fewer than 3 points make a created, empty region. WINDING
    // picks the winding fill, and any other mode picks odd-even.
    if (GetSafeHandle() || !points || count < 0)
        return FALSE;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i].x, points[i].y);
    QPainterPath path;
    if (count >= 3) {
        path.addPolygon(polygon);
        path.closeSubpath();
        path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    }
    m_region = path.isEmpty() ? QRegion() : RegionFromPath(path);
    MarkCreated();
    return TRUE;
}

BOOL CRgn::CreateFromRegion(const QRegion& region) {
    if (GetSafeHandle())
        return FALSE;
    m_region = region;
    MarkCreated();
    return TRUE;
}

int CRgn::Complexity() const {
    if (m_region.isEmpty())
        return NULLREGION;
    return m_region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int mode) {
    if (!src1 || !src1->GetSafeHandle())
        return RGN_ERROR;
    if (mode != RGN_COPY && (!src2 || !src2->GetSafeHandle()))
        return RGN_ERROR;
    // The sources are copied before assigning, so this region may also be src1 or src2. RGN_COPY
    // needs only src1; any other mode needs both, and an unknown mode changes nothing.
    const QRegion a = src1->m_region;
    const QRegion b = src2 ? src2->m_region : QRegion();
    switch (mode) {
    case RGN_AND:
        m_region = a.intersected(b);
        break;
    case RGN_OR:
        m_region = a.united(b);
        break;
    case RGN_XOR:
        m_region = a.xored(b);
        break;
    case RGN_DIFF:
        m_region = a.subtracted(b);
        break;
    case RGN_COPY:
        m_region = a;
        break;
    default:
        return RGN_ERROR;
    }
    MarkCreated();
    return Complexity();
}

int CRgn::OffsetRgn(int dx, int dy) {
    if (!GetSafeHandle())
        return RGN_ERROR;
    m_region.translate(dx, dy);
    return Complexity();
}

// The handle is not checked; an empty rectangle or an empty region never intersects.
BOOL CRgn::RectInRegion(const RECT* rc) const {
    if (!rc)
        return FALSE;
    const CRect r(*rc);
    return !r.IsRectEmpty() && m_region.intersects(r.ToQRect());
}

int CRgn::GetRgnBox(RECT* rc) const {
    if (!rc || !GetSafeHandle())
        return RGN_ERROR;
    const QRect box = m_region.boundingRect();
    *rc = box.isEmpty() ? CRect() : CRect(box);
    return Complexity();
}

// ---- Stock objects ----

namespace {
template <class T> class Stock : public T {
public:
    template <class F> explicit Stock(F&& make) {
        // Marked as stock before `make` runs, so MarkCreated leaves it out of the live count and
        // DeleteObject refuses it. Each stock object is a function-local static built on its first
        // request.
        this->m_stock = true;
        make(static_cast<T&>(*this));
    }
};
} // namespace

CGdiObject* GetStockObject(int index) {
    static Stock<CBrush> white([](CBrush& b) { b.CreateSolidBrush(RGB(255, 255, 255)); });
    static Stock<CBrush> ltgray([](CBrush& b) { b.CreateSolidBrush(RGB(192, 192, 192)); });
    static Stock<CBrush> gray([](CBrush& b) { b.CreateSolidBrush(RGB(128, 128, 128)); });
    static Stock<CBrush> dkgray([](CBrush& b) { b.CreateSolidBrush(RGB(64, 64, 64)); });
    static Stock<CBrush> black([](CBrush& b) { b.CreateSolidBrush(RGB(0, 0, 0)); });
    static Stock<CBrush> hollow([](CBrush& b) { b.CreateNullBrush(); });
    static Stock<CPen> whitePen([](CPen& p) { p.CreatePen(PS_SOLID, 1, RGB(255, 255, 255)); });
    static Stock<CPen> blackPen([](CPen& p) { p.CreatePen(PS_SOLID, 1, RGB(0, 0, 0)); });
    static Stock<CPen> nullPen([](CPen& p) { p.CreatePen(PS_NULL, 1, RGB(0, 0, 0)); });
    switch (index) {
    case WHITE_BRUSH:
        return &white;
    case LTGRAY_BRUSH:
        return &ltgray;
    case GRAY_BRUSH:
        return &gray;
    case DKGRAY_BRUSH:
        return &dkgray;
    case BLACK_BRUSH:
        return &black;
    case NULL_BRUSH:
        return &hollow;
    case WHITE_PEN:
        return &whitePen;
    case BLACK_PEN:
        return &blackPen;
    case NULL_PEN:
        return &nullPen;
    case SYSTEM_FONT:
    // Both indexes give the same font, a 12-pixel character height in the default face.
    case DEFAULT_GUI_FONT: {
        // Fonts need the GUI application, so they are made on first use.
        static Stock<CFont> gui([](CFont& f) {
            LOGFONT lf;
            lf.lfHeight = -12;
            f.CreateFontIndirect(&lf);
        });
        return &gui;
    }
    default:
        // Any other index gives null.
        return nullptr;
    }
}
