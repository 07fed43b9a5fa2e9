/*
 * Builds three skin styles, numbered 1 to 3, as plain StyleDef values, and turns any one of them
 * into the Style library's settings record or its settings-file text. Each theme function starts
 * from a default StyleDef and overwrites its frame, button, menu and control values, then its face
 * and caption artwork. styleDefinitions gathers the three themes in a fixed order. styleSettings
 * rounds every colour channel with c8, and styleIniText serialises that result. shadeColor is a
 * separate helper that rounds each channel, shifts it by a step and clamps it.
 */
#include "tools/assetgen/Styles.h"

#include <cmath>

namespace assetgen {

namespace {

// Rose and plum: soft pink surfaces, plum text, glossy rose pills.
StyleDef rose() {
    // Every sizing and colour field below replaces a header default; squareCaptionButtons is not
    // assigned here, so it keeps its default of false.
    StyleDef s;
    s.number = 1;
    s.theme = StyleTheme::Rose;
    // Chained assignment keeps the left and right border widths equal.
    s.blw = s.brw = 5;
    s.bth = 40;
    s.bbh = 10;
    s.bround = 30;
    s.border = {122, 52, 100};
    // The caption buttons get a corner radius equal to their 25-pixel size; walnut uses 12, and
    // its comment calls that rounded squares rather than circles.
    s.fbw = s.fbh = 25;
    s.fbround = 25;
    s.captionText = {255, 255, 255};
    s.fth = 18;
    // The four entries follow the header's order: up, hover, down, disabled.
    s.buttonText = {Rgb{255, 255, 255}, Rgb{255, 255, 255}, Rgb{255, 238, 246}, Rgb{162, 132, 150}};
    // These are the small, middle and big button widths and the button height, which styleSettings
    // copies to the m_nButton fields.
    s.sw = 40;
    s.mw = 60;
    s.bw = 80;
    s.h = 30;
    s.round = 30;
    s.propertyBack = {253, 238, 245};
    s.propertyText = {94, 39, 80};
    s.dialogBack = {253, 238, 245};
    s.dialogText = {94, 39, 80};
    s.menuWidth = 130;
    s.menuHeight = 25;
    s.menuSeparatorHeight = 6;
    s.menuBack = {253, 236, 245};
    s.menuText = {94, 39, 80};
    s.menuSelBack = {222, 124, 174};
    s.menuSelText = {255, 255, 255};
    s.menuGrayBack = {244, 236, 240};
    s.menuGrayText = {170, 148, 160};
    s.menuSeparator = {232, 186, 210};
    // All three themes replace the header's shade defaults of 12 and 20 with 3 and 16.
    s.menuShade = 3;
    s.menuSeparatorShade = 16;
    s.sliderBack = {253, 238, 245};
    s.sliderBorder = {176, 104, 148};
    s.sliderTrack = {232, 162, 200};
    s.sliderTick = {128, 50, 104};
    s.sliderText = {94, 39, 80};
    s.listBorder = {214, 128, 174};
    s.listBody = {255, 247, 251};
    s.listScrollBack = {246, 224, 236};
    s.listScrollThumb = {214, 128, 174};
    s.listSelItem = {196, 40, 124};
    s.listText = {94, 39, 80};
    s.helpBorder = {214, 128, 174};
    s.helpClient = {255, 247, 251};
    s.helpText = {94, 39, 80};
    s.editBorder = {214, 128, 174};
    s.editBody = {255, 251, 253};
    s.editText = {72, 28, 60};
    s.comboBorder = {156, 72, 126};
    s.comboClient = {255, 247, 251};
    s.comboSelItem = {196, 40, 124};
    s.comboText = {94, 39, 80};
    s.comboScrollOff = {200, 178, 190};
    s.comboScrollOn = {156, 72, 126};
    s.photoEditBand = {230, 158, 198};
    s.photoEditLine = {190, 110, 158};
    s.photoEditText = {94, 39, 80};
    s.photoEditHot = {200, 40, 126};
    s.lookText = {94, 39, 80};
    s.bookEdge = {238, 198, 182};

    // Each entry gives outline, top, bottom, gloss and pressed, in the order up, hover, down,
    // disabled; only the down face sets pressed, and it carries the weakest gloss.
    s.faces = {FaceLook{{118, 38, 90}, {214, 102, 158}, {156, 52, 110}, 0.32, false},
               FaceLook{{130, 44, 100}, {230, 126, 178}, {178, 70, 130}, 0.36, false},
               FaceLook{{100, 30, 76}, {142, 48, 100}, {178, 74, 130}, 0.10, true},
               FaceLook{{196, 172, 186}, {238, 226, 232}, {220, 202, 212}, 0.25, false}};
    // Values after the four colours fill symbolAlpha, glow and pressed in that order, and omitted
    // ones keep 1.0, 0.0 and false. Hover therefore glows at 0.6, down is pressed with no glow,
    // and disabled draws its symbol at 0.45 alpha.
    s.captions = {
        CaptionLook{{214, 112, 166}, {146, 54, 110}, {240, 190, 216}, {255, 255, 255}},
        CaptionLook{{236, 142, 192}, {176, 74, 134}, {255, 214, 234}, {255, 255, 255}, 1.0, 0.6},
        CaptionLook{{120, 40, 90}, {158, 62, 120}, {196, 120, 162}, {255, 236, 246}, 1.0, 0, true},
        CaptionLook{{170, 118, 150}, {140, 92, 122}, {190, 146, 172}, {236, 214, 226}, 0.45}};
    // The close button starts as a copy of the caption looks, so only the replaced hover entry
    // differs from the other caption buttons.
    s.closeLook = s.captions;
    s.closeLook[1] =
        CaptionLook{{244, 110, 140}, {190, 40, 84}, {255, 200, 214}, {255, 255, 255}, 1.0, 0.6};
    return s;
}

// Sapphire and silver, with bevelled side borders shaded line by line.
StyleDef sapphire() {
    // The layout matches rose; this theme has wider side borders (6), a lower bottom border (8), a
    // frame radius of 20 and a button radius of 12.
    StyleDef s;
    s.number = 2;
    s.theme = StyleTheme::Sapphire;
    s.blw = s.brw = 6;
    s.bth = 40;
    s.bbh = 8;
    s.bround = 20;
    s.border = {196, 210, 230};
    s.fbw = s.fbh = 25;
    s.fbround = 25;
    s.captionText = {255, 255, 255};
    s.fth = 18;
    s.buttonText = {Rgb{255, 255, 255}, Rgb{255, 255, 255}, Rgb{226, 238, 255}, Rgb{146, 156, 174}};
    s.sw = 40;
    s.mw = 60;
    s.bw = 80;
    s.h = 30;
    s.round = 12;
    s.propertyBack = {240, 244, 250};
    s.propertyText = {26, 46, 86};
    s.dialogBack = {240, 244, 250};
    s.dialogText = {26, 46, 86};
    s.menuWidth = 130;
    s.menuHeight = 25;
    s.menuSeparatorHeight = 6;
    s.menuBack = {244, 248, 253};
    s.menuText = {26, 46, 86};
    s.menuSelBack = {110, 160, 228};
    s.menuSelText = {255, 255, 255};
    s.menuGrayBack = {238, 240, 244};
    s.menuGrayText = {156, 164, 178};
    s.menuSeparator = {196, 210, 230};
    s.menuShade = 3;
    s.menuSeparatorShade = 16;
    s.sliderBack = {240, 244, 250};
    s.sliderBorder = {84, 112, 160};
    s.sliderTrack = {170, 198, 236};
    s.sliderTick = {40, 88, 152};
    s.sliderText = {26, 46, 86};
    s.listBorder = {104, 146, 210};
    s.listBody = {250, 252, 255};
    s.listScrollBack = {226, 234, 246};
    s.listScrollThumb = {104, 146, 210};
    s.listSelItem = {22, 92, 204};
    s.listText = {26, 46, 86};
    s.helpBorder = {104, 146, 210};
    s.helpClient = {250, 252, 255};
    s.helpText = {26, 46, 86};
    s.editBorder = {116, 156, 214};
    s.editBody = {255, 255, 255};
    s.editText = {20, 36, 70};
    s.comboBorder = {56, 96, 156};
    s.comboClient = {250, 252, 255};
    s.comboSelItem = {22, 92, 204};
    s.comboText = {26, 46, 86};
    s.comboScrollOff = {176, 186, 200};
    s.comboScrollOn = {56, 96, 156};
    s.photoEditBand = {176, 200, 236};
    s.photoEditLine = {100, 136, 190};
    s.photoEditText = {26, 46, 86};
    s.photoEditHot = {22, 92, 204};
    s.lookText = {26, 46, 86};
    s.bookEdge = {230, 234, 242};

    s.faces = {FaceLook{{26, 58, 112}, {96, 150, 220}, {40, 92, 168}, 0.36, false},
               FaceLook{{30, 66, 124}, {124, 176, 240}, {58, 114, 194}, 0.42, false},
               FaceLook{{18, 44, 92}, {38, 80, 148}, {62, 108, 180}, 0.10, true},
               FaceLook{{176, 186, 202}, {232, 236, 243}, {210, 217, 228}, 0.25, false}};
    s.captions = {
        CaptionLook{{128, 176, 236}, {44, 94, 172}, {186, 214, 246}, {255, 255, 255}},
        CaptionLook{{158, 202, 252}, {66, 126, 206}, {214, 234, 255}, {255, 255, 255}, 1.0, 0.6},
        CaptionLook{{34, 72, 138}, {60, 104, 176}, {120, 156, 210}, {226, 238, 255}, 1.0, 0, true},
        CaptionLook{{116, 136, 168}, {92, 112, 146}, {150, 168, 196}, {210, 220, 236}, 0.45}};
    // Sapphire has the same close-button override as rose: the copy is made first, then hover is
    // replaced.
    s.closeLook = s.captions;
    s.closeLook[1] =
        CaptionLook{{246, 124, 112}, {194, 46, 40}, {255, 196, 188}, {255, 255, 255}, 1.0, 0.6};
    return s;
}

// Walnut and leather: dark grained wood, tan leather bars, brass caption knobs.
StyleDef walnut() {
    StyleDef s;
    s.number = 3;
    s.theme = StyleTheme::Walnut;
    s.blw = s.brw = 6;
    s.bth = 42;
    s.bbh = 12;
    s.bround = 16;
    s.border = {96, 62, 36};
    s.fbw = s.fbh = 25;
    s.fbround = 12; // rounded squares, not circles
    s.captionText = {252, 238, 210};
    s.fth = 18;
    s.buttonText = {Rgb{255, 245, 224}, Rgb{255, 250, 236}, Rgb{246, 228, 198}, Rgb{150, 130, 110}};
    s.sw = 40;
    s.mw = 60;
    s.bw = 80;
    s.h = 30;
    s.round = 10;
    s.propertyBack = {250, 243, 230};
    s.propertyText = {76, 48, 26};
    s.dialogBack = {250, 243, 230};
    s.dialogText = {76, 48, 26};
    s.menuWidth = 130;
    s.menuHeight = 25;
    s.menuSeparatorHeight = 6;
    s.menuBack = {252, 244, 230};
    s.menuText = {76, 48, 26};
    s.menuSelBack = {190, 132, 76};
    s.menuSelText = {255, 250, 236};
    s.menuGrayBack = {242, 238, 232};
    s.menuGrayText = {172, 158, 142};
    s.menuSeparator = {222, 192, 150};
    s.menuShade = 3;
    s.menuSeparatorShade = 16;
    s.sliderBack = {250, 243, 230};
    s.sliderBorder = {124, 84, 48};
    s.sliderTrack = {216, 168, 108};
    s.sliderTick = {98, 64, 38};
    s.sliderText = {76, 48, 26};
    s.listBorder = {176, 126, 76};
    s.listBody = {255, 251, 242};
    s.listScrollBack = {242, 230, 210};
    s.listScrollThumb = {176, 126, 76};
    s.listSelItem = {178, 72, 22};
    s.listText = {76, 48, 26};
    s.helpBorder = {176, 126, 76};
    s.helpClient = {255, 251, 242};
    s.helpText = {76, 48, 26};
    s.editBorder = {176, 126, 76};
    s.editBody = {255, 252, 246};
    s.editText = {62, 38, 20};
    s.comboBorder = {124, 84, 48};
    s.comboClient = {255, 251, 242};
    s.comboSelItem = {178, 72, 22};
    s.comboText = {76, 48, 26};
    s.comboScrollOff = {192, 178, 162};
    s.comboScrollOn = {124, 84, 48};
    s.photoEditBand = {218, 174, 120};
    s.photoEditLine = {160, 112, 66};
    s.photoEditText = {76, 48, 26};
    s.photoEditHot = {178, 72, 22};
    // Here lookText is a light colour, while rose and sapphire reuse their dark body text colour.
    s.lookText = {255, 245, 224};
    s.bookEdge = {236, 200, 126};

    s.faces = {FaceLook{{74, 44, 20}, {188, 132, 76}, {134, 86, 44}, 0.26, false},
               FaceLook{{84, 50, 24}, {208, 152, 94}, {156, 104, 58}, 0.32, false},
               FaceLook{{60, 34, 14}, {118, 74, 36}, {146, 96, 52}, 0.08, true},
               FaceLook{{178, 160, 138}, {230, 218, 200}, {210, 196, 176}, 0.20, false}};
    s.captions = {
        CaptionLook{{240, 210, 140}, {166, 120, 50}, {255, 236, 180}, {78, 46, 18}},
        CaptionLook{{252, 228, 166}, {196, 150, 72}, {255, 246, 206}, {70, 40, 14}, 1.0, 0.6},
        CaptionLook{{146, 104, 42}, {188, 144, 70}, {206, 170, 100}, {64, 36, 12}, 1.0, 0, true},
        CaptionLook{{176, 156, 124}, {146, 126, 96}, {196, 178, 150}, {96, 76, 56}, 0.45}};
    // Walnut does not override the close button's hover state, so it looks like the other caption
    // buttons.
    s.closeLook = s.captions;
    // Walnut is the only theme that sets this flag.
    s.squareCaptionButtons = true;
    return s;
}

// std::lround rounds halfway cases away from zero, so 127.5 gives 128. Nothing is clamped, so a
// channel outside 0..255 passes through unchanged.
int c8(double v) {
    return int(std::lround(v));
}

} // namespace

std::vector<StyleDef> styleDefinitions() {
    // The order rose, sapphire, walnut matches their numbers 1, 2, 3, and every call builds fresh
    // copies.
    return {rose(), sapphire(), walnut()};
}

// The channel is rounded first and the step is added after, then the result is clamped to
// low..high. For example, 253 with step 3 gives 256, clamped to 255, and 2 with step -10 gives -8,
// raised to the default low of 5.
Rgb shadeColor(const Rgb& c, int step, int low, int high) {
    // std::clamp expects low not to exceed high; the clamped integer is returned as a double for
    // the Rgb initialiser.
    auto ch = [&](double v) { return double(std::clamp(c8(v) + step, low, high)); };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

StyleSettings styleSettings(const StyleDef& s) {
    // Each channel is rounded with c8 and packed with RGB; no clamping happens here, so channels
    // must already lie in 0..255.
    auto cr = [](const Rgb& c) { return RGB(c8(c.r), c8(c.g), c8(c.b)); };
    StyleSettings out;
    // Each StyleDef field goes to exactly one settings field. blw and brw are the left and right
    // borders, bth is the caption height, bbh the bottom border and bround the frame radius. fbw,
    // fbh and fbround are the caption button width, height and radius, and fth is the caption text
    // height.
    out.m_nBorderLeft = s.blw;
    out.m_nBorderRight = s.brw;
    out.m_nCaptionHeight = s.bth;
    out.m_nBorderBottom = s.bbh;
    out.m_nFrameRound = s.bround;
    out.m_crBorder = cr(s.border);
    out.m_nCaptionButtonWidth = s.fbw;
    out.m_nCaptionButtonHeight = s.fbh;
    out.m_nCaptionButtonRound = s.fbround;
    out.m_crCaptionText = cr(s.captionText);
    out.m_nCaptionTextHeight = s.fth;
    // The count 4 matches the size of buttonText, so m_crButtonText must hold at least four
    // entries.
    for (std::size_t i = 0; i < 4; ++i)
        out.m_crButtonText[i] = cr(s.buttonText[i]);
    out.m_nButtonSmallWidth = s.sw;
    out.m_nButtonMiddleWidth = s.mw;
    out.m_nButtonBigWidth = s.bw;
    out.m_nButtonHeight = s.h;
    out.m_nButtonRound = s.round;
    out.m_crPropertyBack = cr(s.propertyBack);
    out.m_crPropertyText = cr(s.propertyText);
    out.m_crDialogBack = cr(s.dialogBack);
    out.m_crDialogText = cr(s.dialogText);
    out.m_nMenuWidth = s.menuWidth;
    out.m_nMenuItemHeight = s.menuHeight;
    out.m_nMenuSeparatorHeight = s.menuSeparatorHeight;
    out.m_crMenuBack = cr(s.menuBack);
    out.m_crMenuText = cr(s.menuText);
    out.m_crMenuSelBack = cr(s.menuSelBack);
    out.m_crMenuSelText = cr(s.menuSelText);
    out.m_crMenuGrayBack = cr(s.menuGrayBack);
    out.m_crMenuGrayText = cr(s.menuGrayText);
    out.m_crMenuSeparator = cr(s.menuSeparator);
    out.m_nMenuShadeStep = s.menuShade;
    out.m_nMenuSeparatorShadeStep = s.menuSeparatorShade;
    out.m_crSliderBack = cr(s.sliderBack);
    out.m_crSliderBorder = cr(s.sliderBorder);
    out.m_crSliderTrack = cr(s.sliderTrack);
    out.m_crSliderTick = cr(s.sliderTick);
    out.m_crSliderText = cr(s.sliderText);
    out.m_crListBorder = cr(s.listBorder);
    out.m_crListBody = cr(s.listBody);
    out.m_crListScrollBack = cr(s.listScrollBack);
    out.m_crListScrollThumb = cr(s.listScrollThumb);
    out.m_crListSelItem = cr(s.listSelItem);
    out.m_crListText = cr(s.listText);
    out.m_crHelpBorder = cr(s.helpBorder);
    out.m_crHelpClient = cr(s.helpClient);
    out.m_crHelpText = cr(s.helpText);
    out.m_crEditBorder = cr(s.editBorder);
    out.m_crEditBody = cr(s.editBody);
    out.m_crEditText = cr(s.editText);
    out.m_crComboBorder = cr(s.comboBorder);
    out.m_crComboClient = cr(s.comboClient);
    out.m_crComboSelItem = cr(s.comboSelItem);
    out.m_crComboText = cr(s.comboText);
    out.m_crComboScrollOff = cr(s.comboScrollOff);
    out.m_crComboScrollOn = cr(s.comboScrollOn);
    out.m_crPhotoEditBand = cr(s.photoEditBand);
    out.m_crPhotoEditLine = cr(s.photoEditLine);
    out.m_crPhotoEditText = cr(s.photoEditText);
    out.m_crPhotoEditHot = cr(s.photoEditHot);
    out.m_crLookText = cr(s.lookText);
    out.m_crBookEdge = cr(s.bookEdge);
    return out;
}

QByteArray styleIniText(const StyleDef& style) {
    // The text carries only what styleSettings copies; number, theme, faces, captions, closeLook
    // and squareCaptionButtons never reach it.
    return StyleIniText(styleSettings(style));
}

} // namespace assetgen
