/*
 * Runs the photo search dialog. At start-up it creates the text box under the label and gives it
 * the focus. On OK it turns the radio choice into the document's scope value, starts the search in
 * the document and closes.
 */
#include "search/SearchDialog.h"

#include "controls/SkinCheckButton.h"
#include "library/VelloraDoc.h"
#include "res/Resources.h"
#include "res/StringIds.h"

namespace {
constexpr int kEditHeight = 25;
} // namespace

CSearchDialog::CSearchDialog(CVelloraDoc* doc, CWnd* parent)
    : CSkinDialog(kTemplateId, parent), m_pDoc(doc) {
    RegisterButtonControls();
}

void CSearchDialog::DoDataExchange(CDataExchange* dx) {
    // Exchanges the radio group that starts at 812 with m_nScopeChoice: index 0 is all albums, 1
    // the current album.
    DDX_Radio(dx, kAllAlbumsId, m_nScopeChoice);
}

BOOL CSearchDialog::OnInitDialog() {
    SetDialogCaption(Res::LoadString(Ids::kSearchTitle), 1, 1);
    // Reset before the base initialisation so that the exchange shows "all albums" checked.
    m_nScopeChoice = 0;
    CSkinDialog::OnInitDialog();

    CRect client;
    GetClientRect(&client);
    CRect label;
    if (CWnd* static810 = GetDlgItem(kLabelId)) {
        static810->GetWindowRect(&label);
        ScreenToClient(&label);
    }
    // As wide as the label's margin leaves on both sides.
    const int right = client.right - (label.left - client.left);
    m_editText.CreateEx(0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                        CRect(label.left, label.bottom, right, label.bottom + kEditHeight), this,
                        kTextId);
    m_editText.LimitText(kTextBytes);
    m_editText.SetFocus();
    return FALSE; // the focus is set
}

void CSearchDialog::OnDialogOK() {
    if (!UpdateData(TRUE))
        return;
    // Radio index 0 becomes scope 1 and index 1 becomes scope 0. A failed exchange returns earlier
    // and leaves the dialog open.
    m_nScope = m_nScopeChoice == 0 ? 1 : 0;
    if (m_pDoc)
        m_pDoc->FindPhotos(m_editText.GetWindowText(), m_nScope);
    EndDialog(IDOK);
}
