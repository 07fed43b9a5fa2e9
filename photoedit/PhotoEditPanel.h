#pragma once
// The photo-editing screen's edit panel, docked at the left: the chosen operation's title, its
// controls, a hint and, for the history operation, the list of history records. Its controls
// talk to the photo view; its buttons are handled by the view.
#include "controls/ColorStatic.h"
#include "controls/ImageList.h"
#include "controls/SkinButton.h"
#include "controls/SkinDropList.h"
#include "controls/SkinEdit.h"
#include "controls/SkinListBox.h"
#include "controls/SkinSlider.h"
#include "photoedit/PanelLayout.h"
#include "platform/Dialog.h"

#include <map>
#include <memory>

class CPhotoView;
class QObject;

class CPhotoEditPanel : public CDialog {
public:
    static constexpr UINT kTemplateId = 51;

    CPhotoEditPanel();
    ~CPhotoEditPanel() override;

    using CDialog::Create;
    // A hidden child of the frame, from its template, with the angle box in it.
    BOOL Create(CWnd* frame);
    // The angle box (644), unless it is there already.
    void CreateAngleBox();
    void SetPhotoView(CPhotoView* view) { m_pView = view; }

    int GetOperation() const { return m_nOperation; }
    const QString& GetTitle() const { return m_strTitle; }
    const QString& GetHint() const { return m_strHint; }
    int GetHotRow() const { return m_nHotRow; }
    CSize GetSelectionSize() const { return m_selection; }
    CWnd* Control(UINT id);
    CSkinSlider* Slider(UINT id);
    CColorStatic& Swatch() { return m_swatch; }
    CSkinDropList& SizeBox() { return m_sizeBox; }
    CSkinDropList& FaceBox() { return m_faceBox; }
    CSkinListBox& FrameList() { return m_frameList; }
    CSkinEdit& AngleBox() { return m_angleBox; }
    int GetPaintCount() const { return m_nPaints; }
    // Paints at once (as WM_PAINT would) into the window.
    void RedrawNow();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    CWnd* CreateTemplateControl(const DialogItemTemplate& item, const CRect& rect) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose() override {}

private:
    class HelpGuard;
    LRESULT OnEditOperation(WPARAM, LPARAM);
    LRESULT OnSelectionSize(WPARAM, LPARAM);
    void OnAngleChanged();
    void OnSizeChosen();
    void OnFaceChosen();
    void OnFrameChosen();
    void OnSwatchClicked();

    void CreateControls();
    void BuildFrameList();
    void Layout();
    void LoadTexts();
    void ShowControls(int operation, bool show);
    void PaintNow(CDC* target);
    void Paint(CDC* dc, const CRect& rect);
    void PaintBackground(CDC* dc, const CRect& rect);
    void PaintTitleAndHint(CDC* dc, const CRect& rect);
    void PaintContents(CDC* dc, const CRect& rect);
    void PaintSizeLines(CDC* dc, const CRect& rect, int w, int h, int bottomGap);
    void PaintClipboard(CDC* dc, const CRect& rect);
    void PaintHistory(CDC* dc);
    int HistoryRowAt(const CPoint& point) const;
    bool IsEnglish() const;

    CPhotoView* m_pView = nullptr;
    QString m_strTitle, m_strHeading, m_strHint;
    int m_nOperation = 0;
    int m_nHotRow = -1;
    CSize m_selection;
    int m_nPaints = 0;
    std::map<UINT, std::unique_ptr<CSkinButton>> m_buttons;
    std::map<UINT, std::unique_ptr<CSkinSlider>> m_sliders;
    CSkinEdit m_angleBox;
    CColorStatic m_swatch;
    CSkinDropList m_sizeBox, m_faceBox;
    CSkinListBox m_frameList;
    CImageList m_frameImages;
    CBrush m_nullBrush, m_listBrush;
    std::unique_ptr<QObject> m_helpGuard;
    QString m_strChosenFace;
};
