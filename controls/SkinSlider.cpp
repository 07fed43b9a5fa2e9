/*
 * A horizontal slider drawn from the style, holding a position within min..max. The constructor
 * maps the trackbar get and set messages onto the same setters that code calls directly, so both
 * paths clamp alike. Mouse presses on the track's sensitive area and the arrow, page, home and end
 * keys move the position, repaint and tell the owner by WM_HSCROLL, with the code and position in
 * wParam and the slider as lParam. SetPos and SetRange do not notify. The track rectangle is
 * recomputed on create, size and paint, so hit tests use the same geometry as the drawing.
 */
#include "controls/SkinSlider.h"

#include "controls/BackBuffer.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaintScope.h"
#include "controls/SkinShade.h"
#include "controls/SliderLayout.h"
#include "style/Style.h"

#include <algorithm>

CSkinSlider::CSkinSlider() {
    MapMessage(TBM_GETPOS, &CSkinSlider::OnTbmGetPos);
    MapMessage(TBM_GETRANGEMIN, &CSkinSlider::OnTbmGetRangeMin);
    MapMessage(TBM_GETRANGEMAX, &CSkinSlider::OnTbmGetRangeMax);
    MapMessage(TBM_SETPOS, &CSkinSlider::OnTbmSetPos);
    MapMessage(TBM_SETRANGE, &CSkinSlider::OnTbmSetRange);
    MapMessage(TBM_SETRANGEMIN, &CSkinSlider::OnTbmSetRangeMin);
    MapMessage(TBM_SETRANGEMAX, &CSkinSlider::OnTbmSetRangeMax);
}

CSkinSlider::~CSkinSlider() {
    DestroyWindow();
}

// A maximum below the minimum is raised to it: SetRange(10, 5) gives the range 10..10 and moves
// the position to 10.
void CSkinSlider::SetRange(int minimum, int maximum, BOOL redraw) {
    m_nMin = minimum;
    m_nMax = std::max(minimum, maximum);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    if (redraw)
        Repaint();
}

void CSkinSlider::SetPos(int position) {
    m_nPos = std::clamp(position, m_nMin, m_nMax);
    Repaint();
}

LRESULT CSkinSlider::OnTbmGetPos(WPARAM, LPARAM) {
    return m_nPos;
}
LRESULT CSkinSlider::OnTbmGetRangeMin(WPARAM, LPARAM) {
    return m_nMin;
}
LRESULT CSkinSlider::OnTbmGetRangeMax(WPARAM, LPARAM) {
    return m_nMax;
}
// The position comes in lParam. wParam is not read, since SetPos always repaints.
LRESULT CSkinSlider::OnTbmSetPos(WPARAM, LPARAM pos) {
    SetPos(int(pos));
    return 0;
}
LRESULT CSkinSlider::OnTbmSetRange(WPARAM redraw, LPARAM range) {
    // The low word is the minimum and the high word the maximum, both signed: MAKELPARAM(0, 100)
    // gives 0..100.
    SetRange(GET_X_LPARAM(range), GET_Y_LPARAM(range), BOOL(redraw));
    return 0;
}
LRESULT CSkinSlider::OnTbmSetRangeMin(WPARAM redraw, LPARAM minimum) {
    SetRangeMin(int(minimum), BOOL(redraw));
    return 0;
}
LRESULT CSkinSlider::OnTbmSetRangeMax(WPARAM redraw, LPARAM maximum) {
    SetRangeMax(int(maximum), BOOL(redraw));
    return 0;
}

int CSkinSlider::OnCreate(CREATESTRUCT* cs) {
    m_rcTrack = SliderLayout::Track(cs->cx, cs->cy);
    return 0;
}

void CSkinSlider::OnSize(UINT, int cx, int cy) {
    m_rcTrack = SliderLayout::Track(cx, cy);
}

void CSkinSlider::Repaint() {
    // This does nothing before the window exists. UpdateWindow paints at once, so each drag step
    // is on screen before the owner hears of it.
    if (!IsWindow())
        return;
    Invalidate();
    UpdateWindow();
}

void CSkinSlider::OnPaint() {
    SkinPaintScope paint(this);
    CStyle* style = paint.Style();
    if (!style)
        return;
    const int w = paint.Client().Width(), h = paint.Client().Height();
    CDC& dc = paint.Buffer();
    dc.FillSolidRect(0, 0, w, h, style->m_crSliderBack);

    CPen border(PS_SOLID, 2, style->m_crSliderBorder);
    CBrush back(style->m_crSliderBack);
    CPen* oldPen = dc.SelectObject(&border);
    CBrush* oldBrush = dc.SelectObject(&back);
    // A 2-pixel border in the slider border colour is drawn around the client area, over the
    // background fill.
    dc.Rectangle(1, 1, w, h);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    // The track is recomputed from the size being painted.
    m_rcTrack = SliderLayout::Track(w, h);
    const CRect t = m_rcTrack;
    // The track starts as a band 10 pixels high. Each of the kTrackBands passes shrinks it by a
    // pixel at top and bottom and darkens it by 10 more.
    CRect band(t.left, t.top, t.right, t.top + 10);
    for (int i = 0; i < SliderLayout::kTrackBands; ++i) {
        dc.FillSolidRect(&band, ShadeBy(style->m_crSliderTrack, -10 * i));
        band.DeflateRect(0, 1);
    }

    CPen tick(PS_SOLID, 2, style->m_crSliderTick);
    oldPen = dc.SelectObject(&tick);
    // End ticks rise 10 pixels above the track, one pixel inside each end.
    dc.MoveTo(t.left + 1, t.top);
    dc.LineTo(t.left + 1, t.top - 10);
    dc.MoveTo(t.right - 1, t.top);
    dc.LineTo(t.right - 1, t.top - 10);
    dc.SelectObject(oldPen);

    // The labels use the parent's font when there is a parent, otherwise the slider's own.
    CFont* oldFont = dc.SelectObject(GetParent() ? GetParent()->GetFont() : GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(style->m_crSliderText);
    const SliderLayout::Labels labels = SliderLayout::MakeLabels(
        m_nMin, m_nMax, m_nPos, m_bShowValues, m_strLeftText, m_strRightText);
    const QString &left = labels.left, &right = labels.right, &value = labels.value;
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int y = SliderLayout::LabelY(t, tm.tmHeight);
    dc.TextOut(SliderLayout::LeftTextX(t, dc.GetTextExtent(left).cx), y, left);
    dc.TextOut(SliderLayout::RightTextX(t, dc.GetTextExtent(right).cx, w), y, right);
    if (m_bShowValues)
        dc.TextOut(SliderLayout::ValueTextX(t, dc.GetTextExtent(value).cx), y, value);
    dc.TextOut(t.left, 3, m_strTitle);
    dc.SelectObject(oldFont);

    const int x = SliderLayout::ThumbX(m_nPos, t, m_nMin, m_nMax);
    // The thumb is stacked layers of triangles, each 20 darker than the one before.
    for (int k = 0; k < SliderLayout::kThumbLayers; ++k) {
        const COLORREF c = ShadeBy(style->m_crSliderTrack, -20 * k);
        CPen pen(PS_SOLID, 1, c);
        CBrush brush(c);
        CPen* p0 = dc.SelectObject(&pen);
        CBrush* b0 = dc.SelectObject(&brush);
        const auto tri = SliderLayout::ThumbTriangle(x, t, k);
        dc.Polygon(tri.data(), 3);
        dc.SelectObject(p0);
        dc.SelectObject(b0);
    }
    paint.Show();
}

void CSkinSlider::Notify(unsigned code) {
    // Nothing is sent without an owner. MAKEWPARAM keeps only the low 16 bits of the position.
    if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_HSCROLL, MAKEWPARAM(code, unsigned(m_nPos)), AsLParam());
}

void CSkinSlider::Track(int x, unsigned code) {
    // The owner is notified even when the new position equals the old one.
    m_nPos = SliderLayout::ValueAt(x, m_rcTrack, m_nMin, m_nMax);
    Repaint();
    Notify(code);
}

void CSkinSlider::OnLButtonDown(UINT, CPoint point) {
    // Presses outside the sensitive area are ignored entirely. The focus is taken only with
    // WS_TABSTOP, so only tab-stop sliders get keys this way.
    if (!SliderLayout::SensitiveArea(m_rcTrack).PtInRect(point))
        return;
    if (GetStyle() & WS_TABSTOP)
        SetFocus();
    m_bDragging = TRUE;
    // Capture keeps moves and the release coming while the button is held outside the window.
    SetCapture();
    Track(point.x, SB_THUMBPOSITION);
}

void CSkinSlider::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bDragging || !(flags & MK_LBUTTON))
        return;
    // Moves outside the sensitive area leave the thumb where it last was.
    if (!SliderLayout::SensitiveArea(m_rcTrack).PtInRect(point))
        return;
    Track(point.x, SB_THUMBTRACK);
}

void CSkinSlider::OnLButtonUp(UINT, CPoint) {
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    // Releasing the button sends no notification.
    ReleaseCapture();
}

void CSkinSlider::OnKeyDown(UINT key, UINT, UINT) {
    // A page is a tenth of the range, at least 1: range 0..255 gives 25, and 0..5 gives 1. Page Up
    // raises the position and Page Down lowers it.
    const int page = std::max(1, (m_nMax - m_nMin) / 10);
    int pos = m_nPos;
    switch (key) {
    case VK_LEFT:
    case VK_DOWN:
        pos -= 1;
        break;
    case VK_RIGHT:
    case VK_UP:
        pos += 1;
        break;
    case VK_PRIOR:
        pos += page;
        break;
    case VK_NEXT:
        pos -= page;
        break;
    case VK_HOME:
        pos = m_nMin;
        break;
    case VK_END:
        pos = m_nMax;
        break;
    default:
        return;
    }
    pos = std::clamp(pos, m_nMin, m_nMax);
    // A key that lands on the current position, such as Left at the minimum, neither repaints nor
    // notifies.
    if (pos == m_nPos)
        return;
    m_nPos = pos;
    Repaint();
    Notify(SB_THUMBPOSITION);
}
