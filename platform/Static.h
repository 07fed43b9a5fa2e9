#pragma once
// A text label. Its colours come from the parent's OnCtlColor (CTLCOLOR_STATIC); with SS_NOTIFY
// a click reaches the owner as STN_CLICKED.
#include "platform/Window.h"

constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;

class CStatic : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(const QString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(style, rect, parent, id, text);
    }
    void SetWindowText(const QString& text) override;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // Without SS_NOTIFY the label lets the pointer through to the window beneath.
    LRESULT OnNcHitTest(CPoint screen) override;
};
