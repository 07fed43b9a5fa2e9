/*
 * Builds the About dialog, giving it its template's caption and adding the program's version to
 * the version text.
 */
#include "app/AboutDialog.h"

QString CAboutDialog::Version() {
    return QStringLiteral(VELLORA_VERSION);
}

BOOL CAboutDialog::OnInitDialog() {
    SetDialogCaption(Template().caption, 1, 0);
    CSkinDialog::OnInitDialog();
    if (CWnd* version = GetDlgItem(kVersionText))
        version->SetWindowText(version->GetWindowText() + QLatin1Char(' ') + Version());
    return TRUE;
}
