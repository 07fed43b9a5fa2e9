/*
 * Lays out and paints a message box's text in the dialog font, wrapped to the client width less a
 * margin on each side. OnInitDialog measures the wrapped text through LayoutLines and TextHeight
 * and makes the window taller when text, margins and button row don't fit. OnPaint wraps the text
 * again at paint time and draws a single line centred, or several lines from the left margin.
 */
#include "controls/MessageDialog.h"

#include "controls/SkinHost.h"
#include "controls/TextLayout.h"
#include "style/Style.h"

CMessageDialog::CMessageDialog(const QString& title, const QString& text, int showOk,
                               int showCancel, CWnd* parent)
    : CSkinDialog(kTemplateId, parent), m_strCaption(title), m_strText(text), m_nShowOk(showOk),
      m_nShowCancel(showCancel) {}

// The font is selected only when it could be made from the dialog's font; the caller's CFont must
// outlive the drawing.
void CMessageDialog::SelectDialogFont(CDC* dc, CFont* font) {
    LOGFONT lf;
    if (GetFont() && GetFont()->GetLogFont(&lf) && font->CreateFontIndirect(&lf))
        dc->SelectObject(font);
}

QStringList CMessageDialog::LayoutLines(QList<int>* plain) {
    QStringList lines;
    // Before the window exists there is no client width to wrap to, so the result is empty.
    if (!IsWindow())
        return lines;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont font;
    SelectDialogFont(&dc, &font);
    QStringList tokens;
    TokenizeText(m_strText, &tokens, 0);
    WrapTextLines(&tokens, &dc, client.Width() - 2 * kMargin, &lines, 0, plain);
    return lines;
}

int CMessageDialog::TextHeight() {
    const QStringList lines = LayoutLines();
    CClientDC dc(this);
    CFont font;
    SelectDialogFont(&dc, &font);
    int height = 0;
    for (int k = 0; k < lines.size(); ++k)
        height += dc.GetTextExtent(lines.at(k)).cy + (k + 1 < lines.size() ? kLineGap : 0);
    return height;
}

BOOL CMessageDialog::OnInitDialog() {
    SetDialogCaption(m_strCaption, m_nShowOk, m_nShowCancel);

    // A text longer than the template has room for makes the dialog taller rather than run
    // under the buttons.
    const CStyle* style = SkinStyle();
    const int buttonHeight = style ? style->m_nButtonHeight : 30;
    CRect client;
    GetClientRect(&client);
    // Text 52 high with 30-pixel buttons needs 20+52+20+30+10 = 132; the dialog only ever grows,
    // never shrinks.
    const int needed = kMargin + TextHeight() + kMargin + buttonHeight + 10;
    if (needed > client.Height()) {
        CRect window;
        GetWindowRect(&window);
        const int grow = needed - client.Height();
        // Moving the top up by half the growth keeps the dialog about where it was centred.
        MoveWindow(window.left, window.top - grow / 2, window.Width(), window.Height() + grow);
    }

    CSkinDialog::OnInitDialog();
    if (CWnd* hidden = GetDlgItem(kHiddenStaticId))
        hidden->ShowWindow(SW_HIDE);
    return TRUE;
}

void CMessageDialog::OnPaint() {
    CPaintDC dc(this);
    const CStyle* style = SkinStyle();
    CRect client;
    GetClientRect(&client);
    CFont font;
    SelectDialogFont(&dc, &font);
    if (style)
        dc.SetTextColor(style->m_crDialogText);
    dc.SetBkMode(TRANSPARENT);

    QStringList tokens;
    QStringList lines;
    QList<int> plain;
    TokenizeText(m_strText, &tokens, 0);
    const int width = client.Width() - 2 * kMargin;
    WrapTextLines(&tokens, &dc, width, &lines, 0, &plain);
    if (lines.size() == 1) {
        const CSize extent = dc.GetTextExtent(lines.first());
        // A single line is centred horizontally at the top margin.
        dc.TextOut((client.Width() - extent.cx) / 2, kMargin, lines.first());
        return;
    }
    int y = kMargin;
    for (int k = 0; k < lines.size(); ++k) {
        // Lines without a plain entry are taken as 1.
        DrawTextLine(&dc, kMargin, y, width, lines.at(k), plain.value(k, 1));
        y += dc.GetTextExtent(lines.at(k)).cy + kLineGap;
    }
}
