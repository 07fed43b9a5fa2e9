#pragma once
// The program's message box, in the current skin: a title in the caption, a text (which may
// hold "\r\n" breaks) in the client area, OK alone or OK and Cancel.
//   CMessageDialog(Res::LoadString(Ids::kErrorTitle), Res::LoadString(Ids::kWrongPassword), 1,
//                  0).DoModal();
// DoModal gives IDOK for OK (or Enter), IDCANCEL for Cancel, Escape and the close button.
// Callers pass (1, 0) for errors and notices and (1, 1) for questions. Without a parent the
// dialog belongs to the main window.
#include "controls/SkinDialog.h"

class CMessageDialog : public CSkinDialog {
public:
    static constexpr UINT kTemplateId = 56;
    static constexpr UINT kHiddenStaticId = 950;
    static constexpr int kMargin = 20;
    static constexpr int kLineGap = 2;

    CMessageDialog(const QString& title, const QString& text, int showOk, int showCancel,
                   CWnd* parent = nullptr);

    const QString& GetText() const { return m_strText; }
    // The lines as laid out for the current client width, and which of them are drawn plain.
    QStringList LayoutLines(QList<int>* plain = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;

private:
    // The text's height for the current client width.
    int TextHeight();
    void SelectDialogFont(CDC* dc, CFont* font);

    QString m_strCaption;
    QString m_strText;
    int m_nShowOk;
    int m_nShowCancel;
};
