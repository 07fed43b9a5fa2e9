/*
 * Paints a text label into its window surface with colours the parent may supply, lays the text
 * out by the alignment bits of its style, and turns clicks into notifications only when SS_NOTIFY
 * is set.
 */
#include "platform/Static.h"

#include "platform/DC.h"

void CStatic::SetWindowText(const QString& text) {
    CWnd::SetWindowText(text);
    // The base class only stores the text, so the label has to ask for its own repaint.
    Invalidate();
}

void CStatic::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The system's defaults, unless the parent gives its own colours.
    dc.SetBkColor(RGB(240, 240, 240));
    dc.SetTextColor(RGB(0, 0, 0));
    CBrush fallback(RGB(240, 240, 240));
    // The parent's colour handler may change the DC colours set above and returns the brush;
    // without a parent or handler the fallback grey is used.
    CBrush* brush = GetParentCtlColor(&dc, CTLCOLOR_STATIC);
    dc.FillRect(&rc, brush ? brush : &fallback);
    CFont* old = dc.SelectObject(GetFont());
    const DWORD style = GetStyle();
    UINT format = 0;
    // Alignment lives in the low four bits; SS_LEFT (0) and any unlisted value take the left,
    // wrapping default.
    switch (style & 0x0F) {
    case SS_CENTER:
        format = DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format = DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_LEFTNOWORDWRAP:
        format = DT_LEFT;
        break;
    default:
        format = DT_LEFT | DT_WORDBREAK;
        break;
    }
    // Vertical centring works only on one line, so wrapping is dropped.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    dc.DrawText(GetWindowText(), &rc, format);
    if (old)
        dc.SelectObject(old);
}

void CStatic::OnLButtonDown(UINT, CPoint) {
    if (GetStyle() & SS_NOTIFY)
        NotifyOwner(STN_CLICKED);
}

LRESULT CStatic::OnNcHitTest(CPoint screen) {
    return (GetStyle() & SS_NOTIFY) ? CWnd::OnNcHitTest(screen) : LRESULT(HTTRANSPARENT);
}
