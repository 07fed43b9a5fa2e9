#pragma once
// Skin styles: the settings file and the 37 bitmaps of each style archive.

#include "style/StyleKeys.h"
#include "tools/assetgen/Paint.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <map>
#include <vector>

namespace assetgen {

// How a face looks in one state.
struct FaceLook {
    Rgb outline, top, bottom;
    double gloss = 0.3; // strength of the highlight on the upper half
    bool pressed = false;
};

struct CaptionLook {
    Rgb top, bottom, rim, symbol;
    double symbolAlpha = 1.0;
    double glow = 0.0;
    bool pressed = false;
};

enum class StyleTheme { Rose, Sapphire, Walnut };

struct StyleDef {
    int number = 1;
    StyleTheme theme = StyleTheme::Rose;
    // frame
    int blw = 5, brw = 5, bth = 40, bbh = 10, bround = 30;
    Rgb border;
    int fbw = 25, fbh = 25, fbround = 20;
    Rgb captionText;
    int fth = 18;
    // button
    std::array<Rgb, 4> buttonText; // up, hover, down, disabled
    int sw = 40, mw = 60, bw = 80, h = 30, round = 15;
    Rgb propertyBack, propertyText, dialogBack, dialogText;
    // menu
    int menuWidth = 90, menuHeight = 25, menuSeparatorHeight = 6;
    Rgb menuBack, menuText, menuSelBack, menuSelText, menuGrayBack, menuGrayText, menuSeparator;
    int menuShade = 12, menuSeparatorShade = 20;
    Rgb sliderBack, sliderBorder, sliderTrack, sliderTick, sliderText;
    Rgb listBorder, listBody, listScrollBack, listScrollThumb, listSelItem, listText;
    Rgb helpBorder, helpClient, helpText;
    Rgb editBorder, editBody, editText;
    Rgb comboBorder, comboClient, comboSelItem, comboText, comboScrollOff, comboScrollOn;
    Rgb photoEditBand, photoEditLine, photoEditText, photoEditHot;
    Rgb lookText, bookEdge;

    // Artwork
    std::array<FaceLook, 4> faces;        // up, hover, down, disabled
    std::array<CaptionLook, 4> captions;  // up, hover, down, disabled
    std::array<CaptionLook, 4> closeLook; // the close button may warn on hover
    bool squareCaptionButtons = false;
};

std::vector<StyleDef> styleDefinitions();

// The sizes and colours of the style, and its settings file, written with the Style library's
// own table of keys.
StyleSettings styleSettings(const StyleDef& style);
QByteArray styleIniText(const StyleDef& style);

// The 37 bitmaps under their archive names, in load order.
std::vector<std::pair<QString, QImage>> renderStyleBitmaps(const StyleDef& style);

// Pieces, exposed for the preview sheets.
QImage renderTitleBar(const StyleDef& style, int width);
QImage renderButtonFace(int width, int height, int round, const FaceLook& look);
QImage renderCaptionButton(const StyleDef& style, const QString& kind, int state,
                           const QImage& titleBar);

// ShadeColor as the program uses it: each channel moved by the step, kept within low..high.
Rgb shadeColor(const Rgb& c, int step, int low = 5, int high = 255);

} // namespace assetgen
