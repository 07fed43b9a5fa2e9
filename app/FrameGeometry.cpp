/*
 * Computes the skinned main frame's non-client geometry and start-up placement from plain numbers,
 * so it runs without a window. FrameMetrics supplies the border, caption and button sizes.
 * CaptionButtonBounds places the buttons from the right edge, and FrameHitTest classifies a
 * pointer, asking the caller's inButton about the buttons. CaptionButtonLooks turns that hit and
 * the press state into the buttons' looks.
 */
#include "app/FrameGeometry.h"

#include "outside/utilo/Utilo.h"
#include "platform/Messages.h"

namespace {

bool Within(int v, int low, int high) {
    // Half-open: low is inside, high is not.
    return v >= low && v < high;
}

} // namespace

CRect FrameClientRect(int width, int height, const FrameMetrics& m) {
    // For example, a 1000 x 700 window with the default metrics gives (5, 40, 995, 690).
    return CRect(m.borderLeft, m.captionHeight, width - m.borderRight, height - m.borderBottom);
}

CRect CaptionButtonBounds(int windowWidth, const FrameMetrics& m, int button) {
    // For example, with width 1000 and default metrics, button 0 starts at x 965 (1000 - 10 - 25)
    // and each next button sits 30 pixels further left; y is (40 - 25) / 2 = 7.
    const int x =
        windowWidth - 2 * m.borderRight - m.buttonWidth - button * (m.buttonWidth + m.borderRight);
    const int y = (m.captionHeight - m.buttonHeight) / 2;
    return CRect(x, y, x + m.buttonWidth + 1, y + m.buttonHeight + 1);
}

int FrameHitTest(const CRect& w, const CPoint& p, const FrameMetrics& m,
                 const std::function<bool(int, const CPoint&)>& inButton, bool fullScreen) {
    const int L = m.borderLeft, R = m.borderRight, C = m.captionHeight, B = m.borderBottom;
    int hit = HTNOWHERE;
    // Corner zones reach twice the border width from each side, for example 10 pixels with borders
    // of 5.
    const bool nearLeft = Within(p.x, w.left, w.left + 2 * L);
    const bool nearRight = Within(p.x, w.right - 2 * R, w.right);
    if (nearLeft && Within(p.y, w.top, w.top + 2 * L))
        hit = HTTOPLEFT;
    else if (Within(p.x, w.right - 2 * R, w.right) && Within(p.y, w.top, w.top + 2 * R))
        hit = HTTOPRIGHT;
    else if (nearLeft && Within(p.y, w.bottom - 2 * B, w.bottom))
        hit = HTBOTTOMLEFT;
    else if (nearRight && Within(p.y, w.bottom - 2 * B, w.bottom))
        hit = HTBOTTOMRIGHT;
    else if (Within(p.x, w.left, w.left + L))
        hit = HTLEFT;
    else if (Within(p.x, w.right - R, w.right))
        hit = HTRIGHT;
    else if (Within(p.y, w.top, w.top + L))
        hit = HTTOP;
    else if (Within(p.y, w.bottom - B, w.bottom))
        hit = HTBOTTOM;
    else if (Within(p.x, w.left + L, w.right - R) && Within(p.y, w.top + L, w.top + C)) {
        // The caption strip lies between the top border and captionHeight; a button that inButton
        // claims replaces HTCAPTION, and the first claiming button wins.
        hit = HTCAPTION;
        const CPoint local(p.x - w.left, p.y - w.top);
        for (int b = 0; b < kCaptionButtonCount; ++b) {
            if (inButton && inButton(b, local)) {
                hit = HTCLOSEBACK + b;
                break;
            }
        }
    }
    // In full screen the edges and caption report HTNOWHERE, so only the buttons react.
    if (fullScreen && (hit < HTCLOSEBACK || hit > HTHELPBUTTON))
        return HTNOWHERE;
    return hit;
}

ButtonLooks CaptionButtonLooks(int hit, const std::array<bool, kCaptionButtonCount>& captured,
                               bool helpMode) {
    ButtonLooks looks{};
    for (int b = 0; b < kCaptionButtonCount; ++b) {
        const bool under = hit == HTCLOSEBACK + b;
        if (under)
            looks[size_t(b)] = captured[size_t(b)] ? kLookPressed : kLookHot;
        else
            looks[size_t(b)] = captured[size_t(b)] ? kLookHot : kLookNormal;
    }
    if (helpMode)
        looks[kHelpButton] = kLookPressed;
    return looks;
}

CRect StartingFrameRect(int left, int top, int width, int height, int screenWidth,
                        int screenHeight) {
    const auto pick = [](int value, int limit, int fallback) {
        // A value equal to the limit is kept. For example, a left of -1 (kUnsetPlacement) gives
        // 50, and a width of 2000 on a 1920 screen gives 1820.
        return value < 0 || value > limit ? fallback : value;
    };
    const int x = pick(left, screenWidth, 50);
    const int y = pick(top, screenHeight, 50);
    const int w = pick(width, screenWidth, screenWidth - 100);
    const int h = pick(height, screenHeight, screenHeight - 100);
    return CRect(x, y, x + w, y + h);
}

CRect FullScreenReturnRect(int screenWidth, int screenHeight) {
    return CRect(50, 50, screenWidth - 50, screenHeight - 50);
}

bool GrowToMinimumClient(const CRect& window, int clientWidth, int clientHeight, CRect* grown) {
    if (clientWidth >= kMinClientWidth && clientHeight >= kMinClientHeight)
        return false;
    CRect r = window;
    if (clientWidth < kMinClientWidth)
        r.right += kMinClientWidth - clientWidth;
    if (clientHeight < kMinClientHeight)
        r.bottom += kMinClientHeight - clientHeight;
    if (grown)
        *grown = r;
    return true;
}

QString FrameTitle(const QString& userName) {
    if (userName.isEmpty())
        return QStringLiteral("Vellora");
    QString name = userName;
    // The length is measured by FileTextLength, and CutText shortens the name to 30 before the
    // suffix is added.
    if (FileTextLength(name) > 30)
        CutText(name, 30);
    return name + QStringLiteral(" - Vellora");
}
