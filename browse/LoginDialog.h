#pragma once
// The login asked at start-up when the library has a user name and a password: it shows the
// stored user name and takes the password, which is checked against the salted hash in the
// library header. The stored password is never known in the clear, kept or shown.
//
// Start-up calls RunLogin(libraryPath) after the main frame exists and before reading the
// library; false means the user cancelled and the program ends (exit code 0) without loading
// or saving anything.
#include "controls/SkinDialog.h"
#include "controls/SkinEdit.h"
#include "library/PasswordRecord.h"

class CLoginDialog : public CSkinDialog {
public:
    static constexpr UINT kTemplateId = 58;
    static constexpr UINT kUserLabelId = 800;
    static constexpr UINT kUserNameId = 801;
    static constexpr UINT kPasswordLabelId = 802;
    static constexpr UINT kPasswordId = 803;
    static constexpr int kUserNameBytes = 20;
    static constexpr int kPasswordBytes = 10;

    explicit CLoginDialog(const QString& libraryPath, CWnd* parent = nullptr);

    // 1 once the user may go on: the right password was given, or the library asks for none.
    BOOL IsLoggedIn() const { return m_bLoggedIn; }

    CSkinEdit& UserNameBox() { return m_editUser; }
    CSkinEdit& PasswordBox() { return m_editPassword; }

protected:
    BOOL OnInitDialog() override;
    void OnDialogOK() override;

private:
    QString m_strLibraryPath;
    PasswordRecord m_password; // the stored hash
    BOOL m_bLoggedIn = 0;
    CSkinEdit m_editUser;
    CSkinEdit m_editPassword;
};

// Shows the login when the library asks for one. True when the program may go on.
bool RunLogin(const QString& libraryPath);
