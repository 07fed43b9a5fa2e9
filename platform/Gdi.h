#pragma once
// Drawing objects: pens, brushes, fonts, bitmaps and regions. Each object owns its data; a
// device context (DC.h) selects objects to draw with. Bitmaps are 32-bit (QImage::Format_RGB32).
#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Font weights.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// Region combination modes and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    int bmPlanes = 1;
    int bmBitsPixel = 32;
    void* bmBits = nullptr;
};

class CDC;

// Base of every drawing object. Destroying an object that a device context still has selected
// is safe: the context falls back to its default object.
class CGdiObject {
public:
    enum class Kind { Pen, Brush, Font, Bitmap, Region };

    explicit CGdiObject(Kind kind) : m_kind(kind) {}
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    Kind GetKind() const { return m_kind; }
    // Non-null while the object holds something created.
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }
    BOOL DeleteObject();

    // Live objects created through the layer (stock objects excluded); resource-leak checks use it.
    static int LiveObjectCount();

protected:
    void MarkCreated();
    virtual void Release() = 0;
    bool m_stock = false;
    friend CGdiObject* GetStockObject(int);

private:
    Kind m_kind;
    bool m_created = false;
};

class CPen : public CGdiObject {
public:
    CPen() : CGdiObject(Kind::Pen) {}
    CPen(int style, int width, COLORREF color) : CGdiObject(Kind::Pen) {
        CreatePen(style, width, color);
    }
    ~CPen() override { DeleteObject(); }
    BOOL CreatePen(int style, int width, COLORREF color);

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    COLORREF Color() const { return m_color; }

protected:
    void Release() override {}

private:
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() : CGdiObject(Kind::Brush) {}
    explicit CBrush(COLORREF color) : CGdiObject(Kind::Brush) { CreateSolidBrush(color); }
    ~CBrush() override { DeleteObject(); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateNullBrush();

    bool IsNull() const { return m_style == BS_NULL; }
    COLORREF Color() const { return m_color; }

protected:
    void Release() override {}

private:
    int m_style = BS_SOLID;
    COLORREF m_color = 0;
};

class CFont : public CGdiObject {
public:
    CFont() : CGdiObject(Kind::Font) {}
    ~CFont() override { DeleteObject(); }
    // Height < 0: character height in pixels; > 0: cell height (ascent + descent); 0: default.
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight,
                    std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                    std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                    std::uint8_t quality, std::uint8_t pitchAndFamily, const QString& face);
    int GetLogFont(LOGFONT* lf) const;

    const QFont& ToQFont() const { return m_font; }
    // The Qt font a description gives, as CreateFontIndirect builds it.
    static QFont MakeQFont(const LOGFONT& lf);

protected:
    void Release() override {}

private:
    LOGFONT m_lf;
    QFont m_font;
};

class CBitmap : public CGdiObject {
public:
    CBitmap() : CGdiObject(Kind::Bitmap) {}
    ~CBitmap() override { DeleteObject(); }

    // A black 32-bit bitmap.
    BOOL CreateBitmap(int width, int height);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height) {
        (void)dc;
        return CreateBitmap(width, height);
    }
    // Reads an image file (BMP and whatever else the image readers know) at its own size.
    BOOL LoadFromFile(const QString& path);
    // Takes a copy of the image, converted to 32 bits.
    BOOL CreateFromImage(const QImage& image);
    // Shares the pixels of an image that owns them (never one made over a buffer of the
    // caller's), converted to 32 bits when they are not: nothing is copied. Drawing into the
    // bitmap later gives it pixels of its own, so the caller's image stays as it is.
    BOOL ShareImage(const QImage& image);

    int GetBitmap(BITMAP* info) const;
    CSize GetSize() const { return CSize(m_image.width(), m_image.height()); }

    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }

    CDC* SelectedInto() const { return m_selectedInto; }

protected:
    void Release() override;

private:
    friend class CDC;
    BOOL Adopt(QImage image);
    QImage m_image;
    CDC* m_selectedInto = nullptr;
};

// Regions follow the drawing rules: CreateRectRgn(l, t, r, b) covers pixels l..r-1, and the
// rounded and elliptic regions cover the shape RoundRect/Ellipse would fill without a pen, so
// CreateRoundRectRgn(0, 0, w + 1, h + 1, ...) covers a whole w x h window.
class CRgn : public CGdiObject {
public:
    CRgn() : CGdiObject(Kind::Region) {}
    ~CRgn() override { DeleteObject(); }

    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(const RECT* rc) {
        return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
    }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight);
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    BOOL CreateEllipticRgnIndirect(const RECT* rc) {
        return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
    }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreateFromRegion(const QRegion& region);

    // This region becomes a combination of the two; either source may be this region.
    int CombineRgn(const CRgn* src1, const CRgn* src2, int mode);
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    int OffsetRgn(int dx, int dy);
    void SetRectRgn(int l, int t, int r, int b);
    BOOL PtInRegion(int x, int y) const { return m_region.contains(QPoint(x, y)); }
    BOOL PtInRegion(const POINT& p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(const RECT* rc) const;
    int GetRgnBox(RECT* rc) const;
    BOOL EqualRgn(const CRgn* other) const { return other && m_region == other->m_region; }

    const QRegion& Region() const { return m_region; }

    // Rasterising helpers, exposed for the drawing code and tests: the pixels whose centres lie
    // inside the path (coordinates on pixel edges).
    static QRegion RegionFromPath(const class QPainterPath& path);

protected:
    void Release() override { m_region = QRegion(); }

private:
    int Complexity() const;
    QRegion m_region;
};

CGdiObject* GetStockObject(int index);

// Colour conversions between COLORREF (0x00BBGGRR) and Qt's 0xAARRGGBB.
inline std::uint32_t ToQRgb(COLORREF c) {
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           std::uint32_t(GetBValue(c));
}
inline COLORREF FromQRgb(std::uint32_t rgb) {
    return RGB(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}
