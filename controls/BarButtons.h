#pragma once
// The push buttons of a bar (album, book, search results): one a command, made at the bar's
// first layout with their captions and tips from the string table, moved at every later one.
#include "controls/SkinButton.h"

#include <cstddef>

// The button at index among a bar's buttons once it is made; null for any other index.
template <class Buttons> CSkinButton* MadeButton(Buttons& buttons, int index) {
    if (index < 0 || index >= int(buttons.size()))
        return nullptr;
    CSkinButton& button = buttons[std::size_t(index)];
    return button.IsWindow() ? &button : nullptr;
}

// Moves the button to rect, or makes it there as the bar's child for command with its caption
// and tip (string numbers; a tip of 0 is none). True when it was made now.
bool PlaceBarButton(CSkinButton& button, CWnd* bar, UINT command, const CRect& rect,
                    int captionString, int tipString);
