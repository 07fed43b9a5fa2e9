/*
 * Helpers for a view's one-pixel border. One shrinks the client rectangle by a pixel on each side,
 * and the other draws a black frame around the whole window.
 */
#pragma once
// The one-pixel black border the screens' views draw around their client area.
#include "platform/DC.h"
#include "platform/Window.h"

inline void InsetViewBorder(NCCALCSIZE_PARAMS* params) {
    RECT& rc = params->rgrc[0];
    rc.left += 1;
    rc.top += 1;
    rc.right -= 1;
    rc.bottom -= 1;
}

inline void PaintViewBorder(CWnd& view) {
    CWindowDC dc(&view);
    CRect window;
    view.GetWindowRect(&window);
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // With the null brush, only the outline is drawn, in window coordinates starting at (0, 0).
    dc.Rectangle(0, 0, window.Width(), window.Height());
    if (oldPen)
        dc.SelectObject(oldPen);
    if (oldBrush)
        dc.SelectObject(oldBrush);
}
