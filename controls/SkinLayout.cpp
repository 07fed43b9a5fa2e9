/*
 * Pure geometry and look rules for dialogs, buttons and the help window, computed from plain
 * numbers with no window involved.
 */
#include "controls/SkinLayout.h"

DialogButtons ResolveDialogButtons(int showOk, int showCancel) {
    if (showOk == 0 && showCancel == 1)
        return {1, 1};
    return {showOk, showCancel};
}

void LayoutDialogButtons(const CRect& client, int w, int h, const DialogButtons& buttons, CRect* ok,
                         CRect* cancel) {
    CRect okRect, cancelRect;
    if (buttons.showOk) {
        const int bottom = client.bottom - 10;
        if (buttons.showCancel) {
            // The pair is 2w+10 wide: in a client from 0 to 400 with w 80, x0 is 115, so OK spans
            // 115 to 195 and Cancel 205 to 285.
            const int x0 = (client.right - (2 * w + 10) - client.left) / 2;
            okRect = CRect(x0, bottom - h, x0 + w, bottom);
            cancelRect = okRect;
            cancelRect.OffsetRect(w + 10, 0);
        } else {
            const int x0 = (client.right - w - client.left) / 2;
            okRect = CRect(x0, bottom - h, x0 + w, bottom);
        }
    }
    if (ok)
        *ok = okRect;
    if (cancel)
        *cancel = cancelRect;
}

CRect DialogCloseButtonRect(int windowWidth, int borderRight, int captionHeight, int buttonWidth,
                            int buttonHeight) {
    const int x = windowWidth - 2 * borderRight - buttonWidth;
    const int y = (captionHeight - buttonHeight) / 2;
    return CRect(x, y, x + buttonWidth, y + buttonHeight);
}

// A press that has left the button shows the hover look, and hovering without a press shows
// normal.
int CloseLookOnHover(bool inside, bool pressed) {
    if (inside)
        return pressed ? 3 : 2;
    return pressed ? 2 : 1;
}

int CloseLookWhilePressed(bool inside) {
    return inside ? 3 : 2;
}

int ButtonSizeClass(int width, int smallWidth, int middleWidth) {
    if (width <= smallWidth)
        return 1;
    if (width > middleWidth)
        return 3;
    return 2;
}

CPoint HelpWindowPosition(const CPoint& mouse, const CRect& parent, int screenWidth, int height) {
    // The window starts 160 left of the pointer, but never less than 10 or the frame's left edge
    // plus 10. It is then pulled back if it would overrun the screen or the frame's right edge.
    // With the pointer at x 500 and nothing to clamp, x is 340.
    int x = std::max({mouse.x - 160, 10, parent.left + 10});
    if (x + kHelpWindowWidth > screenWidth - 10)
        x = screenWidth - 330;
    if (x + kHelpWindowWidth > parent.right - 10)
        x = parent.right - 330;
    // The window sits 30 below the pointer, raised if needed to end 10 above the frame's bottom.
    int y = mouse.y + 30;
    if (y + height > parent.bottom - 10)
        y = parent.bottom - 10 - height;
    return CPoint(x, y);
}
