#pragma once
// The album chooser: a closed box that shows the current entry (pictures and a text) with a drop
// arrow, and a list that opens below it on a click, eight rounded plates a page, with page
// arrows underneath.
//
// Use: create a CComboxTopWnd as a visible child with its control ID, fill it (AddItem,
// SetImageList, SetCurSel) and invalidate it. When the user picks an entry other than the
// current one, the box's parent receives WM_COMMAND (control ID, CBN_SELCHANGE) with the list
// window as lParam; GetCurSel then gives the new entry. In help mode a click shows string 2000
// through the skin host instead of opening the list.
#include "platform/Window.h"

#include <QString>
#include <memory>
#include <vector>

class CImageList;
class CComboxDropWnd;

struct ComboxItem {
    QString strText;
    int nFirstImage = -1;
    int nLastImage = -1;
};

class CComboxTopWnd : public CWnd {
public:
    CComboxTopWnd();
    ~CComboxTopWnd() override;

    void AddItem(const QString& text, int firstImage, int lastImage);
    void RemoveAllItems();
    int GetItemCount() const { return int(m_arrItems.size()); }
    BOOL GetItem(int index, ComboxItem& item) const;
    const ComboxItem* ItemAt(int index) const;

    // A negative index, or an empty box, gives -1; past the end the last entry. No repaint.
    void SetCurSel(int index);
    int GetCurSel() const { return m_nCurSel; }

    void SetImageList(CImageList* images) { m_pImageList = images; }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetRound(int round) { m_nRound = round < 0 ? 0 : round; }
    int GetRound() const { return m_nRound; }
    int GetLeftMargin() const { return m_nLeftMargin; }
    int GetImageGap() const { return m_nImageGap; }
    int GetTextGap() const { return m_nTextGap; }

    // The open (or last opened) list; null before the first opening.
    CComboxDropWnd* GetDropWnd() const { return m_pDropWnd.get(); }
    BOOL IsDropped() const;
    // Opens the list as a click on the box does (outside help mode).
    void OpenList();
    // The list chose entry index: makes it current, repaints and notifies when it changed.
    void ChooseFromList(int index);

    // Draws one entry into area (the box and the list share the look).
    void DrawEntry(CDC* dc, const ComboxItem& item, const CRect& area, COLORREF textColor) const;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void UpdateOutline();

    std::unique_ptr<CComboxDropWnd> m_pDropWnd;
    int m_nRound = 0;
    int m_nLeftMargin = 15;
    int m_nImageGap = 5;
    int m_nTextGap = 5;
    CImageList* m_pImageList = nullptr;
    std::vector<ComboxItem> m_arrItems;
    int m_nCurSel = -1;
};

class CComboxDropWnd : public CWnd {
public:
    CComboxDropWnd();
    ~CComboxDropWnd() override;

    void SetTopWnd(CComboxTopWnd* top) { m_pTopWnd = top; }
    // The window whose focus the list takes while open; it gets it back when the list closes.
    void SetFocusReturn(CWnd* wnd) { m_focusReturn = wnd ? wnd->AsLParam() : 0; }
    // A negative height gives 50.
    void SetRowHeight(int height) { m_nRowHeight = height < 0 ? 50 : height; }
    // m_nHot = index and the first row shows the start of its page; a negative index gives -1, 0.
    void SetSelection(int index);

    int GetFirst() const { return m_nFirst; }
    int GetRows() const { return m_nRows; }
    int GetHot() const { return m_nHot; }
    int GetGap() const { return m_nGap; }
    int GetRowHeight() const { return m_nRowHeight; }
    // Row i's plate, the arrows: window coordinates.
    const CRgn* RowRegion(int row) const;
    const CRgn& UpRegion() const { return m_rgnUp; }
    const CRgn& DownRegion() const { return m_rgnDown; }

    // Hides the list and gives the mouse back, and the focus when it is still on the list.
    void CloseList(bool returnFocus = true);

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnCaptureChanged(CWnd* newCapture) override;

public:
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    int Count() const;
    int VisibleEntryRow(const CPoint& point) const;
    void Repaint();
    void MoveHot(int index);

    CComboxTopWnd* m_pTopWnd = nullptr;
    std::vector<std::unique_ptr<CRgn>> m_arrRowRgn;
    CRgn m_rgnUp;
    CRgn m_rgnDown;
    int m_nFirst = 0;
    int m_nRows = 1;
    int m_nHot = -1;
    int m_nGap = 10;
    int m_nRowHeight = 50;
    bool m_bClosing = false;
    LPARAM m_focusReturn = 0;
};
