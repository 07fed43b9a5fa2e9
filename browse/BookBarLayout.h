#pragma once
// Where the book bar puts its layout selector and its ten buttons, from the bar's client
// rectangle and the style's button sizes. Free of windows so that it tests on its own.
#include "platform/Geometry.h"

#include <array>

struct BookBarLayout {
    static constexpr int kSelectorWidth = 130;
    static constexpr int kSelectorHeight = 40;
    // Add page .. Edit (571 .. 579), then Save (558).
    static constexpr int kButtonCount = 10;
    static constexpr int kFirstCommand = 571;
    static constexpr int kLastCommand = 579;
    static constexpr int kSaveCommand = 558;
    // Room a label keeps from each end of its button, clear of the rounded corners (as on the
    // photo bar).
    static constexpr int kLabelMargin = 6;

    int gap = 0;
    CRect selector;
    std::array<CRect, kButtonCount> buttons;

    static int IndexOf(int command) {
        return command == kSaveCommand ? kButtonCount - 1 : command - kFirstCommand;
    }
    const CRect& Button(int command) const { return buttons[size_t(IndexOf(command))]; }
};

// The gap is a fifteenth of the room the pieces leave, at most 10. Add page and Delete page
// (big buttons) follow the selector, three gaps further the seven photo buttons; Save sits at
// the right edge. A button is wider than its class where its label (labelWidths, in pixels of
// the bar's font, in the order of `buttons`) needs it: the English "Delete Page" does not fit
// the big width of every style.
BookBarLayout LayoutBookBar(const CRect& client, int middleWidth, int bigWidth, int buttonHeight,
                            const std::array<int, BookBarLayout::kButtonCount>& labelWidths = {});
