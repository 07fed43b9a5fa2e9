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
// the right edge.
BookBarLayout LayoutBookBar(const CRect& client, int middleWidth, int bigWidth, int buttonHeight);
