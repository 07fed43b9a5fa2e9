#pragma once
// The search-result screen's view: the current result's photo, fitted into the view on the
// style's background, with its frame and its caption scaled alike. Results are only looked at.
//
// WM_SHOW_RESULT loads the current result's photo (a photo that left the library, or whose
// file is gone or unreadable, shows the background only); WM_LOOKVIEW_CLOSING frees it. The
// keys Home, Page Up or Left, Page Down or Right, and End send the commands 590 to 593 to the
// main frame, as the bar's buttons do.
#include "outside/pixwerk/Pixwerk.h"
#include "platform/Window.h"

class CVelloraDoc;
class CPhotoItem;
class FrameSet;
struct ResultPlacement;

class CLookView : public CView {
public:
    static constexpr int kHelpCursor = 508;

    // The document holds the results; the frames may be null (no frames drawn).
    CLookView(CVelloraDoc* doc, const FrameSet* frames);
    ~CLookView() override;

    // The frames drawn round photos that have one; null draws none.
    void SetFrameSet(const FrameSet* frames) { m_pFrames = frames; }

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id,
                const QString& text = QString()) override;
    // Paints at once through a window context.
    void RedrawNow();

    bool HasImage() const { return m_image != nullptr; }
    const CPhotoItem* GetShownItem() const { return m_pItem; }

protected:
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;

private:
    LRESULT OnShowResult(WPARAM, LPARAM);
    LRESULT OnLookViewClosing(WPARAM, LPARAM);
    void FreeImage();
    void Paint(CDC* dc, const CRect& client);
    void DrawCaption(CDC* dc, const CPhotoItem& item, const ResultPlacement& placement);

    CVelloraDoc* m_pDoc;
    const FrameSet* m_pFrames;
    ImageHandle m_image = nullptr;
    const CPhotoItem* m_pItem = nullptr;
};
