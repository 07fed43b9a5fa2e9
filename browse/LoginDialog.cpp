#include "browse/LoginDialog.h"

#include "controls/MessageDialog.h"
#include "controls/SkinHost.h"
#include "library/LibraryFormat.h"
#include "platform/Cursor.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()>& CancelAction() {
    static std::function<void()> action;
    return action;
}

constexpr int kColumnWidth = 200;
constexpr int kRowHeight = 25;
} // namespace

CLoginDialog::CLoginDialog(const QString& libraryPath, CWnd* parent)
    : CSkinDialog(kTemplateId, parent), m_strLibraryPath(libraryPath) {}

BOOL CLoginDialog::OnInitDialog() {
    // A library that asks for no password (or cannot be read: its reader reports that later)
    // lets the user in without showing anything, and without the dialog's sound.
    LibraryHeader header;
    if (!ReadLibraryHeader(m_strLibraryPath, header) || header.userName.isEmpty() ||
        header.password.IsEmpty()) {
        m_bLoggedIn = 1;
        SendMessage(WM_CLOSE);
        return TRUE;
    }
    m_password = header.password;

    SetDialogCaption(Res::LoadString(Ids::kLoginTitle), 1, 1);
    CSkinDialog::OnInitDialog();

    const CStyle* style = SkinStyle();
    const int buttonHeight = style ? style->m_nButtonHeight : 30;
    CRect client;
    GetClientRect(&client);
    const int x = client.left + (client.Width() - kColumnWidth) / 2;
    const int y = client.top + (client.Height() - buttonHeight - 110) / 2;

    auto placeLabel = [&](UINT id, int top) {
        if (CWnd* label = GetDlgItem(id)) {
            CRect rc;
            label->GetWindowRect(&rc);
            label->MoveWindow(x, top, rc.Width(), kRowHeight);
        }
    };
    placeLabel(kUserLabelId, y);
    placeLabel(kPasswordLabelId, y + 2 * kRowHeight);

    // The user name only shows; Tab goes between the password and the buttons.
    m_editUser.CreateEx(0, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_READONLY,
                        CRect(x, y + kRowHeight, x + kColumnWidth, y + 2 * kRowHeight), this,
                        kUserNameId, header.userName);
    m_editUser.LimitText(kUserNameBytes);
    if (QWidget* editor = m_editUser.GetEditor())
        editor->setFocusPolicy(Qt::ClickFocus);
    m_editPassword.CreateEx(0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD,
                            CRect(x, y + 3 * kRowHeight, x + kColumnWidth, y + 4 * kRowHeight),
                            this, kPasswordId);
    m_editPassword.LimitText(kPasswordBytes);
    m_editPassword.SetFocus();
    return FALSE; // the focus is set
}

void CLoginDialog::OnDialogOK() {
    const QString typed = m_editPassword.GetWindowText();
    // The hash is slow on purpose.
    const HCURSOR before = SetCursor(LoadStandardCursor(IDC_WAIT));
    const bool right = m_password.Matches(typed);
    SetCursor(before);
    if (!right) {
        CMessageDialog(Res::LoadString(Ids::kErrorTitle), Res::LoadString(Ids::kWrongPassword), 1,
                       0, this)
            .DoModal();
        // The typed text stays; selected, so that typing again replaces it.
        if (IsWindow() && !IsEnded()) {
            m_editPassword.SetFocus();
            m_editPassword.SetSel(0, -1);
        }
        return;
    }
    m_bLoggedIn = 1;
    CSkinDialog::OnDialogOK();
}

void CLoginDialog::SetCancelAction(std::function<void()> action) {
    CancelAction() = std::move(action);
}

void CLoginDialog::OnDialogCancel() {
    CSkinDialog::OnDialogCancel();
    if (m_bLoggedIn)
        return;
    if (CancelAction()) {
        CancelAction()();
        return;
    }
    // Nothing is loaded or saved yet, so nothing needs tidying: the process just ends.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool RunLogin(const QString& libraryPath) {
    CLoginDialog dialog(libraryPath);
    dialog.DoModal();
    return dialog.IsLoggedIn();
}
