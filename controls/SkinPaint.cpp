#include "controls/SkinPaint.h"

namespace SkinPaint {

namespace {
// Runs draw with the bitmap selected into a memory context.
template <class F> void WithBitmap(CDC* dc, CBitmap& bitmap, F draw) {
    if (!dc || !bitmap.GetSafeHandle())
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc))
        return;
    CBitmap* old = mem.SelectObject(&bitmap);
    if (!old)
        return; // selected into another context
    draw(mem);
    mem.SelectObject(old);
}
} // namespace

void StretchWhole(CDC* dc, CBitmap& bitmap, const CRect& dest) {
    WithBitmap(dc, bitmap, [&](CDC& mem) {
        const CSize size = bitmap.GetSize();
        const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
        dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &mem, 0, 0, size.cx,
                       size.cy, SRCCOPY);
        dc->SetStretchBltMode(oldMode);
    });
}

void CopyWhole(CDC* dc, CBitmap& bitmap, int x, int y) {
    WithBitmap(dc, bitmap, [&](CDC& mem) {
        const CSize size = bitmap.GetSize();
        dc->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    });
}

} // namespace SkinPaint
