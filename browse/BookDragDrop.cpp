// Dragging photos between the slots of the open spread, and files dropped on the book.
#include "browse/BookDragDrop.h"

#include "browse/BookView.h"
#include "browse/BrowseHost.h"
#include "browse/ImportFlow.h"
#include "controls/FrameMessages.h"
#include "library/VelloraDoc.h"

#include <utility>

namespace {

// The Import photo command; its enable rule decides whether dropped files are taken at all.
constexpr unsigned kImportCommand = 578;

CVelloraDoc* Document() {
    IBrowseHost* host = GetBrowseHost();
    return host ? host->Document() : nullptr;
}

} // namespace

// The three overrides forward to the view, which holds the spread and the slot rectangles.
DROPEFFECT CBookDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) {
    return m_view->DragOverAt(*data, point);
}

BOOL CBookDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) {
    return m_view->DropAt(*data, point);
}

void CBookDropTarget::OnDragLeave(CWnd*) {
    m_view->DragLeft();
}

// ---- The view's side ----

int CBookView::OnCreate(CREATESTRUCT* cs) {
    if (CView::OnCreate(cs) == -1)
        return -1;
    // Registering ties the drop target to this window, so drags over the view reach OnDragOver,
    // OnDrop and OnDragLeave.
    m_dropTarget.Register(this);
    return 0;
}

void CBookView::OnMouseMove(UINT flags, CPoint point) {
    // A drag starts only once a pending press exists, the left button is still down and the
    // pointer has moved far enough from the press point.
    if (!m_bDragPending || !(flags & MK_LBUTTON) || !DragDistanceReached(m_ptDragStart, point))
        return;
    // The drag loop takes the pointer; a capture of ours would keep its events from it.
    if (GetCapture() == this)
        ReleaseCapture();
    // The payload is the page and slot of the pressed photo; DragSource reads these two integers
    // back.
    DoDragDrop(this, {m_nDragPage, m_nDragSlot}, DROPEFFECT_MOVE);
    m_bDragPending = 0; // the drag ate the button's release
    // Clears any drop mark that is still shown after the drag ends.
    DragLeft();
}

SlotRef CBookView::HitTestEmptySlot(CPoint point) const {
    const CAlbum* album = Album();
    // A negative current page means there is no open spread to hit.
    if (!album || album->GetCurrentPage() < 0)
        return {};
    const BookSpread spread = SpreadOfAlbum(*album);
    const std::pair<int, const CRect*> pages[] = {{spread.left, &m_rcLeftPage},
                                                  {spread.right, &m_rcRightPage}};
    for (const auto& [index, rect] : pages) {
        const CAlbumPage* page = album->GetPage(index);
        // Cover pages are skipped, and so is a side whose page rectangle is all zero because
        // BookPageRects found no page there.
        if (!page || !page->IsPhotoPage() || rect->IsRectNull())
            continue;
        for (int s = 0; s < page->GetSlotCount(); ++s) {
            // Only an empty slot counts, so a pointer over a filled slot gives no target.
            if (SlotRect(*rect, album->GetLayout(), s).PtInRect(point) &&
                !page->GetSlot(s)->HasPhoto())
                return {index, s};
        }
    }
    // Callers read a negative page as no hit.
    return {};
}

SlotRef CBookView::DragSource(const COleDataObject& data) const {
    std::vector<int> values;
    const CAlbum* album = Album();
    CVelloraDoc* doc = Document();
    // Exactly two values, page and slot, as OnMouseMove packs them; any other payload is not one
    // of this view's drags.
    if (!album || !doc || album->GetCurrentPage() < 0 || !data.GetPayload(&values) ||
        values.size() != 2)
        return {};
    const SlotRef source{values[0], values[1]};
    // Only a photo the user can see leaves its slot: a page of the open spread.
    const BookSpread spread = SpreadOfAlbum(*album);
    if (source.page != spread.left && source.page != spread.right)
        return {};
    // The source slot must still hold a photo when the pointer arrives.
    return SlotHoldsPhoto(*doc, source) ? source : SlotRef{};
}

void CBookView::MarkDropTarget(SlotRef target) {
    CAlbum* album = Album();
    if (!album || album->GetCurrentPage() < 0)
        return;
    const BookSpread spread = SpreadOfAlbum(*album);
    bool changed = false;
    for (int index : {spread.left, spread.right}) {
        CAlbumPage* page = album->GetPage(index);
        if (!page || !page->IsPhotoPage())
            continue;
        // Only the target's page gets a slot mark; the other side gets -1. For example, target {5,
        // 2} over the spread 5 / 6 marks slot 2 on page 5 and -1 on page 6.
        const int mark = index == target.page ? target.slot : -1;
        if (page->GetDropTargetSlot() != mark) {
            page->SetDropTargetSlot(mark);
            changed = true;
        }
    }
    // Repainting only on a change keeps a pointer that rests over the same slot from redrawing at
    // every drag-over.
    if (changed)
        RedrawNow();
}

DROPEFFECT CBookView::DragOverAt(const COleDataObject& data, CPoint point) {
    // No drop is offered while a page is turning.
    if (m_bFlipping)
        return DROPEFFECT_NONE;
    if (data.HasPayload()) {
        // A move is offered only when the source is valid and an empty slot lies under the
        // pointer.
        const SlotRef target = DragSource(data).page >= 0 ? HitTestEmptySlot(point) : SlotRef{};
        MarkDropTarget(target);
        return target.page >= 0 ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    IBrowseHost* host = GetBrowseHost();
    if (data.HasFiles() && host && host->IsCommandEnabled(kImportCommand)) {
        // Files go into the empty slot under the pointer, or after the last photo.
        MarkDropTarget(HitTestEmptySlot(point));
        return DROPEFFECT_COPY;
    }
    MarkDropTarget({});
    return DROPEFFECT_NONE;
}

BOOL CBookView::DropAt(const COleDataObject& data, CPoint point) {
    // The hit test runs before the mark is cleared, because the mark does not change the slot
    // under the point.
    const SlotRef target = HitTestEmptySlot(point);
    MarkDropTarget({});
    CVelloraDoc* doc = Document();
    if (!doc || m_bFlipping)
        return FALSE;
    BOOL done = FALSE;
    if (data.HasPayload()) {
        const SlotRef source = DragSource(data);
        done = source.page >= 0 && target.page >= 0 && MovePhotoToSlot(*doc, source, target);
        if (done)
            RedrawNow();
    } else if (data.HasFiles()) {
        IBrowseHost* host = GetBrowseHost();
        // Only one batch of files waits at a time; a drop that arrives while a batch is still
        // queued is refused.
        if (host && host->IsCommandEnabled(kImportCommand) && m_droppedFiles.isEmpty()) {
            m_droppedFiles = data.GetFiles();
            m_droppedOn = target;
            // The import runs later, from WM_BOOK_IMPORTDROP, after OnDrop has returned to the
            // drag source.
            done = PostMessage(WM_BOOK_IMPORTDROP);
            // Emptying the list on a failed post lets the next drop be accepted.
            if (!done)
                m_droppedFiles.clear();
        }
    }
    // Command states are refreshed after every drop, whether or not it succeeded.
    if (IBrowseHost* host = GetBrowseHost())
        host->UpdateCommandStates();
    return done;
}

void CBookView::DragLeft() {
    MarkDropTarget({});
}

LRESULT CBookView::OnImportDrop(WPARAM, LPARAM) {
    // std::exchange empties both members first, so a later drop can queue even when this one
    // returns early.
    const QStringList files = std::exchange(m_droppedFiles, {});
    const SlotRef into = std::exchange(m_droppedOn, {});
    CVelloraDoc* doc = Document();
    IBrowseHost* host = GetBrowseHost();
    // The rules may have changed since the drop (another command ran in between).
    if (files.isEmpty() || !doc || !host || !host->IsCommandEnabled(kImportCommand))
        return 0;
    // When no empty slot was hit, the default page and slot are passed on unchanged.
    ImportWithProgress(GetTopLevelParent(), *doc, files, into.page, into.slot);
    return 1;
}
