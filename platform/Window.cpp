/*
 * Implements a message-based window class on top of Qt widgets. Each CWnd owns one CWndWidget
 * whose Qt events are turned into messages and passed to WindowProc, which runs a registered
 * message handler if one exists and otherwise calls the class's virtual handler. Drawing goes into
 * an off-screen image the size of the whole widget: invalidation collects a region, the widget's
 * paint event runs the window's non-client and client paint code into that image through the DC
 * classes, then copies the image to the screen. Mouse input goes through hit testing, cursor
 * setting, capture and a default drag of top-level windows that shows tracking outlines. Shared
 * state is the set of live windows, the one capture window and a count of paints in progress.
 */
#include "platform/Window.h"

#include "platform/CursorTarget.h"
#include "platform/TrackingFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <unordered_set>

namespace {

// Every constructed CWnd not yet destroyed; FromLParam checks pointers carried in message
// parameters against it before using them.
std::unordered_set<const CWnd*>& LiveWindows() {
    static auto* live = new std::unordered_set<const CWnd*>();
    return *live;
}

// The one window that receives all mouse input while set; HandleMouse gives it every message
// before any hit test.
CWnd* g_capture = nullptr;
bool g_focusFromKeyboard = false; // while WM_SETFOCUS is handled
// Flush reads this to schedule an update rather than repaint synchronously while any window is
// painting.
int g_paintDepth = 0; // paint events in progress, any window

// PostMessage wraps its message in an event of this type, and CWndWidget::event unpacks it into
// WindowProc when the event loop delivers it.
const QEvent::Type kPostedMessage = QEvent::Type(QEvent::User + 71);

struct PostedMessage : QEvent {
    PostedMessage(UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedMessage), message(m), wParam(w), lParam(l) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Letters and digits map to the character codes of the uppercase letter or digit, e.g. Qt::Key_C
// to 'C', and F1 to F24 map by offset from VK_F1. Unlisted keys give 0, which the callers treat as
// no key message.
UINT VirtualKey(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

// Only left, right and middle buttons and Shift and Control are reported; Alt and other buttons
// leave no bit.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// Offers a key message to the windows from `target` up to its top-level window and owners.
bool PreTranslate(CWnd* target, MSG& msg) {
    // Walks GetParent from the target and stops at the first window that claims the message.
    for (CWnd* w = target; w; w = w->GetParent())
        if (w->PreTranslateMessage(&msg))
            return true;
    return false;
}

// Key presses on widgets that are not windows of the layer (line edits inside a control) still
// pass through PreTranslateMessage of the windows around them.
class KeyFilter : public QObject {
public:
    // Parented to the application, so Qt deletes the filter together with it.
    explicit KeyFilter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* object, QEvent* event) override;
};

// Installed once, when the first window is created; before an application exists nothing is
// installed and a later call tries again.
void InstallKeyFilter() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new KeyFilter(qApp)); // goes with the application
}

} // namespace

// ---- The widget of a window ----

class CWndWidget : public QWidget {
public:
    // Mouse tracking delivers moves with no button down; the surface covers the whole widget, so
    // Qt need not clear it first. Focus stays off until CreateEx sees WS_TABSTOP.
    CWndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), m_owner(owner) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    // Tells the owner when Qt deletes the widget on its own, such as with its parent;
    // DestroyWindow clears m_owner first, so its own delete does not call back.
    ~CWndWidget() override {
        if (m_owner)
            m_owner->WidgetGone();
    }
    // The window this widget shows; null once that window is destroyed.
    CWnd* m_owner;
    // Nesting count of events being handled, used to postpone deletion of a destroyed window's
    // widget until its outermost event returns.
    int m_eventDepth = 0;

protected:
    // Qt's own delete request passes straight through so the count does not stop the deletion it
    // asked for.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DeferredDelete)
            return QWidget::event(e); // deletes this widget
        ++m_eventDepth;
        bool handled = true;
        if (e->type() == kPostedMessage) {
            auto* pm = static_cast<PostedMessage*>(e);
            if (m_owner)
                m_owner->WindowProc(pm->message, pm->wParam, pm->lParam);
        } else {
            handled = QWidget::event(e);
        }
        --m_eventDepth;
        if (m_eventDepth == 0 && !m_owner)
            deleteLater(); // the window was destroyed while handling this event
        return handled;
    }
    // The owner is kept in a local because the window's paint code may destroy it, which clears
    // m_owner; the copy to the screen is skipped then. Pending changes outside this paint's region
    // are scheduled for another update.
    void paintEvent(QPaintEvent* e) override {
        if (!m_owner)
            return;
        ++g_paintDepth;
        CWnd* owner = m_owner;
        owner->PaintPending(e->region());
        if (m_owner) {
            QPainter p(this);
            for (const QRect& r : e->region())
                p.drawImage(r, owner->m_surface, r);
            const QRegion leftover = owner->m_pendingFlush.subtracted(e->region());
            owner->m_pendingFlush = QRegion();
            if (!leftover.isEmpty())
                update(leftover);
        }
        --g_paintDepth;
    }
    // Only a real size change rebuilds the surface, since SetWindowPos and ShowWindow may have
    // already done it.
    void resizeEvent(QResizeEvent*) override {
        if (m_owner && m_owner->m_surface.size() != size())
            m_owner->ResizeSurface();
    }
    void moveEvent(QMoveEvent*) override {
        if (!m_owner)
            return;
        // WM_MOVE carries the client-area origin, in screen coordinates for a top-level window and
        // in the parent's client coordinates for a child.
        POINT p{0, 0};
        m_owner->ClientToScreen(&p);
        if (m_owner->m_parent && (m_owner->m_style & WS_CHILD))
            m_owner->m_parent->ScreenToClient(&p);
        m_owner->WindowProc(WM_MOVE, 0, MAKELPARAM(p.x, p.y));
    }
    void showEvent(QShowEvent*) override {
        if (!m_owner)
            return;
        // A newly shown window redraws its frame and client area, with the background erased
        // first.
        m_owner->m_invalid = QRegion(rect());
        m_owner->m_ncInvalid = true;
        m_owner->m_erase = true;
    }
    void closeEvent(QCloseEvent* e) override {
        // Closing is the window's decision (WM_CLOSE); the window manager only asks.
        e->ignore();
        if (m_owner)
            m_owner->SendMessage(WM_CLOSE);
    }
    // Only the right button has its own messages; the middle and any other button arrive as
    // left-button messages.
    void mousePressEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
    }
    void mouseMoveEvent(QMouseEvent* e) override { Mouse(e, WM_MOUSEMOVE); }
    // The vertical delta goes into the high word of WPARAM as 16 bits; for -120 that is 0xFF88,
    // which WindowProc turns back into -120 with a cast to short.
    void wheelEvent(QWheelEvent* e) override {
        if (!m_owner)
            return;
        const QPoint g = e->globalPosition().toPoint();
        platform_detail::NotePointer(CPoint(g.x(), g.y()), this);
        const UINT flags = MouseFlags(e->buttons(), e->modifiers());
        m_owner->WindowProc(WM_MOUSEWHEEL,
                            MAKEWPARAM(flags, UINT(std::uint16_t(e->angleDelta().y()))),
                            MAKELPARAM(g.x(), g.y()));
    }
    void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }
    void focusInEvent(QFocusEvent* e) override {
        const bool keyboard =
            e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
        if (m_owner)
            m_owner->WindowProc(WM_SETFOCUS, 0, keyboard ? 1 : 0);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::EnabledChange && m_owner)
            m_owner->WindowProc(WM_ENABLE, isEnabled() ? 1 : 0, 0);
    }
    void leaveEvent(QEvent*) override {
        if (m_owner)
            m_owner->WindowProc(WM_MOUSELEAVE, 0, 0);
    }
    void focusOutEvent(QFocusEvent*) override {
        if (m_owner) {
            CWnd* next = CWnd::FromWidget(QApplication::focusWidget());
            // WPARAM carries the window receiving focus, or 0 when the focus goes to no window of
            // this layer.
            m_owner->WindowProc(WM_KILLFOCUS, WPARAM(next ? next->AsLParam() : 0), 0);
        }
    }

private:
    void Mouse(QMouseEvent* e, unsigned message) {
        if (!m_owner)
            return;
        // Screen coordinates are passed on because HandleMouse may hand the message to the capture
        // window or to the window under the pointer.
        const QPoint g = e->globalPosition().toPoint();
        m_owner->HandleMouse(message, MouseFlags(e->buttons(), e->modifiers()),
                             CPoint(g.x(), g.y()));
    }
    void Key(QKeyEvent* e, bool down) {
        if (!m_owner)
            return;
        // Any handler below may destroy the window and its widget, so each step checks both the
        // guard and the owner.
        QPointer<CWndWidget> alive(this);
        const UINT vk = VirtualKey(e->key());
        const UINT repeat = 1;
        MSG msg{m_owner, down ? WM_KEYDOWN : WM_KEYUP, vk, LPARAM(repeat), GetCursorPos()};
        // A key a control's own widget (a line edit) left to its window was offered already.
        QWidget* focus = QApplication::focusWidget();
        // A press on a plain Qt child inside this window already went through KeyFilter, so
        // offering it again would run PreTranslateMessage twice.
        const bool offered =
            focus && focus != this && isAncestorOf(focus) && !dynamic_cast<CWndWidget*>(focus);
        if (vk && !offered && PreTranslate(m_owner, msg))
            return;
        if (!alive || !m_owner)
            return;
        // Keys without a virtual key still go on to produce WM_CHAR messages below.
        if (vk)
            m_owner->WindowProc(msg.message, vk, LPARAM(repeat));
        if (!down || !alive || !m_owner)
            return;
        // Each character of the key's text becomes its own WM_CHAR, offered to PreTranslateMessage
        // first; releases produce none.
        for (const QChar ch : e->text()) {
            if (!alive || !m_owner)
                return;
            MSG chMsg{m_owner, WM_CHAR, WPARAM(ch.unicode()), LPARAM(repeat), GetCursorPos()};
            if (PreTranslate(m_owner, chMsg))
                continue;
            if (alive && m_owner)
                m_owner->WindowProc(WM_CHAR, WPARAM(ch.unicode()), LPARAM(repeat));
        }
    }
};

bool KeyFilter::eventFilter(QObject* object, QEvent* event) {
    // Only presses are filtered; returning true stops Qt from delivering the key to the widget.
    if (event->type() != QEvent::KeyPress || !object->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(object);
    if (dynamic_cast<CWndWidget*>(widget))
        return false; // the window's own key handling runs PreTranslateMessage
    // Widgets outside every window of this layer are left alone.
    CWnd* wnd = CWnd::FromWidget(widget);
    if (!wnd)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const UINT vk = VirtualKey(key->key());
    if (!vk)
        return false;
    MSG msg{wnd, WM_KEYDOWN, vk, 1, GetCursorPos()};
    return PreTranslate(wnd, msg);
}

// ---- CWnd ----

CWnd::CWnd() {
    // Registered at construction, before any widget exists, so a pointer is valid for FromLParam
    // as long as the object lives.
    LiveWindows().insert(this);
}

CWnd::~CWnd() {
    // Virtual calls made from a destructor reach CWnd's own handlers, not those of a derived
    // class; DestroyWindow called earlier lets derived handlers see WM_DESTROY.
    DestroyWindow();
    if (g_capture == this)
        g_capture = nullptr;
    LiveWindows().erase(this);
}

CWnd* CWnd::FromLParam(LPARAM value) {
    // The value is only compared, never dereferenced, until the set confirms a live window;
    // anything else gives null.
    auto* wnd = reinterpret_cast<CWnd*>(value);
    return LiveWindows().count(wnd) ? wnd : nullptr;
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
    // Climbs through plain Qt children, so a line edit inside a window maps to that window; the
    // result is null when the nearest window widget's owner is already destroyed.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* own = dynamic_cast<const CWndWidget*>(w))
            return own->m_owner;
    return nullptr;
}

QWidget* CWnd::GetSafeHwnd() const {
    return m_widget;
}

BOOL CWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, const QString& text) {
    // Same as CreateEx with no extended style.
    return CreateEx(0, style, rect, parent, id, text);
}

BOOL CWnd::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                    const QString& text) {
    // Fails on a second call, without an application, or for a child whose parent has no widget
    // yet.
    if (m_widget || !qApp)
        return FALSE;
    const bool child = (style & WS_CHILD) != 0;
    if (child && (!parent || !parent->m_widget))
        return FALSE;
    InstallKeyFilter();
    m_parent = parent;
    m_id = id;
    // Visibility and disabling are kept out of the stored style because GetStyle reads them from
    // the widget.
    m_style = style & ~(WS_VISIBLE | WS_DISABLED);
    m_exStyle = exStyle;
    m_text = text;
    m_ncInvalid = true;
    m_erase = true;

    Qt::WindowFlags flags;
    if (!child) {
        flags = Qt::Window | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOOLWINDOW)
            flags = Qt::Tool | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    QWidget* parentWidget = parent ? parent->m_widget : nullptr;
    m_widget = new CWndWidget(this, parentWidget, flags);
    if (!child)
        m_widget->setWindowTitle(text);
    if (style & WS_TABSTOP)
        m_widget->setFocusPolicy(Qt::StrongFocus);
    CRect rc(rect);
    rc.NormalizeRect();
    // Child coordinates are relative to the parent's client area while the parent widget includes
    // its frame: with the client at (3,20), a child at (10,10) gets its widget at (13,30).
    if (child)
        rc.OffsetRect(parent->m_rcClient.left, parent->m_rcClient.top);
    m_widget->setGeometry(rc.left, rc.top, std::max(0, rc.Width()), std::max(0, rc.Height()));
    // Cleared so the new surface starts from the background instead of drawing an old image into
    // it.
    m_surface = QImage();
    ResizeSurfaceNoNotify();

    // The structure reports the caller's position, before the client offset, with the normalized
    // size.
    CREATESTRUCT cs{rect.left, rect.top, rc.Width(), rc.Height(), style, exStyle, parent, id, text};
    if (OnCreate(&cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // OnCreate may have destroyed the window itself.
    if (!m_widget)
        return FALSE;
    // Handlers get their first WM_SIZE before the window is shown or enabled.
    WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(m_rcClient.Width(), m_rcClient.Height()));
    if (m_widget && (style & WS_DISABLED))
        m_widget->setEnabled(false);
    if (m_widget && (style & WS_VISIBLE))
        m_widget->show();
    return m_widget != nullptr;
}

int CWnd::OnCreate(CREATESTRUCT*) {
    return 0;
}

BOOL CWnd::DestroyWindow() {
    if (!m_widget)
        return FALSE;
    // Children first, as they go with their parent.
    for (CWnd* child : GetChildren())
        child->DestroyWindow();
    // A child's WM_DESTROY handler may have destroyed this window already.
    if (!m_widget)
        return FALSE;
    // Sent while the widget still exists, so handlers can still query it.
    WindowProc(WM_DESTROY, 0, 0);
    if (g_capture == this)
        ReleaseCapture();
    CWndWidget* widget = m_widget;
    // WM_DESTROY handlers may have destroyed this window through a nested call.
    if (!widget)
        return TRUE;
    m_widget = nullptr;
    // Detaching before deletion stops the widget's destructor from calling WidgetGone and stops
    // any later event from reaching this window.
    widget->m_owner = nullptr;
    widget->hide();
    // A widget still handling an event (the click that closes its window) must outlive that
    // event: it leaves its parent and deletes itself when the event returns.
    for (QWidget* w : widget->findChildren<QWidget*>())
        if (auto* busy = dynamic_cast<CWndWidget*>(w); busy && busy->m_eventDepth > 0)
            busy->setParent(nullptr);
    if (widget->m_eventDepth == 0) {
        delete widget;
    } else {
        widget->setParent(nullptr);
    }
    m_surface = QImage();
    m_pendingFlush = QRegion();
    m_invalid = QRegion();
    return TRUE;
}

void CWnd::WidgetGone() {
    // Qt deleted the widget (its parent went away).
    m_widget = nullptr;
    if (g_capture == this)
        g_capture = nullptr;
    m_surface = QImage();
}

std::vector<CWnd*> CWnd::GetChildren() const {
    std::vector<CWnd*> out;
    if (!m_widget)
        return out;
    // Direct child widgets only; widgets of destroyed windows and of windows without WS_CHILD are
    // skipped.
    for (QObject* o : m_widget->children())
        if (auto* w = dynamic_cast<CWndWidget*>(o))
            if (w->m_owner && (w->m_owner->m_style & WS_CHILD))
                out.push_back(w->m_owner);
    return out;
}

CWnd* CWnd::GetDlgItem(UINT id) const {
    // With duplicate ids the first child in Qt's child order wins.
    for (CWnd* child : GetChildren())
        if (child->m_id == id)
            return child;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    // Stops at the first window without WS_CHILD, so owned popups count as top level.
    while (w->m_parent && (w->m_style & WS_CHILD))
        w = w->m_parent;
    return const_cast<CWnd*>(w);
}

DWORD CWnd::GetStyle() const {
    DWORD style = m_style;
    // The stored style is combined with live widget state. WA_ForceDisabled is set only by
    // disabling this widget itself, so a window inside a disabled parent does not report
    // WS_DISABLED.
    if (m_widget && !m_widget->isHidden())
        style |= WS_VISIBLE;
    if (m_widget && m_widget->testAttribute(Qt::WA_ForceDisabled))
        style |= WS_DISABLED;
    if (m_widget && m_widget->isMaximized())
        style |= WS_MAXIMIZE;
    if (m_widget && m_widget->isMinimized())
        style |= WS_MINIMIZE;
    return style;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    // Visibility and enabling follow ShowWindow and EnableWindow only.
    const DWORD keep = WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE;
    const DWORD old = m_style;
    // The state bits are stripped from both the old style and `add`; the return value tells
    // whether the stored style changed.
    m_style = ((m_style & ~remove) | add) & ~keep;
    // A nonzero flags value applies the change through SetWindowPos, where SWP_FRAMECHANGED
    // recomputes the client area.
    if (flags)
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return old != m_style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = m_exStyle;
    // CreateEx turns extended bits into Qt window flags only at creation; changing them here does
    // not alter the widget's flags.
    m_exStyle = (m_exStyle & ~remove) | add;
    if (flags)
        SetWindowPos(nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return old != m_exStyle;
}

void CWnd::SetWindowText(const QString& text) {
    m_text = text;
    // Top-level windows show the text as their title; for a child it is only stored and nothing is
    // repainted.
    if (m_widget && !(m_style & WS_CHILD))
        m_widget->setWindowTitle(text);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // Only the pointer is kept; the font must outlive its use by this window.
    m_font = font;
    if (redraw)
        Invalidate();
}

CFont* CWnd::GetFont() const {
    // A font without a handle falls through to the parent's font for children and to the stock GUI
    // font otherwise.
    if (m_font && m_font->GetSafeHandle())
        return m_font;
    if (m_parent && (m_style & WS_CHILD))
        return m_parent->GetFont();
    return static_cast<CFont*>(GetStockObject(DEFAULT_GUI_FONT));
}

// ---- Geometry ----

void CWnd::GetWindowRect(RECT* rc) const {
    if (!rc)
        return;
    if (!m_widget) {
        *rc = CRect();
        return;
    }
    // The whole widget, frame included, in screen coordinates; a destroyed window gives an empty
    // rectangle.
    const QPoint tl = m_widget->mapToGlobal(QPoint(0, 0));
    *rc = CRect(CPoint(tl), CSize(m_widget->width(), m_widget->height()));
}

void CWnd::GetClientRect(RECT* rc) const {
    // Always starts at (0,0); m_rcClient holds where the client area sits inside the widget.
    if (rc)
        *rc = CRect(0, 0, m_rcClient.Width(), m_rcClient.Height());
}

void CWnd::ClientToScreen(POINT* p) const {
    if (!p || !m_widget)
        return;
    // With the client at (4,24) and the widget at (100,200) on screen, client point (0,0) maps to
    // (104,224).
    const QPoint g = m_widget->mapToGlobal(QPoint(p->x + m_rcClient.left, p->y + m_rcClient.top));
    p->x = g.x();
    p->y = g.y();
}

void CWnd::ClientToScreen(RECT* rc) const {
    if (!rc)
        return;
    // Each corner is mapped on its own, so the size stays the same.
    POINT a{rc->left, rc->top}, b{rc->right, rc->bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rc = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::ScreenToClient(POINT* p) const {
    if (!p || !m_widget)
        return;
    // The inverse of ClientToScreen: subtract the client offset after mapping into the widget.
    const QPoint l = m_widget->mapFromGlobal(QPoint(p->x, p->y));
    p->x = l.x() - m_rcClient.left;
    p->y = l.y() - m_rcClient.top;
}

void CWnd::ScreenToClient(RECT* rc) const {
    if (!rc)
        return;
    POINT a{rc->left, rc->top}, b{rc->right, rc->bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rc = CRect(a.x, a.y, b.x, b.y);
}

void CWnd::MoveWindow(int x, int y, int w, int h, BOOL repaint) {
    // Position and size are applied in one call, with no change of Z order.
    SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!m_widget)
        return FALSE;
    // Starts from the current geometry so SWP_NOMOVE and SWP_NOSIZE keep their part.
    QRect g = m_widget->geometry();
    if (!(flags & SWP_NOMOVE)) {
        int px = x, py = y;
        // Child coordinates are client-relative, so the parent's client offset is added as in
        // CreateEx.
        if ((m_style & WS_CHILD) && m_parent) {
            px += m_parent->m_rcClient.left;
            py += m_parent->m_rcClient.top;
        }
        g.moveTo(px, py);
    }
    if (!(flags & SWP_NOSIZE))
        g.setSize(QSize(std::max(0, cx), std::max(0, cy)));
    if (g != m_widget->geometry())
        m_widget->setGeometry(g);
    // A size change rebuilds the surface and sends WM_SIZE; otherwise only SWP_FRAMECHANGED
    // recomputes the client area.
    if (m_widget && m_surface.size() != m_widget->size())
        ResizeSurface();
    else if (flags & SWP_FRAMECHANGED)
        RecalcClient();
    // WM_SIZE handlers may have destroyed the window.
    if (!m_widget)
        return FALSE;
    // A non-null insertAfter leaves the Z order as it is; only null raises the window.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr)
        m_widget->raise();
    if (flags & SWP_SHOWWINDOW)
        m_widget->show();
    if (flags & SWP_HIDEWINDOW)
        m_widget->hide();
    // Other geometry changes repaint through the rebuilt surface; only a frame change needs this
    // full redraw.
    if (!(flags & SWP_NOREDRAW) && (flags & SWP_FRAMECHANGED))
        RedrawWindow();
    return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    if (!placement || !m_widget)
        return FALSE;
    placement->showCmd = IsZoomed()   ? SW_SHOWMAXIMIZED
                         : IsIconic() ? SW_SHOWMINIMIZED
                                      : SW_SHOWNORMAL;
    // For a top-level window the normal geometry is its size when neither maximized nor minimized;
    // an unusable one falls back to the current geometry.
    QRect normal = m_widget->isWindow() ? m_widget->normalGeometry() : m_widget->geometry();
    if (!normal.isValid() || normal.isEmpty())
        normal = m_widget->geometry();
    placement->rcNormalPosition = CRect(normal);
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    if (!placement || !m_widget)
        return FALSE;
    const CRect r(placement->rcNormalPosition);
    // Restoring first makes the geometry below set the normal position instead of changing a
    // maximized window.
    if (m_widget->isMaximized() || m_widget->isMinimized())
        m_widget->showNormal();
    m_widget->setGeometry(r.ToQRect());
    if (m_surface.size() != m_widget->size())
        ResizeSurface();
    switch (placement->showCmd) {
    case SW_SHOWMAXIMIZED:
        m_widget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_widget->showMinimized();
        break;
    case SW_HIDE:
        m_widget->hide();
        break;
    default:
        // Any other show command shows the window normal only if it is already visible, so a
        // hidden window stays hidden.
        if (m_widget->isVisible())
            m_widget->showNormal();
        break;
    }
    return TRUE;
}

int CWnd::SetWindowRgn(const CRgn* region, BOOL redraw) {
    if (!m_widget)
        return 0;
    // A null region or one without a handle removes the outline; HandleMouse ignores points
    // outside m_region while it is set.
    m_hasRegion = region && region->GetSafeHandle();
    m_region = m_hasRegion ? region->Region() : QRegion();
    if (m_hasRegion)
        m_widget->setMask(m_region);
    else
        m_widget->clearMask();
    if (redraw)
        m_widget->update();
    return 1;
}

// ---- State ----

BOOL CWnd::ShowWindow(int cmd) {
    if (!m_widget)
        return FALSE;
    // The previous state reads the widget's own hidden flag, so a child that is shown but has a
    // hidden parent counts as visible.
    const BOOL was = !m_widget->isHidden();
    switch (cmd) {
    case SW_HIDE:
        m_widget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        m_widget->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        m_widget->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Restoring applies only to top-level windows; a child is just shown.
        if (m_widget->isWindow())
            m_widget->showNormal();
        else
            m_widget->show();
        break;
    default:
        m_widget->show();
        break;
    }
    // Maximizing or minimizing may change the size, which rebuilds the surface and sends WM_SIZE.
    if (m_widget && m_surface.size() != m_widget->size())
        ResizeSurface();
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    // Unlike the state ShowWindow returns, this is false while any ancestor is hidden.
    return m_widget && m_widget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_widget)
        return FALSE;
    // Returns the previous disabled state, so TRUE means the window was disabled before.
    const BOOL wasDisabled = m_widget->testAttribute(Qt::WA_ForceDisabled);
    m_widget->setEnabled(enable != 0);
    // A disabled window cannot keep the mouse capture.
    if (!enable && g_capture == this)
        ReleaseCapture();
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_widget && !m_widget->testAttribute(Qt::WA_ForceDisabled);
}

BOOL CWnd::IsIconic() const {
    return m_widget && m_widget->isMinimized();
}
BOOL CWnd::IsZoomed() const {
    return m_widget && m_widget->isMaximized();
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (m_widget) {
        // The top-level window is activated first, so the focus does not land in an inactive
        // window.
        if (!m_widget->window()->isActiveWindow())
            m_widget->window()->activateWindow();
        m_widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

BOOL CWnd::IsFocusFromKeyboard() {
    // Only true during OnSetFocus when focus came by Tab or Backtab; WindowProc restores the outer
    // value afterwards, so nested focus changes do not leak it.
    return g_focusFromKeyboard;
}

CWnd* CWnd::GetFocus() {
    return FromWidget(QApplication::focusWidget());
}

BOOL CWnd::SetForegroundWindow() {
    if (!m_widget)
        return FALSE;
    m_widget->window()->raise();
    m_widget->window()->activateWindow();
    return TRUE;
}

void CWnd::BringWindowToTop() {
    if (m_widget)
        m_widget->raise();
}

// ---- Surface and painting ----

QImage* CWnd::SurfaceImage() {
    // Null for a destroyed window or a zero-sized one, whose surface is a null image.
    return m_surface.isNull() ? nullptr : &m_surface;
}

void CWnd::SurfaceChanged(const QRect& deviceRect, bool flushNow) {
    // Device rectangles are widget coordinates, frame included, and are clipped to the surface
    // before they wait for the next flush.
    m_pendingFlush += deviceRect.intersected(m_surface.rect());
    if (flushNow)
        Flush();
}

void CWnd::Flush() {
    if (!m_widget || m_pendingFlush.isEmpty())
        return;
    // During the window's own paint the pending region stays, so paintEvent copies it and
    // schedules whatever lies outside its region.
    if (m_paintDepth > 0)
        return; // the paint in progress shows it
    const QRegion region = m_pendingFlush;
    m_pendingFlush = QRegion();
    // The pending region is dropped for a hidden window; showing it invalidates everything anyway.
    if (!m_widget->isVisible())
        return;
    // While any window paints, a synchronous repaint would nest paints, so the region is scheduled
    // instead.
    if (g_paintDepth > 0)
        m_widget->update(region);
    else
        m_widget->repaint(region);
}

void CWnd::ResizeSurfaceNoNotify() {
    const QSize size = m_widget ? m_widget->size() : QSize();
    // A zero size gives a null image, which SurfaceImage reports as no surface.
    QImage surface(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    if (!surface.isNull()) {
        // Old contents stay at the top-left of the new surface, and any new area shows the
        // background.
        surface.fill(ToQRgb(m_background));
        if (!m_surface.isNull()) {
            QPainter p(&surface);
            p.drawImage(0, 0, m_surface);
        }
    }
    m_surface = surface;
    m_pendingFlush = QRegion();
    RecalcClient();
    // The whole surface is invalid after a rebuild, frame included, with background erase.
    m_invalid = QRegion(m_surface.rect());
    m_ncInvalid = true;
    m_erase = true;
}

void CWnd::ResizeSurface() {
    ResizeSurfaceNoNotify();
    if (!m_widget)
        return;
    // The WM_SIZE type follows the widget's maximized or minimized state.
    const UINT type = m_widget->isMaximized()   ? SIZE_MAXIMIZED
                      : m_widget->isMinimized() ? SIZE_MINIMIZED
                                                : SIZE_RESTORED;
    WindowProc(WM_SIZE, type, MAKELPARAM(m_rcClient.Width(), m_rcClient.Height()));
    // WM_SIZE handlers may have destroyed the window.
    if (m_widget)
        m_widget->update();
}

void CWnd::RecalcClient() {
    if (!m_widget)
        return;
    CRect window;
    GetWindowRect(&window);
    // A child's window rectangle is given to OnNcCalcSize in the parent's client coordinates.
    if ((m_style & WS_CHILD) && m_parent)
        m_parent->ScreenToClient(&window);
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = window;
    params.rgrc[1] = window;
    params.rgrc[2] = window;
    OnNcCalcSize(TRUE, &params);
    // The handler shrinks the first rectangle to the client area, which is then made
    // widget-relative: a 200x100 widget inset by 4 on the sides and bottom and 24 at the top gives
    // a client of (4,24)-(196,96). Negative sizes are clamped to zero.
    CRect client(params.rgrc[0]);
    client.OffsetRect(-window.left, -window.top);
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    // Child widgets sit in widget coordinates, so when the client origin moves by (0,4) each child
    // moves by (0,4) as well.
    const CPoint shift = client.TopLeft() - m_rcClient.TopLeft();
    m_rcClient = client;
    // Children keep their place in the client area.
    if (!(shift == CPoint(0, 0)))
        for (CWnd* child : GetChildren())
            if (child->m_widget)
                child->m_widget->move(child->m_widget->pos() + shift.ToQPoint());
}

void CWnd::PaintPending(const QRegion&) {
    if (!m_widget)
        return;
    // While the depth is above zero, WM_PAINT calls OnPaint directly and Flush leaves the pending
    // region to paintEvent.
    ++m_paintDepth;
    if (m_ncInvalid) {
        m_ncInvalid = false;
        WindowProc(WM_NCPAINT, 0, 0);
    }
    // WM_PAINT is sent only when the invalid region touches the client area; the frame alone needs
    // only WM_NCPAINT.
    if (m_widget && !m_invalid.intersected(m_rcClient.ToQRect()).isEmpty())
        WindowProc(WM_PAINT, 0, 0);
    // The whole invalid region is cleared after painting, even parts the handlers did not draw.
    m_invalid = QRegion();
    --m_paintDepth;
}

void CWnd::Invalidate(BOOL erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rc, BOOL erase) {
    if (!m_widget)
        return;
    // The rectangle is in client coordinates; it is moved by the client offset into widget
    // coordinates and clipped to the client area, and an empty result does nothing.
    QRect area = m_rcClient.ToQRect();
    if (rc) {
        CRect r(*rc);
        r.OffsetRect(m_rcClient.left, m_rcClient.top);
        area = area.intersected(r.ToQRect());
    }
    if (area.isEmpty())
        return;
    m_invalid += area;
    // The erase request stays until the next CPaintDC uses it, even if later calls pass FALSE.
    m_erase = m_erase || erase;
    m_widget->update(area);
}

void CWnd::UpdateWindow() {
    // Nothing happens when neither the client nor the frame needs painting.
    if (!m_widget || (m_invalid.isEmpty() && !m_ncInvalid))
        return;
    if (m_widget->isVisible() && g_paintDepth == 0) {
        // An invalid frame makes the whole widget repaint, since the frame lies outside the
        // invalid region.
        m_widget->repaint(m_ncInvalid ? QRegion(m_widget->rect()) : m_invalid);
    } else {
        // Hidden windows still paint into their surface, so that what they show is ready.
        PaintPending(m_invalid);
    }
}

void CWnd::RedrawWindow() {
    if (!m_widget)
        return;
    m_invalid = QRegion(m_widget->rect());
    m_ncInvalid = true;
    m_erase = true;
    UpdateWindow();
}

CDC* CWnd::GetDC() {
    // Allocated on the heap; ReleaseDC deletes it, which flushes its drawing to the screen.
    return new CClientDC(this);
}
CDC* CWnd::GetWindowDC() {
    return new CWindowDC(this);
}
int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

BOOL CWnd::OnEraseBkgnd(CDC* dc) {
    CRect rc;
    GetClientRect(&rc);
    // Fills the client area with the window's background colour; TRUE tells the caller the
    // background is done.
    dc->FillSolidRect(&rc, m_background);
    return TRUE;
}

void CWnd::OnPaint() {
    // Constructing the DC performs a pending erase; the client area stays as erased.
    CPaintDC dc(this);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

CClientDC::CClientDC(CWnd* wnd) : m_wnd(wnd) {
    // Drawing origin is the client area's corner in the surface, and the clip keeps drawing inside
    // the client area.
    if (wnd && wnd->m_widget)
        AttachSurface(wnd, wnd->m_rcClient.TopLeft().ToQPoint(),
                      QRegion(wnd->m_rcClient.ToQRect()));
}

CClientDC::~CClientDC() {
    // Destroying the DC shows its drawing at once, unless a paint is in progress.
    if (AttachedSurface())
        m_wnd->Flush();
}

CWindowDC::CWindowDC(CWnd* wnd) : m_wnd(wnd) {
    // Origin at the widget's corner with the whole surface as clip, so the frame can be drawn.
    if (wnd && wnd->m_widget)
        AttachSurface(wnd, QPoint(0, 0), QRegion(wnd->m_surface.rect()));
}

CWindowDC::~CWindowDC() {
    if (AttachedSurface())
        m_wnd->Flush();
}

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd) {
    if (!wnd || !wnd->m_widget)
        return;
    // The clip is the invalid part of the client area, or the whole client area when none is
    // invalid; m_rcPaint is its bounding rectangle in client coordinates.
    const QRegion area = wnd->m_invalid.intersected(wnd->m_rcClient.ToQRect());
    const QRegion clip = area.isEmpty() ? QRegion(wnd->m_rcClient.ToQRect()) : area;
    AttachSurface(wnd, wnd->m_rcClient.TopLeft().ToQPoint(), clip);
    m_rcPaint = CRect(clip.boundingRect());
    m_rcPaint.OffsetRect(-wnd->m_rcClient.left, -wnd->m_rcClient.top);
    // The pending erase is cleared before OnEraseBkgnd runs, so the background is erased once per
    // invalidation even if that handler creates another DC.
    if (wnd->m_erase) {
        wnd->m_erase = false;
        wnd->OnEraseBkgnd(this);
    }
}

CPaintDC::~CPaintDC() {
    if (AttachedSurface())
        m_wnd->Flush();
}

// ---- Messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the message synchronously; a destroyed window returns 0.
    if (!m_widget)
        return 0;
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_widget)
        return FALSE;
    // Delivered later by the event loop through CWndWidget::event, which drops it once the window
    // has been destroyed.
    QCoreApplication::postEvent(m_widget, new PostedMessage(message, wParam, lParam));
    return TRUE;
}

LRESULT CWnd::NotifyOwner(UINT code) {
    CWnd* owner = GetOwner();
    // WM_COMMAND carries the id in the low word, the notification code in the high word and this
    // window in lParam; without an owner the result is 0.
    return owner ? owner->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, code), AsLParam()) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    // Returning TRUE from an override consumes the key message before the window sees it.
    return FALSE;
}

CBrush* CWnd::GetParentCtlColor(CDC* dc, UINT ctlColor) {
    unsigned message = WM_CTLCOLORSTATIC;
    switch (ctlColor) {
    case CTLCOLOR_EDIT:
        message = WM_CTLCOLOREDIT;
        break;
    case CTLCOLOR_LISTBOX:
        message = WM_CTLCOLORLISTBOX;
        break;
    case CTLCOLOR_BTN:
        message = WM_CTLCOLORBTN;
        break;
    case CTLCOLOR_DLG:
        // Dialog colours are the window's own, taken from its OnCtlColor without asking the
        // parent.
        return OnCtlColor(dc, this, CTLCOLOR_DLG);
    default:
        break;
    }
    CWnd* parent = (m_style & WS_CHILD) ? m_parent : nullptr;
    if (!parent)
        return nullptr;
    // The parent's handler returns the brush pointer in the result; a top-level window or a parent
    // returning 0 gives null.
    return reinterpret_cast<CBrush*>(
        parent->SendMessage(message, reinterpret_cast<WPARAM>(dc), AsLParam()));
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // Handled commands return TRUE, unhandled ones FALSE.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::OnCmdMsg(UINT id, UINT code) {
    const auto it = m_commandMap.find(Key(id, code));
    if (it != m_commandMap.end()) {
        // Copied before the call so the handler can replace or erase its own entry without
        // breaking the call.
        const auto handler = it->second; // may replace the map entry while running
        handler(id);
        return TRUE;
    }
    // Ranges apply only to code 0, and the first range containing the id wins.
    if (code == 0) {
        for (const Range& r : m_ranges) {
            if (id >= r.first && id <= r.last) {
                const auto handler = r.handler;
                handler(id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered handler replaces the built-in dispatch for its message entirely, the paint and
    // mouse messages included.
    const auto it = m_messageMap.find(message);
    if (it != m_messageMap.end()) {
        const auto handler = it->second;
        return handler(wParam, lParam);
    }
    // Decoded here for the cases below that carry a point; the coordinates are signed 16-bit
    // values.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize(UINT(wParam), int(LOWORD(lParam)), int(HIWORD(lParam)));
        return 0;
    case WM_MOVE:
        OnMove(point.x, point.y);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(point);
    case WM_NCPAINT:
        OnNcPaint();
        return 0;
    case WM_PAINT:
        // Inside PaintPending this is the real paint; sent from anywhere else it starts a full
        // paint cycle instead.
        if (m_paintDepth > 0)
            OnPaint();
        else
            UpdateWindow();
        return 0;
    case WM_SETCURSOR:
        // wParam is the window under the pointer, lParam's low word the hit code and its high word
        // the message that triggered it.
        return OnSetCursor(FromLParam(LPARAM(wParam)), LOWORD(LPARAM(lParam)),
                           HIWORD(LPARAM(lParam)));
    case WM_CONTEXTMENU:
        OnContextMenu(FromLParam(LPARAM(wParam)), point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(UINT(wParam), point);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(UINT(wParam), point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(UINT(wParam), point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(UINT(wParam), point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(UINT(wParam), point);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(UINT(wParam), point);
        return 0;
    case WM_RBUTTONDBLCLK:
        OnRButtonDblClk(UINT(wParam), point);
        return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), point);
    case WM_NCLBUTTONDOWN:
        OnNcLButtonDown(UINT(wParam), point);
        return 0;
    case WM_NCLBUTTONUP:
        OnNcLButtonUp(UINT(wParam), point);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        OnNcLButtonDblClk(UINT(wParam), point);
        return 0;
    case WM_NCMOUSEMOVE:
        OnNcMouseMove(UINT(wParam), point);
        return 0;
    case WM_NCRBUTTONDOWN:
        OnNcRButtonDown(UINT(wParam), point);
        return 0;
    case WM_NCRBUTTONUP:
        OnNcRButtonUp(UINT(wParam), point);
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(FromLParam(lParam));
        return 0;
    case WM_KEYDOWN:
        // Only the repeat count in the low 16 bits reaches the handler; the flags are always 0.
        OnKeyDown(UINT(wParam), UINT(lParam & 0xFFFF), 0);
        return 0;
    case WM_KEYUP:
        OnKeyUp(UINT(wParam), UINT(lParam & 0xFFFF), 0);
        return 0;
    case WM_CHAR:
        OnChar(UINT(wParam), UINT(lParam & 0xFFFF), 0);
        return 0;
    case WM_SETFOCUS: {
        // Saved and restored so that a focus change inside OnSetFocus does not reset the outer
        // call's flag.
        const bool outer = g_focusFromKeyboard;
        g_focusFromKeyboard = lParam == 1;
        OnSetFocus(FromLParam(LPARAM(wParam)));
        g_focusFromKeyboard = outer;
        return 0;
    }
    case WM_ENABLE:
        OnEnable(wParam != 0);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(FromLParam(LPARAM(wParam)));
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), FromLParam(lParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), FromLParam(lParam));
        return 0;
    case WM_SETFONT:
        // lParam nonzero asks for a repaint.
        SetFont(reinterpret_cast<CFont*>(wParam), BOOL(lParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetFont());
    case WM_GETDLGCODE:
        return LRESULT(OnGetDlgCode());
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_CTLCOLOREDIT:
        return reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), FromLParam(lParam), CTLCOLOR_EDIT));
    case WM_CTLCOLORLISTBOX:
        return reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), FromLParam(lParam), CTLCOLOR_LISTBOX));
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), FromLParam(lParam), CTLCOLOR_BTN));
    case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), FromLParam(lParam), CTLCOLOR_DLG));
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(
            OnCtlColor(reinterpret_cast<CDC*>(wParam), FromLParam(lParam), CTLCOLOR_STATIC));
    default:
        return 0;
    }
}

// ---- Mouse ----

void CWnd::HandleMouse(unsigned message, UINT flags, CPoint screen) {
    // A capture window gets every message as a client message, with no hit test and no cursor
    // change.
    CWnd* capture = g_capture;
    if (capture) {
        platform_detail::NotePointer(screen, capture->m_widget);
        capture->DispatchMouse(message, flags, screen, false, HTCLIENT);
        return;
    }
    if (!m_widget)
        return;
    const QPoint local = m_widget->mapFromGlobal(screen.ToQPoint());
    // The point lies outside the window, so the window under it at screen level is asked instead.
    if (!m_widget->rect().contains(local)) {
        // Qt keeps sending to the window a button went down in; without a capture the
        // window under the pointer gets the message.
        QWidget* under = QApplication::widgetAt(screen.ToQPoint());
        CWnd* target = FromWidget(under);
        if (target && target != this)
            target->HandleMouse(message, flags, screen);
        return;
    }
    // Points outside a window region are dropped, not passed on.
    if (m_hasRegion && !m_region.contains(local))
        return; // outside the window's outline
    platform_detail::NotePointer(screen, m_widget);
    QPointer<CWndWidget> alive(m_widget);
    const int hit = int(WindowProc(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    // The hit-test handler may destroy the window.
    if (!alive)
        return;
    // Only moves and button presses update the cursor, using the hit code just found.
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
        WindowProc(WM_SETCURSOR, WPARAM(AsLParam()), MAKELPARAM(hit, int(message)));
    if (!alive)
        return;
    // A transparent child hands the message to its parent with the same screen point; the parent
    // then runs its own hit test.
    if (hit == HTTRANSPARENT) {
        if (m_parent && (m_style & WS_CHILD))
            m_parent->HandleMouse(message, flags, screen);
        return;
    }
    if (hit == HTNOWHERE || hit == HTERROR)
        return;
    // Anything but the client area goes out as a non-client message with the hit code.
    DispatchMouse(message, flags, screen, hit != HTCLIENT, hit);
}

void CWnd::DispatchMouse(unsigned message, UINT flags, CPoint screen, bool nonClient, int hit) {
    // An active drag takes every message, whatever was hit.
    if (m_dragHit) {
        DefaultNcDrag(message, screen);
        return;
    }
    if (!nonClient) {
        POINT p{screen.x, screen.y};
        // Client messages carry client coordinates; non-client ones keep screen coordinates.
        ScreenToClient(&p);
        WindowProc(message, flags, MAKELPARAM(p.x, p.y));
        return;
    }
    unsigned nc = 0;
    switch (message) {
    case WM_MOUSEMOVE:
        nc = WM_NCMOUSEMOVE;
        break;
    case WM_LBUTTONDOWN:
        nc = WM_NCLBUTTONDOWN;
        break;
    case WM_LBUTTONUP:
        nc = WM_NCLBUTTONUP;
        break;
    case WM_LBUTTONDBLCLK:
        nc = WM_NCLBUTTONDBLCLK;
        break;
    case WM_RBUTTONDOWN:
        nc = WM_NCRBUTTONDOWN;
        break;
    case WM_RBUTTONUP:
        nc = WM_NCRBUTTONUP;
        break;
    // The right-button double click and other messages have no non-client form here and are
    // dropped.
    default:
        return;
    }
    WindowProc(nc, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
}

LRESULT CWnd::OnNcHitTest(CPoint screen) {
    if (!m_widget)
        return HTNOWHERE;
    // Default hit test: the client rectangle, the rest of the widget as border, anything outside
    // as nowhere.
    const QPoint local = m_widget->mapFromGlobal(screen.ToQPoint());
    if (m_rcClient.PtInRect(CPoint(local)))
        return HTCLIENT;
    return m_widget->rect().contains(local) ? HTBORDER : HTNOWHERE;
}

void CWnd::SetCursorFor(int hit) {
    // Maps the hit code to a standard cursor and sets it.
    SetCursor(LoadStandardCursor(CursorForHitTest(hit)));
}

BOOL CWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // The parent decides first, as the system did.
    if (m_parent && (m_style & WS_CHILD) &&
        m_parent->WindowProc(WM_SETCURSOR, WPARAM(wnd ? wnd->AsLParam() : 0),
                             MAKELPARAM(int(hitTest), int(message))))
        return TRUE;
    // The hit code is sign-extended from 16 bits so negative codes survive their trip through the
    // packed lParam.
    SetCursorFor(int(short(hitTest)));
    return FALSE;
}

void CWnd::OnRButtonUp(UINT, CPoint point) {
    // A right-button release becomes WM_CONTEXTMENU on this window with the point in screen
    // coordinates.
    POINT p{point.x, point.y};
    ClientToScreen(&p);
    SendMessage(WM_CONTEXTMENU, WPARAM(AsLParam()), MAKELPARAM(p.x, p.y));
}

void CWnd::OnContextMenu(CWnd* wnd, CPoint screen) {
    // Unhandled context menus go up to the parent, keeping the window where the click started.
    if (m_parent && (m_style & WS_CHILD))
        m_parent->SendMessage(WM_CONTEXTMENU, WPARAM(wnd ? wnd->AsLParam() : AsLParam()),
                              MAKELPARAM(screen.x, screen.y));
}

CRect MoveTrackingRect(const CRect& rect, int hit, int dx, int dy) {
    CRect r = rect;
    // Moves only the edges named by the hit code: HTBOTTOMRIGHT on (100,100,300,200) with a move
    // of (10,-5) gives (100,100,310,195). The result may be inverted; DefaultNcDrag normalizes it
    // before use.
    switch (hit) {
    case HTCAPTION:
        r.OffsetRect(dx, dy);
        break;
    case HTLEFT:
        r.left += dx;
        break;
    case HTRIGHT:
        r.right += dx;
        break;
    case HTTOP:
        r.top += dy;
        break;
    case HTBOTTOM:
        r.bottom += dy;
        break;
    case HTTOPLEFT:
        r.left += dx;
        r.top += dy;
        break;
    case HTTOPRIGHT:
        r.right += dx;
        r.top += dy;
        break;
    case HTBOTTOMLEFT:
        r.left += dx;
        r.bottom += dy;
        break;
    case HTBOTTOMRIGHT:
        r.right += dx;
        r.bottom += dy;
        break;
    default:
        break;
    }
    return r;
}

void CWnd::OnNcLButtonDown(UINT hitTest, CPoint screen) {
    const int hit = int(hitTest);
    // Caption and the sizing codes from HTLEFT to HTBOTTOMRIGHT start a drag; child windows and
    // maximized windows are never dragged.
    const bool movable = hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT);
    if (!movable || (m_style & WS_CHILD) || IsZoomed())
        return;
    // A nonzero m_dragHit marks the drag, and the capture routes every following mouse message
    // through DispatchMouse to DefaultNcDrag.
    m_dragHit = hit;
    m_dragLast = screen;
    GetWindowRect(&m_dragRect);
    SetCapture();
    DrawTrackingFrame(m_dragRect);
}

void CWnd::DefaultNcDrag(unsigned message, CPoint screen) {
    if (message == WM_MOUSEMOVE) {
        // Drawing the old rectangle again removes its outline before the moved one is drawn.
        DrawTrackingFrame(m_dragRect);
        // The rectangle moves by the pointer's change since the last message, not since the press.
        m_dragRect = MoveTrackingRect(m_dragRect, m_dragHit, screen.x - m_dragLast.x,
                                      screen.y - m_dragLast.y);
        m_dragLast = screen;
        DrawTrackingFrame(m_dragRect);
    } else if (message == WM_LBUTTONUP) {
        // Kept before ReleaseCapture, which removes the outline and ends the drag.
        const CRect target = m_dragRect;
        ReleaseCapture(); // removes the outline and ends the drag
        CRect r = target;
        r.NormalizeRect();
        // The rectangle is in screen coordinates, which for a top-level window are also its
        // position.
        MoveWindow(&r, TRUE);
    }
}

// ---- Capture ----

CWnd* CWnd::SetCapture() {
    CWnd* old = g_capture;
    // Setting the capture twice sends no capture change.
    if (old == this)
        return old;
    g_capture = this;
    // Qt grabs the mouse only for visible widgets; a hidden window still gets the capture routing
    // in HandleMouse.
    if (m_widget && m_widget->isVisible())
        m_widget->grabMouse();
    if (old)
        old->WindowProc(WM_CAPTURECHANGED, 0, AsLParam());
    return old;
}

CWnd* CWnd::GetCapture() {
    return g_capture;
}

BOOL ReleaseCapture() {
    CWnd* old = g_capture;
    // With no capture there is nothing to do, and the call still succeeds.
    if (!old)
        return TRUE;
    // Cleared before any message is sent, so handlers already see no capture.
    g_capture = nullptr;
    if (QWidget* w = old->GetSafeHwnd())
        w->releaseMouse();
    if (old->m_dragHit) {
        // Drawing the drag rectangle once more removes its outline.
        DrawTrackingFrame(old->m_dragRect);
        old->m_dragHit = 0;
    }
    // lParam 0 tells the old window that no window took the capture.
    old->WindowProc(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

int GetSystemMetrics(int index) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024x768 screen is assumed; indexes other than the screen size
    // give 0.
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    switch (index) {
    case SM_CXSCREEN:
        return g.width();
    case SM_CYSCREEN:
        return g.height();
    default:
        return 0;
    }
}
