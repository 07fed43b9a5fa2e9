#pragma once
// The book, photo-editing and search screens are not part of this build yet. Their views and
// bars exist so that the frame holds its full set of panes, but nothing opens those screens, so
// they are never shown.
#include "platform/Dialog.h"
#include "platform/Window.h"

class CPlaceholderView : public CView {
public:
    ~CPlaceholderView() override { DestroyWindow(); }

protected:
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

class CPlaceholderBar : public CDialog {
public:
    explicit CPlaceholderBar(UINT id) : CDialog(id, nullptr) {}
    ~CPlaceholderBar() override { DestroyWindow(); }
    using CDialog::Create;
    // A hidden child of the frame with the bar's identifier; a left bar is tall and narrow.
    BOOL Create(CWnd* frame, bool left);

    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}
};
