/*
 * Makes a dialog page as a child window built from its own template, without WS_VISIBLE, so it
 * starts hidden. It paints its background with the style's property colour and runs the page's
 * Layout at initialisation and after every resize.
 */
#include "controls/PropertyPage.h"

#include "controls/SkinHost.h"
#include "style/Style.h"

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId, nullptr) {}

CPropertyPage::~CPropertyPage() {
    DestroyWindow();
}

BOOL CPropertyPage::Create(CWnd* dialog) {
    m_pParentWnd = dialog;
    return CreateFromTemplate(dialog, WS_CHILD);
}

int CPropertyPage::OnCreate(CREATESTRUCT* cs) {
    const CStyle* style = SkinStyle();
    // Dropping any earlier brush lets a second creation make a fresh one instead of failing on an
    // attached handle.
    m_brBack.DeleteObject();
    // With no style loaded, the page falls back to a white background.
    m_brBack.CreateSolidBrush(style ? style->m_crPropertyBack : RGB(255, 255, 255));
    return CDialog::OnCreate(cs);
}

BOOL CPropertyPage::OnInitDialog() {
    // Controls made by the layout take part in the first exchange.
    Layout();
    CDialog::OnInitDialog();
    return TRUE;
}

void CPropertyPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Layout();
}

CBrush* CPropertyPage::OnCtlColor(CDC* dc, CWnd*, UINT) {
    if (const CStyle* style = SkinStyle())
        dc->SetTextColor(style->m_crPropertyText);
    dc->SetBkMode(TRANSPARENT);
    // Returning null when the brush could not be made leaves the default colouring in place.
    return m_brBack.GetSafeHandle() ? &m_brBack : nullptr;
}

BOOL CPropertyPage::PreTranslateMessage(MSG* msg) {
    // Enter and Escape are the dialog's, not the page's.
    return CWnd::PreTranslateMessage(msg);
}
