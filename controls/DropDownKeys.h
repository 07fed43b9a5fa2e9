#pragma once
// The keys an open drop-down list answers itself, before any dialog sees Enter or Escape.
#include "platform/Messages.h"
#include "platform/Types.h"

// sideArrows: left and right move the choice too (a list laid out in columns).
inline bool IsDropDownKey(UINT key, bool sideArrows) {
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        return sideArrows;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_RETURN:
    case VK_SPACE:
    case VK_ESCAPE:
    case VK_TAB:
        return true;
    default:
        return false;
    }
}
