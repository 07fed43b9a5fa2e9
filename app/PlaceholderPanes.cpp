#include "app/PlaceholderPanes.h"

#include "controls/SkinHost.h"
#include "style/Style.h"

void CPlaceholderView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    CStyle* style = SkinStyle();
    if (!style || !style->m_bmpGround.GetSafeHandle()) {
        dc->FillSolidRect(&client, RGB(255, 255, 255));
        return;
    }
    const CSize size = style->m_bmpGround.GetSize();
    dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchBlt(0, 0, client.Width(), client.Height(), &style->m_dcGround, 0, 0, size.cx,
                   size.cy, SRCCOPY);
}

BOOL CPlaceholderBar::Create(CWnd* frame, bool left) {
    DialogTemplate t;
    t.rect = left ? CRect(0, 0, 100, 300) : CRect(0, 0, 400, 30);
    t.style = WS_CHILD;
    SetTemplate(t);
    m_pParentWnd = frame;
    return CreateFromTemplate(frame, WS_CHILD);
}
