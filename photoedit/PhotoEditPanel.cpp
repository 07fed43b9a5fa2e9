/*
 * Builds the edit panel's controls from the button and slider tables and its fixed members, moves
 * them to PhotoPanel::ControlRects on every resize, and shows only the current operation's
 * controls. WM_EDIT_OPERATION changes the operation: it hides the old controls, reloads the texts
 * and repaints, and the repaint shows the new controls. Slider moves, the angle, the font size and
 * face, the frame row, the colour and the button clicks all go to the photo view as messages.
 * History rows are hit-tested with the rectangles PaintHistory stores, and an application-wide
 * event filter lets a press end help mode.
 */
#include "photoedit/PhotoEditPanel.h"

#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "photoedit/PhotoEditHost.h"
#include "photoedit/PhotoView.h"
#include "photoedit/sets/FrameSet.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QApplication>
#include <QColorDialog>
#include <QMouseEvent>
#include <QWidget>

namespace {

struct ButtonSpec {
    UINT id;
    int label;
};
// Each command button's id with its label string. The ids must be keys of ControlRects, because
// CreateControls looks them up with at().
constexpr ButtonSpec kButtons[] = {{640, Ids::kPanelRotateLeft},
                                   {641, Ids::kPanelRotateRight},
                                   {642, Ids::kPanelAngleLeft},
                                   {643, Ids::kPanelAngleRight},
                                   {650, Ids::kPanelFlipHorizontalLeft},
                                   {651, Ids::kPanelFlipHorizontalRight},
                                   {652, Ids::kPanelFlipVerticalLeft},
                                   {653, Ids::kPanelFlipVerticalRight},
                                   {661, Ids::kPanelScaleApply},
                                   {671, Ids::kPanelBrightnessApply},
                                   {681, Ids::kPanelContrastApply},
                                   {690, Ids::kPanelCutSelect},
                                   {691, Ids::kPanelCutRun},
                                   {701, Ids::kPanelMergeSelect},
                                   {702, Ids::kPanelMergeRun}};

struct SliderSpec {
    UINT id;
    int title;
    const char* unit;
    int minimum, maximum, position;
};
// Slider id, title string, unit text, range and start position; for example, scale runs from 50 to
// 200 and starts at 100 with "%".
constexpr SliderSpec kSliders[] = {{660, Ids::kPanelScaleSlider, "%", 50, 200, 100},
                                   {670, Ids::kPanelBrightnessSlider, "", -100, 100, 0},
                                   {680, Ids::kPanelContrastSlider, "", -100, 100, 0},
                                   {700, Ids::kPanelOpacitySlider, "%", 0, 100, 100}};

// CreateControls selects index 1, so the size box starts at "18".
const char* const kFontSizes[] = {"14", "18", "24", "30", "36", "48", "60"};

// All four sizes are zero when there is no style, and ControlRects then gets zero widths and
// height.
ButtonSizes StyleButtonSizes() {
    const CStyle* style = SkinStyle();
    if (!style)
        return {};
    return {style->m_nButtonSmallWidth, style->m_nButtonMiddleWidth, style->m_nButtonBigWidth,
            style->m_nButtonHeight};
}

} // namespace

// While help mode is on, a press anywhere on the panel only ends help mode.
class CPhotoEditPanel::HelpGuard : public QObject {
public:
    explicit HelpGuard(CPhotoEditPanel* panel) : m_panel(panel) {}
    // Takes only left or right presses and double clicks, while help mode is on, that land on the
    // panel or one of its descendants. Returning true stops the event, so a child control under
    // the pointer never gets the press; every other event passes on untouched.
    bool eventFilter(QObject* object, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        QWidget* panel = m_panel->GetSafeHwnd();
        if (!widget || !panel || !SkinIsHelpMode() || !(widget == panel || panel->isAncestorOf(widget)))
            return false;
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return false;
        SkinEndHelpMode();
        return true;
    }

private:
    CPhotoEditPanel* m_panel;
};

// The null brush is what OnCtlColor gives static controls, so they draw on the panel's own
// background.
CPhotoEditPanel::CPhotoEditPanel() : CDialog(kTemplateId, nullptr) {
    m_nullBrush.CreateNullBrush();
    MapMessage(WM_EDIT_OPERATION, &CPhotoEditPanel::OnEditOperation);
    MapMessage(WM_SELECTION_SIZE, &CPhotoEditPanel::OnSelectionSize);
    MapNotify(PhotoPanel::kAngleBox, EN_CHANGE, &CPhotoEditPanel::OnAngleChanged);
    MapNotify(PhotoPanel::kSizeBox, LBN_SELCHANGE, &CPhotoEditPanel::OnSizeChosen);
    MapNotify(PhotoPanel::kFaceBox, LBN_SELCHANGE, &CPhotoEditPanel::OnFaceChosen);
    MapNotify(PhotoPanel::kFrameList, LBN_SELCHANGE, &CPhotoEditPanel::OnFrameChosen);
    MapCommand(PhotoPanel::kColorSwatch, &CPhotoEditPanel::OnSwatchClicked);
}

CPhotoEditPanel::~CPhotoEditPanel() {
    // Runs in the destructor body, so the window is gone before members such as m_helpGuard and
    // the controls are destroyed.
    DestroyWindow();
}

BOOL CPhotoEditPanel::Create(CWnd* frame) {
    m_pParentWnd = frame;
    // WS_CHILD without WS_VISIBLE, so the panel starts hidden. The angle box is not in the
    // template and is added afterwards.
    if (!CreateFromTemplate(frame, WS_CHILD))
        return FALSE;
    CreateAngleBox();
    return TRUE;
}

void CPhotoEditPanel::CreateAngleBox() {
    // Returns at once when the box already exists or the panel has no window yet, so repeated
    // calls are harmless.
    if (m_angleBox.IsWindow() || !IsWindow())
        return;
    const CStyle* style = SkinStyle();
    const int width = style ? style->m_nButtonMiddleWidth : 60;
    m_angleBox.CreateEx(0, WS_CHILD | ES_CENTER, CRect(0, 0, width, 25), this,
                        PhotoPanel::kAngleBox);
    // At most three characters, digits only, so the box holds 0 to 999.
    m_angleBox.LimitText(3);
    m_angleBox.SetDigitsOnly(TRUE);
    m_angleBox.ShowWindow(m_nOperation == 1 ? SW_SHOW : SW_HIDE);
    // The box is created at the origin; Layout moves it to its rectangle.
    Layout();
}

CWnd* CPhotoEditPanel::CreateTemplateControl(const DialogItemTemplate& item, const CRect& rect) {
    // Only the swatch item (713) becomes the member colour static, created with SS_NOTIFY so that
    // its clicks reach OnSwatchClicked. Every other template item is created by the base class.
    if (item.id != PhotoPanel::kColorSwatch)
        return CDialog::CreateTemplateControl(item, rect);
    if (!m_swatch.Create(WS_CHILD | SS_NOTIFY, rect, this, item.id))
        return nullptr;
    return &m_swatch;
}

BOOL CPhotoEditPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    // The hint static is hidden because PaintTitleAndHint paints the hint itself.
    if (CWnd* hint = GetDlgItem(PhotoPanel::kHintStatic))
        hint->ShowWindow(SW_HIDE);
    CreateControls();
    m_helpGuard = std::make_unique<HelpGuard>(this);
    // Installed on the whole application so that it sees presses before the panel's child controls
    // get them.
    qApp->installEventFilter(m_helpGuard.get());
    LoadTexts();
    return TRUE;
}

void CPhotoEditPanel::OnDestroy() {
    // Removes the filter before m_helpGuard can be destroyed.
    if (m_helpGuard)
        qApp->removeEventFilter(m_helpGuard.get());
    m_sizeBox.DestroyWindow();
    m_faceBox.DestroyWindow();
    m_frameList.DestroyWindow();
    m_frameImages.DeleteImageList();
}

bool CPhotoEditPanel::IsEnglish() const {
    IPhotoEditHost* host = GetPhotoEditHost();
    // Follows the host's language when a host is installed, otherwise the resource language.
    return host ? host->GetLanguage() == Res::kEnglish : Res::CurrentLanguage() == Res::kEnglish;
}

void CPhotoEditPanel::CreateControls() {
    // Lays everything out for a 300-pixel panel to begin with; Layout later moves each control to
    // the panel's real width.
    const auto rects = PhotoPanel::ControlRects(300, StyleButtonSizes(), IsEnglish());
    for (const ButtonSpec& entry : kButtons) {
        auto button = std::make_unique<CSkinButton>();
        button->Create(Res::LoadString(entry.label), WS_CHILD, rects.at(entry.id), this, entry.id);
        // The maps own the controls, keyed by id, which is how Control finds them.
        m_buttons[entry.id] = std::move(button);
    }
    for (const SliderSpec& entry : kSliders) {
        auto slider = std::make_unique<CSkinSlider>();
        slider->m_strTitle = Res::LoadString(entry.title);
        slider->SetBothTexts(QString::fromLatin1(entry.unit));
        slider->Create(WS_CHILD, rects.at(entry.id), this, entry.id);
        slider->SetRange(entry.minimum, entry.maximum);
        slider->SetPos(entry.position);
        m_sliders[entry.id] = std::move(slider);
    }
    m_sizeBox.Create(WS_CHILD, rects.at(PhotoPanel::kSizeBox), this, PhotoPanel::kSizeBox);
    m_sizeBox.SetItemHeight(15);
    for (const char* size : kFontSizes)
        m_sizeBox.AddString(QString::fromLatin1(size));
    m_sizeBox.SetCurSel(1);
    m_faceBox.Create(WS_CHILD, rects.at(PhotoPanel::kFaceBox), this, PhotoPanel::kFaceBox);
    m_faceBox.SetItemHeight(15);
    m_faceBox.SetSorted(TRUE);
    {
        // The client context is scoped so that it is released as soon as the face list is filled.
        CClientDC dc(this);
        FillFontList(&dc, &m_faceBox, Res::LoadString(Ids::kPhotoCaptionFace));
    }
    m_frameList.Create(WS_CHILD, rects.at(PhotoPanel::kFrameList), this, PhotoPanel::kFrameList);
    m_frameList.SetItemHeight(50);
    m_frameList.SetColumns(2);
    // Filled when the screen first opens: the frame thumbnails are the frame archives' to
    // decode, which nothing needs before.
    // A child not hidden outright would show with the panel.
    for (int op = 1; op <= 15; ++op)
        ShowControls(op, false);
}

// Rebuilds the frame list from the host's frames. Row 0 is "no frame" and row k + 1 is frame k, so
// OnFrameChosen subtracts 1 and OnEditOperation adds 1. A thumbnail without a handle adds a row
// with image -1.
void CPhotoEditPanel::BuildFrameList() {
    m_frameList.RemoveAll();
    // The list lets go of the image list before the image list is deleted and rebuilt.
    m_frameList.SetImageList(nullptr);
    m_frameImages.DeleteImageList();
    IPhotoEditHost* host = GetPhotoEditHost();
    FrameSet* frames = host ? const_cast<FrameSet*>(host->Frames()) : nullptr;
    const int count = frames ? frames->GetCount() : 0;
    m_frameImages.Create(100, 100, ILC_COLOR24, 0, count + 1);
    auto add = [this](CBitmap* picture) {
        const int image = picture && picture->GetSafeHandle() ? m_frameImages.Add(picture, 0) : -1;
        m_frameList.AddItem(QString(), image, image);
    };
    add(frames ? frames->GetNoFrameThumbnail() : nullptr);
    for (int k = 0; k < count; ++k)
        add(frames->GetThumbnail(k));
    m_frameList.SetImageList(&m_frameImages);
    m_frameList.SetCurSel(-1);
}

// Looks in the buttons, then the sliders, then the fixed members; any other id gives null, which
// Layout and ShowControls skip.
CWnd* CPhotoEditPanel::Control(UINT id) {
    if (auto it = m_buttons.find(id); it != m_buttons.end())
        return it->second.get();
    if (auto it = m_sliders.find(id); it != m_sliders.end())
        return it->second.get();
    switch (id) {
    case PhotoPanel::kAngleBox:
        return &m_angleBox;
    case PhotoPanel::kColorSwatch:
        return &m_swatch;
    case PhotoPanel::kSizeBox:
        return &m_sizeBox;
    case PhotoPanel::kFaceBox:
        return &m_faceBox;
    case PhotoPanel::kFrameList:
        return &m_frameList;
    default:
        return nullptr;
    }
}

CSkinSlider* CPhotoEditPanel::Slider(UINT id) {
    auto it = m_sliders.find(id);
    return it == m_sliders.end() ? nullptr : it->second.get();
}

// ---- Layout ----

void CPhotoEditPanel::OnSize(UINT, int, int) {
    Layout();
}

// Moves every created control to its rectangle for the panel's current width, hidden or not, so a
// later ShowControls finds it already in place.
void CPhotoEditPanel::Layout() {
    if (!IsWindow())
        return;
    CRect window;
    GetWindowRect(&window);
    const auto rects = PhotoPanel::ControlRects(window.Width(), StyleButtonSizes(), IsEnglish());
    for (const auto& [id, rect] : rects)
        if (CWnd* control = Control(id); control && control->IsWindow())
            control->MoveWindow(&rect, TRUE);
}

void CPhotoEditPanel::ShowControls(int operation, bool show) {
    for (UINT id : PhotoPanel::ControlsOf(operation)) {
        CWnd* control = Control(id);
        if (!control || !control->IsWindow())
            continue;
        // A hovered button holds the mouse; hidden, it must not keep taking the clicks.
        if (!show && CWnd::GetCapture() == control)
            ReleaseCapture();
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
}

void CPhotoEditPanel::LoadTexts() {
    // The title and the hint follow the current operation; the heading is the same for every
    // operation.
    m_strTitle = Res::LoadString(PhotoPanel::TitleString(m_nOperation));
    m_strHeading = Res::LoadString(Ids::kPanelHintHeading);
    m_strHint = Res::LoadString(PhotoPanel::HintString(m_nOperation));
}

// ---- Messages ----

LRESULT CPhotoEditPanel::OnEditOperation(WPARAM wParam, LPARAM) {
    const int op = int(wParam);
    // The frame list is filled the first time operation 0 arrives; once built it is never empty,
    // so it is built only once.
    if (op == 0 && m_frameList.IsWindow() && m_frameList.GetCount() == 0)
        BuildFrameList(); // never empty once built: it starts with "no frame"
    if (op == 0 && m_pView) {
        m_swatch.SetColor(m_pView->GetPanelColor());
        // The view's frame index -1 selects row 0, "no frame".
        m_frameList.SetCurSel(m_pView->GetFrameIndex() + 1);
        if (m_frameList.IsWindow())
            m_frameList.Invalidate();
    }
    // Choosing the current operation again only reloads the texts: no controls are hidden and
    // nothing is repainted.
    if (op == m_nOperation) {
        LoadTexts();
        return 0;
    }
    ShowControls(m_nOperation, false);
    m_nOperation = op;
    m_nHotRow = -1;
    LoadTexts();
    // The repaint shows the new operation's controls, through PaintNow.
    RedrawNow();
    return 0;
}

LRESULT CPhotoEditPanel::OnSelectionSize(WPARAM wParam, LPARAM lParam) {
    // Only the selection operation keeps the size, as absolute values, so a drag in either
    // direction counts the same: -120 and 80 give 120 x 80.
    if (m_nOperation == 9)
        m_selection = CSize(std::abs(int(wParam)), std::abs(int(lParam)));
    Invalidate();
    return 0;
}

void CPhotoEditPanel::OnHScroll(UINT, UINT, CWnd* scrollBar) {
    // Scroll messages from anything other than a skin slider are ignored; a slider's id and
    // position go to the view.
    auto* slider = dynamic_cast<CSkinSlider*>(scrollBar);
    if (!slider || !m_pView)
        return;
    m_pView->SendMessage(WM_SLIDER_VALUE, WPARAM(slider->GetDlgCtrlID()), LPARAM(slider->GetPos()));
}

void CPhotoEditPanel::OnAngleChanged() {
    if (m_pView)
        m_pView->SendMessage(WM_EDIT_VALUE, PhotoPanel::kAngleBox,
                             LPARAM(m_angleBox.GetWindowText().toInt()));
}

void CPhotoEditPanel::OnSizeChosen() {
    QString text;
    // The chosen entry's text becomes the size: "24" is sent as 24, with LPARAM 0.
    m_sizeBox.GetText(m_sizeBox.GetCurSel(), text);
    if (m_pView)
        m_pView->SendMessage(WM_TEXT_FONT, WPARAM(text.toInt()), 0);
}

void CPhotoEditPanel::OnFaceChosen() {
    m_faceBox.GetText(m_faceBox.GetCurSel(), m_strChosenFace);
    if (m_pView)
        m_pView->SendMessage(WM_TEXT_FONT, 0, reinterpret_cast<LPARAM>(&m_strChosenFace));
}

void CPhotoEditPanel::OnFrameChosen() {
    if (m_pView)
        m_pView->SendMessage(WM_FRAME_SELECT, WPARAM(m_frameList.GetCurSel() - 1), 0);
}

void CPhotoEditPanel::OnSwatchClicked() {
    if (!m_pView)
        return;
    SkinPlayDialogSound();
    const COLORREF initial = m_pView->GetPanelColor();
    // The dialog starts from the view's colour. When it is cancelled the colour is invalid, and
    // neither the view nor the swatch changes.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(ToQRgb(initial)), GetSafeHwnd(), QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    const COLORREF color = RGB(chosen.red(), chosen.green(), chosen.blue());
    m_pView->SendMessage(WM_TEXT_COLOR, WPARAM(color), 0);
    m_swatch.SetColor(color);
    m_swatch.Invalidate();
}

BOOL CPhotoEditPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // The operation buttons belong to the panel but act on the photo.
    if (m_buttons.count(id) && HIWORD(wParam) == BN_CLICKED) {
        if (m_pView)
            m_pView->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPhotoEditPanel::PreTranslateMessage(MSG* msg) {
    // The view gets first look at every message for its shortcuts.
    if (m_pView && m_pView->HandleShortcut(msg))
        return TRUE;
    return FALSE;
}

CBrush* CPhotoEditPanel::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    const CStyle* style = SkinStyle();
    if (!style)
        return nullptr;
    // Statics draw their text transparently in the style's text colour over the null brush, so the
    // painted background shows through.
    if (ctlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(style->m_crPhotoEditText);
        return &m_nullBrush;
    }
    if (ctlColor == CTLCOLOR_LISTBOX) {
        dc->SetBkColor(style->m_crListBody);
        dc->SetTextColor(style->m_crListText);
        // The list brush is rebuilt on each call, so it follows the style's current list colour.
        m_listBrush.DeleteObject();
        m_listBrush.CreateSolidBrush(style->m_crListBody);
        return &m_listBrush;
    }
    (void)wnd;
    return nullptr;
}

// ---- Pointer ----

int CPhotoEditPanel::HistoryRowAt(const CPoint& point) const {
    // Tests the row rectangles PaintHistory last stored; -1 when there is no view or no row
    // contains the point.
    if (!m_pView)
        return -1;
    const CEditHistory& history = m_pView->History();
    const int count = history.CompleteCount();
    for (int i = 0; i < count; ++i)
        if (history.Get(i)->rowRect.PtInRect(point))
            return i;
    return -1;
}

void CPhotoEditPanel::OnMouseMove(UINT, CPoint point) {
    if (m_nOperation != 14)
        return;
    const int row = HistoryRowAt(point);
    // Repaints only when the hot row changes, not on every pointer move.
    if (row != m_nHotRow) {
        m_nHotRow = row;
        RedrawNow();
    }
}

void CPhotoEditPanel::OnLButtonDown(UINT, CPoint point) {
    // While help mode is on, a left press only ends help mode.
    if (SkinIsHelpMode()) {
        SkinEndHelpMode();
        return;
    }
    if (m_nOperation != 14 || !m_pView)
        return;
    const int row = HistoryRowAt(point);
    // A click on a history row sends that row's index to the view.
    if (row >= 0)
        m_pView->SendMessage(WM_HISTORY_SELECT, WPARAM(row));
}

void CPhotoEditPanel::OnRButtonDown(UINT, CPoint) {
    // While help mode is on, a right press ends it too.
    if (SkinIsHelpMode())
        SkinEndHelpMode();
}
