#pragma once
// Where the operation bar's buttons and the edit panel's controls go. Free of windows so that
// it tests on its own.
#include "platform/Geometry.h"

#include <array>
#include <map>
#include <vector>

// Button sizes of the current style.
struct ButtonSizes {
    int small = 0;  // m_nButtonSmallWidth
    int middle = 0; // m_nButtonMiddleWidth
    int big = 0;    // m_nButtonBigWidth
    int height = 0; // m_nButtonHeight
};

namespace PhotoBar {
inline constexpr unsigned kFirstCommand = 600;
inline constexpr unsigned kLastCommand = 614;
inline constexpr int kButtonCount = 15;
// Room a label keeps from each end of its button, clear of the rounded corners.
inline constexpr int kLabelMargin = 6;
// Buttons 600 .. 614 of a client width x height bar: 600 .. 612 from the left, 613 and 614 at
// the right, gaps of (width - the 13 left buttons) / 14, at most 10. A button is of middle
// width, or wider where its label (labelWidths, in pixels of the bar's font) needs it: the
// English "Brightness" does not fit the middle width of every style.
std::array<CRect, kButtonCount> ButtonRects(int width, int height, const ButtonSizes& sizes,
                                            const std::array<int, kButtonCount>& labelWidths = {});
} // namespace PhotoBar

namespace PhotoPanel {

inline constexpr unsigned kHintStatic = 630;
inline constexpr unsigned kAngleBox = 644;
inline constexpr unsigned kScaleSlider = 660, kBrightnessSlider = 670, kContrastSlider = 680;
inline constexpr unsigned kOpacitySlider = 700;
inline constexpr unsigned kSizeBox = 711, kFaceBox = 712, kColorSwatch = 713, kFrameList = 720;

// The controls each operation shows.
const std::vector<unsigned>& ControlsOf(int operation);
// The operation a control belongs to; 0 for none.
int OperationOf(unsigned control);

// Every control's rectangle in a panel width pixels wide (English: the wider labels).
std::map<unsigned, CRect> ControlRects(int width, const ButtonSizes& sizes, bool english);

// The square box of the cut operation: from x 5 to width - 5, its bottom 210 above the bottom.
CRect ClipboardBox(int width, int height);
// A w x h picture in the box less its line: 1:1 and centred when it fits, else scaled down
// keeping its proportions (centred).
CRect ClipboardPicture(const CRect& box, int w, int h);

// The title, the hint and the label strings of an operation.
int TitleString(int operation);
int HintString(int operation);

} // namespace PhotoPanel
