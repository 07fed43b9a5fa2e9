#pragma once
// Window-free geometry and state rules of the skinned dialogs, buttons and the help window, so
// that they test without windows. Sizes come from the current style at the moment of use.
#include "platform/Geometry.h"

// Which of OK and Cancel a dialog shows: a dialog without OK but with Cancel is not offered,
// it gets both.
struct DialogButtons {
    int showOk = 1;
    int showCancel = 1;
    bool operator==(const DialogButtons&) const = default;
};
DialogButtons ResolveDialogButtons(int showOk, int showCancel);

// Where OK and Cancel sit in a client rectangle: width w, height h, their bottom edge 10 above
// the client's bottom, centred as a pair (OK then Cancel, 10 apart) or OK alone. Rectangles of
// buttons that are not shown are left empty; without OK there are none.
void LayoutDialogButtons(const CRect& client, int w, int h, const DialogButtons& buttons, CRect* ok,
                         CRect* cancel);

// The dialog's close button in window coordinates: the right border twice in from the right
// edge, centred in the caption band. Its region is this rectangle grown by one pixel right and
// down, rounded.
CRect DialogCloseButtonRect(int windowWidth, int borderRight, int captionHeight, int buttonWidth,
                            int buttonHeight);

// Look of the close button (1 normal, 2 hover, 3 pressed) while the pointer passes over it.
int CloseLookOnHover(bool inside, bool pressed);
// Look while the left button, pressed on it, is still down.
int CloseLookWhilePressed(bool inside);

// Size class of a push button by its width: 1 small, 2 middle, 3 big.
int ButtonSizeClass(int width, int smallWidth, int middleWidth);

// Top-left corner of the help window (screen coordinates) for the pointer at `mouse`, the main
// frame's window rectangle `parent`, the screen width and the window's height.
constexpr int kHelpWindowWidth = 320;
constexpr int kHelpTextWidth = 300;
CPoint HelpWindowPosition(const CPoint& mouse, const CRect& parent, int screenWidth, int height);
