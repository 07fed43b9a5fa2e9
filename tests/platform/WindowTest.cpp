// Windows: messages, notifications, capture, hit testing, dragging by the outline, window
// regions, painting through window contexts, keys and cursors.
#include "platform/Window.h"
#include "platform/TrackingFrame.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_EDIT_OPERATION = WM_USER + 4;

// Maps one user message, command 740, the CBN_SELCHANGE notification from control 550, and
// commands 600 to 614 to one handler that receives the id.
class Receiver : public CWnd {
public:
    Receiver() {
        MapMessage(WM_EDIT_OPERATION, &Receiver::OnEditOperation);
        MapCommand(740, &Receiver::OnOk);
        MapNotify(550, CBN_SELCHANGE, &Receiver::OnSelChange);
        MapCommandRange(600, 614, &Receiver::OnPhotoCommand);
    }
    // The result w * 10 + l makes the return value traceable: (3, 5) gives 35.
    LRESULT OnEditOperation(WPARAM w, LPARAM l) {
        ++calls;
        return LRESULT(w * 10) + l;
    }
    void OnOk() { ++okClicks; }
    void OnSelChange() { ++selChanges; }
    void OnPhotoCommand(UINT id) { lastPhoto = id; }
    int calls = 0, okClicks = 0, selChanges = 0;
    UINT lastPhoto = 0;
};

// Records the mouse messages it gets.
class MouseLog : public CWnd {
public:
    struct Entry {
        UINT message;
        CPoint point;
    };
    std::vector<Entry> log;
    std::function<void()> onPress;

protected:
    void OnMouseMove(UINT, CPoint p) override { log.push_back({WM_MOUSEMOVE, p}); }
    void OnLButtonDown(UINT, CPoint p) override {
        log.push_back({WM_LBUTTONDOWN, p});
        if (onPress)
            onPress();
    }
    void OnLButtonUp(UINT, CPoint p) override { log.push_back({WM_LBUTTONUP, p}); }
    // The hit code is packed into the logged message as WM_NCLBUTTONDOWN + 1000 * hit, so one
    // field records both. The base handler still runs, and the outline dragging relies on it.
    void OnNcLButtonDown(UINT hit, CPoint p) override {
        log.push_back({WM_NCLBUTTONDOWN + 1000 * hit, p});
        CWnd::OnNcLButtonDown(hit, p);
    }
};

// A frameless window with a caption band and borders, like the skinned frames.
class Framed : public MouseLog {
public:
    // These are frame thicknesses. A 400x300 window gets a 390x250 client area that starts at (5,
    // 40).
    static constexpr int L = 5, T = 40, R = 5, B = 10;
    COLORREF frameColor = RGB(0, 0, 255);
    COLORREF clientColor = RGB(255, 0, 0);

protected:
    // rgrc[0] starts as the window rectangle; what remains after shrinking it by the frame becomes
    // the client area.
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p) override {
        p->rgrc[0].left += L;
        p->rgrc[0].top += T;
        p->rgrc[0].right -= R;
        p->rgrc[0].bottom -= B;
    }
    // s is in screen coordinates. The bottom-right zone (10 wide, 20 high) is tested first, so it
    // wins over the other zones. For the window at (100, 100, 500, 400), a press at window point
    // (398, 298) is screen point (498, 398): x >= 490 and y >= 380 give HTBOTTOMRIGHT.
    LRESULT OnNcHitTest(CPoint s) override {
        CRect w;
        GetWindowRect(&w);
        if (s.x >= w.right - 2 * R && s.y >= w.bottom - 2 * B)
            return HTBOTTOMRIGHT;
        if (s.x < w.left + L)
            return HTLEFT;
        if (s.y < w.top + T)
            return HTCAPTION;
        return CWnd::OnNcHitTest(s);
    }
    // A window context starts at the window's top-left corner, so this fills the whole window
    // blue. OnPaint then covers the client area red.
    void OnNcPaint() override {
        CWindowDC dc(this);
        CRect w;
        GetWindowRect(&w);
        dc.FillSolidRect(0, 0, w.Width(), w.Height(), frameColor);
    }
    // Returning TRUE skips the default erase, because OnPaint covers the entire client area
    // anyway.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, clientColor);
    }
};

QWidget* W(CWnd& wnd) {
    return wnd.GetSafeHwnd();
}

// Pointer moves reach a real display's windows a little later.
bool WaitFor(const std::function<bool()>& done) {
    // Polls up to 100 times at 10 ms each, then reports the condition one last time.
    for (int i = 0; i < 100 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

// Shown and ready for input (on a real display the window system answers later).
void Ready(CWnd& top, bool active = false) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W(top)));
    if (active) {
        W(top)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W(top)));
    }
    QApplication::processEvents();
}

// Grabs the whole primary screen on each call, so x and y are screen coordinates.
COLORREF ScreenPixel(int x, int y) {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return FromQRgb(screen.pixel(x, y));
}

} // namespace

// Before Create, SendMessage returns 0 and never reaches the handler.
TEST(Messages, SendMessageRunsTheHandlerAtOnceAndReturnsItsResult) {
    Receiver r;
    EXPECT_EQ(r.SendMessage(WM_EDIT_OPERATION, 3, 5), 0); // no window yet: nothing happens
    EXPECT_EQ(r.calls, 0);
    ASSERT_TRUE(r.Create(WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_EQ(r.SendMessage(WM_EDIT_OPERATION, 3, 5), 35);
    EXPECT_EQ(r.calls, 1);
    // A posted message waits for the event loop.
    EXPECT_TRUE(r.PostMessage(WM_EDIT_OPERATION, 1, 1));
    EXPECT_EQ(r.calls, 1);
    QApplication::processEvents();
    EXPECT_EQ(r.calls, 2);
    // Unmapped messages of the program's own range do nothing.
    EXPECT_EQ(r.SendMessage(WM_USER + 9, 1, 1), 0);
}

TEST(Messages, ControlsNotifyTheirOwnerWithIdentifierAndCode) {
    Receiver owner;
    ASSERT_TRUE(owner.Create(WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd ok, combo, photo;
    ASSERT_TRUE(ok.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &owner, 740));
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 220, 88), &owner, 550));
    ASSERT_TRUE(photo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 90, 70, 120), &owner, 605));
    EXPECT_EQ(ok.GetOwner(), &owner);
    EXPECT_EQ(owner.GetDlgItem(550), &combo);

    EXPECT_EQ(ok.NotifyOwner(BN_CLICKED), TRUE);
    EXPECT_EQ(owner.okClicks, 1);
    EXPECT_EQ(combo.NotifyOwner(CBN_SELCHANGE), TRUE);
    EXPECT_EQ(owner.selChanges, 1);
    EXPECT_EQ(combo.NotifyOwner(BN_CLICKED), FALSE); // no handler for that code
    EXPECT_EQ(photo.NotifyOwner(BN_CLICKED), TRUE);
    EXPECT_EQ(owner.lastPhoto, 605u);

    // Windows travel as parameters and are recognised only while they exist.
    EXPECT_EQ(CWnd::FromLParam(combo.AsLParam()), &combo);
    // Once temporary is destroyed, its LPARAM no longer maps back to a window.
    LPARAM gone = 0;
    {
        CWnd temporary;
        gone = temporary.AsLParam();
    }
    EXPECT_EQ(CWnd::FromLParam(gone), nullptr);
}

// a covers x 0..99 and b covers x 100..199 of top. A press at b's (20, 30) is top's (120, 30), and
// a sits at the origin, so a receives (120, 30).
TEST(Capture, MouseMessagesGoToTheCapturingWindow) {
    CWnd top;
    ASSERT_TRUE(top.Create(WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 150), nullptr, 0));
    MouseLog a, b;
    ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &top, 2));
    Ready(top);

    QTest::mouseMove(W(b), QPoint(10, 10));
    ASSERT_TRUE(WaitFor([&] { return !b.log.empty(); }));
    EXPECT_EQ(b.log.back().point, CPoint(10, 10));
    a.log.clear();
    b.log.clear();

    // SetCapture returns the previous capture, which is none here.
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    QTest::mousePress(W(b), Qt::LeftButton, {}, QPoint(20, 30));
    QTest::mouseRelease(W(b), Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_TRUE(b.log.empty());
    ASSERT_GE(a.log.size(), 2u);
    // In the capturing window's client coordinates, even outside it.
    EXPECT_EQ(a.log[a.log.size() - 2].message, UINT(WM_LBUTTONDOWN));
    EXPECT_EQ(a.log[a.log.size() - 2].point, CPoint(120, 30));
    EXPECT_EQ(a.log.back().message, UINT(WM_LBUTTONUP));

    // Once capture is released, moves reach the window under the pointer again.
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    a.log.clear();
    QTest::mouseMove(W(b), QPoint(40, 40));
    ASSERT_TRUE(WaitFor([&] { return !b.log.empty(); }));
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(b.log.back().point, CPoint(40, 40));
}

// Points given to W(f) are window-relative. (50, 100) lies in the client area and arrives as (45,
// 60). (60, 20) lies in the 40-pixel caption band and arrives as HTCAPTION at screen point (160,
// 120).
TEST(Frame, HitTestSplitsClientAndFrameMessages) {
    Framed f;
    ASSERT_TRUE(f.Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    Ready(f);
    CRect client;
    f.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 400 - Framed::L - Framed::R, 300 - Framed::T - Framed::B));
    POINT origin{0, 0};
    f.ClientToScreen(&origin);
    EXPECT_EQ(CPoint(origin), CPoint(100 + Framed::L, 100 + Framed::T));

    QTest::mouseClick(W(f), Qt::LeftButton, {}, QPoint(50, 100));
    ASSERT_FALSE(f.log.empty());
    EXPECT_EQ(f.log.back().message, UINT(WM_LBUTTONUP));
    EXPECT_EQ(f.log.back().point, CPoint(50 - Framed::L, 100 - Framed::T));
    QTest::mousePress(W(f), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(f.log.back().message, UINT(WM_NCLBUTTONDOWN + 1000 * HTCAPTION));
    EXPECT_EQ(f.log.back().point, CPoint(160, 120)); // screen coordinates
    QTest::mouseRelease(W(f), Qt::LeftButton, {}, QPoint(60, 20));
}

// The caption moves the whole rectangle. The corner moves right and bottom by (50, 30). The left
// edge, x < 5, moves only the left side by -40 and ignores the vertical 99.
TEST(Frame, CaptionAndCornerDragMoveAnOutlineThenTheWindow) {
    struct Case {
        QPoint press;
        QPoint delta;
        CRect want;
    } cases[] = {
        {QPoint(200, 20), QPoint(30, 20), CRect(130, 120, 530, 420)},  // caption: moves
        {QPoint(398, 298), QPoint(50, 30), CRect(100, 100, 550, 430)}, // corner: resizes
        {QPoint(2, 150), QPoint(-40, 99), CRect(60, 100, 500, 400)},   // left edge
    };
    for (const Case& k : cases) {
        Framed f;
        ASSERT_TRUE(f.Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
        Ready(f);
        QTest::mousePress(W(f), Qt::LeftButton, {}, k.press);
        // A press shows one outline at the current rectangle. Moves redraw only the outline. The
        // release applies the last outline, removes it and releases capture.
        EXPECT_EQ(TrackingFrameCount(), 1);
        EXPECT_TRUE(IsTrackingFrameShown(CRect(100, 100, 500, 400)));
        QTest::mouseMove(W(f), k.press + k.delta);
        // Only the outline moved so far.
        EXPECT_TRUE(IsTrackingFrameShown(k.want));
        EXPECT_EQ(TrackingFrameCount(), 1);
        CRect now;
        f.GetWindowRect(&now);
        EXPECT_EQ(now, CRect(100, 100, 500, 400));
        QTest::mouseRelease(W(f), Qt::LeftButton, {}, k.press + k.delta);
        f.GetWindowRect(&now);
        EXPECT_EQ(now, k.want);
        EXPECT_EQ(TrackingFrameCount(), 0);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
}

// Drawing a rectangle that is already shown removes it. b was drawn with extra arguments but is
// still removed by a plain DrawTrackingFrame(b), leaving a count of 0.
TEST(Frame, TrackingFrameToggles) {
    const CRect a(10, 10, 200, 100), b(20, 20, 220, 120);
    DrawTrackingFrame(a);
    EXPECT_TRUE(IsTrackingFrameShown(a));
    DrawTrackingFrame(b, 4, 0x007A7A7A);
    EXPECT_EQ(TrackingFrameCount(), 2);
    DrawTrackingFrame(a);
    EXPECT_FALSE(IsTrackingFrameShown(a));
    EXPECT_TRUE(IsTrackingFrameShown(b));
    DrawTrackingFrame(b);
    EXPECT_EQ(TrackingFrameCount(), 0);
}

// The region spans 0..400 by 0..300 with radius 15, so (1, 298) falls in the cut bottom-left
// corner and no mouse message arrives.
TEST(Frame, WindowRegionCutsTheCornersOffInput) {
    Framed f;
    ASSERT_TRUE(f.Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    CRgn round;
    round.CreateRoundRectRgn(0, 0, 401, 301, 30, 30);
    f.SetWindowRgn(&round, TRUE);
    QApplication::processEvents();
    QTest::mouseClick(W(f), Qt::LeftButton, {}, QPoint(1, 298)); // in the cut corner
    EXPECT_TRUE(f.log.empty());
    QTest::mouseClick(W(f), Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_FALSE(f.log.empty());
}

// The cursor shape comes from the hit test: HTBOTTOMRIGHT gives a diagonal size cursor, HTLEFT a
// horizontal one, and the client area the arrow.
TEST(Frame, CursorFollowsTheHitTest) {
    Framed f;
    ASSERT_TRUE(f.Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    Ready(f);
    const std::pair<QPoint, Qt::CursorShape> cases[] = {{QPoint(398, 298), Qt::SizeFDiagCursor},
                                                        {QPoint(2, 150), Qt::SizeHorCursor},
                                                        {QPoint(200, 150), Qt::ArrowCursor}};
    for (const auto& [at, shape] : cases) {
        QTest::mouseMove(W(f), at);
        EXPECT_TRUE(WaitFor([&, shape = shape] { return W(f)->cursor().shape() == shape; }))
            << at.x() << "," << at.y();
    }
}

// Records the state messages a control needs to draw itself.
class StateLog : public CWnd {
public:
    std::vector<std::string> log;

protected:
    void OnEnable(BOOL enable) override { log.push_back(enable ? "enable" : "disable"); }
    void OnMouseLeave() override { log.push_back("leave"); }
    // IsFocusFromKeyboard tells focus given by Tab apart from focus given by SetFocus.
    void OnSetFocus(CWnd*) override {
        log.push_back(IsFocusFromKeyboard() ? "focus by key" : "focus");
    }
};

TEST(Messages, EnablingLeavingAndFocusReachTheWindow) {
    CWnd top;
    ASSERT_TRUE(top.Create(WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
    StateLog a, b;
    ASSERT_TRUE(a.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 60, 40), &top, 1));
    ASSERT_TRUE(b.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(70, 10, 120, 40), &top, 2));
    Ready(top, true);
    a.log.clear();
    a.EnableWindow(FALSE);
    a.EnableWindow(TRUE);
    // A synthetic Leave sent straight to the widget is enough to produce OnMouseLeave.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a.GetSafeHwnd(), &leave);
    EXPECT_EQ(a.log, (std::vector<std::string>{"disable", "enable", "leave"}));

    a.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &a; }));
    b.SetFocus();
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &b; }));
    EXPECT_EQ(b.log.back(), "focus");
    // Tab from b, the last tab stop, moves focus on to a.
    QTest::keyClick(b.GetSafeHwnd(), Qt::Key_Tab);
    ASSERT_TRUE(WaitFor([&] { return CWnd::GetFocus() == &a; }));
    EXPECT_EQ(a.log.back(), "focus by key");
    EXPECT_FALSE(CWnd::IsFocusFromKeyboard()); // only while the message is handled
}

// The hot spot is read from the PNG text keys HotspotX and HotspotY. A missing file falls back to
// the standard shape of the given IDC id.
TEST(Cursor, ProgramCursorsCarryTheirHotSpot) {
    QTemporaryDir dir;
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setText(QStringLiteral("HotspotX"), QStringLiteral("2"));
    image.setText(QStringLiteral("HotspotY"), QStringLiteral("1"));
    const QString path = dir.filePath("cursor500.png");
    ASSERT_TRUE(image.save(path));
    std::unique_ptr<const QCursor> cursor(LoadCursorFile(path, IDC_ARROW));
    EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor->hotSpot(), QPoint(2, 1));
    std::unique_ptr<const QCursor> missing(LoadCursorFile(dir.filePath("none.png"), IDC_IBEAM));
    EXPECT_EQ(missing->shape(), Qt::IBeamCursor);
    // The program's numbers always give a cursor, drawn or standard.
    for (int id = 500; id <= 508; ++id)
        EXPECT_NE(LoadAppCursor(id), nullptr);
    // Asking twice for the same id returns the same pointer, so these cursors are not deleted
    // here, unlike LoadCursorFile's results.
    EXPECT_EQ(LoadAppCursor(508), LoadAppCursor(508));
}

// The window at (0, 0, 200, 150) is blue at its frame pixels (2, 2) and (199, 149), and red from
// (5, 40) to (194, 139).
TEST(Painting, FrameAndClientPaintAndClientContextsDrawAtOnce) {
    Framed f;
    ASSERT_TRUE(f.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
    Ready(f);
    f.UpdateWindow();
    EXPECT_EQ(ScreenPixel(2, 2), RGB(0, 0, 255));
    EXPECT_EQ(ScreenPixel(Framed::L, Framed::T), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(199 - Framed::R, 149 - Framed::B), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(199, 149), RGB(0, 0, 255));

    // A client context starts at the client area, is clipped to it and shows at once.
    {
        // The client context's origin is at screen (5, 40). The fill from -5 to 4 is clipped to
        // client pixels 0..4, so screen (10, 45) stays red and (4, 39) stays blue.
        CClientDC dc(&f);
        dc.FillSolidRect(-5, -5, 10, 10, RGB(0, 255, 0));
    }
    EXPECT_EQ(ScreenPixel(Framed::L, Framed::T), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(Framed::L + 4, Framed::T + 4), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(Framed::L + 5, Framed::T + 5), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(Framed::L - 1, Framed::T - 1), RGB(0, 0, 255));

    // Double-buffered painting: one block copy from a memory bitmap shows while the context
    // is still held, as frames of an animation do.
    CBitmap buffer;
    buffer.CreateBitmap(50, 50);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    mem.SelectObject(&buffer);
    mem.FillSolidRect(0, 0, 50, 50, RGB(255, 255, 0));
    // GetDC must be paired with ReleaseDC. The blit has to show on screen before the release.
    CDC* dc = f.GetDC();
    dc->BitBlt(20, 20, 50, 50, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(ScreenPixel(Framed::L + 20, Framed::T + 20), RGB(255, 255, 0));
    f.ReleaseDC(dc);

    // Invalidating repaints later; UpdateWindow paints now.
    f.clientColor = RGB(10, 20, 30);
    // Invalidate only marks the window, so the yellow stays until UpdateWindow runs OnPaint with
    // the new colour.
    f.Invalidate(FALSE);
    EXPECT_EQ(ScreenPixel(Framed::L + 30, Framed::T + 30), RGB(255, 255, 0));
    f.UpdateWindow();
    EXPECT_EQ(ScreenPixel(Framed::L + 30, Framed::T + 30), RGB(10, 20, 30));
}

// The parent is destroyed inside the child's press handler. Both windows must report destroyed,
// and the pending events must still run without fault.
TEST(Lifetime, AWindowMayDestroyItsParentWhileHandlingAClick) {
    auto top = std::make_unique<CWnd>();
    ASSERT_TRUE(top->Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    MouseLog button;
    ASSERT_TRUE(button.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), top.get(), 3));
    button.onPress = [&] { top->DestroyWindow(); };
    QApplication::processEvents();
    QTest::mousePress(W(button), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(top->IsWindow());
    EXPECT_FALSE(button.IsWindow());
    QApplication::processEvents();
    // A context of a destroyed window draws nowhere.
    CClientDC dc(&button);
    dc.FillSolidRect(0, 0, 5, 5, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetPixel(0, 0), CDC::CLR_INVALID);
}

namespace {
class EscapeEater : public CWnd {
public:
    int escapes = 0;
    // Returning TRUE consumes Escape before any window sees it. Every other message passes on with
    // FALSE.
    BOOL PreTranslateMessage(MSG* m) override {
        if (m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE) {
            ++escapes;
            return TRUE;
        }
        return FALSE;
    }
};
class KeyLog : public CWnd {
public:
    std::vector<UINT> keys;
    QString chars;

protected:
    void OnKeyDown(UINT k, UINT, UINT) override { keys.push_back(k); }
    // ch is a UTF-16 code unit, so each OnChar call appends exactly one QChar.
    void OnChar(UINT ch, UINT, UINT) override { chars += QChar(char16_t(ch)); }
};
} // namespace

// Key downs arrive as virtual-key codes, so 'a' is logged as 'A' while OnChar gets the typed 'a'.
TEST(Keys, PreTranslateSeesKeysBeforeTheFocusedWindow) {
    EscapeEater top;
    ASSERT_TRUE(top.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    KeyLog edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 90, 30), &top, 9));
    Ready(top, true);
    edit.SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    QTest::keyClick(W(edit), Qt::Key_Escape);
    EXPECT_EQ(top.escapes, 1);
    EXPECT_TRUE(edit.keys.empty());
    QTest::keyClicks(W(edit), QStringLiteral("a7"));
    EXPECT_EQ(edit.chars, QStringLiteral("a7"));
    EXPECT_EQ(edit.keys, (std::vector<UINT>{'A', '7'}));
}

// A plain QLineEdit inside a CWnd must still pass its keys through the top window's
// PreTranslateMessage exactly once, and FromWidget maps it back to the enclosing control 644.
TEST(Keys, ControlsMadeOfQtWidgetsPassThePreTranslateStepOnce) {
    EscapeEater top;
    ASSERT_TRUE(top.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CWnd control;
    ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 40), &top, 644));
    auto* line = new QLineEdit(control.GetSafeHwnd());
    line->setGeometry(0, 0, 180, 30);
    line->show();
    Ready(top, true);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_EQ(top.escapes, 1);
    QTest::keyClicks(line, QStringLiteral("12"));
    EXPECT_EQ(line->text(), QStringLiteral("12"));
    EXPECT_EQ(CWnd::FromWidget(line), &control);
}
