/*
 * Paints the colour box and turns a Space key release into the owner's click notice.
 */
#include "controls/ColorStatic.h"

#include "controls/SkinHost.h"
#include "style/Style.h"

void CColorStatic::OnPaint() {
    CPaintDC dc(this);
    const CStyle* style = SkinStyle();
    // Without a skin style nothing is drawn.
    if (!style)
        return;
    CRect rc;
    GetClientRect(&rc);
    CPen border(PS_SOLID, 2, style->m_crEditBorder);
    CBrush fill(m_crColor);
    CPen* defaultPen = dc.SelectObject(&border);
    CBrush* oldBrush = dc.SelectObject(&fill);
    dc.Rectangle(&rc);
    // The second, inset rectangle is drawn over the first with the pen that was selected before,
    // still filled with the colour.
    rc.DeflateRect(1, 1, 2, 2);
    dc.SelectObject(defaultPen);
    dc.Rectangle(&rc);
    dc.SelectObject(oldBrush);
}

void CColorStatic::OnKeyUp(UINT key, UINT, UINT) {
    if (key == VK_SPACE && (GetStyle() & SS_NOTIFY))
        NotifyOwner(STN_CLICKED);
}
