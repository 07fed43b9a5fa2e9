/*
 * Shows wrapped help text in a bordered child popup. ShowHelp rebuilds the font, wraps the text
 * into lines measured with it, and sizes the window from those lines. It then places the window
 * near the cursor and shows it with focus and mouse capture. OnPaint draws the lines ShowHelp
 * stored, using the per-line plain flags. Either mouse button or Escape leads to Dismiss.
 */
#include "controls/HelpWnd.h"

#include "controls/SkinHost.h"
#include "controls/SkinLayout.h"
#include "controls/TextLayout.h"
#include "res/FontFaces.h"
#include "style/Style.h"

namespace {
constexpr std::uint8_t kProofQuality = 2;
constexpr std::uint8_t kPitchAndFamily = 0x40;
constexpr int kTextLeft = 8;
constexpr int kTextTop = 8;
constexpr int kLineGap = 2;
} // namespace

BOOL CHelpWnd::Create(CWnd* parent, UINT id) {
    return CWnd::Create(WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

int CHelpWnd::OnCreate(CREATESTRUCT* cs) {
    MakeFont();
    return CWnd::OnCreate(cs);
}

void CHelpWnd::MakeFont() {
    m_font.DeleteObject();
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, std::uint8_t(Res::ResourceCharSet()), 0, 0,
                      kProofQuality, kPitchAndFamily, Res::ResourceFaceName(Ids::kHelpFace));
}

void CHelpWnd::ShowHelp(const QString& text) {
    if (!IsWindow())
        return;
    // The interface language may have changed since the last time.
    MakeFont();
    m_arrLines.clear();
    m_arrPlain.clear();
    // Starts at 20 pixels, then adds each line's height plus kLineGap. Three 16-pixel lines give
    // 20 + 3 × 18 = 74.
    int height = 20;
    {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_font);
        QStringList tokens;
        TokenizeText(text, &tokens, 0);
        // Fills m_arrPlain with one flag per line; OnPaint reads these flags to choose how each
        // line is drawn.
        WrapTextLines(&tokens, &dc, kHelpTextWidth, &m_arrLines, 1, &m_arrPlain);
        for (const QString& line : m_arrLines)
            height += dc.GetTextExtent(line).cy + kLineGap;
        if (old)
            dc.SelectObject(old);
    }

    CRect parentRect;
    if (CWnd* parent = GetParent())
        parent->GetWindowRect(&parentRect);
    // HelpWindowPosition returns screen coordinates. They are converted to the parent's client
    // coordinates because this is a child window.
    const CPoint corner =
        HelpWindowPosition(GetCursorPos(), parentRect, GetSystemMetrics(SM_CXSCREEN), height);
    POINT p{corner.x, corner.y};
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&p);
    MoveWindow(p.x, p.y, kHelpWindowWidth, height, TRUE);
    Invalidate();
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    SetFocus();
    // With the capture held, a click anywhere reaches OnLButtonDown or OnRButtonDown and dismisses
    // the popup.
    SetCapture();
}

void CHelpWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    CRect& rc = static_cast<CRect&>(params->rgrc[0]);
    // Reserves a 2-pixel frame on every side for the border that OnNcPaint draws.
    rc.DeflateRect(2, 2);
}

void CHelpWnd::OnNcPaint() {
    const CStyle* style = SkinStyle();
    if (!style)
        return;
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    CPen pen(PS_SOLID, 3, style->m_crHelpBorder);
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // Drawn in window coordinates from (0, 0) with a 3-pixel pen. The null brush leaves the client
    // area to OnPaint.
    dc.Rectangle(0, 0, rc.Width(), rc.Height());
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

BOOL CHelpWnd::OnEraseBkgnd(CDC*) {
    return TRUE; // painted whole
}

void CHelpWnd::OnPaint() {
    CPaintDC dc(this);
    const CStyle* style = SkinStyle();
    if (!style)
        return;
    CRect rc;
    GetClientRect(&rc);
    CBrush back(style->m_crHelpClient);
    CBrush* oldBrush = dc.SelectObject(&back);
    dc.Rectangle(&rc);
    dc.SelectObject(oldBrush);

    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetTextColor(style->m_crHelpText);
    dc.SetBkMode(TRANSPARENT);
    int y = kTextTop;
    for (int k = 0; k < m_arrLines.size(); ++k) {
        const QString& line = m_arrLines.at(k);
        // When a line has no flag, value() falls back to 1, so the line is drawn as it is.
        DrawTextLine(&dc, kTextLeft, y, kHelpTextWidth, line, m_arrPlain.value(k, 1));
        // Advances by the same amount ShowHelp summed, so the lines fit the height it gave the
        // window.
        y += dc.GetTextExtent(line).cy + kLineGap;
    }
    if (oldFont)
        dc.SelectObject(oldFont);
}

void CHelpWnd::Dismiss() {
    if (GetCapture() == this)
        ReleaseCapture();
    // Outside help mode nothing else hides the popup, so it hides itself.
    if (SkinIsHelpMode())
        SkinEndHelpMode(); // the main frame hides this window
    else
        ShowWindow(SW_HIDE);
}

void CHelpWnd::OnLButtonDown(UINT, CPoint) {
    Dismiss();
}

void CHelpWnd::OnRButtonDown(UINT, CPoint) {
    Dismiss();
}

void CHelpWnd::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_ESCAPE)
        Dismiss();
}
