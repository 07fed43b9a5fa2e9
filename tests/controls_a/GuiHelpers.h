#pragma once
// Mouse and key input for the control tests, and a window that records the commands its
// children send.
#include "platform/Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <utility>
#include <vector>

namespace guitest {

// A move with no button held: QTest moves the system cursor instead, which the offscreen
// platform does not turn into mouse events.
inline void Hover(QWidget* widget, QPoint pos) {
    QMouseEvent me(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(widget, &me);
}

inline void Press(QWidget* w, QPoint pos) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pos);
}
inline void Release(QWidget* w, QPoint pos) {
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}
inline void Drag(QWidget* w, QPoint pos) {
    QTest::mouseMove(w, pos); // the left button is held
}
inline void Click(QWidget* w, QPoint pos) {
    Hover(w, pos);
    Press(w, pos);
    Release(w, pos);
}

// A plain top-level window that keeps every WM_COMMAND it receives.
class CommandWindow : public CWnd {
public:
    BOOL Make(const CRect& screenRect) {
        return CreateEx(0, WS_POPUP | WS_VISIBLE, screenRect, nullptr, 0, QStringLiteral("test"));
    }
    std::vector<std::pair<UINT, UINT>> commands; // (id, code)
    int Count(UINT id, UINT code = 0) const {
        int n = 0;
        for (const auto& c : commands)
            n += c.first == id && c.second == code;
        return n;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
};

// The window's picture as it shows on the screen (frame included).
inline QImage Shot(CWnd& wnd) {
    return wnd.GetSafeHwnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
    return FromQRgb(image.pixel(x, y));
}

} // namespace guitest
