#pragma once
// The program's push button: a face from the current style chosen by the button's width class
// and its look (disabled, normal, hover, pressed), clipped to a rounded outline, with the
// caption centred in the look's text colour. A press plays the button sound; a release on the
// button sends the owner WM_COMMAND (control ID, BN_CLICKED). With WS_TABSTOP it takes the
// keyboard focus, and Space clicks it.
#include "controls/OwnerDraw.h"
#include "platform/Window.h"

#include <memory>


class CSkinButton : public CWnd {
public:
    CSkinButton();
    ~CSkinButton() override;

    // Looks.
    static constexpr int kDisabled = 1;
    static constexpr int kNormal = 2;
    static constexpr int kHover = 3;
    static constexpr int kPressed = 4;
    // Width classes.
    static constexpr int kSmall = 1;
    static constexpr int kMiddle = 2;
    static constexpr int kBig = 3;

    using CWnd::Create;
    // rect in the parent's client coordinates; style usually WS_CHILD | WS_VISIBLE.
    BOOL Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetState() const { return m_nState; }
    int GetSizeClass() const { return m_nSizeClass; }
    BOOL IsMouseDown() const { return m_bMouseDown; }

    // Draws the face for the item state (ODS_... bits) into dis->pDC.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnEnable(BOOL enable) override;
    void OnCaptureChanged(CWnd* newCapture) override;

private:
    BOOL InRegion(CPoint point) const;
    void RepaintNow();
    void StandardPress();
    void StandardRelease(CPoint point);
    void MoveRule(CPoint point);

    BOOL m_bMouseDown = 0;
    int m_nState = kNormal;
    int m_nSizeClass = kMiddle;

    BOOL m_bPushed = FALSE;     // the standard press: pushed and holding the capture
    BOOL m_bSpaceDown = FALSE;  // Space is held on the focused button
    BOOL m_bFocusCue = FALSE;   // focus came from the keyboard: show it
    BOOL m_bMouseFocus = FALSE; // the next focus comes from a press
};
