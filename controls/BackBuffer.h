#pragma once
// A memory bitmap of a window's size to paint into and copy out in one step.
#include "platform/DC.h"
#include "platform/Window.h"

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

// The opening of a view's OnDraw: paint(CDC* buffer, const CRect& client) draws the window's
// client area into a back buffer, which then reaches `target` in one copy, so that the window
// never shows half a picture. Gives the buffer's pixels for whoever keeps the last frame.
template <class Paint> QImage PaintThroughBuffer(const CWnd& wnd, CDC* target, Paint&& paint) {
    CRect client;
    wnd.GetClientRect(&client);
    BackBuffer buffer(client.Width(), client.Height());
    paint(&buffer.dc, client);
    target->BitBlt(0, 0, client.Width(), client.Height(), &buffer.dc, 0, 0, SRCCOPY);
    return buffer.bitmap.Image();
}
