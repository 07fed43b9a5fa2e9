#pragma once
// A memory bitmap of a window's size to paint into and copy out in one step.
#include "platform/DC.h"

#include <algorithm>

struct BackBuffer {
    CBitmap bitmap;
    CDC dc;
    BackBuffer(int width, int height) {
        bitmap.CreateBitmap(std::max(1, width), std::max(1, height));
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
    }
};
