#pragma once
// Owner-draw requests: what a menu (or another owner-drawn control) hands to the code that
// measures and draws its items.
#include "platform/Geometry.h"
#include "platform/Types.h"

#include <cstdint>

class CDC;

// Kinds of owner-drawn controls.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_BUTTON = 4;

// What the draw is for.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;

// State of the item.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    std::uintptr_t itemData = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    void* hwndItem = nullptr;
    CDC* pDC = nullptr; // the context to draw with, in the item's coordinates
    RECT rcItem{};
    std::uintptr_t itemData = 0;
};

using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
