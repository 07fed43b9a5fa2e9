#pragma once
// The book screen's command bar: the layout selector, with which the open album is laid out
// again in another arrangement, and the buttons of the book commands and Save, on the style's
// command-bar picture. The buttons' commands go on to the main frame, whose rules enable them.
#include "controls/ImageList.h"
#include "controls/SkinButton.h"
#include "controls/SkinDropList.h"
#include "platform/Dialog.h"

#include <array>

class CBookBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 53;
    static constexpr UINT kSelectorId = 570;
    static constexpr UINT kSaveCommand = 558;
    static constexpr UINT kFirstCommand = 571;
    static constexpr UINT kLastCommand = 579;
    static constexpr int kSelectorRound = 30;
    static constexpr UINT kActivePane = 0xE900; // the view of the current screen

    CBookBar();
    ~CBookBar() override;

    using CDialog::Create;
    // A hidden child of the frame, from its template.
    BOOL Create(CWnd* frame);

    CSkinDropList& Selector() { return m_wndLayout; }
    // 571 .. 579 and 558; null for another command or before the bar is laid out.
    CSkinButton* Button(UINT command);
    // Enables each button by the frame's rules.
    void RefreshButtonStates();
    // The string of a button's label.
    static int LabelOf(UINT command);
    // Each label's width in the bar's font, in the order of the layout's buttons.
    std::array<int, 10> LabelWidths();

    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

private:
    LRESULT OnBookBarRefresh(WPARAM, LPARAM);
    void OnLayoutChosen();
    void Layout();
    void FillSelector();
    static int IndexOf(UINT command);

    CSkinDropList m_wndLayout;
    CImageList m_imgLayout;
    std::array<CSkinButton, 10> m_buttons;
    bool m_bTipsMade = false;
};
