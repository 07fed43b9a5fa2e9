#pragma once
// The search-result screen's command bar: the album of the shown photo at its left and the
// buttons first / previous / next / last at its right, on the style's command-bar picture. The
// buttons' commands (590 to 593) go on to the main frame; each button is usable only when its
// command can move.
#include "controls/SkinButton.h"
#include "platform/Dialog.h"

#include <array>

class CVelloraDoc;

class CLookBar : public CDialog {
public:
    static constexpr UINT kTemplateId = 50;
    static constexpr UINT kFirstCommand = 590;
    static constexpr UINT kLastCommand = 593;

    explicit CLookBar(CVelloraDoc* doc);
    ~CLookBar() override;

    using CDialog::Create;
    // A hidden child of the frame, from its template.
    BOOL Create(CWnd* frame);

    CSkinButton* Button(UINT command);
    const QString& GetAlbumText() const { return m_strAlbum; }
    // Enables each button by the document's results.
    void RefreshButtonStates();

    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A bar is not ended by Enter, Escape or a close request.
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

private:
    LRESULT OnResultBarRefresh(WPARAM, LPARAM);
    void Layout();
    void PaintBar(CDC* dc);

    CVelloraDoc* m_pDoc;
    std::array<CSkinButton, kLastCommand - kFirstCommand + 1> m_buttons;
    QString m_strAlbum;
};
