#pragma once
// The small popup of help mode: a command's description, wrapped to 300 pixels and justified,
// shown near the pointer inside the main frame. Any click (it holds the mouse) or Escape ends
// help mode through the skin host, which hides it.
#include "platform/Window.h"

#include <QStringList>

class CHelpWnd : public CWnd {
public:
    static constexpr UINT kDefaultId = 960;

    CHelpWnd() = default;
    ~CHelpWnd() override { DestroyWindow(); }

    using CWnd::Create;
    // A hidden child of the main frame.
    BOOL Create(CWnd* parent, UINT id = kDefaultId);
    void ShowHelp(const QString& text);

    const QStringList& Lines() const { return m_arrLines; }

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    void MakeFont();
    void Dismiss();

    CFont m_font;
    QStringList m_arrLines;
    QList<int> m_arrPlain; // per line: drawn as it is (1) or spread (0)
};
