/*
 * Runs the book bar, a dialog with a photo-layout selector and command buttons placed by
 * LayoutBookBar. Laying out waits until the bar is first shown, seen by ShowWatch, or until a
 * caller asks for the selector or a button. After that, m_bLaidOut lets OnSize and refresh
 * messages act. Button commands go on to the parent frame, while a chosen layout rearranges the
 * current album here and hands focus back to the view.
 */
#include "browse/BookBar.h"

#include "browse/BookBarLayout.h"
#include "browse/BrowseHost.h"
#include "controls/BarButtons.h"
#include "controls/FrameMessages.h"
#include "controls/ListLayout.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "library/VelloraDoc.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QEvent>
#include <QWidget>

#include <functional>

namespace {
constexpr int kPictogramSize = 30;
constexpr int kSelectorRowHeight = kPictogramSize + 6;
constexpr int kLayoutCount = 6;
constexpr UINT kNotifySelChange = 1;

// Calls back whenever the widget is shown, also while its window is not on the screen.
class ShowWatch : public QObject {
public:
    // Parented to the widget, so Qt deletes it with the widget.
    ShowWatch(QWidget* widget, std::function<void()> shown)
        : QObject(widget), m_shown(std::move(shown)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Both show events count, so the callback can run more than once, and LayOutOnce makes
        // repeats harmless. Returning false never consumes the event.
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::Show)
            m_shown();
        return false;
    }

private:
    std::function<void()> m_shown;
};
} // namespace

CBookBar::CBookBar() : CDialog(kTemplateId, nullptr) {
    MapMessage(WM_BOOKBAR_REFRESH, &CBookBar::OnBookBarRefresh);
    MapNotify(kSelectorId, kNotifySelChange, &CBookBar::OnLayoutChosen);
}

CBookBar::~CBookBar() {
    delete m_showWatch.data();
    DestroyWindow();
}

// Laying out measures the labels in the bar's font, which loads that font and its fallbacks;
// while the album list shows, the hidden bar does without them.
BOOL CBookBar::Create(CWnd* frame) {
    // The flag is reset so the new window is laid out afresh.
    m_pParentWnd = frame;
    m_bLaidOut = false;
    const BOOL made = CreateFromTemplate(frame, WS_CHILD);
    if (made && GetSafeHwnd())
        m_showWatch = new ShowWatch(GetSafeHwnd(), [this] { LayOutOnce(); });
    return made;
}

void CBookBar::LayOutOnce() {
    if (!m_bLaidOut)
        Layout(true);
}

// Lays the bar out first, so even while it is hidden the caller gets a created and filled
// selector.
CSkinDropList& CBookBar::Selector() {
    LayOutOnce();
    return m_wndLayout;
}

// Maps a command to its button slot: kFirstCommand through kLastCommand in order, and Save in the
// last slot. For example, kFirstCommand + 2 gives 2. Any other command gives -1, which OnCommand
// and Button treat as not the bar's.
int CBookBar::IndexOf(UINT command) {
    if (command == kSaveCommand)
        return BookBarLayout::kButtonCount - 1;
    if (command >= kFirstCommand && command <= kLastCommand)
        return int(command - kFirstCommand);
    return -1;
}

CSkinButton* CBookBar::Button(UINT command) {
    // Only the bar's own commands trigger a layout.
    if (IndexOf(command) >= 0)
        LayOutOnce();
    return MadeButton(m_buttons, IndexOf(command));
}

// Label ids follow command order from kBookBarAddPage, and Save borrows the album bar's label.
int CBookBar::LabelOf(UINT command) {
    return command == kSaveCommand ? Ids::kAlbumBarSave
                                   : Ids::kBookBarAddPage + int(command - kFirstCommand);
}

// Measures each label in the bar's font with a memory DC. If that DC cannot be made, every width
// stays 0.
std::array<int, 10> CBookBar::LabelWidths() {
    std::array<int, 10> widths{};
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return widths;
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    for (UINT command = kFirstCommand; command <= kLastCommand; ++command)
        widths[size_t(IndexOf(command))] = dc.GetTextExtent(Res::LoadString(LabelOf(command))).cx;
    widths[size_t(IndexOf(kSaveCommand))] =
        dc.GetTextExtent(Res::LoadString(LabelOf(kSaveCommand))).cx;
    if (old)
        dc.SelectObject(old);
    return widths;
}

void CBookBar::OnSize(UINT, int, int) {
    Layout();
}

void CBookBar::Layout(bool evenHidden) {
    const CStyle* style = SkinStyle();
    if (!style || !IsWindow())
        return;
    // Visibility comes from the explicit show/hide flag when one was set, else from isVisible, so
    // a bar shown inside a hidden frame counts as shown. Before the first layout a hidden bar is
    // skipped unless evenHidden is set.
    const QWidget* widget = GetSafeHwnd();
    const bool explicitly = widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    const bool shown = explicitly ? !widget->isHidden() : widget->isVisible();
    if (!m_bLaidOut && !evenHidden && !shown)
        return;
    // Set before the work, so every later size or refresh acts even while the bar is hidden.
    m_bLaidOut = true;
    CRect client;
    GetClientRect(&client);
    const BookBarLayout layout =
        LayoutBookBar(client, style->m_nButtonMiddleWidth, style->m_nButtonBigWidth,
                      style->m_nButtonHeight, LabelWidths());
    // The selector is created and filled once; later layouts only move it.
    if (m_wndLayout.IsWindow()) {
        m_wndLayout.MoveWindow(&layout.selector, TRUE);
    } else {
        m_wndLayout.SetRound(kSelectorRound);
        m_wndLayout.SetItemHeight(kSelectorRowHeight);
        // Every layout shows at once, without a scroll bar.
        m_wndLayout.SetDropHeight(ListLayout::NeededDropHeight(
            kLayoutCount, m_wndLayout.GetList().GetSpacing(), kSelectorRowHeight));
        m_wndLayout.SetGrandParent(TRUE); // the list drops over the view below the bar
        m_wndLayout.SetHelpText(Res::LoadString(Ids::kArrangementHelp));
        m_wndLayout.Create(WS_CHILD | WS_VISIBLE, layout.selector, this, kSelectorId);
        // Filled before ShowCurrentLayout, so the selection index refers to existing rows.
        FillSelector();
        ShowCurrentLayout();
    }
    const auto place = [&](UINT command, int label, int tip) {
        PlaceBarButton(m_buttons[size_t(IndexOf(command))], this, command,
                       layout.Button(int(command)), label, tip);
    };
    // Tip ids follow command order from kBookBarAddPageTip, and Save borrows the album bar's tip.
    for (UINT command = kFirstCommand; command <= kLastCommand; ++command)
        place(command, LabelOf(command), Ids::kBookBarAddPageTip + int(command - kFirstCommand));
    place(kSaveCommand, LabelOf(kSaveCommand), Ids::kAlbumBarSaveTip);
    // Button states are brought up to date after every placement.
    RefreshButtonStates();
}

void CBookBar::FillSelector() {
    IBrowseHost* host = GetBrowseHost();
    m_imgLayout.Create(kPictogramSize, kPictogramSize, ILC_COLOR24, 0, 1);
    for (int i = 0; i < kPhotoLayoutCount; ++i) {
        CBitmap* pictogram = host ? host->LayoutPictogram(i) : nullptr;
        const int image =
            pictogram && pictogram->GetSafeHandle() ? m_imgLayout.Add(pictogram, RGB(0, 0, 0)) : -1;
        m_wndLayout.AddItem(PhotoLayoutName(PhotoLayout(i)), image, image);
    }
    m_wndLayout.SetImageList(&m_imgLayout);
}

// Enables each created button as the host reports its command; without a host every button is
// disabled. Only buttons whose state changes are repainted.
void CBookBar::RefreshButtonStates() {
    IBrowseHost* host = GetBrowseHost();
    for (CSkinButton& button : m_buttons) {
        if (!button.IsWindow())
            continue;
        const bool enable = host && host->IsCommandEnabled(button.GetDlgCtrlID());
        if (bool(button.IsWindowEnabled()) != enable) {
            button.EnableWindow(enable);
            button.Invalidate();
        }
    }
}

void CBookBar::ShowCurrentLayout() {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    const CAlbum* album = doc ? doc->GetCurrentAlbumPtr() : nullptr;
    // Selects the album's layout, or clears the selection when there is no current album.
    m_wndLayout.SetCurSel(album ? int(album->GetLayout()) : -1);
}

LRESULT CBookBar::OnBookBarRefresh(WPARAM, LPARAM) {
    if (!m_bLaidOut)
        return 0; // the selector is filled when the bar is laid out
    ShowCurrentLayout();
    m_wndLayout.Invalidate();
    Invalidate();
    RefreshButtonStates();
    return 0;
}

// The document's display-copy worker is stopped for the whole change. Undo is cleared, the album
// takes the chosen layout and is rearranged, and the library is marked modified before the worker
// starts again.
void CBookBar::OnLayoutChosen() {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    CAlbum* album = doc ? doc->GetCurrentAlbumPtr() : nullptr;
    if (!album)
        return;
    doc->StopDisplayCopyWorker();
    doc->ClearUndo();
    // The selection index is the layout, because FillSelector added one row per layout in order.
    album->SetLayout(m_wndLayout.GetCurSel());
    album->Rearrange();
    doc->SetModified(true);
    doc->StartDisplayCopyWorker();
    host->RedrawCurrentView();
    host->UpdateCommandStates();
    // The keys page the book again, not the closed list.
    if (CWnd* frame = GetParent())
        if (CWnd* view = frame->GetDlgItem(kActivePane))
            view->SetFocus();
}

BOOL CBookBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The bar's button commands go to the frame and count as handled here; anything else goes to
    // the base dialog.
    if (IndexOf(LOWORD(wParam)) >= 0) {
        if (CWnd* frame = GetParent())
            frame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CBookBar::OnPaint() {
    CPaintDC dc(this);
    CStyle* style = SkinStyle();
    CRect client;
    GetClientRect(&client);
    // Stretches the style's toolbar bitmap over the whole client area, or fills a fixed light grey
    // when there is no bitmap.
    if (style && style->m_bmpToolBar.GetSafeHandle())
        SkinPaint::StretchWhole(&dc, style->m_bmpToolBar, client);
    else
        dc.FillSolidRect(&client, RGB(240, 240, 240));
}
