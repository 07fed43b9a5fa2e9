#pragma once
// The settings: five tab buttons over a group box, and the page of the chosen tab laid over
// the box. OK checks the user data (and that a newly chosen style can be loaded), then applies
// every setting at once and writes the profile; Cancel applies nothing.
#include "controls/SkinCheckButton.h"
#include "controls/SkinDialog.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsRules.h"

#include <array>

class CSettingsDialog : public CSkinDialog {
public:
    static constexpr UINT kTemplateId = 57;
    static constexpr UINT kGroupId = 870;
    static constexpr UINT kFirstTab = 871;
    static constexpr int kTabCount = 5;

    explicit CSettingsDialog(ISettingsHost* host, CWnd* parent = nullptr);
    ~CSettingsDialog() override;

    int GetCurrentTab() const { return m_nCurrentTab; }
    CSkinButton& TabButton(int tab) { return m_tabs[size_t(tab - 1)]; }
    CPropertyPage* Page(int tab);
    CUserPropertyPage& UserPage() { return m_userPage; }
    CFlipPropertyPage& FlipPage() { return m_flipPage; }
    CSoundPropertyPage& SoundPage() { return m_soundPage; }
    CStylePropertyPage& StylePage() { return m_stylePage; }
    CLanguagePropertyPage& LanguagePage() { return m_languagePage; }
    // The values OK would apply, as the pages hold them now.
    Settings::Values CollectValues();

protected:
    BOOL OnInitDialog() override;
    void OnDialogOK() override;
    void OnDestroy() override;

private:
    void OnTab(UINT command);
    void ShowTab(int tab);
    void PlacePages();
    // Asks or tells what the checks found; false keeps the dialog open.
    bool ConfirmUserData(Settings::Values& values);
    bool ConfirmStyle(const Settings::Values& values);

    ISettingsHost* m_pHost;
    CUserPropertyPage m_userPage;
    CFlipPropertyPage m_flipPage;
    CSoundPropertyPage m_soundPage;
    CStylePropertyPage m_stylePage;
    CLanguagePropertyPage m_languagePage;
    std::array<CSkinButton, kTabCount> m_tabs;
    int m_nCurrentTab = 1;
    CPropertyPage* m_pVisiblePage = nullptr;
};
