/*
 * Runs the main window: a self-drawn frame whose borders, caption buttons, moving and resizing are
 * handled here, around four screens that each show a view, a top bar and, for photo editing, a
 * left panel. m_nScreenMode chooses the panes through PanesOf. SwitchScreen hides the old panes,
 * passes kActivePane to the incoming view, then lays out and shows the new ones. Commands are kept
 * by id in m_commands and go through OnCommand, which checks enablement and help mode before
 * running a handler. Closing settles a pending cut photo, photo editing and unsaved data before
 * the placement is written.
 */
#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "app/AppMessages.h"
#include "app/AppProfile.h"
#include "app/BookCommands.h"
#include "app/sound/SoundEffects.h"
#include "browse/AlbumDialog.h"
#include "browse/BookContextMenu.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"
#include "platform/Profile.h"
#include "platform/TrackingFrame.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "search/LookLayout.h"
#include "search/SearchDialog.h"
#include "settings/SettingsDialog.h"
#include "style/Style.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kHelpCursor = 508;
// Control ids of the panes that are not showing. The shown view holds kActivePane instead and
// hands its id to the view it replaces.
constexpr UINT kBookPane = 0xE901, kPhotoPane = 0xE902, kLookPane = 0xE903;

// A missing key gives an empty string.
QString ProfileString(const QString& key) {
    return Profile::GetString(AppProfile::kSection, key, QString());
}

} // namespace

// Every message and command handler is registered before the window exists. Quick-edit ids that
// QuickEditOfCommand does not map (a negative result) are left out, so OnCommand passes them to
// the base class.
CMainFrame::CMainFrame(CVelloraDoc* doc, CSoundEffects* sounds)
    : m_pDoc(doc), m_pSounds(sounds), m_wndLookView(doc, nullptr), m_wndLookBar(doc) {
    m_strTitle = FrameTitle(QString());
    for (auto& button : m_buttons)
        button.region.CreateRectRgn(0, 0, 0, 0);
    MapMessage(WM_TOGGLE_FULLSCREEN, &CMainFrame::OnToggleFullScreen);
    MapMessage(WM_CLOSE_OR_BACK, &CMainFrame::OnCloseOrBack);
    MapMessage(MM_MCINOTIFY, &CMainFrame::OnMusicNotify);
    AddCommand(Command::kNew, &CMainFrame::OnAlbumNew);
    AddCommand(Command::kUpdate, &CMainFrame::OnAlbumUpdate);
    AddCommand(Command::kDelete, &CMainFrame::OnAlbumDelete);
    AddCommand(Command::kExport, &CMainFrame::OnAlbumExport);
    AddCommand(Command::kEditBrowse, &CMainFrame::OnEditBrowse);
    AddCommand(Command::kSave, &CMainFrame::OnSave);
    AddCommand(Command::kSettings, &CMainFrame::OnSettings);
    AddCommand(Command::kSearch, &CMainFrame::OnSearch);
    AddCommand(Command::kFirstResult, &CMainFrame::OnFirstResult);
    AddCommand(Command::kPreviousResult, &CMainFrame::OnPreviousResult);
    AddCommand(Command::kNextResult, &CMainFrame::OnNextResult);
    AddCommand(Command::kLastResult, &CMainFrame::OnLastResult);
    AddCommand(Command::kAbout, &CMainFrame::OnAbout);
    AddCommand(Command::kEditPhoto, &CMainFrame::OnEditPhoto);
    for (UINT id = Command::kFirstPhotoOperation; id <= Command::kLastPhotoOperation; ++id)
        AddCommand(id, &CMainFrame::OnPhotoOperation);
    for (UINT id = Command::kFirstQuickEdit; id <= Command::kLastQuickEdit; ++id)
        if (QuickEditOfCommand(id) >= 0)
            AddCommand(id, &CMainFrame::OnBookQuickEdit);
    // CBookCommands adds its own ids to the same command table through the callback.
    m_pBookCommands = std::make_unique<CBookCommands>(*this, doc, sounds);
    m_pBookCommands->Register([this](UINT id, std::function<void()> handler) {
        AddCommand(id, std::move(handler));
    });
}

// The window is destroyed here, before the member panes and bars are destroyed after this body.
CMainFrame::~CMainFrame() {
    DestroyWindow();
}

// When no style is loaded, FrameMetrics keeps its default values.
FrameMetrics CMainFrame::Metrics() const {
    FrameMetrics m;
    if (const CStyle* style = SkinStyle()) {
        m.borderLeft = style->m_nBorderLeft;
        m.borderRight = style->m_nBorderRight;
        m.captionHeight = style->m_nCaptionHeight;
        m.borderBottom = style->m_nBorderBottom;
        m.buttonWidth = style->m_nCaptionButtonWidth;
        m.buttonHeight = style->m_nCaptionButtonHeight;
    }
    return m;
}

// ---- Creation ----

BOOL CMainFrame::CreateFrame() {
    const int sw = GetSystemMetrics(SM_CXSCREEN);
    const int sh = GetSystemMetrics(SM_CYSCREEN);
    const auto key = [](const QString& name) {
        return Profile::GetInt(AppProfile::kSection, name, kUnsetPlacement);
    };
    // Missing profile keys come in as kUnsetPlacement, and StartingFrameRect combines them with
    // the screen size.
    const CRect rect =
        StartingFrameRect(key(AppProfile::kWindowLeft), key(AppProfile::kWindowTop),
                          key(AppProfile::kWindowWidth), key(AppProfile::kWindowHeight), sw, sh);
    // A popup with a plain border; the caption and skinned borders are drawn by OnNcPaint and
    // measured by OnNcCalcSize.
    return CreateEx(0, WS_POPUP | WS_BORDER | WS_SYSMENU, rect, nullptr, 0, m_strTitle);
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    const DWORD pane = WS_CHILD | WS_BORDER;
    // Only the album view starts visible and takes kActivePane; the others get their own pane ids.
    if (!m_wndAlbumView.Create(pane | WS_VISIBLE, CRect(), this, kActivePane) ||
        !m_wndBookView.Create(pane, CRect(), this, kBookPane) ||
        !m_wndPhotoView.Create(pane, CRect(), this, kPhotoPane) ||
        !m_wndLookView.Create(pane, CRect(), this, kLookPane))
        return -1;
    // Returning -1 from here makes creation of the frame fail.
    if (!CreateBars() || !m_wndHelp.Create(this, kHelpWindowId))
        return -1;
    HidePanesOfOtherScreens();
    m_wndHelp.ShowWindow(SW_HIDE);
    return 0;
}

// The previous bars move into the retired pointers, which keeps each old object alive until the
// next call replaces it. The new bars are fresh objects.
BOOL CMainFrame::CreateBars() {
    m_pRetiredAlbumBar = std::move(m_pAlbumBar);
    m_pAlbumBar = std::make_unique<CAlbumBar>();
    m_pRetiredBookBar = std::move(m_pBookBar);
    m_pBookBar = std::make_unique<CBookBar>();
    m_pRetiredPhotoBar = std::move(m_pPhotoBar);
    m_pPhotoBar = std::make_unique<CPhotoToolBar>();
    m_pRetiredPhotoPanel = std::move(m_pPhotoPanel);
    m_pPhotoPanel = std::make_unique<CPhotoEditPanel>();
    // The panel's controls and the view talk to each other; the bar's keys reach the view.
    m_pPhotoPanel->SetPhotoView(&m_wndPhotoView);
    m_wndPhotoView.SetEditPanel(m_pPhotoPanel.get());
    m_pPhotoBar->SetShortcutTarget(&m_wndPhotoView);
    // && stops at the first failure and leaves the later bars uncreated; most users of the bars
    // check IsWindow first.
    return m_pAlbumBar->Create(this) && m_wndLookBar.Create(this) &&
           m_pBookBar->Create(this) && m_pPhotoBar->Create(this) && m_pPhotoPanel->Create(this);
}

void CMainFrame::HidePanesOfOtherScreens() {
    // Children not hidden would show with the frame.
    const ScreenPanes shown = PanesOf(m_nScreenMode);
    // A pane used by the current mode stays visible even if another mode lists it too.
    for (int mode = kAlbumList; mode <= kSearchResults; ++mode) {
        const ScreenPanes panes = PanesOf(mode);
        for (CWnd* pane : {panes.view, panes.top, panes.left})
            if (pane && pane != shown.view && pane != shown.top && pane != shown.left)
                pane->ShowWindow(SW_HIDE);
    }
}

// Any mode other than the three named ones, invalid values included, gives the album list's panes.
CMainFrame::ScreenPanes CMainFrame::PanesOf(int mode) {
    switch (mode) {
    case kBook:
        return {&m_wndBookView, m_pBookBar.get(), nullptr};
    case kPhotoEdit:
        return {&m_wndPhotoView, m_pPhotoBar.get(), m_pPhotoPanel.get()};
    case kSearchResults:
        return {&m_wndLookView, &m_wndLookBar, nullptr};
    default:
        return {&m_wndAlbumView, m_pAlbumBar.get(), nullptr};
    }
}

CWnd* CMainFrame::ActiveView() {
    return PanesOf(m_nScreenMode).view;
}

void CMainFrame::SwitchScreen(int mode) {
    // Out-of-range modes are ignored, so this never puts m_nScreenMode out of range.
    if (mode == m_nScreenMode || mode < kAlbumList || mode > kSearchResults)
        return;
    const ScreenPanes from = PanesOf(m_nScreenMode), to = PanesOf(mode);
    for (CWnd* pane : {from.view, from.top, from.left})
        if (pane && pane->IsWindow())
            pane->ShowWindow(SW_HIDE);
    // The ids swap so the incoming view holds kActivePane and the outgoing view keeps a distinct
    // id. For example, going from the album list to the book, the book view gets kActivePane and
    // the album view gets kBookPane.
    const UINT formerId = to.view->GetDlgCtrlID();
    to.view->SetDlgCtrlID(kActivePane);
    from.view->SetDlgCtrlID(formerId);
    m_nScreenMode = mode;
    // Layout runs while the new panes are still hidden, so they appear already at their size.
    RecalcLayout();
    for (CWnd* pane : {to.top, to.left, to.view})
        if (pane && pane->IsWindow())
            pane->ShowWindow(SW_SHOW);
    // The help window is kept above the panes that were just shown.
    if (m_wndHelp.IsWindow())
        m_wndHelp.BringWindowToTop();
    // Focus goes to the new view before repainting, so keys reach it at once.
    to.view->SetFocus();
    RepaintCaption();
    RedrawCurrentView();
    UpdateCommandStates();
}

void CMainFrame::ApplyStyle() {
    // The borders and caption may have other sizes now.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // A WM_SIZE with the current client size makes each bar, and then the frame, lay itself out
    // again with the new style's measures.
    for (CWnd* bar : std::initializer_list<CWnd*>{m_pAlbumBar.get(), &m_wndLookBar,
                                                  m_pBookBar.get(), m_pPhotoBar.get(),
                                                  m_pPhotoPanel.get()}) {
        CRect client;
        bar->GetClientRect(&client);
        bar->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    RedrawWindow();
    RedrawCurrentView();
}

void CMainFrame::ReloadBars() {
    for (CWnd* bar : std::initializer_list<CWnd*>{m_pAlbumBar.get(), &m_wndLookBar,
                                                  m_pBookBar.get(), m_pPhotoBar.get(),
                                                  m_pPhotoPanel.get()})
        bar->DestroyWindow();
    // The settings that change the language open on the album list, which shows afterwards.
    if (m_nScreenMode != kAlbumList) {
        // The same id swap as SwitchScreen, without hiding or layout, because the bars are rebuilt
        // next. From the book screen, the book view takes back the album view's current id and the
        // album view gets kActivePane.
        ActiveView()->SetDlgCtrlID(PanesOf(kAlbumList).view->GetDlgCtrlID());
        m_wndAlbumView.SetDlgCtrlID(kActivePane);
        m_nScreenMode = kAlbumList;
    }
    // On failure this returns before any showing or layout.
    if (!CreateBars())
        return;
    // New bars are hidden except those of the album list, which are shown next.
    HidePanesOfOtherScreens();
    m_pAlbumBar->ShowWindow(SW_SHOW);
    m_wndAlbumView.ShowWindow(SW_SHOW);
    m_wndHelp.BringWindowToTop();
    RefreshAlbumBar();
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    RedrawWindow();
    RedrawCurrentView();
}

// ToggleFullScreen saves the current placement. That placement is then replaced by
// FullScreenReturnRect in normal state, so leaving full screen goes there rather than to the
// starting rect.
void CMainFrame::ApplyStartFullScreen() {
    if (Profile::GetInt(AppProfile::kSection, AppProfile::kFullScreenFlag, 0) != 1)
        return;
    ToggleFullScreen();
    m_savedPlacement.showCmd = SW_SHOWNORMAL;
    m_savedPlacement.rcNormalPosition =
        FullScreenReturnRect(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// ---- Layout ----

void CMainFrame::OnSize(UINT type, int cx, int cy) {
    // There is nothing to lay out while the window is minimised.
    if (type == SIZE_MINIMIZED)
        return;
    // Until the album bar exists, the minimum size and the rounded outline are skipped and only
    // the layout runs.
    if (m_pAlbumBar && m_pAlbumBar->IsWindow()) {
        CRect window, grown;
        GetWindowRect(&window);
        // A client area below the minimum grows the window and returns; MoveWindow brings a new
        // WM_SIZE that does the rest.
        if (GrowToMinimumClient(window, cx, cy, &grown)) {
            MoveWindow(&grown, TRUE);
            return;
        }
        if (const CStyle* style = SkinStyle()) {
            CRgn outline;
            // The outline covers the whole window, with corners rounded by the style's
            // m_nFrameRound.
            outline.CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height() + 1,
                                       style->m_nFrameRound, style->m_nFrameRound);
            SetWindowRgn(&outline, TRUE);
        }
    }
    RecalcLayout();
}

// Bars keep their own height and the left panel its own width; the view gets the rest. With an
// 800x600 client, a 40-high bar and a 200-wide panel, the panel sits at (0,40) at 200x560 and the
// view at (200,40) at 600x560.
void CMainFrame::RecalcLayout() {
    CRect client;
    GetClientRect(&client);
    const ScreenPanes panes = PanesOf(m_nScreenMode);
    CWnd* top = panes.top;
    CWnd* left = panes.left;
    CWnd* view = panes.view;
    int y = 0, x = 0;
    if (top && top->IsWindow()) {
        CRect bar;
        top->GetWindowRect(&bar);
        top->MoveWindow(0, 0, client.Width(), bar.Height(), TRUE);
        y = bar.Height();
    }
    if (left && left->IsWindow()) {
        CRect panel;
        left->GetWindowRect(&panel);
        left->MoveWindow(0, y, panel.Width(), client.Height() - y, TRUE);
        x = panel.Width();
    }
    if (view && view->IsWindow())
        view->MoveWindow(x, y, client.Width() - x, client.Height() - y, TRUE);
}

// ---- Non-client area ----

void CMainFrame::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    // Shrinks the proposed client rect by the skin's borders and caption, which leaves the space
    // OnNcPaint draws in.
    const FrameMetrics m = Metrics();
    RECT& rc = params->rgrc[0];
    rc.left += m.borderLeft;
    rc.right -= m.borderRight;
    rc.top += m.captionHeight;
    rc.bottom -= m.borderBottom;
}

void CMainFrame::OnNcPaint() {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    // Bands first, then the icon and buttons, with the title last, each painted over the previous.
    SkinPaint::DrawFrameBands(&dc, *style, w, h);
    SkinPaint::DrawCaptionIcon(&dc, *style);
    DrawCaptionButtons(&dc, w);
    SkinPaint::DrawCaptionTitle(&dc, *style, w, m_strTitle);
}

void CMainFrame::DrawCaptionButtons(CDC* dc, int w) {
    CStyle* style = SkinStyle();
    if (!style)
        return;
    const FrameMetrics m = Metrics();
    // The first button shows the exit image on the album list and the return image elsewhere,
    // matching what OnCloseOrBack does in each mode.
    CBitmap* sets[kCaptionButtonCount] = {m_nScreenMode == kAlbumList ? style->m_bmpExit
                                                                      : style->m_bmpReturn,
                                          style->m_bmpFull, style->m_bmpMin, style->m_bmpHelp};
    for (int b = 0; b < kCaptionButtonCount; ++b) {
        CaptionButtonState& button = m_buttons[size_t(b)];
        const CRect bounds = CaptionButtonBounds(w, m, b);
        // Regions are rebuilt on each paint, so hit testing follows the current width and style.
        button.region.DeleteObject();
        button.region.CreateRoundRectRgn(bounds.left, bounds.top, bounds.right, bounds.bottom,
                                         style->m_nCaptionButtonRound,
                                         style->m_nCaptionButtonRound);
        // A look of 1 to 3 picks images 0 to 2; any other look, such as 0, picks the fourth image.
        const int index = button.look >= 1 && button.look <= 3 ? button.look - 1 : 3;
        // Clipping to the rounded region keeps the bitmap's corners off the frame.
        dc->SelectClipRgn(&button.region);
        SkinPaint::CopyWhole(dc, sets[b][index], bounds.left, bounds.top);
        dc->SelectClipRgn(nullptr);
    }
}

void CMainFrame::RepaintCaptionButtons() {
    if (!IsWindow())
        return;
    CRect window;
    GetWindowRect(&window);
    CWindowDC dc(this);
    DrawCaptionButtons(&dc, window.Width());
}

void CMainFrame::RepaintCaption() {
    // WM_NCPAINT is sent synchronously and runs OnNcPaint, which redraws the whole frame, not just
    // the buttons.
    if (IsWindow())
        SendMessage(WM_NCPAINT);
}

void CMainFrame::SetLooks(const ButtonLooks& looks) {
    bool changed = false;
    for (int b = 0; b < kCaptionButtonCount; ++b) {
        // Repaints only when some look really changed, because OnNcHitTest calls this on every hit
        // test.
        if (m_buttons[size_t(b)].look != looks[size_t(b)]) {
            m_buttons[size_t(b)].look = looks[size_t(b)];
            changed = true;
        }
    }
    if (changed)
        RepaintCaptionButtons();
}

// The point is in window coordinates, the same ones the regions were built in.
bool CMainFrame::InButton(int button, const CPoint& window) const {
    return m_buttons[size_t(button)].region.PtInRegion(window);
}

// Window coordinates start at the frame's outer top-left corner.
CPoint CMainFrame::ScreenToWindow(const CPoint& screen) const {
    CRect window;
    GetWindowRect(&window);
    return CPoint(screen.x - window.left, screen.y - window.top);
}

// Besides giving the hit code, this refreshes the caption buttons' hover looks from it, taking any
// held presses into account.
LRESULT CMainFrame::OnNcHitTest(CPoint screen) {
    CRect window;
    GetWindowRect(&window);
    const int hit = FrameHitTest(
        window, screen, Metrics(),
        [this](int button, const CPoint& p) { return InButton(button, p); }, m_bFullScreen);
    std::array<bool, kCaptionButtonCount> captured{};
    for (int b = 0; b < kCaptionButtonCount; ++b)
        captured[size_t(b)] = m_buttons[size_t(b)].captured;
    SetLooks(CaptionButtonLooks(hit, captured, m_bHelpMode));
    return hit;
}

void CMainFrame::OnMouseLeave() {
    // The caption buttons drop their hover look, unless one is being pressed.
    if (m_nTrackHit)
        return;
    std::array<bool, kCaptionButtonCount> captured{};
    SetLooks(CaptionButtonLooks(HTNOWHERE, captured, m_bHelpMode));
}

BOOL CMainFrame::OnSetCursor(CWnd* wnd, UINT hitTest, UINT) {
    if (m_bHelpMode) {
        SetCursor(LoadAppCursor(kHelpCursor));
        return TRUE;
    }
    if (wnd != this)
        return FALSE; // the child decides
    // The hit code is the low word, sign-extended so negative codes stay negative.
    const int hit = int(short(hitTest));
    int idc = IDC_ARROW;
    // While the book context menu is open, the arrow cursor is forced.
    if (!m_bMenuOpen)
        idc = hit == HTCAPTION ? IDC_SIZEALL : CursorForHitTest(hit);
    SetCursor(LoadStandardCursor(idc));
    return TRUE;
}

// ---- Mouse in the non-client area ----

void CMainFrame::OnNcLButtonDown(UINT hitTest, CPoint screen) {
    const int hit = int(hitTest);
    if (m_bHelpMode) {
        // In help mode, a click anywhere except the help button ends help mode before the click is
        // handled.
        if (hit == HTHELPBUTTON)
            m_bHelpMode = 0;
        else
            EndHelpMode();
    }
    SetForegroundWindow();
    // Capture keeps mouse messages coming here after the pointer leaves the frame; m_nTrackHit
    // records what the press began on.
    m_nTrackHit = hit;
    SetCapture();
    // Close/back, full screen and minimise use consecutive hit codes that map onto m_buttons
    // indices, with HTCLOSEBACK giving 0.
    if (hit >= HTCLOSEBACK && hit <= HTMINIMIZEBUTTON) {
        CaptionButtonState& button = m_buttons[size_t(hit - HTCLOSEBACK)];
        button.captured = true;
        button.look = kLookPressed;
        RepaintCaptionButtons();
    } else if (hit == HTHELPBUTTON) {
        m_bHelpMode = 1;
        m_buttons[kHelpButton].look = kLookPressed;
        RepaintCaptionButtons();
    } else {
        // Any other hit, such as the caption or a border, starts an outline drag. Each
        // DrawTrackingFrame call is later paired with a call on the same rect, as OnMouseMove
        // does.
        m_bTracking = 1;
        m_ptStart = screen;
        GetWindowRect(&m_rcTrack);
        DrawTrackingFrame(m_rcTrack);
    }
}

void CMainFrame::OnNcRButtonDown(UINT, CPoint) {
    if (m_bHelpMode)
        EndHelpMode();
}

void CMainFrame::OnMouseMove(UINT flags, CPoint point) {
    POINT screen{point.x, point.y};
    ClientToScreen(&screen);
    // The outline moves by the change since the last event and m_ptStart advances, so no movement
    // is counted twice. A press at x=100 followed by moves to 105 and 112 shifts the rect by 5 and
    // then by 7.
    if (m_bTracking && (flags & MK_LBUTTON) && m_nTrackHit) {
        DrawTrackingFrame(m_rcTrack);
        m_rcTrack = MoveTrackingRect(m_rcTrack, m_nTrackHit, screen.x - m_ptStart.x,
                                     screen.y - m_ptStart.y);
        m_ptStart = CPoint(screen);
        DrawTrackingFrame(m_rcTrack);
        return;
    }
    // A held button looks pressed while the pointer is over it and hot once the pointer slides
    // off.
    if (m_nTrackHit >= HTCLOSEBACK && m_nTrackHit <= HTMINIMIZEBUTTON) {
        const int b = m_nTrackHit - HTCLOSEBACK;
        CaptionButtonState& button = m_buttons[size_t(b)];
        const int look = InButton(b, ScreenToWindow(CPoint(screen))) ? kLookPressed : kLookHot;
        if (button.captured && look != button.look) {
            button.look = look;
            RepaintCaptionButtons();
        }
    }
}

void CMainFrame::OnLButtonUp(UINT, CPoint point) {
    const int hit = m_nTrackHit;
    const bool tracking = m_bTracking;
    m_nTrackHit = 0;
    m_bTracking = 0;
    ReleaseCapture();
    // NormalizeRect swaps the edges of a rect dragged past its opposite side before the window
    // moves there.
    if (tracking) {
        DrawTrackingFrame(m_rcTrack);
        CRect target = m_rcTrack;
        target.NormalizeRect();
        MoveWindow(&target, TRUE);
        return;
    }
    POINT screen{point.x, point.y};
    ClientToScreen(&screen);
    // Only the caption buttons act on release, the help button included.
    if (hit < HTCLOSEBACK || hit > HTHELPBUTTON)
        return;
    const int b = hit - HTCLOSEBACK;
    const bool inside = InButton(b, ScreenToWindow(CPoint(screen)));
    CaptionButtonState& button = m_buttons[size_t(b)];
    button.captured = false;
    switch (hit) {
    case HTCLOSEBACK:
        // Close/back keeps the pressed look while its message runs; OnCloseOrBack sets it back to
        // normal when it goes back a screen.
        button.look = inside ? kLookPressed : kLookNormal;
        RepaintCaptionButtons();
        if (inside)
            SendMessage(WM_CLOSE_OR_BACK);
        return;
    case HTFULLSCREENBUTTON:
        button.look = kLookNormal;
        RepaintCaptionButtons();
        if (inside)
            SendMessage(WM_TOGGLE_FULLSCREEN);
        return;
    case HTMINIMIZEBUTTON:
        button.look = kLookNormal;
        RepaintCaptionButtons();
        if (inside)
            ShowWindow(SW_MINIMIZE);
        return;
    // Releasing on the help button keeps help mode on; releasing off it ends help mode.
    default: // the help button
        if (inside) {
            button.look = kLookPressed;
            RepaintCaptionButtons();
        } else {
            EndHelpMode();
        }
        return;
    }
}

void CMainFrame::OnCaptureChanged(CWnd*) {
    // The mouse was taken away in the middle of a press: end it without acting.
    if (m_bTracking)
        DrawTrackingFrame(m_rcTrack);
    m_bTracking = 0;
    // The help button has no held state to undo here.
    if (m_nTrackHit >= HTCLOSEBACK && m_nTrackHit <= HTMINIMIZEBUTTON) {
        CaptionButtonState& button = m_buttons[size_t(m_nTrackHit - HTCLOSEBACK)];
        button.captured = false;
        button.look = kLookNormal;
        RepaintCaptionButtons();
    }
    m_nTrackHit = 0;
}

// ---- Full screen, close, music ----

void CMainFrame::ToggleFullScreen() {
    if (!m_bFullScreen) {
        m_bFullScreen = 1;
        // The placement is saved first, so SetWindowPlacement can restore it when leaving full
        // screen.
        GetWindowPlacement(&m_savedPlacement);
        // The transient bits are stripped, so restoring m_savedStyle later cannot hide, disable,
        // maximise or minimise the window.
        m_savedStyle = GetStyle() & ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
        ModifyStyle(m_savedStyle, 0);
        // The whole screen, whatever a window manager would make of maximising.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const CRect area(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
        MoveWindow(&area, TRUE);
    } else {
        m_bFullScreen = 0;
        ModifyStyle(0, m_savedStyle);
        ActiveView()->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
        SetWindowPlacement(&m_savedPlacement);
    }
    RepaintCaption();
}

LRESULT CMainFrame::OnToggleFullScreen(WPARAM, LPARAM) {
    ToggleFullScreen();
    return 0;
}

LRESULT CMainFrame::OnCloseOrBack(WPARAM, LPARAM) {
    // Goes back one screen: book and search results go to the album list, and photo editing goes
    // to the book unless LeavePhotoEdit refuses. On the album list the window closes.
    switch (m_nScreenMode) {
    case kAlbumList:
        SendMessage(WM_CLOSE);
        return 0;
    case kBook:
        LeaveBook();
        break;
    case kPhotoEdit:
        if (!LeavePhotoEdit())
            return 0;
        break;
    case kSearchResults:
        // The search view is told before it is hidden.
        m_wndLookView.SendMessage(WM_LOOKVIEW_CLOSING);
        SwitchScreen(kAlbumList);
        break;
    default:
        SwitchScreen(m_nScreenMode == kPhotoEdit ? kBook : kAlbumList);
        break;
    }
    m_buttons[kCloseButton].look = kLookNormal;
    RepaintCaption();
    return 0;
}

void CMainFrame::LeaveBook() {
    SwitchScreen(kAlbumList);
    // Undo history is dropped whenever the book screen is left through here.
    m_pDoc->ClearUndo();
}

LRESULT CMainFrame::OnMusicNotify(WPARAM wParam, LPARAM lParam) {
    if (m_pSounds)
        m_pSounds->OnMusicNotify(unsigned(wParam), long(lParam));
    return 0;
}

void CMainFrame::OnClose() {
    // A cut photo waiting for Paste lives only in memory: closing drops it.
    if (m_pDoc->HasPasteablePhoto() == 1 &&
        ShowAppMessage(Ids::kConfirmTitle, Res::LoadString(Ids::kAskCloseWithCutPhoto), 1, 1) !=
            IDOK)
        return;
    // Leaving photo editing may ask to save the photo; a save that failed keeps the program.
    if (m_nScreenMode == kPhotoEdit && !LeavePhotoEdit())
        return;
    // The worker is stopped before saving and restarted only if closing is cancelled.
    m_pDoc->StopDisplayCopyWorker();
    // A library that cannot be saved must not hold the user captive; leaving it unsaved is
    // the user's choice, and Cancel keeps everything in memory.
    if (m_pDoc->IsModified() && !SaveLibrary() &&
        ShowAppMessage(Ids::kConfirmTitle, Res::LoadString(Ids::kAskCloseUnsaved), 1, 1) != IDOK) {
        m_pDoc->StartDisplayCopyWorker();
        return;
    }
    // The placement is written only when the window really goes.
    WritePlacement();
    DestroyWindow();
}

void CMainFrame::OnDestroy() {
    // m_onDestroyed is optional and runs as the window is destroyed.
    if (m_onDestroyed)
        m_onDestroyed();
}

void CMainFrame::WritePlacement() {
    CRect window;
    GetWindowRect(&window);
    Profile::WriteInt(AppProfile::kSection, AppProfile::kWindowLeft, window.left);
    Profile::WriteInt(AppProfile::kSection, AppProfile::kWindowTop, window.top);
    Profile::WriteInt(AppProfile::kSection, AppProfile::kWindowWidth, window.Width());
    Profile::WriteInt(AppProfile::kSection, AppProfile::kWindowHeight, window.Height());
    // In full screen, the rect written is the full-screen one; at the next start the flag makes
    // ApplyStartFullScreen set the return rect from FullScreenReturnRect.
    Profile::WriteInt(AppProfile::kSection, AppProfile::kFullScreenFlag, m_bFullScreen ? 1 : 0);
}

// ---- Title, help mode, refreshes ----

void CMainFrame::SetTitle(const QString& userName) {
    m_strTitle = FrameTitle(userName);
    SetWindowText(m_strTitle);
    RepaintCaption();
}

void CMainFrame::ShowHelpText(const QString& text) {
    if (!m_wndHelp.IsWindow())
        return;
    m_wndHelp.BringWindowToTop();
    m_wndHelp.ShowHelp(text);
}

void CMainFrame::EndHelpMode() {
    m_bHelpMode = 0;
    m_buttons[kHelpButton].look = kLookNormal;
    RepaintCaptionButtons();
    if (m_wndHelp.IsWindow()) {
        // The help window may hold the mouse capture; it is released before the window is hidden.
        if (GetCapture() == &m_wndHelp)
            ReleaseCapture();
        m_wndHelp.ShowWindow(SW_HIDE);
    }
}

void CMainFrame::RedrawCurrentView() {
    switch (m_nScreenMode) {
    case kAlbumList:
        m_wndAlbumView.RedrawNow();
        break;
    case kBook:
        m_wndBookView.RedrawNow();
        break;
    case kPhotoEdit:
        m_wndPhotoView.RedrawNow();
        break;
    case kSearchResults:
        m_wndLookView.RedrawNow();
        break;
    default:
        // Modes without their own case fall back to a plain redraw of whatever view PanesOf gives.
        if (CWnd* view = ActiveView(); view && view->IsWindow())
            view->RedrawWindow();
        break;
    }
}

void CMainFrame::RefreshAlbumBar() {
    if (m_pAlbumBar && m_pAlbumBar->IsWindow())
        m_pAlbumBar->SendMessage(WM_ALBUMBAR_REFRESH);
}

// A snapshot of the document state that the command rules read. Without a document or a current
// album, the later fields keep their defaults.
CommandContext CMainFrame::Context() const {
    CommandContext c;
    c.hasDocument = m_pDoc != nullptr;
    c.hasBookScreen = true;
    c.hasSettingsDialog = m_pSettingsHost != nullptr;
    c.hasSearchScreen = true;
    if (!m_pDoc)
        return c;
    c.albumCount = m_pDoc->GetAlbumCount();
    c.pasteableKind = m_pDoc->HasPasteablePhoto();
    c.canUndo = m_pDoc->CanUndo();
    c.resultCount = m_pDoc->GetResultCount();
    c.currentResult = m_pDoc->GetCurrentResult();
    const CAlbum* album = m_pDoc->GetCurrentAlbumPtr();
    c.hasCurrentAlbum = album != nullptr;
    if (!album)
        return c;
    c.albumHasPages = album->GetPageCount() > 0;
    const int current = album->GetCurrentPage();
    // In a one-page album this is true, since page 0 is both the first and the last.
    c.currentIsFirstOrLast = current == 0 || current == album->GetPageCount() - 1;
    if (const CAlbumPage* page = album->GetPage(current); page && page->IsPhotoPage()) {
        c.currentIsPhotoPage = true;
        c.hasSelectedSlot = page->GetSelectedSlot() != -1;
        c.hasEmptySlot = page->HasEmptySlot();
    }
    return c;
}

bool CMainFrame::IsCommandEnabled(UINT command) const {
    // Only ids registered in m_commands can be enabled.
    return m_commands.count(command) && ::IsCommandEnabled(command, Context());
}

void CMainFrame::UpdateCommandStates() {
    if (m_pAlbumBar && m_pAlbumBar->IsWindow())
        m_pAlbumBar->RefreshButtonStates();
    if (m_pBookBar && m_pBookBar->IsWindow())
        m_pBookBar->RefreshButtonStates();
    if (m_wndLookBar.IsWindow())
        m_wndLookBar.RefreshButtonStates();
}

// ---- Commands ----

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const auto found = m_commands.find(id);
    // Only button clicks with a registered id are handled here; everything else goes to the base
    // class.
    if (HIWORD(wParam) != BN_CLICKED || found == m_commands.end())
        return CWnd::OnCommand(wParam, lParam);
    // A command whose rules disable it does nothing, however it arrives.
    if (!IsCommandEnabled(id))
        return TRUE;
    // Handlers shared by a range of ids read m_nRunningCommand to learn which id arrived.
    m_nRunningCommand = id;
    // In help mode the command shows its help text instead of running.
    if (!ShowCommandHelp(id))
        found->second();
    // The bars refresh afterwards even when only help was shown.
    UpdateCommandStates();
    return TRUE;
}

bool CMainFrame::ShowCommandHelp(UINT command) {
    if (!m_bHelpMode || CommandHelpString(command) == 0)
        return false;
    ShowHelpText(Res::LoadString(CommandHelpString(command)));
    return true;
}

void CMainFrame::OnAlbumNew() {
    CAlbumDialog(CAlbumDialog::kNew).DoModal();
}

void CMainFrame::OnAlbumUpdate() {
    // The display copy worker is stopped while albums may change and restarted afterwards, as in
    // OnAlbumDelete.
    m_pDoc->StopDisplayCopyWorker();
    CAlbumDialog(CAlbumDialog::kUpdate).DoModal();
    m_pDoc->StartDisplayCopyWorker();
}

void CMainFrame::OnAlbumDelete() {
    if (ShowAppMessage(Ids::kConfirmTitle, Res::LoadString(Ids::kAskDeleteAlbum), 1, 1) != IDOK)
        return;
    m_pDoc->StopDisplayCopyWorker();
    m_pDoc->DeleteAlbum(m_pDoc->GetCurrentAlbum());
    m_pDoc->StartDisplayCopyWorker();
    m_pDoc->SetModified(true);
    RefreshAlbumBar();
    RedrawWindow();
    RedrawCurrentView();
}

void CMainFrame::OnAlbumExport() {
    QString folder = ProfileString(AppProfile::kExportAlbumPath);
    // Without a remembered export folder, GetUserFilesFolder fills it in.
    if (folder.isEmpty())
        GetUserFilesFolder(folder);
    if (m_pSounds)
        m_pSounds->PlayDialogSound();
    // The filter's own pattern replaces whatever the text shows in brackets.
    QString filterName = Res::LoadString(Ids::kLibraryFilter);
    // For example, "Library (*.abc)" becomes "Library", and " (*.vl)" is added below.
    filterName.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
    QFileDialog dialog(GetSafeHwnd(), Res::LoadString(Ids::kExportTitle), folder,
                       filterName + QStringLiteral(" (*.vl)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets .vl.
    dialog.setDefaultSuffix(QStringLiteral("vl"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // The chosen folder is remembered before exporting, even if the export then fails.
    Profile::WriteString(AppProfile::kSection, AppProfile::kExportAlbumPath, GetPathFolder(path));
    if (!m_pDoc->ExportCurrentAlbum(path))
        ShowAppMessage(Ids::kErrorTitle, Res::LoadFormattedString(Ids::kExportFailed, {path}), 1,
                       0);
}

void CMainFrame::OnEditBrowse() {
    SwitchScreen(kBook);
    if (m_pBookBar && m_pBookBar->IsWindow())
        m_pBookBar->SendMessage(WM_BOOKBAR_REFRESH);
    // Marked modified on entering the book screen, so closing will try to save.
    m_pDoc->SetModified(true);
}

void CMainFrame::OnSearch() {
    if (CSearchDialog(m_pDoc, this).DoModal() != IDOK)
        return;
    SwitchScreen(kSearchResults);
    // A synthetic hit test refreshes the caption button looks for the new screen.
    SendMessage(WM_NCHITTEST, 0, 0);
    ShowCurrentResult();
}

void CMainFrame::ShowCurrentResult() {
    m_wndLookView.SendMessage(WM_SHOW_RESULT);
    if (m_wndLookBar.IsWindow())
        m_wndLookBar.SendMessage(WM_RESULTBAR_REFRESH);
}

void CMainFrame::MoveToResult(UINT command) {
    // ResultCommandTarget works out the new index from the command, the result count and the
    // current index.
    m_pDoc->SetCurrentResult(
        ResultCommandTarget(command, m_pDoc->GetResultCount(), m_pDoc->GetCurrentResult()));
    ShowCurrentResult();
}

void CMainFrame::OnFirstResult() {
    MoveToResult(Command::kFirstResult);
}

void CMainFrame::OnPreviousResult() {
    MoveToResult(Command::kPreviousResult);
}

void CMainFrame::OnNextResult() {
    MoveToResult(Command::kNextResult);
}

void CMainFrame::OnLastResult() {
    MoveToResult(Command::kLastResult);
}

void CMainFrame::OnSave() {
    SaveLibrary();
}

// Every attempt shows a message, success included; the return value says whether the file was
// written.
bool CMainFrame::SaveLibrary() {
    if (m_pDoc->WriteLibraryFile()) {
        ShowAppMessage(Ids::kNoteTitle, Res::LoadString(Ids::kSavedNotice), 1, 0);
        return true;
    }
    ShowAppMessage(Ids::kErrorTitle,
                   Res::LoadFormattedString(Ids::kSaveFailed, {m_pDoc->GetLibraryFolder()}), 1, 0);
    return false;
}

void CMainFrame::OnSettings() {
    // A changed user name or password reaches the library file at the next save.
    m_pDoc->SetModified(true);
    CSettingsDialog(m_pSettingsHost, this).DoModal();
}

void CMainFrame::OnAbout() {
    CAboutDialog().DoModal();
}

void CMainFrame::OnEditPhoto() {
    m_pDoc->ClearUndo();
    m_pDoc->SetModified(true);
    // The view takes the selected photo before the panel reads its frame and colour.
    m_wndPhotoView.LoadPhoto();
    SwitchScreen(kPhotoEdit);
    SendMessage(WM_NCHITTEST);
    if (m_pPhotoPanel && m_pPhotoPanel->IsWindow())
        m_pPhotoPanel->SendMessage(WM_EDIT_OPERATION, 0);
    m_wndPhotoView.SendMessage(WM_EDIT_OPERATION, 0);
    m_wndPhotoView.RedrawNow();
}

void CMainFrame::OnPhotoOperation() {
    // Operations are numbered from 1: kFirstPhotoOperation gives 1 and the next id gives 2,
    // leaving 0 for the start of editing.
    const WPARAM operation = m_nRunningCommand - (Command::kFirstPhotoOperation - 1);
    if (m_pPhotoPanel && m_pPhotoPanel->IsWindow())
        m_pPhotoPanel->SendMessage(WM_EDIT_OPERATION, operation);
    m_wndPhotoView.SendMessage(WM_EDIT_OPERATION, operation);
}

void CMainFrame::OnBookQuickEdit() {
    // Only ids that QuickEditOfCommand maps were registered, so the value here is never negative.
    m_wndBookView.SendMessage(WM_BOOK_EDITPHOTO, WPARAM(QuickEditOfCommand(m_nRunningCommand)));
}

void CMainFrame::OnContextMenu(CWnd*, CPoint screen) {
    if (m_nScreenMode != kBook)
        return;
    // m_bMenuOpen keeps OnSetCursor on the arrow cursor while the menu runs.
    m_bMenuOpen = 1;
    TrackBookContextMenu(this, screen);
    m_bMenuOpen = 0;
}

bool CMainFrame::LeavePhotoEdit() {
    // A reply of 0 means the view kept the screen, for example after a save that failed, and
    // nothing switches.
    if (m_wndPhotoView.SendMessage(WM_PHOTOVIEW_CLOSING) == 0)
        return false;
    SwitchScreen(kBook);
    return true;
}
