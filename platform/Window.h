#pragma once
// The window base. A CWnd object exists before and after its window: Create makes the window
// (a QWidget the layer owns), DestroyWindow or the destructor removes it.
//
// Painting: every window keeps a surface image of its full size. Window contexts (CClientDC,
// CWindowDC) draw into it at once and show it: a block copy shows immediately, other drawing
// when the context goes away. Invalidate/InvalidateRect ask for OnNcPaint/OnEraseBkgnd/OnPaint
// later; UpdateWindow paints what is invalid now. Coordinates of a CClientDC start at the client
// area, of a CWindowDC at the window's top-left corner.
//
// Messages: SendMessage calls the receiver's handler synchronously and returns its result.
// Handlers are registered with MapMessage/MapCommand/MapNotify (one handler per message) or are
// the virtual On... functions for the standard messages. Mouse input runs through OnNcHitTest:
// HTCLIENT gives client messages, other codes the OnNc... messages; while a window holds the
// capture it gets every mouse message as a client message.
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Messages.h"

#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

class QWidget;
class CWndWidget;
class CWnd;

struct MSG {
    CWnd* hwnd = nullptr;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CPoint pt; // screen position of the pointer
};

struct CREATESTRUCT {
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    CWnd* parent = nullptr;
    UINT id = 0;
    QString name;
};

struct NCCALCSIZE_PARAMS {
    RECT rgrc[3]; // rgrc[0]: the window rectangle in, the client rectangle out
};

struct WINDOWPLACEMENT {
    UINT showCmd = SW_SHOWNORMAL;
    RECT rcNormalPosition{};
};

class CWnd : public CDrawSurface {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    // ---- Creation and identity ----
    // `rect` is in screen coordinates for top-level windows (no WS_CHILD), else in the parent's
    // client coordinates. A top-level window's parent is its owner. Top-level windows have no
    // system frame: they draw their own.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        const QString& text = QString());
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                          const QString& text = QString());
    virtual BOOL DestroyWindow();
    QWidget* GetSafeHwnd() const;
    bool IsWindow() const { return GetSafeHwnd() != nullptr; }
    static CWnd* FromWidget(const QWidget* widget); // the window itself or its nearest ancestor
    // Windows travel in message parameters as LPARAM; FromLParam gives null for a window that
    // no longer exists.
    LPARAM AsLParam() const { return reinterpret_cast<LPARAM>(this); }
    static CWnd* FromLParam(LPARAM value);

    UINT GetDlgCtrlID() const { return m_id; }
    void SetDlgCtrlID(UINT id) { m_id = id; }
    CWnd* GetDlgItem(UINT id) const; // a direct child with that identifier
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetOwner() const { return m_owner ? m_owner : m_parent; }
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetTopLevelParent() const;
    std::vector<CWnd*> GetChildren() const;

    DWORD GetStyle() const;
    DWORD GetExStyle() const { return m_exStyle; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    virtual void SetWindowText(const QString& text);
    virtual QString GetWindowText() const { return m_text; }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    // The font set on the window, else the parent's, else the default interface font.
    CFont* GetFont() const;

    // ---- Geometry ----
    void GetWindowRect(RECT* rc) const; // screen coordinates
    void GetClientRect(RECT* rc) const; // (0, 0, client width, client height)
    void ClientToScreen(POINT* p) const;
    void ClientToScreen(RECT* rc) const;
    void ScreenToClient(POINT* p) const;
    void ScreenToClient(RECT* rc) const;
    // The client area's position in window coordinates.
    CRect GetClientRectInWindow() const { return m_rcClient; }
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rc, BOOL repaint = TRUE) {
        MoveWindow(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
    // The outline of the window in window coordinates; null removes it.
    int SetWindowRgn(const CRgn* region, BOOL redraw);
    bool HasWindowRgn() const { return m_hasRegion; }
    const QRegion& WindowRgn() const { return m_region; }

    // ---- State ----
    BOOL ShowWindow(int cmd); // returns whether it was visible
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE); // returns whether it was disabled
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // While WM_SETFOCUS is handled: whether Tab or Shift+Tab moved the focus (its lParam is 1).
    static BOOL IsFocusFromKeyboard();
    BOOL SetForegroundWindow();
    void BringWindowToTop();

    // ---- Painting ----
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rc, BOOL erase = TRUE); // client coordinates; null = all
    void UpdateWindow();
    void RedrawWindow(); // everything, frame included, now
    CDC* GetDC();        // release with ReleaseDC; CClientDC does both
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);

    // ---- Messages ----
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends WM_COMMAND (this window's identifier, code) to the owner.
    LRESULT NotifyOwner(UINT code);

    // ---- Mouse capture ----
    CWnd* SetCapture(); // returns the window that had it
    static CWnd* GetCapture();

    // ---- Handler registration ----
    template <class T> void MapMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
        T* self = static_cast<T*>(this);
        m_messageMap[message] = [self, handler](WPARAM w, LPARAM l) {
            return (self->*handler)(w, l);
        };
    }
    // A command (menu item, or a control's BN_CLICKED / code 0 notification).
    template <class T> void MapCommand(UINT id, void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        m_commandMap[Key(id, 0)] = [self, handler](UINT) { (self->*handler)(); };
    }
    template <class T> void MapCommandRange(UINT first, UINT last, void (T::*handler)(UINT)) {
        T* self = static_cast<T*>(this);
        m_ranges.push_back({first, last, [self, handler](UINT id) { (self->*handler)(id); }});
    }
    // A control's notification with a given code.
    template <class T> void MapNotify(UINT id, UINT code, void (T::*handler)()) {
        T* self = static_cast<T*>(this);
        m_commandMap[Key(id, code)] = [self, handler](UINT) { (self->*handler)(); };
    }

    // The one entry of every message; dispatches to the maps, then to the On... handlers.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Asks the parent for a control's colours (WM_CTLCOLOR...) and returns the brush.
    CBrush* GetParentCtlColor(CDC* dc, UINT ctlColor);
    // Key messages pass here from the focused window up to its top-level window first; TRUE
    // consumes the message.
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    // ---- Standard message handlers ----
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual void OnDestroy() {}
    virtual void OnSize(UINT type, int cx, int cy) {}
    virtual void OnMove(int x, int y) {}
    virtual void OnClose() { DestroyWindow(); }
    virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {}
    virtual LRESULT OnNcHitTest(CPoint screen);
    virtual void OnNcPaint() {}
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnPaint();
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnMouseMove(UINT flags, CPoint point) {}
    virtual void OnLButtonDown(UINT flags, CPoint point) {}
    virtual void OnLButtonUp(UINT flags, CPoint point) {}
    virtual void OnLButtonDblClk(UINT flags, CPoint point) {}
    virtual void OnRButtonDown(UINT flags, CPoint point) {}
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point) {}
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) { return FALSE; }
    // The default moves or resizes top-level windows by an outline for the caption and border
    // codes, as the system's own frame did.
    virtual void OnNcLButtonDown(UINT hitTest, CPoint screen);
    virtual void OnNcLButtonUp(UINT hitTest, CPoint screen) {}
    virtual void OnNcLButtonDblClk(UINT hitTest, CPoint screen) {}
    virtual void OnNcMouseMove(UINT hitTest, CPoint screen) {}
    virtual void OnNcRButtonDown(UINT hitTest, CPoint screen) {}
    virtual void OnNcRButtonUp(UINT hitTest, CPoint screen) {}
    virtual void OnCaptureChanged(CWnd* newCapture) {}
    virtual void OnContextMenu(CWnd* wnd, CPoint screen);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) {}
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags) {}
    virtual void OnChar(UINT ch, UINT repeat, UINT flags) {}
    virtual void OnSetFocus(CWnd* oldWnd) {}
    virtual void OnKillFocus(CWnd* newWnd) {}
    virtual void OnEnable(BOOL enable) {}
    // Every time the pointer leaves the window (also into a child); no tracking to ask for.
    virtual void OnMouseLeave() {}
    virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) {}
    virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Colours of a child control (or of this dialog, CTLCOLOR_DLG): set the context's text and
    // background colours and return the background brush; null leaves the defaults.
    virtual CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) { return nullptr; }
    // DLGC_ flags: which keys the window keeps from the dialog's own handling.
    virtual UINT OnGetDlgCode() { return 0; }
    // Runs the handler mapped for the command; TRUE when one ran. Frames override it to route
    // commands to their views too.
    virtual BOOL OnCmdMsg(UINT id, UINT code);

    // The background colour OnEraseBkgnd fills with.
    void SetBackgroundColor(COLORREF color) { m_background = color; }

    // CDrawSurface
    QImage* SurfaceImage() override;
    void SurfaceChanged(const QRect& deviceRect, bool flushNow) override;

private:
    friend class CWndWidget;
    friend class CClientDC;
    friend class CWindowDC;
    friend class CPaintDC;
    friend class CDialog;
    friend BOOL ReleaseCapture();
    static unsigned long long Key(UINT id, UINT code) {
        return (static_cast<unsigned long long>(code) << 32) | id;
    }
    void WidgetGone();
    void RecalcClient();
    void ResizeSurface();
    void ResizeSurfaceNoNotify();
    void Flush();
    void PaintPending(const QRegion& exposed);
    void HandleMouse(unsigned message, UINT flags, CPoint screen);
    void DispatchMouse(unsigned message, UINT flags, CPoint screen, bool nonClient, int hit);
    void DefaultNcDrag(unsigned message, CPoint screen);
    void SetCursorFor(int hit);

    CWndWidget* m_widget = nullptr;
    CWnd* m_parent = nullptr;
    CWnd* m_owner = nullptr;
    UINT m_id = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    QString m_text;
    CFont* m_font = nullptr;
    CRect m_rcClient; // window coordinates
    QImage m_surface;
    QRegion m_pendingFlush;
    QRegion m_invalid; // window coordinates
    bool m_ncInvalid = true;
    bool m_erase = true;
    int m_paintDepth = 0;
    COLORREF m_background = RGB(240, 240, 240);
    bool m_hasRegion = false;
    QRegion m_region;
    std::vector<CDC*> m_openDCs;

    struct Range {
        UINT first, last;
        std::function<void(UINT)> handler;
    };
    std::unordered_map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageMap;
    std::unordered_map<unsigned long long, std::function<void(UINT)>> m_commandMap;
    std::vector<Range> m_ranges;

    // State of the default outline drag.
    int m_dragHit = 0;
    CPoint m_dragLast;
    CRect m_dragRect;
};

// A context for the client area; released with the object.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    CWnd* m_wnd;
};

// A context for the whole window, frame included.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    CWnd* m_wnd;
};

// The context of OnPaint: the client area, clipped to what is being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    CRect m_rcPaint; // client coordinates

private:
    CWnd* m_wnd;
};

// A window whose client area is painted by OnDraw.
class CView : public CWnd {
protected:
    virtual void OnDraw(CDC* dc) = 0;
    void OnPaint() override;
};

BOOL ReleaseCapture();
int GetSystemMetrics(int index);
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// The moved rectangle of an outline drag: the caption moves the whole rectangle, an edge code
// moves that edge, a corner code both of its edges.
CRect MoveTrackingRect(const CRect& rect, int hitTest, int dx, int dy);
