#pragma once
// A style made in code, a host that records what the controls ask of the program, windows
// that keep what their children send, and mouse and key input for the control tests.
#include "controls/ImageList.h"
#include "controls/SkinHost.h"
#include "platform/Window.h"
#include "style/Style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace ctlb {

// Variant 1: the colour table a style without settings gets; variant 2: blue and silver.
inline std::unique_ptr<CStyle> MakeStyle(int variant = 1) {
    auto s = std::make_unique<CStyle>();
    s->m_nStyleIndex = variant;
    const bool blue = variant == 2;
    s->m_nMenuWidth = 90;
    s->m_nMenuItemHeight = 25;
    s->m_nMenuSeparatorHeight = 6;
    s->m_crMenuBack = blue ? RGB(120, 160, 210) : RGB(149, 97, 142);
    s->m_crMenuText = blue ? RGB(10, 30, 70) : RGB(113, 59, 108);
    s->m_crMenuSelBack = blue ? RGB(240, 200, 90) : RGB(107, 164, 113);
    s->m_crMenuSelText = blue ? RGB(60, 30, 0) : RGB(9, 86, 17);
    s->m_crMenuGrayBack = RGB(150, 150, 150);
    s->m_crMenuGrayText = RGB(150, 150, 150);
    s->m_crMenuSeparator = blue ? RGB(200, 215, 235) : RGB(195, 195, 225);
    s->m_nMenuShadeStep = 12;
    s->m_nMenuSeparatorShadeStep = 20;
    s->m_crSliderBack = blue ? RGB(230, 240, 252) : RGB(255, 230, 255);
    s->m_crSliderBorder = blue ? RGB(40, 80, 140) : RGB(113, 59, 108);
    s->m_crSliderTrack = blue ? RGB(70, 120, 190) : RGB(113, 59, 108);
    s->m_crSliderTick = blue ? RGB(40, 80, 140) : RGB(113, 59, 108);
    s->m_crSliderText = blue ? RGB(20, 50, 90) : RGB(113, 59, 108);
    s->m_crListBorder = blue ? RGB(110, 160, 215) : RGB(250, 150, 150);
    s->m_crListBody = blue ? RGB(240, 246, 255) : RGB(250, 230, 255);
    s->m_crListScrollBack = blue ? RGB(220, 232, 248) : RGB(240, 220, 240);
    s->m_crListScrollThumb = blue ? RGB(90, 140, 200) : RGB(250, 150, 150);
    s->m_crListSelItem = blue ? RGB(220, 120, 0) : RGB(0, 200, 0);
    s->m_crListText = blue ? RGB(20, 50, 90) : RGB(113, 59, 108);
    s->m_crEditBorder = blue ? RGB(90, 150, 210) : RGB(250, 150, 150);
    s->m_crEditBody = blue ? RGB(245, 250, 255) : RGB(255, 230, 255);
    s->m_crEditText = blue ? RGB(20, 50, 90) : RGB(113, 59, 108);
    s->m_crComboBorder = blue ? RGB(50, 100, 160) : RGB(113, 59, 108);
    s->m_crComboClient = blue ? RGB(235, 243, 252) : RGB(255, 230, 255);
    s->m_crComboSelItem = blue ? RGB(220, 120, 0) : RGB(0, 200, 0);
    s->m_crComboText = blue ? RGB(20, 50, 90) : RGB(113, 59, 108);
    s->m_crComboScrollOff = RGB(100, 100, 100);
    s->m_crComboScrollOn = blue ? RGB(50, 100, 160) : RGB(113, 59, 108);
    s->m_crDialogBack = blue ? RGB(225, 238, 250) : RGB(255, 230, 255);
    s->m_crDialogText = blue ? RGB(20, 50, 90) : RGB(113, 59, 108);
    return s;
}

class Host : public ISkinHost {
public:
    explicit Host(CStyle* style) : m_style(style) { m_before = SetSkinHost(this); }
    ~Host() override { SetSkinHost(m_before); }
    CStyle* Style() override { return m_style; }
    void PlayButtonSound() override {}
    void PlayDialogSound() override {}
    bool IsHelpMode() override { return helpMode; }
    void ShowHelpText(const QString& text) override { helpTexts << text; }
    void EndHelpMode() override { helpMode = false; }
    CWnd* MainWindow() override { return nullptr; }
    void SetStyle(CStyle* style) { m_style = style; }

    bool helpMode = false;
    QStringList helpTexts;

private:
    CStyle* m_style;
    ISkinHost* m_before = nullptr;
};

// What a window received from its children.
struct Received {
    UINT message = 0;
    UINT id = 0;   // WM_COMMAND: control ID; WM_HSCROLL: scroll code
    UINT code = 0; // WM_COMMAND: notification; WM_HSCROLL: position
    LPARAM from = 0;
};

// A window (top-level, or a child with WS_CHILD) that keeps commands and scroll messages.
class RecordingWnd : public CWnd {
public:
    BOOL MakeTop(const CRect& screen, COLORREF back = RGB(250, 245, 240)) {
        SetBackgroundColor(back);
        return CreateEx(0, WS_POPUP | WS_VISIBLE, screen, nullptr, 0, QStringLiteral("test"));
    }
    BOOL MakeChild(CWnd* parent, const CRect& rect, COLORREF back = RGB(235, 225, 215)) {
        SetBackgroundColor(back);
        return Create(WS_CHILD | WS_VISIBLE, rect, parent, 0);
    }
    std::vector<Received> got;
    int Count(unsigned message, UINT id, UINT code) const {
        int n = 0;
        for (const Received& r : got)
            n += r.message == message && r.id == id && r.code == code;
        return n;
    }
    int Count(unsigned message) const {
        int n = 0;
        for (const Received& r : got)
            n += r.message == message;
        return n;
    }
    // Enter and Escape as a dialog would take them.
    int dialogKeys = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
            ++dialogKeys;
            return TRUE;
        }
        return FALSE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND || message == WM_HSCROLL)
            got.push_back({message, LOWORD(wParam), HIWORD(wParam), lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Mouse input. A move without a button goes straight to the widget: QTest would move the
// system cursor, which the offscreen platform does not turn into events.
inline void Hover(QWidget* w, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Drag(QWidget* w, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(w, b, Qt::NoModifier, p);
}
inline void Release(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseRelease(w, b, Qt::NoModifier, p);
}
inline void Click(QWidget* w, QPoint p) {
    Hover(w, p);
    Press(w, p);
    Release(w, p);
}
inline void Click(CWnd& wnd, CPoint client) {
    const CRect inWindow = wnd.GetClientRectInWindow();
    Click(wnd.GetSafeHwnd(), QPoint(client.x + inWindow.left, client.y + inWindow.top));
}
inline void Key(CWnd& wnd, Qt::Key key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : wnd.GetSafeHwnd();
    QTest::keyClick(target, key);
}

// The window as it shows (frame included), with its children.
inline QImage Shot(CWnd& wnd) {
    return wnd.GetSafeHwnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
inline COLORREF At(const QImage& image, int x, int y) {
    return FromQRgb(image.pixel(x, y));
}
// Pixels of a colour inside a rectangle of the image.
inline int CountColour(const QImage& image, const CRect& r, COLORREF c) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
            n += At(image, x, y) == c;
    return n;
}

// Pictures of one flat colour each, so that a pixel tells which one was drawn.
inline QColor PictureColour(int i) {
    static const QColor colours[] = {QColor(200, 40, 40),  QColor(40, 160, 40),
                                     QColor(40, 60, 200),  QColor(220, 170, 20),
                                     QColor(150, 40, 170), QColor(20, 170, 170)};
    return colours[i % 6];
}
inline void FillPictures(CImageList& list, int size, int count) {
    list.Create(size, size, ILC_COLOR24, count, count);
    for (int i = 0; i < count; ++i) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(PictureColour(i));
        list.Add(image);
    }
}

} // namespace ctlb
