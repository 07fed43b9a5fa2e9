#pragma once
// The program's only top-level window. It draws its own caption (icon, title, four caption
// buttons) and borders from the skin, moves and resizes by an outline, switches to full screen,
// runs help mode, holds the four views and five bars of the screens, and carries out the
// commands of the album list.
#include "app/CommandRules.h"
#include "app/FrameGeometry.h"
#include "app/PlaceholderPanes.h"
#include "browse/AlbumBar.h"
#include "browse/AlbumView.h"
#include "browse/BookBar.h"
#include "browse/BookView.h"
#include "controls/HelpWnd.h"
#include "photoedit/PhotoEditPanel.h"
#include "photoedit/PhotoToolBar.h"
#include "photoedit/PhotoView.h"
#include "platform/Window.h"
#include "search/LookBar.h"
#include "search/LookView.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

class CVelloraDoc;
class CSoundEffects;
class ISettingsHost;

class CMainFrame : public CWnd {
public:
    // Screens.
    enum ScreenMode { kAlbumList = 1, kBook = 2, kPhotoEdit = 3, kSearchResults = 4 };
    // Pane and bar identifiers.
    static constexpr UINT kActivePane = 0xE900;
    static constexpr UINT kLookBarId = 50, kPhotoPanelId = 51, kAlbumBarId = 52;
    static constexpr UINT kBookBarId = 53, kPhotoBarId = 54, kHelpWindowId = 960;

    CMainFrame(CVelloraDoc* doc, CSoundEffects* sounds);
    ~CMainFrame() override;

    // Creates the window at the rectangle the profile keeps; false when a pane could not be made.
    BOOL CreateFrame();
    // At start: enters full screen when "FullScreenFlag" is 1; leaving it then returns to the
    // screen inset by 50 pixels.
    void ApplyStartFullScreen();

    // The caption text: the library's user name followed by " - Vellora", or "Vellora".
    void SetTitle(const QString& userName);
    const QString& GetTitle() const { return m_strTitle; }

    int GetScreenMode() const { return m_nScreenMode; }
    // Hides the current screen's view and bars and shows those of the screen `mode`; the new
    // view takes the active pane's identifier and the focus. Only the switch itself: what a
    // transition does before and after is its caller's.
    void SwitchScreen(int mode);
    BOOL IsFullScreen() const { return m_bFullScreen; }
    void ToggleFullScreen();

    // Help mode.
    BOOL IsHelpMode() const { return m_bHelpMode; }
    void ShowHelpText(const QString& text);
    void EndHelpMode();

    // Repaints the view of the current screen at once.
    void RedrawCurrentView();
    // Re-reads the album list into the album bar.
    void RefreshAlbumBar();
    // A command is enabled when the frame handles it and the rules allow it now.
    bool IsCommandEnabled(UINT command) const;
    // Enables the bar buttons by the rules.
    void UpdateCommandStates();

    // Writes the library; says whether it worked (message 2601) or not (2365).
    bool SaveLibrary();

    // What the settings dialog changes; without it the settings command stays disabled.
    void SetSettingsHost(ISettingsHost* host) { m_pSettingsHost = host; }
    // The frames the search results are drawn with.
    void SetFrameSet(const FrameSet* frames) { m_wndLookView.SetFrameSet(frames); }
    CLookView& LookView() { return m_wndLookView; }
    CLookBar& LookBar() { return m_wndLookBar; }

    // Called once the window is gone (the program's loop ends then).
    void SetOnDestroyed(std::function<void()> callback) { m_onDestroyed = std::move(callback); }

    // After the settings changed the style: every bar and the frame lay themselves out again
    // with the new sizes and repaint.
    void ApplyStyle();
    // After the settings changed the language: the bars are made again from their templates
    // and texts in the new language. The album list shows afterwards.
    void ReloadBars();

    CAlbumView& AlbumView() { return m_wndAlbumView; }
    CPhotoView& PhotoView() { return m_wndPhotoView; }
    CPhotoToolBar* PhotoBar() { return m_pPhotoBar.get(); }
    CPhotoEditPanel* PhotoPanel() { return m_pPhotoPanel.get(); }
    CAlbumBar& AlbumBar() { return *m_pAlbumBar; }
    CBookView& BookView() { return m_wndBookView; }
    CBookBar& BookBar() { return *m_pBookBar; }
    // The view of the current screen.
    CWnd* ActiveView();
    CHelpWnd& HelpWindow() { return m_wndHelp; }
    FrameMetrics Metrics() const;
    int GetButtonLook(int button) const { return m_buttons[size_t(button)].look; }

protected:
    int OnCreate(CREATESTRUCT* cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(CPoint screen) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnMouseLeave() override;
    void OnNcLButtonDown(UINT hitTest, CPoint screen) override;
    void OnNcRButtonDown(UINT hitTest, CPoint screen) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;
    void OnContextMenu(CWnd* wnd, CPoint screen) override; // the book screen's menu
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct CaptionButtonState {
        int look = kLookNormal;
        bool captured = false;
        CRgn region; // window coordinates, rebuilt at every paint
    };

    // Messages.
    LRESULT OnToggleFullScreen(WPARAM, LPARAM);
    LRESULT OnCloseOrBack(WPARAM, LPARAM);
    LRESULT OnMusicNotify(WPARAM, LPARAM);

    // Commands: each is listed once with its handler; the dispatcher (OnCommand) checks the
    // enable rules and help mode before a handler runs.
    using Handler = void (CMainFrame::*)();
    void AddCommand(UINT id, Handler handler) { m_commands[id] = handler; }
    void OnAlbumNew();
    void OnAlbumUpdate();
    void OnAlbumDelete();
    void OnAlbumExport();
    void OnSearch();
    void OnEditBrowse();
    void OnSettings();
    void OnFirstResult();
    void OnPreviousResult();
    void OnNextResult();
    void OnLastResult();
    void MoveToResult(UINT command);
    // The view loads the current result, the bar names its album.
    void ShowCurrentResult();
    void OnSave();
    void OnAbout();
    void OnEditPhoto();
    void OnPhotoOperation();
    void OnBookQuickEdit(); // 1401 .. 1409: to the book view
    // Shows the command's description when help mode is on; true then.
    bool ShowCommandHelp(UINT command);

    // The view and the bars of a screen.
    struct ScreenPanes {
        CWnd* view = nullptr;
        CWnd* top = nullptr;
        CWnd* left = nullptr;
    };
    ScreenPanes PanesOf(int mode);
    // Back from the book (2 -> 1).
    void LeaveBook();
    // Back from photo editing (3 -> 2); false when the screen stays (a save that failed).
    bool LeavePhotoEdit();

    void RecalcLayout();
    BOOL CreateBars();
    void HidePanesOfOtherScreens();
    void DrawCaptionButtons(CDC* dc, int w);
    void RepaintCaptionButtons();
    void RepaintCaption();
    void SetLooks(const ButtonLooks& looks);
    bool InButton(int button, const CPoint& window) const;
    CPoint ScreenToWindow(const CPoint& screen) const;
    void WritePlacement();
    CommandContext Context() const;

    CVelloraDoc* m_pDoc;
    CSoundEffects* m_pSounds;
    ISettingsHost* m_pSettingsHost = nullptr;
    int m_nScreenMode = kAlbumList;
    BOOL m_bFullScreen = 0;
    DWORD m_savedStyle = 0;
    WINDOWPLACEMENT m_savedPlacement;
    QString m_strTitle;
    std::array<CaptionButtonState, kCaptionButtonCount> m_buttons;
    BOOL m_bHelpMode = 0;
    BOOL m_bTracking = 0;
    int m_nTrackHit = 0;
    CPoint m_ptStart;
    CRect m_rcTrack;
    BOOL m_bMenuOpen = 0;

    CAlbumView m_wndAlbumView;
    CBookView m_wndBookView;
    CPhotoView m_wndPhotoView;
    CLookView m_wndLookView;
    // The bars are made again when the language changes. The ones replaced last may still be
    // handling the click that replaced them.
    std::unique_ptr<CAlbumBar> m_pAlbumBar, m_pRetiredAlbumBar;
    std::unique_ptr<CBookBar> m_pBookBar, m_pRetiredBookBar;
    std::unique_ptr<CPhotoToolBar> m_pPhotoBar, m_pRetiredPhotoBar;
    std::unique_ptr<CPhotoEditPanel> m_pPhotoPanel, m_pRetiredPhotoPanel;
    CLookBar m_wndLookBar;
    std::map<UINT, Handler> m_commands;
    UINT m_nRunningCommand = 0; // the command whose handler runs
    CHelpWnd m_wndHelp;
    std::function<void()> m_onDestroyed;
};
