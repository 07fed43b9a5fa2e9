#pragma once
// The album list screen's command bar: the album chooser (a picture combo box of every album
// with its small cover) and the nine album commands, on the style's command-bar picture. The
// buttons' commands go on to the main frame; the frame's enable rules decide which are usable.
#include "controls/ComboxWnd.h"
#include "controls/ImageList.h"
#include "controls/SkinButton.h"
#include "platform/Dialog.h"

#include <array>

class CAlbumBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 52;
    static constexpr UINT kChooserId = 550;
    static constexpr UINT kFirstCommand = 551;
    static constexpr UINT kLastCommand = 559;
    static constexpr int kChooserRound = 30;

    CAlbumBar();
    ~CAlbumBar() override;

    using CDialog::Create;
    // A child of the frame, from its template, at the frame's top.
    BOOL Create(CWnd* frame);

    CComboxTopWnd& Chooser() { return m_wndAlbumList; }
    CSkinButton* Button(UINT command);
    const CImageList& Images() const { return m_imageList; }
    // Enables each button by the frame's rules.
    void RefreshButtonStates();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A bar is not ended by Enter, Escape or a close request.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

private:
    LRESULT OnAlbumBarRefresh(WPARAM, LPARAM);
    void OnChooserChanged();
    void Layout();
    void PaintBar(CDC* dc);

    CComboxTopWnd m_wndAlbumList;
    std::array<CSkinButton, kLastCommand - kFirstCommand + 1> m_buttons;
    CImageList m_imageList;
    bool m_bTipsMade = false;
};
