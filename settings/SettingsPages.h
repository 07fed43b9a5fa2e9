#pragma once
// The five pages of the settings dialog. Each reads the program's current values when it is
// made and keeps the user's choice in its members, which the dialog reads on OK; no page
// applies or writes anything itself.
#include "controls/PropertyPage.h"
#include "controls/SkinDropList.h"
#include "controls/SkinEdit.h"
#include "controls/SkinSlider.h"
#include "settings/SettingsHost.h"

#include <array>

// User name, password and its confirmation. A stored password shows as a placeholder in both
// password boxes (the library keeps only its hash); editing a box drops the placeholder.
class CUserPropertyPage : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 61;
    static constexpr UINT kUserLabelId = 880, kUserId = 881;
    static constexpr UINT kPasswordLabelId = 882, kPasswordId = 883;
    static constexpr UINT kConfirmLabelId = 884, kConfirmId = 885;
    static constexpr int kColumnWidth = 200;
    static constexpr int kRowHeight = 25;

    explicit CUserPropertyPage(ISettingsHost* host);

    const QString& GetUserName() const { return m_strUser; }
    const QString& GetPassword() const { return m_strPassword; }
    const QString& GetConfirm() const { return m_strConfirm; }
    // True while both password boxes still hold the stored password's placeholder.
    bool IsPasswordUnchanged() const;

    CSkinEdit& UserBox() { return m_editUser; }
    CSkinEdit& PasswordBox() { return m_editPassword; }
    CSkinEdit& ConfirmBox() { return m_editConfirm; }

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void Layout() override;
    void DoDataExchange(CDataExchange* dx) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    void OnPasswordChanged();
    void OnConfirmChanged();
    void DropPlaceholder(CSkinEdit& box);

    bool m_bHadPassword = false;
    QString m_strUser, m_strPassword, m_strConfirm;
    CSkinEdit m_editUser, m_editPassword, m_editConfirm;
    CBrush m_brEdit;
};

// The page-turn speed on a slider from slow to fast.
class CFlipPropertyPage : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 62;
    static constexpr UINT kSliderId = 890;

    explicit CFlipPropertyPage(ISettingsHost* host);
    int GetSteps() const { return m_nSteps; }
    CSkinSlider& Slider() { return m_slider; }

protected:
    void Layout() override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

private:
    int m_nSteps;
    CSkinSlider m_slider;
};

// The four sound switches.
class CSoundPropertyPage : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 63;
    static constexpr UINT kFirstCheckId = 900;
    static constexpr UINT kNoteId = 904;

    explicit CSoundPropertyPage(ISettingsHost* host);
    // In ISettingsHost::Sound order, 1 on and 0 off.
    const std::array<int, 4>& GetSwitches() const { return m_switches; }

protected:
    void Layout() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    std::array<int, 4> m_switches{};
};

// The skin style, from the archives style1.data, style2.data, ... beside the program.
class CStylePropertyPage : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 64;
    static constexpr UINT kLabelId = 910, kListId = 911, kNoteId = 912;
    static constexpr int kWidth = 200;
    static constexpr int kRowHeight = 15;

    explicit CStylePropertyPage(ISettingsHost* host);
    int GetStyleIndex() const { return m_nStyle; }
    CSkinDropList& List() { return m_list; }

protected:
    void Layout() override;

private:
    void OnSelChange();

    ISettingsHost* m_pHost;
    int m_nStyle;
    CSkinDropList m_list;
};

// The interface language.
class CLanguagePropertyPage : public CPropertyPage {
public:
    static constexpr UINT kTemplateId = 65;
    static constexpr UINT kGroupId = 920, kChineseId = 921, kEnglishId = 922;

    explicit CLanguagePropertyPage(ISettingsHost* host);
    // 0 Chinese, 1 English.
    int GetLanguage() const { return m_nLanguage; }

protected:
    void Layout() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    int m_nLanguage = -1;
};
