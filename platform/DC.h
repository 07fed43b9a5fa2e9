#pragma once
// Device contexts: a memory context draws into the bitmap selected into it, a window context
// into a window's surface (Window.h: CClientDC, CWindowDC, CPaintDC).
//
// Pixel rules the windows rely on:
// - a rectangle excludes its right and bottom edge; FillSolidRect(0, 0, 10, 10) fills 0..9;
// - LineTo does not paint its last point (a 1-pixel pen); wider pens are round and centred on
//   the line, covering p - w/2 .. p - w/2 + w - 1 across it;
// - Rectangle/RoundRect/Ellipse outline with the selected pen inside (l..r-1, t..b-1) and fill
//   with the selected brush; without a pen the filled shape is one pixel smaller;
// - Arc takes the ellipse's bounding box and a start and an end point whose radial lines from
//   the centre cut the ellipse, and runs counter-clockwise; equal points draw the whole ellipse;
// - StretchBlt is nearest-neighbour unless the stretch mode is HALFTONE;
// - raster operations of pens (SetROP2) and blits apply once per pixel, so an outline drawn
//   twice in R2_XORPEN leaves no trace.
#include "platform/Gdi.h"

#include <QPoint>
#include <QRegion>
#include <functional>

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Pen mixes.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Raster operations of blits (source S, destination D, brush P).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;   // S | D
constexpr DWORD SRCAND = 0x008800C6;     // S & D
constexpr DWORD SRCINVERT = 0x00660046;  // S ^ D
constexpr DWORD SRCERASE = 0x00440328;   // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008; // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// DrawText flags.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Mapping mode: one logical unit is one pixel.
constexpr int MM_TEXT = 1;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

class QPainter;
class QPainterPath;

// What a window context draws on; implemented by the windows.
class CDrawSurface {
public:
    virtual ~CDrawSurface(); // detaches every context still drawing on it
    virtual QImage* SurfaceImage() = 0;
    // Called after drawing changed the device rectangle; flushNow asks for an immediate
    // update of the screen (the final copy of double-buffered painting).
    virtual void SurfaceChanged(const QRect& deviceRect, bool flushNow) = 0;
};

class CDC {
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    // A memory context; until a bitmap is selected it draws nowhere.
    BOOL CreateCompatibleDC(CDC* reference);
    BOOL DeleteDC();
    const void* GetSafeHdc() const { return m_kind == TargetKind::None ? nullptr : this; }

    // Selecting returns the object selected before (a stock object at first), or null when the
    // object was not created or a bitmap is already selected into another context.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* object);
    CGdiObject* SelectStockObject(int index);
    CBitmap* GetCurrentBitmap() const { return m_bitmap; }
    CFont* GetCurrentFont() const { return m_font; }

    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    int SetROP2(int mix);
    int GetROP2() const { return m_rop2; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }

    // The clip region is in this context's coordinates; null removes it.
    int SelectClipRgn(const CRgn* region);
    int IntersectClipRect(int l, int t, int r, int b);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(const POINT& p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(const POINT& p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_position; }
    BOOL Polyline(const POINT* points, int count);

    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT* rc) { return Rectangle(rc->left, rc->top, rc->right, rc->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int ellipseWidth, int ellipseHeight);
    BOOL RoundRect(const RECT* rc, const POINT& ellipse) {
        return RoundRect(rc->left, rc->top, rc->right, rc->bottom, ellipse.x, ellipse.y);
    }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT* rc) { return Ellipse(rc->left, rc->top, rc->right, rc->bottom); }
    BOOL Arc(int l, int t, int r, int b, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Polygon(const POINT* points, int count);

    void FillSolidRect(int x, int y, int w, int h, COLORREF color);
    void FillSolidRect(const RECT* rc, COLORREF color) {
        FillSolidRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, color);
    }
    void FillRect(const RECT* rc, const CBrush* brush);
    BOOL FillRgn(const CRgn* region, const CBrush* brush);
    BOOL InvertRect(const RECT* rc);

    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const; // CLR_INVALID outside the surface

    BOOL BitBlt(int x, int y, int w, int h, const CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, const CDC* src, int xSrc, int ySrc, int wSrc,
                    int hSrc, DWORD rop);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);

    BOOL TextOut(int x, int y, const QString& text);
    // Returns the height of the drawn (or, with DT_CALCRECT, measured) text.
    int DrawText(const QString& text, RECT* rc, UINT format);
    CSize GetTextExtent(const QString& text) const;
    CSize GetTextExtentPoint32(const QString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(TEXTMETRIC* tm) const;

    int GetDeviceCaps(int index) const;
    // Only MM_TEXT exists here; other modes are refused.
    int SetMapMode(int mode) { return mode == MM_TEXT ? MM_TEXT : 0; }
    int GetMapMode() const { return MM_TEXT; }

    // Free drawing with Qt on the surface, in this context's coordinates and clip (for
    // high-quality image scaling and the like).
    void PaintWith(const std::function<void(QPainter&)>& paint, const QRect& touched);

    // The surface and the offset of this context's origin on it; null when drawing goes nowhere.
    QImage* SurfaceImage() const;
    QPoint Origin() const { return m_origin; }

    static constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

protected:
    enum class TargetKind { None, Memory, Surface };
    // Window contexts: draw on the surface with the origin at `origin` and clipped to `baseClip`
    // (surface coordinates).
    void AttachSurface(CDrawSurface* surface, QPoint origin, const QRegion& baseClip);
    void DetachSurface();
    CDrawSurface* AttachedSurface() const { return m_surface; }

private:
    friend class CGdiObject;
    friend class CWnd;
    friend class CDrawSurface;
    static void ForgetEverywhere(const CGdiObject* object);
    void Forget(const CGdiObject* object);
    void ForgetSurface(const CDrawSurface* surface);
    QRegion DeviceClip() const;
    void Touched(const QRect& deviceRect, bool flushNow = false);
    void DrawMaskedShape(const QPainterPath* fill, const QPainterPath* outline,
                         const QRect& logicalBounds);
    void ApplyPenMask(const QImage& mask, QPoint devicePos);
    const CFont& CurrentFont() const;
    QFont CurrentQFont() const;

    TargetKind m_kind = TargetKind::None;
    CBitmap* m_bitmap = nullptr;
    CDrawSurface* m_surface = nullptr;
    QPoint m_origin;
    QRegion m_baseClip;
    bool m_hasUserClip = false;
    QRegion m_userClip; // this context's coordinates

    CPen* m_pen = nullptr;
    CBrush* m_brush = nullptr;
    CFont* m_font = nullptr;
    // Values of the selected objects, kept so that deleting a selected object changes nothing.
    int m_penStyle = PS_SOLID;
    int m_penWidth = 1;
    COLORREF m_penColor = 0;
    bool m_brushNull = false;
    COLORREF m_brushColor = RGB(255, 255, 255);
    bool m_fontSet = false;
    QFont m_qfont;

    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    int m_rop2 = R2_COPYPEN;
    int m_stretchMode = BLACKONWHITE;
    CPoint m_position;
};
