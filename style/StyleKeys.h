/*
 * Holds a style's sizes and colours in a plain struct, and describes each one in a table row that
 * gives its ini section, key name, kind, default and byte offset into the struct. SizeOf and
 * ColourOf take a row and a settings object and return that member, so code can walk kStyleKeys
 * instead of naming members one by one. StyleIniText walks the table in order to write the whole
 * file. It groups the rows into sections and splits each colour into three keys.
 */
#pragma once
// The sizes and colours of a style and the keys of style.ini that carry them: the one table
// that the Style library reads the file with and the asset generator writes it with.
#include "platform/Types.h"

#include <QByteArray>

#include <cstddef>

// Members start at zero, not at the table's defaults, which are kept apart in kStyleKeys and are
// not applied here. The table reaches members by offsetof, so this must stay a standard-layout
// struct.
struct StyleSettings {
    // Push-button captions by state: up, hover, down, disabled.
    COLORREF m_crButtonText[4] = {};
    // Set by the button keys sw, mw, bw, h and round.
    int m_nButtonSmallWidth = 0;
    int m_nButtonMiddleWidth = 0;
    int m_nButtonBigWidth = 0;
    int m_nButtonHeight = 0;
    int m_nButtonRound = 0;

    // Set by the property keys pbc and ptc and the dialog keys dbc and dtc, each a colour written
    // as three keys.
    COLORREF m_crPropertyBack = 0;
    COLORREF m_crPropertyText = 0;
    COLORREF m_crDialogBack = 0;
    COLORREF m_crDialogText = 0;
    // Set by the frame keys blw, brw, bth, bbh and bround. The border colour and the caption
    // members below come from the same frame section.
    int m_nBorderLeft = 0;
    int m_nBorderRight = 0;
    int m_nCaptionHeight = 0;
    int m_nBorderBottom = 0;
    int m_nFrameRound = 0;
    COLORREF m_crBorder = 0;
    int m_nCaptionButtonWidth = 0;
    int m_nCaptionButtonHeight = 0;
    int m_nCaptionButtonRound = 0;
    int m_nCaptionTextHeight = 0;
    COLORREF m_crCaptionText = 0;
    // The menu keys mw, mh, msh, mcs and mscs are sizes, and the other menu members are colours.
    // The menu's mw is a different key from the button's mw because each lives in its own section.
    int m_nMenuWidth = 0;
    int m_nMenuItemHeight = 0;
    int m_nMenuSeparatorHeight = 0;
    COLORREF m_crMenuBack = 0;
    COLORREF m_crMenuText = 0;
    COLORREF m_crMenuSelBack = 0;
    COLORREF m_crMenuSelText = 0;
    COLORREF m_crMenuGrayBack = 0;
    COLORREF m_crMenuGrayText = 0;
    COLORREF m_crMenuSeparator = 0;
    int m_nMenuShadeStep = 0;
    int m_nMenuSeparatorShadeStep = 0;
    // The slider, listbox, helpwnd, edit and comboxwnd colours follow, each group from its own
    // section.
    COLORREF m_crSliderBack = 0;
    COLORREF m_crSliderBorder = 0;
    COLORREF m_crSliderTrack = 0;
    COLORREF m_crSliderTick = 0;
    COLORREF m_crSliderText = 0;
    COLORREF m_crListBorder = 0;
    COLORREF m_crListBody = 0;
    COLORREF m_crListScrollBack = 0;
    COLORREF m_crListScrollThumb = 0;
    COLORREF m_crListSelItem = 0;
    COLORREF m_crListText = 0;
    COLORREF m_crHelpBorder = 0;
    COLORREF m_crHelpClient = 0;
    COLORREF m_crHelpText = 0;
    COLORREF m_crEditBorder = 0;
    COLORREF m_crEditBody = 0;
    COLORREF m_crEditText = 0;
    COLORREF m_crComboBorder = 0;
    COLORREF m_crComboClient = 0;
    COLORREF m_crComboSelItem = 0;
    COLORREF m_crComboText = 0;
    COLORREF m_crComboScrollOff = 0;
    COLORREF m_crComboScrollOn = 0;
    // Set by the photoeditbar keys petbc, peslc, pefc and pehsic. The last two come from the
    // lookbar and bookend sections.
    COLORREF m_crPhotoEditBand = 0;
    COLORREF m_crPhotoEditLine = 0;
    COLORREF m_crPhotoEditText = 0;
    COLORREF m_crPhotoEditHot = 0;
    COLORREF m_crLookText = 0;
    COLORREF m_crBookEdge = 0;
};

// One row of kStyleKeys: where a setting sits in style.ini and where it sits in StyleSettings.
struct StyleKey {
    enum Kind { Size, Colour };
    // Rows of one section must stay next to each other in the table. StyleIniText opens a new
    // header each time the section changes, so a section split by another would be written twice.
    const char* section;
    // Key names are unique only within a section, as mw shows.
    const char* name; // a colour is three keys: this stem followed by r, g and b
    Kind kind;
    // Entries that a size does not use stay zero.
    int defaults[3];    // a size has one; a colour red, green, blue
    // Must lead to an int for a Size and to a COLORREF for a Colour, because SizeOf and ColourOf
    // read it as that type.
    std::size_t offset; // of its member in StyleSettings
};

// Offset of one element of m_crButtonText. It is constexpr so table rows can use it, and state 0
// to 3 runs from up to disabled. For state 2 it is the array's offset plus two COLORREF widths.
constexpr std::size_t ButtonTextOffset(int state) {
    return offsetof(StyleSettings, m_crButtonText) + std::size_t(state) * sizeof(COLORREF);
}

// In the order the keys are read and written; 157 keys in 13 sections.
// One key a line reads best.
// clang-format off
inline constexpr StyleKey kStyleKeys[] = {
    {"frame", "blw", StyleKey::Size, {5}, offsetof(StyleSettings, m_nBorderLeft)},
    {"frame", "brw", StyleKey::Size, {5}, offsetof(StyleSettings, m_nBorderRight)},
    {"frame", "bth", StyleKey::Size, {40}, offsetof(StyleSettings, m_nCaptionHeight)},
    {"frame", "bbh", StyleKey::Size, {10}, offsetof(StyleSettings, m_nBorderBottom)},
    {"frame", "bround", StyleKey::Size, {30}, offsetof(StyleSettings, m_nFrameRound)},
    {"frame", "bc", StyleKey::Colour, {215, 174, 174}, offsetof(StyleSettings, m_crBorder)},
    {"frame", "fbw", StyleKey::Size, {25}, offsetof(StyleSettings, m_nCaptionButtonWidth)},
    {"frame", "fbh", StyleKey::Size, {25}, offsetof(StyleSettings, m_nCaptionButtonHeight)},
    {"frame", "fbround", StyleKey::Size, {20}, offsetof(StyleSettings, m_nCaptionButtonRound)},
    {"frame", "ftc", StyleKey::Colour, {255, 255, 255}, offsetof(StyleSettings, m_crCaptionText)},
    {"frame", "fth", StyleKey::Size, {18}, offsetof(StyleSettings, m_nCaptionTextHeight)},
    {"button", "tcu", StyleKey::Colour, {255, 255, 255}, ButtonTextOffset(0)},
    {"button", "tcf", StyleKey::Colour, {255, 255, 255}, ButtonTextOffset(1)},
    {"button", "tcd", StyleKey::Colour, {255, 255, 255}, ButtonTextOffset(2)},
    {"button", "tcx", StyleKey::Colour, {255, 255, 255}, ButtonTextOffset(3)},
    {"button", "sw", StyleKey::Size, {40}, offsetof(StyleSettings, m_nButtonSmallWidth)},
    {"button", "mw", StyleKey::Size, {60}, offsetof(StyleSettings, m_nButtonMiddleWidth)},
    {"button", "bw", StyleKey::Size, {80}, offsetof(StyleSettings, m_nButtonBigWidth)},
    {"button", "h", StyleKey::Size, {30}, offsetof(StyleSettings, m_nButtonHeight)},
    {"button", "round", StyleKey::Size, {15}, offsetof(StyleSettings, m_nButtonRound)},
    {"property", "pbc", StyleKey::Colour, {255, 225, 240}, offsetof(StyleSettings, m_crPropertyBack)},
    {"property", "ptc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crPropertyText)},
    {"dialog", "dbc", StyleKey::Colour, {255, 230, 255}, offsetof(StyleSettings, m_crDialogBack)},
    {"dialog", "dtc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crDialogText)},
    {"menu", "mw", StyleKey::Size, {90}, offsetof(StyleSettings, m_nMenuWidth)},
    {"menu", "mh", StyleKey::Size, {25}, offsetof(StyleSettings, m_nMenuItemHeight)},
    {"menu", "msh", StyleKey::Size, {6}, offsetof(StyleSettings, m_nMenuSeparatorHeight)},
    {"menu", "mnbc", StyleKey::Colour, {149, 97, 142}, offsetof(StyleSettings, m_crMenuBack)},
    {"menu", "mntc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crMenuText)},
    {"menu", "msbc", StyleKey::Colour, {107, 164, 113}, offsetof(StyleSettings, m_crMenuSelBack)},
    {"menu", "mstc", StyleKey::Colour, {9, 86, 17}, offsetof(StyleSettings, m_crMenuSelText)},
    {"menu", "mdbc", StyleKey::Colour, {150, 150, 150}, offsetof(StyleSettings, m_crMenuGrayBack)},
    {"menu", "mdtc", StyleKey::Colour, {150, 150, 150}, offsetof(StyleSettings, m_crMenuGrayText)},
    {"menu", "msc", StyleKey::Colour, {195, 195, 225}, offsetof(StyleSettings, m_crMenuSeparator)},
    {"menu", "mcs", StyleKey::Size, {12}, offsetof(StyleSettings, m_nMenuShadeStep)},
    {"menu", "mscs", StyleKey::Size, {20}, offsetof(StyleSettings, m_nMenuSeparatorShadeStep)},
    {"slider", "sbc", StyleKey::Colour, {255, 230, 255}, offsetof(StyleSettings, m_crSliderBack)},
    {"slider", "sblc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crSliderBorder)},
    {"slider", "slc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crSliderTrack)},
    {"slider", "stc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crSliderTick)},
    {"slider", "sfc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crSliderText)},
    {"listbox", "lbbc", StyleKey::Colour, {250, 150, 150}, offsetof(StyleSettings, m_crListBorder)},
    {"listbox", "lbbodyc", StyleKey::Colour, {250, 230, 255}, offsetof(StyleSettings, m_crListBody)},
    {"listbox", "lbsbc", StyleKey::Colour, {240, 220, 240}, offsetof(StyleSettings, m_crListScrollBack)},
    {"listbox", "lbsc", StyleKey::Colour, {250, 150, 150}, offsetof(StyleSettings, m_crListScrollThumb)},
    {"listbox", "lbsic", StyleKey::Colour, {0, 200, 0}, offsetof(StyleSettings, m_crListSelItem)},
    {"listbox", "lbtc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crListText)},
    {"helpwnd", "hwbc", StyleKey::Colour, {249, 226, 68}, offsetof(StyleSettings, m_crHelpBorder)},
    {"helpwnd", "hwcc", StyleKey::Colour, {255, 230, 255}, offsetof(StyleSettings, m_crHelpClient)},
    {"helpwnd", "hwtc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crHelpText)},
    {"edit", "ebc", StyleKey::Colour, {250, 150, 150}, offsetof(StyleSettings, m_crEditBorder)},
    {"edit", "ebodyc", StyleKey::Colour, {255, 230, 255}, offsetof(StyleSettings, m_crEditBody)},
    {"edit", "etc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crEditText)},
    {"comboxwnd", "cwbc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crComboBorder)},
    {"comboxwnd", "cwcc", StyleKey::Colour, {255, 230, 255}, offsetof(StyleSettings, m_crComboClient)},
    {"comboxwnd", "cwsic", StyleKey::Colour, {0, 200, 0}, offsetof(StyleSettings, m_crComboSelItem)},
    {"comboxwnd", "cwtc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crComboText)},
    {"comboxwnd", "cwsdc", StyleKey::Colour, {100, 100, 100}, offsetof(StyleSettings, m_crComboScrollOff)},
    {"comboxwnd", "cwsec", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crComboScrollOn)},
    {"photoeditbar", "petbc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crPhotoEditBand)},
    {"photoeditbar", "peslc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crPhotoEditLine)},
    {"photoeditbar", "pefc", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crPhotoEditText)},
    {"photoeditbar", "pehsic", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crPhotoEditHot)},
    {"lookbar", "lfc", StyleKey::Colour, {255, 255, 255}, offsetof(StyleSettings, m_crLookText)},
    {"bookend", "bec", StyleKey::Colour, {113, 59, 108}, offsetof(StyleSettings, m_crBookEdge)},
};
// clang-format on

inline int& SizeOf(StyleSettings& settings, const StyleKey& key) {
    // Adds key.offset to the address of settings and reads an int there. Callers pick SizeOf or
    // ColourOf by key.kind, because nothing here checks the kind.
    return *reinterpret_cast<int*>(reinterpret_cast<char*>(&settings) + key.offset);
}
// Read-only form of the same lookup, returning the value.
inline int SizeOf(const StyleSettings& settings, const StyleKey& key) {
    return *reinterpret_cast<const int*>(reinterpret_cast<const char*>(&settings) + key.offset);
}
// Same arithmetic typed as COLORREF, for Colour rows.
inline COLORREF& ColourOf(StyleSettings& settings, const StyleKey& key) {
    return *reinterpret_cast<COLORREF*>(reinterpret_cast<char*>(&settings) + key.offset);
}
inline COLORREF ColourOf(const StyleSettings& settings, const StyleKey& key) {
    return *reinterpret_cast<const COLORREF*>(reinterpret_cast<const char*>(&settings) +
                                              key.offset);
}

// The whole settings file for these settings: the sections in table order, a blank line
// between them, each key as "name=value".
inline QByteArray StyleIniText(const StyleSettings& settings) {
    // Built up row by row in table order.
    QByteArray text;
    // Null until the first row, so no blank line goes before the first header.
    const char* section = nullptr;
    // Writes one key line: a size sw of 40 gives sw=40 and a newline.
    auto line = [&text](const QByteArray& name, int value) {
        text += name + '=' + QByteArray::number(value) + '\n';
    };
    for (const StyleKey& key : kStyleKeys) {
        // Compares the section text rather than the pointers, so equal strings from separate
        // literals still count as one section.
        if (!section || qstrcmp(section, key.section) != 0) {
            // A blank line separates sections, and none goes before the first.
            if (section)
                text += '\n';
            section = key.section;
            text += '[' + QByteArray(section) + "]\n";
        }
        // A size takes a single line under its own name.
        if (key.kind == StyleKey::Size) {
            line(key.name, SizeOf(settings, key));
            continue;
        }
        // A colour goes out as three decimal lines, its stem followed by r, g and b. An m_crBorder
        // of RGB(215, 174, 174) under stem bc writes bcr=215, bcg=174 and bcb=174.
        const COLORREF colour = ColourOf(settings, key);
        line(QByteArray(key.name) + 'r', GetRValue(colour));
        line(QByteArray(key.name) + 'g', GetGValue(colour));
        line(QByteArray(key.name) + 'b', GetBValue(colour));
    }
    // Ends with the last key's newline, with no blank line after the final section.
    return text;
}
