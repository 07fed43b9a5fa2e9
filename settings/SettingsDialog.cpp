/*
 * Runs the settings dialog. Five property pages share one area inside a group box and are switched
 * by tab buttons; the current tab's button is disabled to mark it. OK gathers every page's data,
 * asks about the user name and password, and checks that a newly chosen style loads. Only then
 * does it apply all values through the host. Page maps tab numbers 1 to 5 to the member pages, and
 * ShowTab keeps m_nCurrentTab and m_pVisiblePage on the same page.
 */
#include "settings/SettingsDialog.h"

#include "controls/MessageDialog.h"
#include "controls/SkinHost.h"
#include "platform/Cursor.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

namespace {

// Shows a message box built from title and text string ids, with a Cancel button when cancel is
// nonzero, and returns its modal result.
int Ask(CWnd* owner, int title, int text, BOOL cancel) {
    return CMessageDialog(Res::LoadString(title), Res::LoadString(text), 1, cancel, owner)
        .DoModal();
}
} // namespace

CSettingsDialog::CSettingsDialog(ISettingsHost* host, CWnd* parent)
    : CSkinDialog(kTemplateId, parent), m_pHost(host), m_userPage(host), m_flipPage(host),
      m_soundPage(host), m_stylePage(host), m_languagePage(host) {
    RegisterButtonControls();
    // Commands 871 to 875 all go to OnTab.
    MapCommandRange(kFirstTab, kFirstTab + kTabCount - 1, &CSettingsDialog::OnTab);
}

CSettingsDialog::~CSettingsDialog() {
    DestroyWindow();
}

CPropertyPage* CSettingsDialog::Page(int tab) {
    CPropertyPage* pages[kTabCount] = {&m_userPage, &m_flipPage, &m_soundPage, &m_stylePage,
                                       &m_languagePage};
    // Tab numbers outside 1 to 5 give null.
    return tab >= 1 && tab <= kTabCount ? pages[tab - 1] : nullptr;
}

BOOL CSettingsDialog::OnInitDialog() {
    SetDialogCaption(Res::LoadString(Ids::kSettingsTitle), 1, 1);
    CSkinDialog::OnInitDialog();
    // The pages are created before the layout below so that PlacePages can move them.
    for (int tab = 1; tab <= kTabCount; ++tab)
        Page(tab)->Create(this);

    const CStyle* style = SkinStyle();
    const int w = style ? style->m_nButtonMiddleWidth : 60;
    const int h = style ? style->m_nButtonHeight : 30;
    CRect client;
    GetClientRect(&client);
    for (int tab = 1; tab <= kTabCount; ++tab) {
        // The tab buttons sit side by side from x = 10 with no gaps; with w = 60, tab 3 spans 130
        // to 190.
        const int left = client.left + 10 + (tab - 1) * w;
        m_tabs[size_t(tab - 1)].Create(Res::LoadString(Ids::kSettingsTabUser + tab - 1),
                                       WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                       CRect(left, client.top + 10, left + w, client.top + 10 + h),
                                       this, kFirstTab + UINT(tab - 1));
    }
    if (CWnd* box = GetDlgItem(kGroupId)) {
        // The box's top overlaps the tab buttons by 6 pixels, and its bottom leaves h + 20 pixels
        // free.
        const CRect rc(client.left + 10, client.top + 10 + h - 6, client.right - 10,
                       client.bottom - h - 20);
        box->MoveWindow(&rc, TRUE);
    }
    PlacePages();

    m_nCurrentTab = 1;
    // Tab 1 starts chosen: its button is disabled and the others enabled, and only page 1 is
    // enabled and shown.
    for (int tab = 1; tab <= kTabCount; ++tab) {
        m_tabs[size_t(tab - 1)].EnableWindow(tab != 1);
        Page(tab)->EnableWindow(tab == 1);
        Page(tab)->ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
    }
    m_pVisiblePage = Page(1);
    m_userPage.UserBox().SetFocus();
    return FALSE; // the focus is set
}

void CSettingsDialog::PlacePages() {
    CWnd* box = GetDlgItem(kGroupId);
    if (!box)
        return;
    CRect rc;
    box->GetWindowRect(&rc);
    ScreenToClient(&rc);
    for (int tab = 1; tab <= kTabCount; ++tab)
        if (Page(tab)->IsWindow())
            Page(tab)->MoveWindow(rc.left + 3, rc.top + 11, rc.Width() - 6, rc.Height() - 14, TRUE);
}

void CSettingsDialog::OnTab(UINT command) {
    ShowTab(int(command - kFirstTab) + 1);
}

void CSettingsDialog::ShowTab(int tab) {
    // Ignores tab numbers out of range and a click on the tab already shown.
    if (tab < 1 || tab > kTabCount || tab == m_nCurrentTab)
        return;
    if (m_pVisiblePage) {
        // Saves the leaving page's controls into its members before hiding it, so edits survive
        // tab switches.
        m_pVisiblePage->UpdateData(TRUE);
        m_pVisiblePage->EnableWindow(FALSE);
        m_pVisiblePage->ShowWindow(SW_HIDE);
    }
    m_tabs[size_t(m_nCurrentTab - 1)].EnableWindow(TRUE);
    m_tabs[size_t(m_nCurrentTab - 1)].Invalidate();
    m_nCurrentTab = tab;
    m_tabs[size_t(tab - 1)].EnableWindow(FALSE);
    m_tabs[size_t(tab - 1)].Invalidate();
    m_pVisiblePage = Page(tab);
    m_pVisiblePage->EnableWindow(TRUE);
    m_pVisiblePage->ShowWindow(SW_SHOW);
}

Settings::Values CSettingsDialog::CollectValues() {
    // Every created page is saved, not just the visible one, so values from earlier tabs are
    // current.
    for (int tab = 1; tab <= kTabCount; ++tab)
        if (Page(tab)->IsWindow())
            Page(tab)->UpdateData(TRUE);
    Settings::Values v;
    v.userName = m_userPage.GetUserName();
    v.password = m_userPage.GetPassword();
    v.passwordUnchanged = m_userPage.IsPasswordUnchanged();
    v.flipSteps = m_flipPage.GetSteps();
    v.sounds = m_soundPage.GetSwitches();
    v.styleIndex = m_stylePage.GetStyleIndex();
    v.language = m_languagePage.GetLanguage();
    return v;
}

bool CSettingsDialog::ConfirmUserData(Settings::Values& v) {
    // No user name: on confirmation the password is cleared and marked as changed. No password:
    // continues only on OK. Passwords that differ: shows an error and keeps the dialog open.
    switch (Settings::CheckUserData(v.userName, v.password, m_userPage.GetConfirm())) {
    case Settings::UserCheck::kAskNoUser:
        if (Ask(this, Ids::kConfirmTitle, Ids::kAskNoUser, 1) != IDOK)
            return false;
        v.password.clear();
        v.passwordUnchanged = false;
        return true;
    case Settings::UserCheck::kAskNoPassword:
        return Ask(this, Ids::kConfirmTitle, Ids::kAskNoPassword, 1) == IDOK;
    case Settings::UserCheck::kPasswordsDiffer:
        Ask(this, Ids::kErrorTitle, Ids::kPasswordsDiffer, 0);
        return false;
    case Settings::UserCheck::kAccept:
        break;
    }
    return true;
}

bool CSettingsDialog::ConfirmStyle(const Settings::Values& v) {
    // A style that cannot be loaded would end the program from inside OK.
    if (!m_pHost || v.styleIndex == m_pHost->GetStyleIndex() || m_pHost->CanLoadStyle(v.styleIndex))
        return true;
    Ask(this, Ids::kErrorTitle, Ids::kStyleUnreadable, 0);
    return false;
}

void CSettingsDialog::OnDialogOK() {
    Settings::Values values = CollectValues();
    if (!ConfirmUserData(values) || !ConfirmStyle(values)) {
        // On refusal the dialog stays open and, if it has not ended, is brought back to the front
        // after the message box.
        if (IsWindow() && !IsEnded())
            SetForegroundWindow();
        return;
    }
    if (m_pHost) {
        // The password hash and a style load take a noticeable moment.
        const HCURSOR before = SetCursor(LoadStandardCursor(IDC_WAIT));
        Settings::Apply(values, *m_pHost);
        SetCursor(before);
    }
    EndDialog(IDOK);
}

void CSettingsDialog::OnDestroy() {
    // The pages created in OnInitDialog are destroyed here, before the dialog's own teardown.
    for (int tab = 1; tab <= kTabCount; ++tab)
        Page(tab)->DestroyWindow();
    CSkinDialog::OnDestroy();
}
