#pragma once
// The book screen's view: the current album as an open ring-bound book. It turns its leaves
// with a curl animation (GoToPage), by clicks in the turn zones, the paging keys and the wheel;
// a click selects a photo or marks an empty slot as the place to paste, a photo dragged onto an
// empty slot of the open spread moves there, image files dropped from elsewhere are imported,
// and the book's editing keys and quick edits reach the frame's commands.
#include "browse/BookDragDrop.h"
#include "browse/BookGeometry.h"
#include "browse/BookPainter.h"
#include "browse/PhotoImageCache.h"
#include "library/SlotMove.h"
#include "platform/Window.h"

#include <QStringList>
#include <functional>

class CAlbum;
class COleDataObject;

class CBookView : public CView {
public:
    static constexpr int kBackCursor = 505;
    static constexpr int kForwardCursor = 506;
    static constexpr int kPhotoCursor = 507;
    static constexpr int kHelpCursor = 508;

    // Reads the page-turn speed from the profile, clamped to 3 .. 30.
    CBookView();
    ~CBookView() override { DestroyWindow(); }

    // Paints at once through a window context.
    void RedrawNow();
    // Sets the page rectangles from the client rectangle; 0 when there is no album with pages.
    int CalcPageRects(int left, int top, int right, int bottom);
    static CRect GetSlotRect(const CRect& page, int layout, int slot) {
        return SlotRect(page, layout, slot);
    }
    const CRect& GetLeftPageRect() const { return m_rcLeftPage; }
    const CRect& GetRightPageRect() const { return m_rcRightPage; }

    void SetFlipSpeed(int speed);
    int GetFlipSpeed() const { return m_nFlipSpeed; }
    BOOL IsFlipping() const { return m_bFlipping; }

    // Makes the page current: within the spread at once, else by turning a leaf.
    void GoToPage(int page);
    void FlipForward(int target);
    void FlipBackward(int target);

    // Waits until a turning leaf's frame is due (frame counts from 0); by default one display
    // refresh after the one before. Tests replace it.
    using FramePacer = std::function<void(int frame)>;
    void SetFramePacer(FramePacer pacer) { m_pacer = std::move(pacer); }
    // How many frames the last turn showed.
    int LastFlipFrameCount() const { return m_nLastFrames; }

    PhotoImageCache& Cache() { return m_cache; }

    // The first empty slot of a photo page of the open spread under the client point, or
    // {-1, -1}.
    SlotRef HitTestEmptySlot(CPoint point) const;

    // The drop target's side (client points): the effect a drag of this data would have at
    // the point, with the drop-target mark following it; the drop itself; the drag leaving.
    DROPEFFECT DragOverAt(const COleDataObject& data, CPoint point);
    BOOL DropAt(const COleDataObject& data, CPoint point);
    void DragLeft();

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* wnd, CPoint screen) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) override;

private:
    void Flip(int target, bool forward);
    void ClearSlotMarks();
    // Steps 3 and 4 of a click on a page; `right` for the right button, which only selects.
    void ClickOnPage(int index, int otherIndex, const CPoint& p, bool rightButton,
                     bool inTurnZone, int turnTarget);
    void TurnBySpread(int spreads);
    // Delete, Ctrl+X, Ctrl+V and Ctrl+Z as the frame's commands; false for other keys.
    bool SendEditingKey(UINT key);
    LRESULT OnEditPhoto(WPARAM edit, LPARAM);
    // Files dropped on the book: into the empty slot they fell on, else after the photos.
    LRESULT OnImportDrop(WPARAM, LPARAM);
    // The payload's source slot when it is a photo of the open spread, else {-1, -1}.
    SlotRef DragSource(const COleDataObject& data) const;
    // Shows the drop-target mark on `target` only (none for {-1, -1}).
    void MarkDropTarget(SlotRef target);
    CAlbum* Album() const;

    CRect m_rcLeftPage, m_rcRightPage;
    BOOL m_bFlipping = 0;
    int m_nFlipSpeed;
    BOOL m_bDragPending = 0;
    int m_nDragPage = -1, m_nDragSlot = -1;
    CPoint m_ptDragStart;
    // The right button only ended help mode: its release opens no menu.
    BOOL m_bNoContextMenu = 0;
    CBookDropTarget m_dropTarget{this};
    // Files of the last drop, imported after the drop was answered (the file manager waits
    // for the answer).
    QStringList m_droppedFiles;
    SlotRef m_droppedOn;
    int m_nWheelRest = 0;
    int m_nLastFrames = 0;
    FramePacer m_pacer;
    PhotoImageCache m_cache;
    CBookPainter m_painter{m_cache};
};
