#pragma once
// A label that shows a colour as a filled box framed in the style's edit border colour. The
// owner gives it SS_NOTIFY so that a click reaches it as WM_COMMAND (control ID, STN_CLICKED);
// with WS_TABSTOP Space does the same.
#include "platform/Static.h"

class CColorStatic : public CStatic {
public:
    CColorStatic() = default;
    ~CColorStatic() override { DestroyWindow(); }

    // Stores the colour; the owner invalidates.
    void SetColor(COLORREF color) { m_crColor = color; }
    COLORREF GetColor() const { return m_crColor; }

protected:
    void OnPaint() override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

private:
    COLORREF m_crColor = 0;
};
