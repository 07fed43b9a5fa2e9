#pragma once
// The program's list: entries of pictures and a text in one or more columns of equal rows, a
// hover highlight, its own scroll bar and the style's list colours. Used on its own and as the
// drop-down part of CSkinDropList.
//
// Use on its own: create it as a visible child with its control ID (its height snaps to whole
// rows), set the pictures and entries. A click on an entry (or a keyboard move of the chosen
// entry while it has the focus) sends the parent WM_COMMAND (control ID, LBN_SELCHANGE) with
// the list as lParam, also when the entry was already chosen.
#include "controls/ListLayout.h"
#include "platform/Window.h"

#include <QString>
#include <vector>

class CImageList;

struct ListItem {
    QString strText;
    int nFirstImage = -1;
    int nLastImage = -1;
    CRect rcItem; // where the entry was last drawn, client coordinates
};

class CSkinListBox : public CWnd {
public:
    CSkinListBox();
    ~CSkinListBox() override;

    // Sorted or appended; returns the index.
    int AddString(const QString& text);
    int AddItem(const QString& text, int firstImage, int lastImage);
    int AddItem(const ListItem& item) {
        return AddItem(item.strText, item.nFirstImage, item.nLastImage);
    }
    void GetText(int index, QString& text) const;
    BOOL GetItem(int index, ListItem& item) const;
    int GetCount() const { return int(m_arrItems.size()); }
    void RemoveAll();
    // A negative index or an empty list gives -1; past the end the last entry. Sets the chosen
    // and the highlighted entry; no repaint.
    void SetCurSel(int index);
    int GetCurSel() const { return m_nCurSel; }
    int GetRowCount() const;

    void SetImageList(CImageList* images) { m_pImageList = images; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_nItemHeight; }
    void SetColumns(int columns) { m_nColumns = columns < 1 ? 1 : columns; }
    int GetColumns() const { return m_nColumns; }
    void SetLeftMargin(int margin) { m_nLeftMargin = margin < 0 ? 0 : margin; }
    void SetImageGap(int gap) { m_nImageGap = gap < 0 ? 0 : gap; }
    void SetSorted(BOOL sorted) { m_bSorted = sorted; }
    void SetFramePictures(BOOL frame) { m_bFramePictures = frame; }
    int GetSpacing() const { return m_nSpacing; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetImageGap() const { return m_nImageGap; }
    int GetTextGap() const { return m_nTextGap; }

    int GetTopRow() const { return m_nTopRow; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    int GetHot() const { return m_nHot; }
    BOOL HasScrollBar() const { return m_bScrollBar; }
    CRect GetUpRect() const { return m_rcUp; }
    CRect GetDownRect() const { return m_rcDown; }
    CRect GetTrackRect() const { return m_rcTrack; }
    CRect GetThumbRect() const { return m_rcThumb; }
    // Scrolls the least that shows entry index (no repaint).
    void EnsureVisible(int index);
    // Lays the list out as the next paint will (entries' rcItem, the scroll bar).
    void UpdateLayout();
    // The window width that shows every entry whole, frame and scroll bar included.
    int NeededWindowWidth() const;

    // The picker this list drops down from; null for a list on its own.
    void SetDropOwner(CWnd* picker) { m_hWndOwner = picker; }
    CWnd* GetDropOwner() const { return m_hWndOwner; }
    // Hides a drop-down list without a choice and gives the focus back to its picker.
    void CloseDropDown();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnCaptureChanged(CWnd* newCapture) override;

private:
    CFont* TextFont() const;
    ListLayout::EntryMetrics Metrics(CDC* dc) const;
    void Layout(CDC* dc);
    void Repaint();
    int EntryAt(const CPoint& point);
    void Choose(int index);
    void MoveHot(int index);
    void ScrollTo(int topRow);
    BOOL IsDropDown() const { return m_hWndOwner != nullptr; }

    CWnd* m_hWndOwner = nullptr;
    BOOL m_bSorted = 0;
    CRect m_rcUp, m_rcDown, m_rcTrack, m_rcThumb;
    BOOL m_bScrollBar = 0;
    BOOL m_bFramePictures = 1;
    int m_nItemHeight = 30;
    int m_nColumns = 1;
    int m_nLeftMargin = 5;
    int m_nImageGap = 5;
    int m_nTextGap = 5;
    int m_nSpacing = 5;
    int m_nTopRow = 0;
    int m_nVisibleRows = 1;
    CImageList* m_pImageList = nullptr;
    std::vector<ListItem> m_arrItems;
    int m_nCurSel = -1;
    int m_nHot = -1;
    int m_nDragTopRow = 0;
    BOOL m_bThumbDrag = 0;
    CPoint m_ptDragStart;
    BOOL m_bClosing = FALSE;
};
