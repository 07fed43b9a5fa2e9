/*
 * Runs the search-result screen's command bar as a child dialog. A refresh message reloads the
 * album text of the document's current result, sets the enabled state of the four navigation
 * buttons and repaints the bar at once. Layout places the buttons from the style's button size
 * each time the bar is resized. PaintBar draws the background and album text into an off-screen
 * buffer and then copies it to the window. Clicks on commands 590 to 593 are passed to the parent
 * frame, so the bar holds no navigation state beyond the album text.
 */
#include "search/LookBar.h"

#include "controls/BackBuffer.h"
#include "controls/BarButtons.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "library/VelloraDoc.h"
#include "res/FontFaces.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "search/LookLayout.h"
#include "style/Style.h"

#include <QWidget>

namespace {
// Font height given to the album text; the text is centred vertically and starts kTextLeft pixels
// from the bar's left edge.
constexpr int kTextHeight = 15;
constexpr int kTextLeft = 10;
} // namespace

// Mapping the refresh message here routes it to OnResultBarRefresh. A null document leaves every
// button disabled and the album text empty.
CLookBar::CLookBar(CVelloraDoc* doc) : CDialog(kTemplateId, nullptr), m_pDoc(doc) {
    MapMessage(WM_RESULTBAR_REFRESH, &CLookBar::OnResultBarRefresh);
}

CLookBar::~CLookBar() {
    DestroyWindow();
}

BOOL CLookBar::Create(CWnd* frame) {
    m_pParentWnd = frame;
    return CreateFromTemplate(frame, WS_CHILD);
}

CSkinButton* CLookBar::Button(UINT command) {
    // Maps a command to its slot in m_buttons; for example, 592 gives index 2.
    return MadeButton(m_buttons, int(command) - int(kFirstCommand));
}

void CLookBar::OnSize(UINT, int, int) {
    Layout();
}

// Nothing is placed until both a style and the window exist, because the button sizes come from
// the style. Each button's text and tooltip string ids follow its index.
void CLookBar::Layout() {
    const CStyle* style = SkinStyle();
    if (!style || !IsWindow())
        return;
    CRect client;
    GetClientRect(&client);
    for (UINT command = kFirstCommand; command <= kLastCommand; ++command) {
        const int index = int(command - kFirstCommand);
        const CRect rect =
            LookBarButtonRect(client.Width(), client.Height(), style->m_nButtonMiddleWidth,
                              style->m_nButtonHeight, index);
        PlaceBarButton(m_buttons[std::size_t(index)], this, command, rect,
                       Ids::kLookBarFirst + index, Ids::kLookBarFirstTip + index);
    }
    // The enabled states are refreshed after placement, so placed buttons match the document's
    // results.
    RefreshButtonStates();
}

void CLookBar::RefreshButtonStates() {
    // With no document, a count of 0 makes IsResultCommandEnabled refuse every command.
    const int count = m_pDoc ? m_pDoc->GetResultCount() : 0;
    const int current = m_pDoc ? m_pDoc->GetCurrentResult() : -1;
    for (UINT command = kFirstCommand; command <= kLastCommand; ++command) {
        CSkinButton& button = m_buttons[command - kFirstCommand];
        if (!button.IsWindow())
            continue;
        const bool enable = IsResultCommandEnabled(command, count, current);
        // A button is re-enabled and repainted only when its state actually changes.
        if (bool(button.IsWindowEnabled()) != enable) {
            button.EnableWindow(enable);
            button.Invalidate();
        }
    }
}

LRESULT CLookBar::OnResultBarRefresh(WPARAM, LPARAM) {
    // The text is cleared first. It stays empty when there are no results, when the current result
    // has no item, or when its album is not found.
    m_strAlbum.clear();
    if (m_pDoc && m_pDoc->GetResultCount() > 0) {
        const SearchResult* result = m_pDoc->GetResult(m_pDoc->GetCurrentResult());
        const CAlbum* album =
            result && result->item ? m_pDoc->GetAlbum(result->albumIndex) : nullptr;
        if (album)
            m_strAlbum = Res::LoadString(Ids::kAlbumPrefix) + album->GetName();
    }
    RefreshButtonStates();
    // Paints straight through a client context instead of waiting for a paint message, then asks
    // each existing button to repaint.
    if (IsWindow()) {
        CClientDC dc(this);
        PaintBar(&dc);
        for (CSkinButton& button : m_buttons)
            if (button.IsWindow())
                button.Invalidate();
    }
    return 0;
}

BOOL CLookBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Commands 590 to 593 are sent on to the parent synchronously, so the frame performs the
    // navigation. Returning TRUE keeps the dialog's own handling out of it.
    if (id >= kFirstCommand && id <= kLastCommand) {
        if (CWnd* frame = GetParent())
            frame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CLookBar::OnPaint() {
    CPaintDC dc(this);
    PaintBar(&dc);
}

void CLookBar::PaintBar(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // The whole bar is drawn into a buffer and copied in a single BitBlt at the end. The
    // background is the style's toolbar picture stretched over the client area, or light grey when
    // there is no style or picture.
    BackBuffer buffer(client.Width(), client.Height());
    CStyle* style = SkinStyle();
    if (style && style->m_bmpToolBar.GetSafeHandle())
        SkinPaint::StretchWhole(&buffer.dc, style->m_bmpToolBar, client);
    else
        buffer.dc.FillSolidRect(&client, RGB(240, 240, 240));
    if (!m_strAlbum.isEmpty()) {
        LOGFONT lf;
        // Starts from the dialog font's description, then forces height 15 and normal weight.
        if (CFont* barFont = GetFont())
            barFont->GetLogFont(&lf);
        lf.lfHeight = kTextHeight;
        lf.lfWeight = FW_NORMAL;
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = buffer.dc.SelectObject(&font);
        buffer.dc.SetBkMode(TRANSPARENT);
        buffer.dc.SetTextColor(style ? style->m_crLookText : RGB(0, 0, 0));
        const CSize extent = buffer.dc.GetTextExtent(m_strAlbum);
        // Centring example: a 40-pixel-high bar and text 15 pixels high give y = 12.
        buffer.dc.TextOut(kTextLeft, (client.Height() - extent.cy) / 2, m_strAlbum);
        // Puts the previous font back before the local font is destroyed at the end of the block.
        buffer.dc.SelectObject(old);
    }
    dc->BitBlt(0, 0, client.Width(), client.Height(), &buffer.dc, 0, 0, SRCCOPY);
}
