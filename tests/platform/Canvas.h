#pragma once
// A memory context with a bitmap of its own, filled with one colour.
#include "platform/DC.h"

#include <QImage>
#include <set>
#include <utility>

struct Canvas {
    CBitmap bitmap;
    CDC dc;

    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
        bitmap.CreateBitmap(w, h);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    // Pixels that differ from `background`.
    std::set<std::pair<int, int>> Inked(COLORREF background = RGB(255, 255, 255)) const {
        std::set<std::pair<int, int>> out;
        const CSize s = bitmap.GetSize();
        for (int y = 0; y < s.cy; ++y)
            for (int x = 0; x < s.cx; ++x)
                if (dc.GetPixel(x, y) != background)
                    out.insert({x, y});
        return out;
    }
};
