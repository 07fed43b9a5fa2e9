/*
 * Placeholder views paint only the skin's ground over their client area; placeholder bars build
 * their template in code and become hidden frame children.
 */
#include "app/PlaceholderPanes.h"

#include "controls/SkinPaint.h"

void CPlaceholderView::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    SkinPaint::DrawGround(dc, client);
}

BOOL CPlaceholderBar::Create(CWnd* frame, bool left) {
    DialogTemplate t;
    t.rect = left ? CRect(0, 0, 100, 300) : CRect(0, 0, 400, 30);
    t.style = WS_CHILD;
    SetTemplate(t);
    m_pParentWnd = frame;
    return CreateFromTemplate(frame, WS_CHILD);
}
