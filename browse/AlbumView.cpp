/*
 * Paints the album list screen's closed book and handles the mouse over it. Paint draws through a
 * back buffer and recomputes m_rcBook each time. It leaves that rectangle empty when there is no
 * album, host or valid geometry. OnSetCursor and OnLButtonDblClk hit-test that rectangle, so they
 * see the book only as last painted.
 */
#include "browse/AlbumView.h"

#include "browse/BrowseHost.h"
#include "browse/ClosedBookGeometry.h"
#include "browse/CoverDrawing.h"
#include "controls/FrameMessages.h"
#include "controls/BackBuffer.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "controls/ViewBorder.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "style/Style.h"

namespace {

CAlbum* CurrentAlbum() {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    return doc ? doc->GetCurrentAlbumPtr() : nullptr;
}

} // namespace

// Paints at once through a client DC instead of waiting for a paint message, and does nothing
// before the window exists.
void CAlbumView::RedrawNow() {
    if (!IsWindow())
        return;
    CClientDC dc(this);
    OnDraw(&dc);
}

void CAlbumView::OnDraw(CDC* dc) {
    PaintThroughBuffer(*this, dc,
                       [this](CDC* buffer, const CRect& client) { Paint(buffer, client); });
}

void CAlbumView::Paint(CDC* dc, const CRect& client) {
    SkinPaint::DrawGround(dc, client);
    // Cleared first, so every early return leaves no stale book for hit tests.
    m_rcBook = CRect();
    CAlbum* album = CurrentAlbum();
    IBrowseHost* host = GetBrowseHost();
    if (!album || !host)
        return;
    const ClosedBook book = ClosedBookGeometry(client);
    if (!book.valid)
        return;
    m_rcBook = book.book;

    {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
        // One leaf edge is drawn per rectangle that StackEdgeRects derives from the album's page
        // count, black on white.
        for (const CRect& edge : StackEdgeRects(m_rcBook, album->GetPageCount()))
            dc->Rectangle(&edge);
        dc->SelectObject(oldPen);
        // The previous pen and brush are put back so the DC leaves as it came.
        if (oldBrush)
            dc->SelectObject(oldBrush);
    }

    const CoverSet* covers = host->Covers();
    const int coverCount = covers ? covers->GetCount() : 0;
    // An album with no cover chosen is given the first one once covers exist, which writes to the
    // album while painting.
    if (album->GetCover() == -1 && coverCount > 0)
        album->SetCover(0);
    // A cover index outside the loaded set draws no picture.
    if (album->GetCover() >= 0 && album->GetCover() < coverCount)
        DrawPictureStretched(dc, covers->full[size_t(album->GetCover())], book.cover);

    DrawCoverTexts(dc, *album, {book.cover, m_rcBook.bottom - 20, 22}, host->GetLanguage());

    const CStyle* style = SkinStyle();
    // Without a style the ring arcs use a fixed fallback colour.
    DrawRingArcs(dc, FrontCoverRings(m_rcBook.left, m_rcBook.top, m_rcBook.bottom),
                 style ? style->m_crBookEdge : RGB(113, 59, 108));
}

void CAlbumView::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    InsetViewBorder(params);
}

void CAlbumView::OnNcPaint() {
    PaintViewBorder(*this);
}

BOOL CAlbumView::OnSetCursor(CWnd*, UINT, UINT) {
    if (SkinIsHelpMode()) {
        SetCursor(LoadAppCursor(kHelpCursor));
        return TRUE;
    }
    POINT p = GetCursorPos();
    ScreenToClient(&p);
    // The hand promises that a double click opens the book; it only shows when one would.
    IBrowseHost* host = GetBrowseHost();
    // This is the same test the double click makes: inside the book, and command 556 enabled in
    // the host.
    const bool opens =
        m_rcBook.PtInRect(p) && host && host->IsCommandEnabled(kEditBrowseCommand);
    SetCursor(opens ? LoadAppCursor(kBookCursor) : LoadStandardCursor(IDC_ARROW));
    return TRUE;
}

void CAlbumView::OnLButtonDown(UINT, CPoint) {
    if (SkinIsHelpMode())
        SkinEndHelpMode();
}

void CAlbumView::OnRButtonDown(UINT, CPoint) {
    if (SkinIsHelpMode())
        SkinEndHelpMode();
}

void CAlbumView::OnLButtonDblClk(UINT, CPoint point) {
    if (m_rcBook.PtInRect(point)) {
        // A double click on the book is sent to the album bar as a BN_CLICKED from its Edit/Browse
        // button, so the bar handles it like a click. Without the bar nothing happens.
        CWnd* bar = GetParent() ? GetParent()->GetDlgItem(kAlbumBarId) : nullptr;
        if (!bar)
            return;
        CWnd* button = bar->GetDlgItem(kEditBrowseCommand);
        bar->SendMessage(WM_COMMAND, MAKEWPARAM(kEditBrowseCommand, BN_CLICKED),
                         button ? button->AsLParam() : 0);
        return;
    }
    // A double click anywhere else asks the top-level frame to toggle full screen.
    GetTopLevelParent()->SendMessage(WM_TOGGLE_FULLSCREEN);
}
