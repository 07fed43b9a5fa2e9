#pragma once
// The login asked at start-up when the library has a user name and a password: it shows the
// stored user name and takes the password, which is checked against the salted hash in the
// library header. The stored password is never known in the clear, kept or shown.
//
// Start-up shows it (CLoginDialog(path).DoModal(), or RunLogin) after the main frame exists and
// before reading the library. Cancelling without having logged in ends the process at once with
// exit code 0: nothing has been loaded or saved at that point.
#include "controls/SkinDialog.h"
#include "controls/SkinEdit.h"
#include "library/PasswordRecord.h"

#include <functional>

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

    // What a cancel without login does; the default ends the process at once with exit code 0.
    // Tests put their own; an empty action restores the default.
    static void SetCancelAction(std::function<void()> action);

protected:
    BOOL OnInitDialog() override;
    void OnDialogOK() override;
    void OnDialogCancel() override;

private:
    QString m_strLibraryPath;
    PasswordRecord m_password; // the stored hash
    BOOL m_bLoggedIn = 0;
    CSkinEdit m_editUser;
    CSkinEdit m_editPassword;
};

// Shows the login when the library asks for one. True when the program may go on (false only
// when a cancel action that returns was put in place).
bool RunLogin(const QString& libraryPath);
