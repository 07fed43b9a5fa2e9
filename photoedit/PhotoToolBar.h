#pragma once
// The photo-editing screen's operation bar: one button per operation (600 .. 614; the art and
// fun buttons 611 and 612 stay hidden) on the style's command-bar picture. The buttons'
// commands go on to the main frame.
#include "controls/SkinButton.h"
#include "photoedit/PanelLayout.h"
#include "platform/Dialog.h"

#include <array>

class CPhotoToolBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 54;

    CPhotoToolBar();
    ~CPhotoToolBar() override;

    using CDialog::Create;
    // A hidden child of the frame, from its template.
    BOOL Create(CWnd* frame);
    CSkinButton* Button(UINT command);
    // Each button's label width in the bar's font, as the buttons draw their labels.
    std::array<int, PhotoBar::kButtonCount> LabelWidths();
    // Set by the frame: Ctrl+Z, Ctrl+Y and Ctrl+S pressed on the bar go to the photo view.
    void SetShortcutTarget(CWnd* view) { m_pShortcutTarget = view; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

private:
    void Layout();

    std::array<CSkinButton, PhotoBar::kButtonCount> m_buttons;
    CWnd* m_pShortcutTarget = nullptr;
};
