/*
 * Shows a long command's progress in a skinned window that appears only after a delay. The caller
 * passes each done count to Step, which clamps it and repaints bar and count when the window
 * exists, or otherwise creates the window through Show once m_clock's elapsed time reaches
 * m_nShowDelay; it then lets events run and reports whether cancelling was asked for. The Cancel
 * button, Escape and the close request all end in OnDialogCancel. Close, and the destructor,
 * destroy the window and keep Step from showing it again.
 */
#include "controls/ProgressWnd.h"

#include "controls/SkinHost.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <algorithm>

namespace {

// A negative total counts as 0, keeping std::clamp's bounds ordered: clampDone(7, 5) is 5,
// clampDone(3, -2) is 0.
int clampDone(int done, int total) {
    return std::clamp(done, 0, std::max(total, 0));
}
} // namespace

QString ProgressCountText(int done, int total) {
    total = std::max(total, 0);
    return QStringLiteral("%1 / %2").arg(clampDone(done, total)).arg(total);
}

CRect ProgressBarFill(const CRect& bar, int done, int total) {
    CRect inside = bar;
    inside.DeflateRect(1, 1);
    if (total <= 0 || inside.IsRectEmpty())
        return CRect(inside.left, inside.top, inside.left, inside.bottom);
    // The 64-bit product cannot overflow; an inside 198 wide with 3 of 4 done fills 148.
    const int width = int(qint64(inside.Width()) * clampDone(done, total) / total);
    return CRect(inside.left, inside.top, inside.left + width, inside.bottom);
}

CProgressWnd::CProgressWnd(const QString& title, const QString& text, int total, CWnd* parent)
    : CSkinDialog(0, parent), m_strCaption(title), m_strText(text), m_nTotal(std::max(total, 0)) {
    // The show delay is counted from construction.
    m_clock.start();
}

CProgressWnd::~CProgressWnd() {
    Close();
}

void CProgressWnd::Close() {
    // Set first so a later Step never brings the window back.
    m_bClosed = true;
    if (IsWindow())
        DestroyWindow();
}

bool CProgressWnd::Step(int done) {
    m_nDone = clampDone(done, m_nTotal);
    if (IsWindow()) {
        CRect parts = BarRect();
        parts.UnionRect(parts, CountRect());
        InvalidateRect(&parts, FALSE);
        UpdateWindow();
    } else if (!m_bClosed && m_clock.elapsed() >= m_nShowDelay) {
        Show();
    }
    // Hidden, only painting goes on: a click meant for the window behind must not start
    // another command in the middle of this one. Shown, the window is modal.
    QCoreApplication::processEvents(IsWindowVisible() ? QEventLoop::AllEvents
                                                      : QEventLoop::ExcludeUserInputEvents);
    return !m_bCancelled;
}

bool CProgressWnd::Show() {
    // The message box's template gives the dialog font and frame; the parts are our own.
    DialogTemplate t;
    if (!LoadDialogTemplate(56, &t)) {
        t.rect = CRect(0, 0, 200, 80);
        t.style = WS_POPUP | WS_BORDER;
    }
    // The template's controls are dropped; OnInitDialog makes the button and OnPaint draws the
    // rest.
    t.items.clear();
    t.caption = m_strCaption;
    SetTemplate(t);
    // On failure the window stays absent and the next Step tries again.
    if (!CreateFromTemplate(m_pParentWnd))
        return false;
    GetSafeHwnd()->setWindowModality(Qt::ApplicationModal);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return true;
}

BOOL CProgressWnd::OnInitDialog() {
    SetDialogCaption(m_strCaption, 0, 0);
    const CStyle* style = SkinStyle();
    const int buttonWidth = style ? style->m_nButtonMiddleWidth : 60;
    const int buttonHeight = style ? style->m_nButtonHeight : 30;
    CRect client;
    GetClientRect(&client);
    const int needed = CountRect().bottom + 2 * kGap + buttonHeight + 10;
    // The height is fitted exactly, so the window may grow or shrink.
    if (needed != client.Height()) {
        CRect window;
        GetWindowRect(&window);
        const int grow = needed - client.Height();
        MoveWindow(window.left, window.top - grow / 2, window.Width(), window.Height() + grow);
        // Re-read so the button lands on the new bottom edge.
        GetClientRect(&client);
    }
    CSkinDialog::OnInitDialog();
    const CRect button(CPoint((client.Width() - buttonWidth) / 2,
                              client.bottom - 10 - buttonHeight),
                       CSize(buttonWidth, buttonHeight));
    m_btnStop.Create(Res::LoadString(Ids::kCancelButton), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                     button, this, kCancelId);
    // A cancel that came before the window existed leaves the button disabled.
    if (m_bCancelled)
        m_btnStop.EnableWindow(FALSE);
    return TRUE;
}

CRect CProgressWnd::TextRect() const {
    CRect client;
    GetClientRect(&client);
    // Text lines are at least 12 pixels high.
    const int line = std::max(int(GetBaseUnits().cy), 12);
    return CRect(kMargin, kMargin, client.Width() - kMargin, kMargin + line);
}

CRect CProgressWnd::BarRect() const {
    const CRect text = TextRect();
    return CRect(text.left, text.bottom + kGap, text.right, text.bottom + kGap + kBarHeight);
}

CRect CProgressWnd::CountRect() const {
    const CRect bar = BarRect();
    const CRect text = TextRect();
    return CRect(bar.left, bar.bottom + kGap, bar.right, bar.bottom + kGap + text.Height());
}

void CProgressWnd::SelectDialogFont(CDC* dc, CFont* font) {
    LOGFONT lf;
    if (GetFont() && GetFont()->GetLogFont(&lf) && font->CreateFontIndirect(&lf))
        dc->SelectObject(font);
}

void CProgressWnd::OnPaint() {
    CPaintDC dc(this);
    const CStyle* style = SkinStyle();
    CFont font;
    SelectDialogFont(&dc, &font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(style ? style->m_crDialogText : RGB(0, 0, 0));
    CRect text = TextRect();
    dc.DrawText(m_strText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

    const CRect bar = BarRect();
    dc.FillSolidRect(&bar, style ? style->m_crSliderBorder : RGB(120, 120, 120));
    CRect inside = bar;
    inside.DeflateRect(1, 1);
    dc.FillSolidRect(&inside, style ? style->m_crSliderBack : RGB(255, 255, 255));
    const CRect fill = ProgressBarFill(bar, m_nDone, m_nTotal);
    if (!fill.IsRectEmpty())
        dc.FillSolidRect(&fill, style ? style->m_crSliderTrack : RGB(60, 120, 200));

    // The count's background first: it is drawn again at every step.
    CRect count = CountRect();
    dc.FillSolidRect(&count, style ? style->m_crDialogBack : RGB(240, 240, 240));
    dc.SetTextColor(style ? style->m_crDialogText : RGB(0, 0, 0));
    dc.DrawText(ProgressCountText(m_nDone, m_nTotal), &count,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CProgressWnd::OnDialogCancel() {
    m_bCancelled = true;
    // The button may not exist yet when cancelling happens before Show.
    if (m_btnStop.IsWindow())
        m_btnStop.EnableWindow(FALSE);
}

void CProgressWnd::OnClose() {
    // Closing only asks for the cancel; the window stays until Close.
    OnDialogCancel();
}

BOOL CProgressWnd::PreTranslateMessage(MSG* msg) {
    // Escape is consumed here, so it cancels the command without reaching the base class.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        OnDialogCancel();
        return TRUE;
    }
    return CSkinDialog::PreTranslateMessage(msg);
}
