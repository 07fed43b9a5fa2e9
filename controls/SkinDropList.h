#pragma once
// A picker: the current entry of a list in a rounded box with an arrow button; a click opens
// the list below it, a click on an entry chooses it.
//
// Use: create it as a visible child with its control ID, fill it through the forwarded list
// operations, SetCurSel and invalidate. The parent receives WM_COMMAND (control ID,
// LBN_SELCHANGE) with the drop-down list as lParam whenever an entry is clicked, also the chosen
// one. The list opens as a child of the picker's parent (SetGrandParent(1): of the parent's
// parent, for pickers near the bottom of a small panel). In help mode a click shows the help
// text through the skin host instead.
#include "controls/SkinListBox.h"

class CDC;

class CSkinDropList : public CWnd {
public:
    CSkinDropList();
    ~CSkinDropList() override;

    int AddString(const QString& text) { return m_list.AddString(text); }
    int AddItem(const QString& text, int firstImage, int lastImage) {
        return m_list.AddItem(text, firstImage, lastImage);
    }
    int AddItem(const ListItem& item) { return m_list.AddItem(item); }
    void GetText(int index, QString& text) const { m_list.GetText(index, text); }
    int GetCount() const { return m_list.GetCount(); }
    void RemoveAll() { m_list.RemoveAll(); }
    void SetCurSel(int index) { m_list.SetCurSel(index); }
    int GetCurSel() const { return m_list.GetCurSel(); }
    void SetImageList(CImageList* images) { m_list.SetImageList(images); }
    void SetItemHeight(int height) { m_list.SetItemHeight(height); }
    void SetColumns(int columns) { m_list.SetColumns(columns); }
    void SetLeftMargin(int margin) { m_list.SetLeftMargin(margin); }
    void SetImageGap(int gap) { m_list.SetImageGap(gap); }
    void SetSorted(BOOL sorted) { m_list.SetSorted(sorted); }
    void SetFramePictures(BOOL frame) { m_list.SetFramePictures(frame); }

    void SetRound(int round);
    void SetDropHeight(int height);
    void SetGrandParent(BOOL grand) { m_bGrandParent = grand; }
    void SetHelpText(const QString& text) { m_strHelp = text; }

    int GetRound() const { return m_nRound; }
    int GetDropHeight() const { return m_nDropHeight; }
    // Where the list opens, in the picker's parent's coordinates.
    CRect GetDropRect() const { return m_rcDrop; }
    CSkinListBox& GetList() { return m_list; }
    BOOL IsDropped() const { return m_list.IsWindow() && m_list.IsWindowVisible(); }
    // Opens the list as a click does (outside help mode); a second call closes it.
    void OpenList();

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override { return TRUE; }
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void UpdateOutline();
    void StepSelection(int index);

    CSkinListBox m_list;
    int m_nDropHeight = 100;
    int m_nRound = 0;
    BOOL m_bGrandParent = 0;
    QString m_strHelp;
    CRect m_rcDrop;
};

// Fills the picker with the installed font families and chooses face (exactly, else the
// family that face stands for here, else the first entry).
void FillFontList(CDC* dc, CSkinDropList* list, const QString& face);
