#pragma once
// Base of the program's modal dialogs. It draws its own caption band (icon, centred title,
// round close button), side borders, bottom band and rounded outline from the current style;
// the caption drags the dialog by an outline. It makes the OK (740) and Cancel (741) buttons at
// the bottom of the client area and routes Enter, Escape, the close button and the two buttons
// to OnDialogOK and OnDialogCancel, which derived dialogs override.
//
// A derived dialog calls SetDialogCaption in its OnInitDialog before calling
// CSkinDialog::OnInitDialog, and leaves room at the bottom of its client area: the buttons'
// bottom edge is 10 pixels above the client bottom, their height the style's button height.
#include "controls/SkinButton.h"
#include "platform/Dialog.h"

#include <memory>


class CSkinDialog : public CDialog {
public:
    static constexpr UINT kOkId = 740;
    static constexpr UINT kCancelId = 741;
    static constexpr int kHitClose = 201;

    CSkinDialog(UINT templateId, CWnd* parent);
    ~CSkinDialog() override;

    // Plays the dialog sound, keeps the title and which buttons show. A dialog without OK but
    // with Cancel gets both.
    void SetDialogCaption(const QString& title, int showOk, int showCancel);

    const QString& GetTitle() const { return m_strTitle; }
    BOOL IsOkShown() const { return m_bShowOk; }
    BOOL IsCancelShown() const { return m_bShowCancel; }
    int GetCloseState() const { return m_nCloseState; }
    BOOL IsDragging() const { return m_bDragging; }
    CSkinButton* OkButton() { return m_btnOk.IsWindow() ? &m_btnOk : nullptr; }
    CSkinButton* CancelButton() { return m_btnCancel.IsWindow() ? &m_btnCancel : nullptr; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    // The OK action; the default takes the controls' data and ends the dialog with IDOK.
    virtual void OnDialogOK();
    // The Cancel action; the default ends the dialog with IDCANCEL.
    virtual void OnDialogCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnMove(int x, int y) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(CPoint screen) override;
    void OnNcLButtonDown(UINT hitTest, CPoint screen) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    void OnClose() override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

    // Drawing of the non-client area, in window coordinates.
    void DrawFrame(CDC* dc);
    void DrawCloseButton(CDC* dc);
    void DrawCaptionTitle(CDC* dc);

private:
    void OnOkButton();
    void OnCancelButton();
    void SetOutline(int cx, int cy);
    void SetCloseState(int state);
    BOOL InClose(CPoint window) const;
    CSize WindowSize() const;
    void PutButtonsLastInTabOrder();
    void FocusFirstTabStop();

    BOOL m_bDragging = 0;
    CPoint m_ptDragLast;
    CRect m_rcDrag;
    int m_nCloseState = 1;
    BOOL m_bClosePressed = 0;
    CRgn m_rgnClose;
    CBrush m_brBack;
    CBrush m_brEdit;
    QString m_strTitle;
    CSkinButton m_btnOk;
    CSkinButton m_btnCancel;
    BOOL m_bShowOk = 1;
    BOOL m_bShowCancel = 1;
};
