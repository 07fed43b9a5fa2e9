#pragma once
// Window-free rules of the main frame: its skinned non-client area (client rectangle, caption
// buttons, hit test, button looks), where it opens, how small it may get, and its title.
#include "platform/Geometry.h"

#include <QString>
#include <array>
#include <functional>

// The style sizes the frame's non-client area is made of.
struct FrameMetrics {
    int borderLeft = 5;
    int borderRight = 5;
    int captionHeight = 40;
    int borderBottom = 10;
    int buttonWidth = 25;
    int buttonHeight = 25;
};

// Caption buttons, from the right.
enum CaptionButton {
    kCloseButton = 0,
    kFullScreenButton = 1,
    kMinimizeButton = 2,
    kHelpButton = 3
};
inline constexpr int kCaptionButtonCount = 4;
// Hit-test results of the caption buttons: 201 + the button.
inline constexpr int HTCLOSEBACK = 201;
inline constexpr int HTFULLSCREENBUTTON = 202;
inline constexpr int HTMINIMIZEBUTTON = 203;
inline constexpr int HTHELPBUTTON = 204;

// Button looks.
inline constexpr int kLookNormal = 1;
inline constexpr int kLookHot = 2;
inline constexpr int kLookPressed = 3;

// The client area in window coordinates of a window w x h.
CRect FrameClientRect(int width, int height, const FrameMetrics& m);

// The bounds of a caption button's rounded region in window coordinates: the button's picture
// rectangle grown by one pixel to the right and down.
CRect CaptionButtonBounds(int windowWidth, const FrameMetrics& m, int button);

// The hit test of a point (screen coordinates) of the window rectangle (screen coordinates):
// corners, edges, the caption buttons (inButton answers for a window-coordinate point), the
// caption, else HTNOWHERE. In full screen only the buttons answer.
int FrameHitTest(const CRect& window, const CPoint& screen, const FrameMetrics& m,
                 const std::function<bool(int button, const CPoint& windowPoint)>& inButton,
                 bool fullScreen);

// Looks of the caption buttons after a hit test: the one under the pointer is hot (pressed when
// it holds the press), the others normal (hot when they hold it); the help button stays pressed
// while help mode is on.
using ButtonLooks = std::array<int, kCaptionButtonCount>;
ButtonLooks CaptionButtonLooks(int hit, const std::array<bool, kCaptionButtonCount>& captured,
                               bool helpMode);

// The window rectangle of the first start from the stored placement: left and top default to
// 50, width and height to the screen size less 100; a value below 0 or beyond the screen gives
// the default.
CRect StartingFrameRect(int left, int top, int width, int height, int screenWidth,
                        int screenHeight);
inline constexpr int kUnsetPlacement = -1;

// Where a window returns from full screen when it started in full screen.
CRect FullScreenReturnRect(int screenWidth, int screenHeight);

// The smallest client area; a smaller one makes the window grow by the shortfall, keeping its
// top-left corner. Returns false (and leaves grown alone) when the client area is big enough.
inline constexpr int kMinClientWidth = 900;
inline constexpr int kMinClientHeight = 600;
bool GrowToMinimumClient(const CRect& window, int clientWidth, int clientHeight, CRect* grown);

// The caption text for the library's user name: "<name> - Vellora" with the name cut to 30
// bytes, or "Vellora" alone for an empty name.
QString FrameTitle(const QString& userName);
