/*
 * Plain structs hold coordinates, and CPoint, CSize and CRect derive from them to add arithmetic,
 * edge handling and conversion to and from Qt types, so a CRect can be passed wherever a RECT is
 * expected. Conversions keep the exclusive right and bottom edge: Qt's inclusive corners are
 * turned into widths and back. Methods change the object in place and need no call order.
 */
#pragma once
// Points, sizes and rectangles in the terms the windows use. A rectangle holds its left and top
// edge and excludes its right and bottom edge: (0, 0, 10, 10) covers pixels 0..9.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

struct POINT {
    int x = 0;
    int y = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CPoint : public POINT {
public:
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : POINT{px, py} {}
    constexpr CPoint(const POINT& p) : POINT(p) {}
    explicit CPoint(const QPoint& p) : POINT{p.x(), p.y()} {}

    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    QPoint ToQPoint() const { return QPoint(x, y); }

    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
    constexpr CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
    CPoint& operator+=(const CPoint& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    CPoint& operator-=(const CPoint& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

class CSize : public SIZE {
public:
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : SIZE{w, h} {}
    constexpr CSize(const SIZE& s) : SIZE(s) {}
    constexpr bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
};

class CRect : public RECT {
public:
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    constexpr CRect(const CPoint& topLeft, const CSize& size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    // Built from left + width, not QRect::right(), which is inclusive: QRect(0, 0, 10, 10) becomes
    // (0, 0, 10, 10), not (0, 0, 9, 9).
    explicit CRect(const QRect& r)
        : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()} {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division truncates toward zero: (0, 0, 5, 5) gives (2, 2), and (-5, 0, 0, 0) gives x
    // = -2.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty when it has no width or no height.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Differs from IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The right and bottom edges are outside: in (0, 0, 10, 10), x = 9 is inside and x = 10 is
    // not.
    constexpr bool PtInRect(const POINT& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
    // Moves the top-left corner to (x, y) and keeps width and height.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Deflating past the size inverts the rectangle: (0, 0, 10, 10) deflated by 6 gives (6, 6, 4,
    // 4), which IsRectEmpty reports and NormalizeRect turns into (4, 4, 6, 6).
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Both return false (and leave an empty rectangle) when the result is empty.
    bool IntersectRect(const RECT& a, const RECT& b) {
        *this = CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
        // Example: (0, 0, 10, 10) with (5, 5, 20, 20) gives (5, 5, 10, 10); disjoint inputs give
        // (0, 0, 0, 0).
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    bool UnionRect(const RECT& a, const RECT& b) {
        const CRect ra(a), rb(b);
        // Empty inputs are ignored, so (0, 0, 0, 0) joined with (5, 5, 10, 10) stays (5, 5, 10,
        // 10) rather than growing to the origin.
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top),
                          std::max(a.right, b.right), std::max(a.bottom, b.bottom));
        return !IsRectEmpty();
    }

    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }

    constexpr bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
