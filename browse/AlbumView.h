#pragma once
// The album list screen's view: the current album as a closed ring-bound book on the style's
// background, with its cover, name, date, creator and description and the edges of its leaves.
// A double click on the book opens it (command 556 through the album bar), elsewhere it toggles
// full screen; in help mode a click only ends help mode.
#include "platform/Window.h"

class CAlbumView : public CView {
public:
    static constexpr UINT kEditBrowseCommand = 556;
    static constexpr UINT kAlbumBarId = 52;
    static constexpr int kBookCursor = 504;
    static constexpr int kHelpCursor = 508;

    CAlbumView() = default;
    ~CAlbumView() override { DestroyWindow(); }

    // The closed book as last painted, client coordinates; empty without a current album.
    const CRect& GetBookRect() const { return m_rcBook; }
    // Paints at once through a window context.
    void RedrawNow();

protected:
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    void Paint(CDC* dc, const CRect& client);

    CRect m_rcBook;
};
