#pragma once
// A page of a dialog with tabs: made from its own template as a child window of the dialog,
// painted with the style's property colours. The dialog shows one page at a time, moves it
// where it belongs and reads the page's members on OK; Enter and Escape inside a page reach the
// dialog around it.
#include "platform/Dialog.h"

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId);
    ~CPropertyPage() override;

    using CDialog::Create;
    // Makes the page, hidden, inside the dialog.
    BOOL Create(CWnd* dialog);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    // Places the page's controls for its current client size; runs at initialisation and at
    // every size change.
    virtual void Layout() {}
    // A page is never ended on its own.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

    CBrush m_brBack;
};
