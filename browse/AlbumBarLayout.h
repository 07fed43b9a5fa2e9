#pragma once
// Where the album bar puts its album chooser and its nine command buttons, from the bar's client
// rectangle and the style's button sizes. Free of windows so that it tests on its own.
#include "platform/Geometry.h"

#include <array>

struct AlbumBarLayout {
    static constexpr int kFirstButton = 551; // New; the buttons follow in command order to 559
    static constexpr int kButtonCount = 9;
    static constexpr int kChooserWidth = 210;
    static constexpr int kChooserHeight = 38;

    int gap = 0;
    CRect chooser;
    std::array<CRect, kButtonCount> buttons; // index = command - 551

    const CRect& Button(int command) const { return buttons[size_t(command - kFirstButton)]; }
};

// The gap between the pieces is an eleventh of the room the pieces leave, at most 10. New,
// Update, Delete, Export, Search and Edit/Browse run from the chooser to the right; About, Save
// and Settings from the right edge to the left.
AlbumBarLayout LayoutAlbumBar(const CRect& client, int middleWidth, int bigWidth, int buttonHeight);
