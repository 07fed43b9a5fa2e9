/*
 * Implements the book view's painting, pointer, key and wheel handling and page turning for the
 * current album, which it fetches afresh through the installed browse host each time. Painting
 * goes through an off-screen buffer and the painter, and every paint stores the page rectangles
 * that the cursor, click and double-click hit tests then rely on. A click first clears the
 * spread's selection and paste marks, then selects a photo, marks an empty slot for pasting or
 * turns a leaf. Turns from clicks, keys and the wheel go through GoToPage, which lets
 * DecideGoToPage choose between switching within the spread and flipping. After clicks, handled
 * keys and wheel events the host refreshes command states.
 */
#include "browse/BookView.h"

#include "browse/BrowseHost.h"
#include "browse/PageFlipPlan.h"
#include "controls/BackBuffer.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "controls/ViewBorder.h"
#include "library/QuickEdit.h"
#include "library/VelloraDoc.h"
#include "platform/Profile.h"

#include <QGuiApplication>

namespace {
// One wheel notch in delta units, the amount OnMouseWheel must gather before it turns a spread.
constexpr int kWheelNotch = 120;
// The frame's commands behind the book's editing keys.
constexpr UINT kDeletePhotoCommand = 573;
constexpr UINT kCutCommand = 574;
constexpr UINT kPasteCommand = 575;
constexpr UINT kUndoCommand = 1400;
} // namespace

// The stored speed is clamped before use, so an out-of-range profile value still gives a usable
// speed; the two mapped messages route quick edits and deferred import drops to their handlers.
CBookView::CBookView()
    : m_nFlipSpeed(ClampFlipSpeed(Profile::GetInt(QStringLiteral("Settings"),
                                                  QStringLiteral("FlipSpeed"),
                                                  kDefaultFlipSpeed))) {
    MapMessage(WM_BOOK_EDITPHOTO, &CBookView::OnEditPhoto);
    MapMessage(WM_BOOK_IMPORTDROP, &CBookView::OnImportDrop);
}

// Null when no host is installed, the host has no document, or the document has no current album.
CAlbum* CBookView::Album() const {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    return doc ? doc->GetCurrentAlbumPtr() : nullptr;
}

void CBookView::SetFlipSpeed(int speed) {
    m_nFlipSpeed = ClampFlipSpeed(speed);
}

// ---- Painting ----

void CBookView::RedrawNow() {
    // Painting is skipped when the window does not exist.
    if (!IsWindow())
        return;
    CClientDC dc(this);
    OnDraw(&dc);
}

void CBookView::OnDraw(CDC* dc) {
    // The page rectangles are refreshed on every paint, so the pointer handlers' hit tests follow
    // the latest layout and become empty when the album has no pages.
    PaintThroughBuffer(*this, dc, [this](CDC* buffer, const CRect& client) {
        const PageRects pages = m_painter.PaintBook(buffer, client, Album(), m_bFlipping);
        m_rcLeftPage = pages.left;
        m_rcRightPage = pages.right;
    });
}

int CBookView::CalcPageRects(int left, int top, int right, int bottom) {
    const CAlbum* album = Album();
    // Without an album or pages both rectangles are emptied, so no point lies in them and clicks
    // and cursor checks do nothing.
    if (!album || album->GetPageCount() == 0) {
        m_rcLeftPage = m_rcRightPage = CRect();
        return 0;
    }
    const PageRects pages = BookPageRects(CRect(left, top, right, bottom),
                                          album->GetCurrentPage(), album->GetPageCount());
    m_rcLeftPage = pages.left;
    m_rcRightPage = pages.right;
    return 1;
}

void CBookView::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    InsetViewBorder(params);
}

void CBookView::OnNcPaint() {
    PaintViewBorder(*this);
}

// ---- Pointer ----

BOOL CBookView::OnSetCursor(CWnd*, UINT, UINT) {
    if (SkinIsHelpMode()) {
        SetCursor(LoadAppCursor(kHelpCursor));
        return TRUE;
    }
    const CAlbum* album = Album();
    // The cursor position comes in screen coordinates; the page rectangles are in client
    // coordinates.
    POINT p = GetCursorPos();
    ScreenToClient(&p);
    HCURSOR cursor = LoadStandardCursor(IDC_ARROW);
    if (album && album->GetCurrentPage() != -1) {
        const BookSpread spread = SpreadOfAlbum(*album);
        // On a photo page a slot holding a photo takes priority over the turn zone; otherwise the
        // zone's cursor is shown inside the zone and the arrow elsewhere on the page.
        const auto over = [&](int index, const CRect& page, const CRect& zone, int zoneCursor) {
            if (const CAlbumPage* shown = album->GetPage(index); shown && shown->IsPhotoPage()) {
                for (int s = 0; s < shown->GetSlotCount(); ++s) {
                    const CPhotoItem* item = shown->GetSlot(s);
                    if (item && item->HasPhoto() &&
                        SlotRect(page, album->GetLayout(), s).PtInRect(p))
                        return LoadAppCursor(kPhotoCursor);
                }
            }
            return zone.PtInRect(p) ? LoadAppCursor(zoneCursor) : LoadStandardCursor(IDC_ARROW);
        };
        if (m_rcLeftPage.PtInRect(p))
            cursor = over(spread.left, m_rcLeftPage, BackTurnZone(m_rcLeftPage), kBackCursor);
        else if (m_rcRightPage.PtInRect(p))
            cursor = over(spread.right, m_rcRightPage, ForwardTurnZone(m_rcRightPage),
                          kForwardCursor);
    }
    SetCursor(cursor);
    return TRUE;
}

// ---- Mouse and keys ----

void CBookView::ClearSlotMarks() {
    CAlbum* album = Album();
    if (!album || album->GetCurrentPage() < 0)
        return;
    // The spread's left page has an odd index: current page 5 or 6 both give left 5, so pages 5
    // and 6 are cleared; current page 0 gives left -1 and right 0.
    const int left = album->GetCurrentPage() % 2 != 0 ? album->GetCurrentPage()
                                                     : album->GetCurrentPage() - 1;
    bool changed = false;
    for (int index : {left, left + 1}) {
        CAlbumPage* page = album->GetPage(index);
        if (!page || !page->IsPhotoPage())
            continue;
        // Only a page that actually had a mark counts as changed, so the view repaints only when
        // something visible was cleared.
        if (page->GetSelectedSlot() != -1 || page->GetPasteTargetSlot() != -1) {
            page->SetSelectedSlot(-1);
            page->SetPasteTargetSlot(-1);
            changed = true;
        }
    }
    if (changed)
        RedrawNow();
}

// A click in help mode only ends help mode. Otherwise focus is taken so the editing keys reach
// this view, old marks are cleared, and the hit page is handled with its turn zone and a target
// two pages beyond the spread, e.g. left page 5 turns back to 3.
void CBookView::OnLButtonDown(UINT, CPoint point) {
    if (SkinIsHelpMode()) {
        SkinEndHelpMode();
        return;
    }
    SetFocus();
    ClearSlotMarks();
    CAlbum* album = Album();
    if (album && album->GetCurrentPage() != -1) {
        const BookSpread spread = SpreadOfAlbum(*album);
        if (m_rcLeftPage.PtInRect(point))
            ClickOnPage(spread.left, spread.right, point, false,
                        BackTurnZone(m_rcLeftPage).PtInRect(point), spread.left - 2);
        else if (m_rcRightPage.PtInRect(point))
            ClickOnPage(spread.right, spread.left, point, false,
                        ForwardTurnZone(m_rcRightPage).PtInRect(point), spread.right + 2);
    }
    if (IBrowseHost* host = GetBrowseHost())
        host->UpdateCommandStates();
}

// If the click lands on the page opposite the current one, that page becomes current first. The
// slot loop stops at the first slot containing the point; when no photo was selected and no paste
// target marked, a left click inside the turn zone turns to turnTarget.
void CBookView::ClickOnPage(int index, int otherIndex, const CPoint& p, bool rightButton,
                            bool inTurnZone, int turnTarget) {
    CAlbum* album = Album();
    // Precondition: an album is current; both callers check this before calling.
    if (album->GetCurrentPage() == otherIndex)
        GoToPage(index);
    CAlbumPage* page = album->GetPage(index);
    if (page && page->IsPhotoPage()) {
        // Odd indexes are left pages, so slot rectangles are taken from the matching stored page
        // rectangle.
        const CRect& rect = index % 2 != 0 ? m_rcLeftPage : m_rcRightPage;
        for (int s = 0; s < page->GetSlotCount(); ++s) {
            if (!SlotRect(rect, album->GetLayout(), s).PtInRect(p))
                continue;
            const CPhotoItem* item = page->GetSlot(s);
            if (item && item->HasPhoto()) {
                page->SetSelectedSlot(s);
                RedrawNow();
                // Only the left button arms a drag, recording the page, slot and press point; the
                // right button just selects.
                if (!rightButton) {
                    m_bDragPending = 1;
                    m_nDragPage = index;
                    m_nDragSlot = s;
                    m_ptDragStart = p;
                }
                return;
            }
            IBrowseHost* host = GetBrowseHost();
            CVelloraDoc* doc = host ? host->Document() : nullptr;
            // An empty slot becomes the paste target only for a left click while the document
            // reports a pasteable photo.
            if (!rightButton && doc && doc->HasPasteablePhoto() == 1) {
                page->SetPasteTargetSlot(s);
                RedrawNow();
                return;
            }
            // An empty slot that is neither pasteable nor selectable ends the search and falls
            // through to the turn-zone check.
            break;
        }
    }
    if (!rightButton && inTurnZone)
        GoToPage(turnTarget);
}

void CBookView::OnLButtonUp(UINT, CPoint) {
    // Releasing the button always disarms a pending drag.
    m_bDragPending = 0;
}

void CBookView::OnRButtonDown(UINT, CPoint point) {
    // Remembers whether this press only ended help mode, so the context menu that follows it is
    // suppressed.
    m_bNoContextMenu = SkinIsHelpMode();
    if (m_bNoContextMenu) {
        SkinEndHelpMode();
        return;
    }
    SetFocus(); // the editing keys act on what the right button selected
    ClearSlotMarks();
    CAlbum* album = Album();
    if (album && album->GetCurrentPage() != -1) {
        const BookSpread spread = SpreadOfAlbum(*album);
        if (m_rcLeftPage.PtInRect(point))
            ClickOnPage(spread.left, spread.right, point, true, false, 0);
        else if (m_rcRightPage.PtInRect(point))
            ClickOnPage(spread.right, spread.left, point, true, false, 0);
    }
    if (IBrowseHost* host = GetBrowseHost())
        host->UpdateCommandStates();
}

void CBookView::OnContextMenu(CWnd* wnd, CPoint screen) {
    if (m_bNoContextMenu) {
        // The flag is consumed, so only the one release after ending help mode is skipped.
        m_bNoContextMenu = 0;
        return;
    }
    CView::OnContextMenu(wnd, screen); // the frame shows the menu
}

void CBookView::OnLButtonDblClk(UINT, CPoint point) {
    // Double clicks on a page are ignored; elsewhere in the view they toggle full screen in the
    // top-level frame.
    if (m_rcLeftPage.PtInRect(point) || m_rcRightPage.PtInRect(point))
        return;
    if (CWnd* frame = GetTopLevelParent())
        frame->SendMessage(WM_TOGGLE_FULLSCREEN);
}

void CBookView::TurnBySpread(int spreads) {
    const CAlbum* album = Album();
    if (!album || album->GetCurrentPage() < 0)
        return;
    const BookSpread spread = SpreadOfAlbum(*album);
    // Aims two pages past the spread's right page or two before its left page and leaves the
    // decision about that target to GoToPage.
    GoToPage(spreads > 0 ? spread.right + 2 : spread.left - 2);
}

bool CBookView::SendEditingKey(UINT key) {
    // Control is read from the application's current modifier state, not from the key message;
    // Delete with Control held sends nothing.
    const bool control = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    UINT command = 0;
    if (key == VK_DELETE && !control)
        command = kDeletePhotoCommand;
    else if (control && key == 'X')
        command = kCutCommand;
    else if (control && key == 'V')
        command = kPasteCommand;
    else if (control && key == 'Z')
        command = kUndoCommand;
    if (command == 0)
        return false;
    // The frame's dispatcher applies the enable rules and confirmations as for the buttons.
    if (CWnd* frame = GetTopLevelParent())
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    // The key counts as handled even when there is no frame to receive the command.
    return true;
}

void CBookView::OnKeyDown(UINT key, UINT, UINT) {
    if (SendEditingKey(key))
        return;
    const CAlbum* album = Album();
    if (!album)
        return;
    switch (key) {
    case VK_NEXT:
    case VK_RIGHT:
    case VK_SPACE:
        TurnBySpread(1);
        break;
    case VK_PRIOR:
    case VK_LEFT:
    case VK_BACK:
        TurnBySpread(-1);
        break;
    case VK_HOME:
        GoToPage(0);
        break;
    case VK_END:
        GoToPage(album->GetPageCount() - 1);
        break;
    default:
        // Unhandled keys return without refreshing command states.
        return;
    }
    if (IBrowseHost* host = GetBrowseHost())
        host->UpdateCommandStates();
}

BOOL CBookView::OnMouseWheel(UINT, short delta, CPoint) {
    // Fine-grained wheels send parts of a notch; a spread turns once a whole notch is reached.
    m_nWheelRest += delta;
    // Example: deltas of 60 and 60 reach 120 and turn back one spread, leaving 0; a single 240
    // turns twice. Positive deltas turn backward, negative forward, and a remainder below a notch
    // is kept for the next event.
    while (m_nWheelRest >= kWheelNotch) {
        m_nWheelRest -= kWheelNotch;
        TurnBySpread(-1);
    }
    while (m_nWheelRest <= -kWheelNotch) {
        m_nWheelRest += kWheelNotch;
        TurnBySpread(1);
    }
    if (IBrowseHost* host = GetBrowseHost())
        host->UpdateCommandStates();
    return TRUE;
}

// ---- Quick edits ----

LRESULT CBookView::OnEditPhoto(WPARAM edit, LPARAM) {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    if (!doc)
        return 0;
    // A large photo takes a moment to read, turn and write.
    const HCURSOR before = SetCursor(LoadStandardCursor(IDC_WAIT));
    const bool edited = QuickEditSelectedPhoto(*doc, int(edit));
    // The previous cursor comes back whether or not the edit succeeded; only a successful edit
    // repaints and refreshes commands, and the return value tells the sender whether it happened.
    SetCursor(before);
    if (!edited)
        return 0;
    RedrawNow();
    host->UpdateCommandStates();
    return 1;
}

// ---- Turning ----

void CBookView::GoToPage(int page) {
    CAlbum* album = Album();
    if (!album)
        return;
    // A target within the open spread only changes the current page and repaints; other targets
    // run the turn animation in the chosen direction.
    const GoToDecision d = DecideGoToPage(album->GetCurrentPage(), page, album->GetPageCount());
    switch (d.kind) {
    case GoToDecision::SameSpread:
        album->SetCurrentPage(d.target);
        RedrawNow();
        break;
    case GoToDecision::Forward:
        FlipForward(d.target);
        break;
    case GoToDecision::Backward:
        FlipBackward(d.target);
        break;
    case GoToDecision::Nothing:
        break;
    }
}

void CBookView::FlipForward(int target) {
    Flip(target, true);
}

void CBookView::FlipBackward(int target) {
    Flip(target, false);
}
