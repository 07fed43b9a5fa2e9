#pragma once
// About: the program's name, version and what it is for, with an OK button.
#include "controls/SkinDialog.h"

class CAboutDialog : public CSkinDialog {
public:
    static constexpr UINT kTemplateId = 100;
    static constexpr UINT kVersionText = 1002;

    explicit CAboutDialog(CWnd* parent = nullptr) : CSkinDialog(kTemplateId, parent) {}

    static QString Version();

protected:
    BOOL OnInitDialog() override;
};
