#include "controls/SkinButton.h"

#include "controls/SkinHost.h"
#include "controls/SkinLayout.h"
#include "controls/SkinPaint.h"
#include "style/Style.h"

CSkinButton::CSkinButton() = default;

CSkinButton::~CSkinButton() {
    DestroyWindow();
}

BOOL CSkinButton::Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id) {
    return CWnd::Create(style | WS_CHILD, rect, parent, id, caption);
}

int CSkinButton::OnCreate(CREATESTRUCT* cs) {
    const CStyle* style = SkinStyle();
    const int smallWidth = style ? style->m_nButtonSmallWidth : 40;
    const int middleWidth = style ? style->m_nButtonMiddleWidth : 60;
    m_nSizeClass = ButtonSizeClass(cs->cx, smallWidth, middleWidth);
    return CWnd::OnCreate(cs);
}

BOOL CSkinButton::OnEraseBkgnd(CDC*) {
    return TRUE; // the face covers everything
}

void CSkinButton::OnPaint() {
    CPaintDC dc(this);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = GetDlgCtrlID();
    dis.itemAction = ODA_DRAWENTIRE;
    if (!IsWindowEnabled())
        dis.itemState |= ODS_DISABLED;
    if (m_bPushed)
        dis.itemState |= ODS_SELECTED;
    if (GetFocus() == this)
        dis.itemState |= ODS_FOCUS;
    dis.pDC = &dc;
    GetClientRect(&dis.rcItem);
    DrawItem(&dis);
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = dis->pDC;
    const CRect item(dis->rcItem);
    CStyle* style = SkinStyle();
    if (!dc || !style)
        return;

    CRgn region;
    region.CreateRoundRectRgn(item.left, item.top, item.right + 1, item.bottom + 1,
                              style->m_nButtonRound, style->m_nButtonRound);
    // Setting an unchanged outline again would only ask for another paint.
    if (!HasWindowRgn() || WindowRgn() != region.Region())
        SetWindowRgn(&region, TRUE);

    if (dis->itemState == ODS_DISABLED)
        m_nState = kDisabled;
    else if (m_nState == kDisabled)
        m_nState = kNormal;
    // Faces and text colours are stored in the order up, hover, down, disabled.
    const int index = m_nState == kDisabled ? 3 : m_nState - 2;
    CBitmap* faces = m_nSizeClass == kSmall ? style->m_bmpSmall
                     : m_nSizeClass == kBig ? style->m_bmpBig
                                            : style->m_bmpMiddle;

    dc->SelectClipRgn(&region);
    SkinPaint::StretchWhole(dc, faces[index], CRect(0, 0, item.Width(), item.Height()));
    dc->SelectClipRgn(nullptr);

    LOGFONT lf;
    CFont font;
    CFont* parentFont = GetParent() ? GetParent()->GetFont() : GetFont();
    if (parentFont && parentFont->GetLogFont(&lf))
        font.CreateFontIndirect(&lf);
    CFont* oldFont = font.GetSafeHandle() ? dc->SelectObject(&font) : nullptr;
    const QString caption = GetWindowText();
    const CSize extent = dc->GetTextExtent(caption);
    const int textX = item.left + (item.Width() - extent.cx) / 2;
    const int textY = item.top + (item.Height() - extent.cy) / 2;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(style->m_crButtonText[index]);
    dc->TextOut(textX, textY, caption);

    if (m_bFocusCue && (dis->itemState & ODS_FOCUS)) {
        // A dotted frame round the caption while the keyboard has brought the focus here.
        CPen pen(PS_DOT, 1, style->m_crButtonText[index]);
        CPen* oldPen = dc->SelectObject(&pen);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        dc->SelectClipRgn(&region);
        dc->Rectangle(std::max(item.left + 3, textX - 4), std::max(item.top + 3, textY - 2),
                      std::min(item.right - 3, textX + extent.cx + 4),
                      std::min(item.bottom - 3, textY + extent.cy + 2));
        dc->SelectClipRgn(nullptr);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

BOOL CSkinButton::InRegion(CPoint point) const {
    if (HasWindowRgn())
        return WindowRgn().contains(point.ToQPoint());
    CRect rc;
    GetClientRect(&rc);
    return rc.PtInRect(point);
}

void CSkinButton::RepaintNow() {
    Invalidate(TRUE);
    UpdateWindow();
}

void CSkinButton::StandardPress() {
    if (GetStyle() & WS_TABSTOP) {
        m_bMouseFocus = GetFocus() != this;
        SetFocus();
    }
    m_bPushed = TRUE;
    SetCapture();
}

void CSkinButton::StandardRelease(CPoint point) {
    const bool wasPushed = m_bPushed;
    m_bPushed = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    CRect rc;
    GetClientRect(&rc);
    if (wasPushed && rc.PtInRect(point))
        NotifyOwner(BN_CLICKED);
}

void CSkinButton::OnLButtonDown(UINT, CPoint point) {
    if (!InRegion(point)) {
        // Only seen while hovering holds the capture: the pointer has left.
        ReleaseCapture();
        if (m_nState != kDisabled && m_nState != kNormal) {
            m_nState = kNormal;
            RepaintNow();
        }
        return;
    }
    StandardPress();
    m_nState = kPressed;
    m_bMouseDown = 1;
    RepaintNow();
    SkinPlayButtonSound();
}

void CSkinButton::OnLButtonDblClk(UINT, CPoint point) {
    // A fast second click is a plain press: it still clicks, silently and without the look.
    if (InRegion(point))
        StandardPress();
}

void CSkinButton::MoveRule(CPoint point) {
    if (m_nState == kDisabled)
        return;
    const int before = m_nState;
    const bool inside = InRegion(point);
    if (m_bMouseDown) {
        m_nState = inside ? kPressed : kHover;
    } else if (inside) {
        m_nState = kHover;
        // A hidden button (its screen gave way to another) must not hold the pointer: the
        // next click belongs to whatever shows there now.
        if (GetCapture() != this && IsWindowVisible())
            SetCapture();
    } else {
        m_nState = kNormal;
        if (GetCapture() == this)
            ReleaseCapture();
    }
    if (m_nState != before)
        RepaintNow();
}

void CSkinButton::OnMouseMove(UINT, CPoint point) {
    MoveRule(point);
}

void CSkinButton::OnLButtonUp(UINT, CPoint point) {
    m_bMouseDown = 0;
    if (InRegion(point)) {
        if (m_nState != kDisabled) {
            m_nState = kPressed;
            RepaintNow();
        }
        // The owner may disable, destroy or even delete the button while handling the click.
        const LPARAM self = AsLParam();
        StandardRelease(point);
        if (!CWnd::FromLParam(self) || !IsWindow())
            return;
        if (IsWindowEnabled() && IsWindowVisible()) {
            MoveRule(point);
        } else if (m_nState == kPressed) {
            m_nState = kNormal; // shown again later, it looks untouched
        }
    } else {
        // Released off the button: no click.
        m_bPushed = FALSE;
        if (GetCapture() == this)
            ReleaseCapture();
        if (m_nState != kDisabled) {
            m_nState = kNormal;
            RepaintNow();
        }
    }
}

void CSkinButton::OnKeyDown(UINT key, UINT, UINT) {
    if (key != VK_SPACE || m_bSpaceDown || m_nState == kDisabled)
        return;
    m_bSpaceDown = TRUE;
    m_nState = kPressed;
    RepaintNow();
    SkinPlayButtonSound();
}

void CSkinButton::OnKeyUp(UINT key, UINT, UINT) {
    if (key != VK_SPACE || !m_bSpaceDown)
        return;
    m_bSpaceDown = FALSE;
    m_nState = kNormal;
    RepaintNow();
    NotifyOwner(BN_CLICKED);
}

void CSkinButton::OnSetFocus(CWnd*) {
    // Only keyboard navigation shows where the focus is, as the system's dialogs do.
    m_bFocusCue = !m_bMouseFocus && IsFocusFromKeyboard();
    m_bMouseFocus = FALSE;
    Invalidate();
}

void CSkinButton::OnEnable(BOOL) {
    Invalidate();
}

void CSkinButton::OnKillFocus(CWnd*) {
    if (m_bSpaceDown) {
        m_bSpaceDown = FALSE;
        if (m_nState == kPressed)
            m_nState = kNormal;
    }
    m_bFocusCue = FALSE;
    Invalidate();
}

void CSkinButton::OnCaptureChanged(CWnd*) {
    // Another window took the mouse (a dialog opened by the click, say): forget the hover.
    if (GetCapture() == this)
        return;
    m_bPushed = FALSE;
    if (!m_bMouseDown && m_nState == kHover) {
        m_nState = kNormal;
        Invalidate();
    }
}
