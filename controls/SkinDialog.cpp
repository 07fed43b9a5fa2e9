/*
 * Implements the skinned dialog base: OnCreate makes the style brushes and a rounded window
 * region, OnNcCalcSize reserves the style's border and caption bands, and OnNcPaint draws the
 * frame, close button and title into them. Hit testing maps the caption band to HTCAPTION or
 * kHitClose. A button-down there captures the mouse and either starts an outline drag, moved in
 * OnMouseMove and applied with MoveWindow on release, or presses the close button, whose look is
 * kept in m_nCloseState. After WM_INITDIALOG the OK and Cancel buttons made in OnInitDialog are
 * put last in the tab chain and focus goes to the first tab stop. Enter and Escape are taken in
 * PreTranslateMessage.
 */
#include "controls/SkinDialog.h"

#include "controls/SkinHost.h"
#include "controls/SkinLayout.h"
#include "controls/SkinPaint.h"
#include "platform/TrackingFrame.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QWidget>

namespace {
constexpr int kTrackingThickness = 4;
constexpr COLORREF kTrackingColor = RGB(122, 122, 122);

// A child counts as a tab stop only with WS_TABSTOP, WS_VISIBLE and no WS_DISABLED; both the tab
// reordering and the first focus use this test.
bool IsTabStop(CWnd* w) {
    const DWORD style = w->GetStyle();
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}
} // namespace

CSkinDialog::CSkinDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
    // An empty region, so that InClose can test m_rgnClose before the first DrawCloseButton
    // rebuilds it; a point is never inside it.
    m_rgnClose.CreateRoundRectRgn(0, 0, 0, 0, 0, 0);
    // Both IDs go through private handlers to the virtual OnDialogOK and OnCancel, so derived
    // overrides see button clicks too.
    MapCommand(kOkId, &CSkinDialog::OnOkButton);
    MapCommand(kCancelId, &CSkinDialog::OnCancelButton);
}

CSkinDialog::~CSkinDialog() {
    // The window is destroyed here, before the member buttons, brushes and region are destroyed.
    DestroyWindow();
}

void CSkinDialog::SetDialogCaption(const QString& title, int showOk, int showCancel) {
    SkinPlayDialogSound();
    m_strTitle = title;
    const DialogButtons buttons = ResolveDialogButtons(showOk, showCancel);
    m_bShowOk = buttons.showOk;
    m_bShowCancel = buttons.showCancel;
}

// ---- Creation and layout ----

int CSkinDialog::OnCreate(CREATESTRUCT* cs) {
    if (CDialog::OnCreate(cs) == -1)
        return -1;
    // The rounded outline is set from the creation size at once rather than waiting for a move or
    // resize.
    SetOutline(cs->cx, cs->cy);
    if (const CStyle* style = SkinStyle()) {
        // The old brushes are released before new ones are made. Without a style the brushes stay
        // empty and OnCtlColor returns null.
        m_brBack.DeleteObject();
        m_brEdit.DeleteObject();
        m_brBack.CreateSolidBrush(style->m_crDialogBack);
        m_brEdit.CreateSolidBrush(style->m_crEditBody);
    }
    return 0;
}

void CSkinDialog::SetOutline(int cx, int cy) {
    const CStyle* style = SkinStyle();
    if (!style)
        return;
    CRgn outline;
    // The region ends at cx + 1 and cy + 1 so that the last column and row of the window lie
    // inside it; a 300 by 200 window gets the region (0, 0, 301, 201).
    outline.CreateRoundRectRgn(0, 0, cx + 1, cy + 1, style->m_nFrameRound, style->m_nFrameRound);
    SetWindowRgn(&outline, TRUE);
}

CSize CSkinDialog::WindowSize() const {
    CRect rc;
    GetWindowRect(&rc);
    return rc.Size();
}

void CSkinDialog::OnMove(int, int) {
    const CSize size = WindowSize();
    SetOutline(size.cx, size.cy);
    Invalidate();
    // The frame lives in the non-client area, which Invalidate does not cover, so it is repainted
    // explicitly.
    SendMessage(WM_NCPAINT);
}

void CSkinDialog::OnSize(UINT, int, int) {
    // The templates fix the size; a dialog that grows to fit its text keeps its outline.
    const CSize size = WindowSize();
    SetOutline(size.cx, size.cy);
}

// The client rect is the window rect less the style's bands: a window (0, 0, 400, 300) with
// borders 4, 4, 4 and a 28-pixel caption gets the client (4, 28, 396, 296). Without a style it
// stays the whole window.
void CSkinDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    const CStyle* style = SkinStyle();
    if (!style)
        return;
    RECT& rc = params->rgrc[0];
    rc.left += style->m_nBorderLeft;
    rc.right -= style->m_nBorderRight;
    rc.top += style->m_nCaptionHeight;
    rc.bottom -= style->m_nBorderBottom;
}

BOOL CSkinDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // With OK hidden no buttons are made at all, Cancel included.
    if (!m_bShowOk)
        return TRUE;
    const CStyle* style = SkinStyle();
    // Without a style the buttons fall back to 60 by 30 pixels.
    const int w = style ? style->m_nButtonMiddleWidth : 60;
    const int h = style ? style->m_nButtonHeight : 30;
    CRect client, ok, cancel;
    GetClientRect(&client);
    LayoutDialogButtons(client, w, h, {m_bShowOk, m_bShowCancel}, &ok, &cancel);
    const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    m_btnOk.Create(Res::LoadString(Ids::kOkButton), buttonStyle, ok, this, kOkId);
    if (m_bShowCancel)
        m_btnCancel.Create(Res::LoadString(Ids::kCancelButton), buttonStyle, cancel, this,
                           kCancelId);
    return TRUE;
}

LRESULT CSkinDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG)
        return CDialog::WindowProc(message, wParam, lParam);
    // The base calls the derived OnInitDialog here; its result says whether the dialog should pick
    // the focus itself.
    const LRESULT focusByDefault = CDialog::WindowProc(message, wParam, lParam);
    // The derived OnInitDialog may already have ended or destroyed the dialog, in which case its
    // children are left as they are.
    if (IsWindow() && !IsEnded()) {
        PutButtonsLastInTabOrder();
        if (focusByDefault)
            FocusFirstTabStop();
    }
    return focusByDefault;
}

void CSkinDialog::PutButtonsLastInTabOrder() {
    // The base makes its buttons before the derived dialog adds its fields; Tab should still
    // reach the fields first.
    QWidget* last = nullptr;
    // The last tab-stop child other than the two buttons, in GetChildren order, is the one OK is
    // placed after; with no such child the order is left as it was.
    for (CWnd* child : GetChildren())
        if (child != &m_btnOk && child != &m_btnCancel && IsTabStop(child))
            last = child->GetSafeHwnd();
    QWidget* ok = m_btnOk.GetSafeHwnd();
    QWidget* cancel = m_btnCancel.GetSafeHwnd();
    if (last && ok)
        QWidget::setTabOrder(last, ok);
    if (ok && cancel)
        QWidget::setTabOrder(ok, cancel);
}

void CSkinDialog::FocusFirstTabStop() {
    // Follow the tab chain from the dialog, so that the order set above counts; a control's
    // inner editor stands for the control.
    QWidget* self = GetSafeHwnd();
    if (!self)
        return;
    // The walk starts after the dialog itself and stops when the chain wraps back to it. Widgets
    // without Tab focus, disabled or hidden within the dialog are skipped. The one found must map
    // to a CWnd of this dialog that passes IsTabStop. If none does, the focus is not changed.
    for (QWidget* w = self->nextInFocusChain(); w && w != self; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(self))
            continue;
        CWnd* wnd = CWnd::FromWidget(w);
        if (wnd && wnd != this && wnd->GetTopLevelParent() == this && IsTabStop(wnd)) {
            wnd->SetFocus();
            return;
        }
    }
}

// ---- Actions ----

void CSkinDialog::OnDialogOK() {
    CDialog::OnOK();
}

void CSkinDialog::OnDialogCancel() {
    CDialog::OnCancel();
}

void CSkinDialog::OnCancel() {
    OnDialogCancel();
}

void CSkinDialog::OnOkButton() {
    OnDialogOK();
}

void CSkinDialog::OnCancelButton() {
    OnCancel();
}

void CSkinDialog::OnClose() {
    // Without Cancel, WM_CLOSE is ignored and the dialog stays open.
    if (m_bShowCancel)
        OnCancel();
}

BOOL CSkinDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        // A control that asks for every key (an open list, say) keeps Enter and Escape.
        CWnd* focus = GetFocus();
        if ((msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN) && focus && focus != this &&
            focus->GetTopLevelParent() == this &&
            (focus->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS))
            return FALSE;
        switch (msg->wParam) {
        case VK_ESCAPE:
            // Escape is swallowed even when Cancel is hidden, so it never reaches the base dialog.
            if (m_bShowCancel)
                OnCancel();
            return TRUE;
        case VK_RETURN: {
            // Enter on a focused button of the dialog presses that button, so that Enter on
            // Cancel cancels; anywhere else it is OK.
            auto* button = dynamic_cast<CSkinButton*>(focus);
            if (button && button->GetParent() == this && button->IsWindowEnabled()) {
                // The click is sent as WM_COMMAND to the dialog, so it runs the same mapped
                // handler as a mouse click on that button.
                SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                            button->AsLParam());
            } else if (m_bShowOk) {
                OnDialogOK();
            }
            return TRUE;
        }
        case VK_SPACE:
            // Returning here keeps Space from the base's PreTranslateMessage.
            return FALSE; // the focused control takes it as a plain key
        default:
            break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

CBrush* CSkinDialog::OnCtlColor(CDC* dc, CWnd*, UINT ctlColor) {
    const CStyle* style = SkinStyle();
    // Null before OnCreate has made the brushes, or without a style.
    if (!style || !m_brBack.GetSafeHandle())
        return nullptr;
    // Edit controls get only the edit-body background; their text colour is not set here.
    if (ctlColor == CTLCOLOR_EDIT) {
        dc->SetBkColor(style->m_crEditBody);
        return &m_brEdit;
    }
    dc->SetTextColor(style->m_crDialogText);
    dc->SetBkColor(style->m_crDialogBack);
    return &m_brBack;
}

// ---- Non-client area ----

void CSkinDialog::OnNcPaint() {
    CWindowDC dc(this);
    DrawFrame(&dc);
    DrawCloseButton(&dc);
    DrawCaptionTitle(&dc);
}

void CSkinDialog::DrawFrame(CDC* dc) {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    const CSize size = WindowSize();
    SkinPaint::DrawFrameBands(dc, *style, size.cx, size.cy);
}

void CSkinDialog::DrawCloseButton(CDC* dc) {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    // The caption icon is drawn even when the close button is hidden.
    SkinPaint::DrawCaptionIcon(dc, *style);
    if (!m_bShowCancel)
        return;
    const CRect button =
        DialogCloseButtonRect(WindowSize().cx, style->m_nBorderRight, style->m_nCaptionHeight,
                              style->m_nCaptionButtonWidth, style->m_nCaptionButtonHeight);
    m_rgnClose.DeleteObject();
    // The region is rebuilt on each draw from the current window width, so InClose tests against
    // the last painted position.
    m_rgnClose.CreateRoundRectRgn(button.left, button.top, button.right + 1, button.bottom + 1,
                                  style->m_nCaptionButtonRound, style->m_nCaptionButtonRound);
    // States 1, 2 and 3 pick bitmaps 0, 1 and 2; any other value, such as 0, picks bitmap 3.
    const int index = m_nCloseState >= 1 && m_nCloseState <= 3 ? m_nCloseState - 1 : 3;
    // Clipping to the rounded region keeps the bitmap's square corners off the caption.
    dc->SelectClipRgn(&m_rgnClose);
    SkinPaint::CopyWhole(dc, style->m_bmpExit[index], button.left, button.top);
    dc->SelectClipRgn(nullptr);
}

void CSkinDialog::DrawCaptionTitle(CDC* dc) {
    if (const CStyle* style = SkinStyle())
        SkinPaint::DrawCaptionTitle(dc, *style, WindowSize().cx, m_strTitle);
}

void CSkinDialog::SetCloseState(int state) {
    // An unchanged state draws nothing, so OnNcHitTest can set the state on every mouse move
    // cheaply.
    if (state == m_nCloseState)
        return;
    m_nCloseState = state;
    // The state is kept even when it can't be drawn yet.
    if (!IsWindow() || !m_bShowCancel)
        return;
    // Drawn at once through a window DC rather than by waiting for WM_NCPAINT.
    CWindowDC dc(this);
    DrawCloseButton(&dc);
}

BOOL CSkinDialog::InClose(CPoint window) const {
    return m_bShowCancel && m_rgnClose.PtInRegion(window);
}

LRESULT CSkinDialog::OnNcHitTest(CPoint screen) {
    const CStyle* style = SkinStyle();
    if (!style)
        return HTNOWHERE;
    CRect band;
    GetWindowRect(&band);
    band.bottom = band.top + style->m_nCaptionHeight;
    POINT client{screen.x, screen.y};
    ScreenToClient(&client);
    // Screen to window coordinates, through client coordinates plus the client's offset in the
    // window: with the client at (4, 28) in the window, a point at client (-2, -20) is window (2,
    // 8), the space m_rgnClose is built in.
    const CPoint window = CPoint(client) + GetClientRectInWindow().TopLeft();
    const bool inClose = InClose(window);
    LRESULT hit = HTNOWHERE;
    // Only the caption band gives a result other than HTNOWHERE.
    if (band.PtInRect(screen))
        hit = inClose ? kHitClose : HTCAPTION;
    // The close button's hover look is updated on every hit test, inside the band or not.
    if (m_bShowCancel)
        SetCloseState(CloseLookOnHover(inClose, m_bClosePressed));
    return hit;
}

void CSkinDialog::OnNcLButtonDown(UINT hitTest, CPoint screen) {
    SetForegroundWindow();
    // Capture makes the following moves and the release arrive as OnMouseMove and OnLButtonUp, in
    // client coordinates, even outside the dialog.
    SetCapture();
    if (int(hitTest) == kHitClose) {
        m_bClosePressed = 1;
        m_nCloseState = 0; // forces the redraw below
        SetCloseState(3);
    } else if (int(hitTest) == HTCAPTION) {
        m_bDragging = 1;
        m_ptDragLast = screen;
        // The outline starts at the current window rect and is drawn once here; each later move
        // draws it again at its old place before drawing it at the new one.
        GetWindowRect(&m_rcDrag);
        DrawTrackingFrame(m_rcDrag, kTrackingThickness, kTrackingColor);
    } else {
        ReleaseCapture();
    }
}

void CSkinDialog::OnMouseLeave() {
    if (!m_bClosePressed && m_bShowCancel)
        SetCloseState(1);
}

void CSkinDialog::OnMouseMove(UINT flags, CPoint point) {
    if (m_bDragging && (flags & MK_LBUTTON)) {
        DrawTrackingFrame(m_rcDrag, kTrackingThickness, kTrackingColor);
        POINT screen{point.x, point.y};
        ClientToScreen(&screen);
        // The outline moves by the pointer's travel since the last event: from (100, 50) to (110,
        // 45) it moves 10 right and 5 up.
        m_rcDrag.OffsetRect(screen.x - m_ptDragLast.x, screen.y - m_ptDragLast.y);
        m_ptDragLast = screen;
        DrawTrackingFrame(m_rcDrag, kTrackingThickness, kTrackingColor);
    } else if (m_bClosePressed) {
        // While the close button is held, its look follows whether the pointer is over it.
        SetCloseState(CloseLookWhilePressed(InClose(point + GetClientRectInWindow().TopLeft())));
    }
}

void CSkinDialog::OnLButtonUp(UINT, CPoint point) {
    const bool dragging = m_bDragging;
    const bool closePressed = m_bClosePressed;
    // Both flags are copied and cleared before ReleaseCapture, so that OnCaptureChanged, if it
    // runs then, finds no drag or press to cancel and doesn't draw the outline again.
    m_bDragging = 0;
    m_bClosePressed = 0;
    ReleaseCapture();
    if (dragging) {
        DrawTrackingFrame(m_rcDrag, kTrackingThickness, kTrackingColor);
        MoveWindow(&m_rcDrag, TRUE);
    } else if (closePressed) {
        if (InClose(point + GetClientRectInWindow().TopLeft())) {
            // State 2 is drawn before WM_CLOSE, which reaches OnClose and so OnCancel when Cancel
            // is shown.
            SetCloseState(2);
            SendMessage(WM_CLOSE);
        } else {
            SetCloseState(1);
        }
    }
}

void CSkinDialog::OnCaptureChanged(CWnd*) {
    // Capture still being ours means nothing was interrupted.
    if (GetCapture() == this)
        return;
    // The mouse was taken away in the middle of a drag or a press: give both up.
    if (m_bDragging) {
        m_bDragging = 0;
        DrawTrackingFrame(m_rcDrag, kTrackingThickness, kTrackingColor);
    }
    if (m_bClosePressed) {
        m_bClosePressed = 0;
        SetCloseState(1);
    }
}
