/*
 * Computes, from widths and button sizes alone, the rectangles of the photo bar's buttons and of
 * the edit panel's controls. It also maps operations to their controls and back, places the
 * clipboard preview, and picks title and hint string ids per operation. Nothing is stored between
 * calls; ControlsOf and OperationOf read one fixed table.
 */
#include "photoedit/PanelLayout.h"

#include "res/StringIds.h"

#include <algorithm>
#include <cstdint>

namespace PhotoBar {

std::array<CRect, kButtonCount> ButtonRects(int width, int height, const ButtonSizes& s,
                                            const std::array<int, kButtonCount>& labelWidths) {
    const int h = s.height;
    std::array<int, kButtonCount> w{};
    int left = 0; // the 13 buttons from the left
    for (size_t i = 0; i < w.size(); ++i) {
        // Each button is at least s.middle wide, or wider when its label plus margins needs more
        // room.
        w[i] = std::max(s.middle, labelWidths[i] + 2 * kLabelMargin);
        // Only buttons 0..12 count toward left; buttons 13 and 14 sit at the right edge.
        left += i <= 12 ? w[i] : 0;
    }
    // The spare width is divided over 14 gaps, and the gap is capped at 10. Example: width 900
    // with left 860 gives 40 / 14 = 2.
    const int g = std::min(10, (width - left) / 14);
    const int top = (height - h) / 2;
    std::array<CRect, kButtonCount> rects{};
    for (int i = 0, x = g; i <= 12; x += w[size_t(i)] + g, ++i)
        rects[size_t(i)] = CRect(x, top, x + w[size_t(i)], top + h);
    // Button 14 is placed against the right edge with one gap, and button 13 goes one gap to its
    // left.
    rects[14] = CRect(width - g - w[14], top, width - g, top + h);
    rects[13] = CRect(rects[14].left - g - w[13], top, rects[14].left - g, top + h);
    return rects;
}

} // namespace PhotoBar

namespace PhotoPanel {

namespace {

CRect Centred(int width, int top, int w, int h) {
    const int left = (width - w) / 2;
    return CRect(left, top, left + w, top + h);
}

CRect Below(const CRect& above, int gap) {
    // The rectangle keeps the width and height of above.
    return CRect(above.left, above.bottom + gap, above.right, above.bottom + gap + above.Height());
}

} // namespace

const std::vector<unsigned>& ControlsOf(int operation) {
    static const std::vector<unsigned> none;
    static const std::map<int, std::vector<unsigned>> controls = {
        {1, {640, 641, 642, 643, kAngleBox}},
        {2, {650, 651, 652, 653}},
        {3, {kScaleSlider, 661}},
        {4, {kBrightnessSlider, 671}},
        {5, {kContrastSlider, 681}},
        {8, {690, 691}},
        {9, {kOpacitySlider, 701, 702}},
        {10, {kColorSwatch, kSizeBox, kFaceBox}},
        {11, {kFrameList}},
    };
    const auto it = controls.find(operation);
    // Operations outside the table get one shared empty list.
    return it == controls.end() ? none : it->second;
}

int OperationOf(unsigned control) {
    // Operations 1..15 are scanned and the first list holding the control wins; 0 means none.
    for (int op = 1; op <= 15; ++op) {
        const auto& list = ControlsOf(op);
        if (std::find(list.begin(), list.end(), control) != list.end())
            return op;
    }
    return 0;
}

std::map<unsigned, CRect> ControlRects(int W, const ButtonSizes& s, bool english) {
    const int b = s.middle, B = s.big, h = s.height;
    std::map<unsigned, CRect> r;
    // Rotate.
    r[640] = Centred(W, 100, english ? B + 10 : b, h);
    r[641] = Below(r[640], 10);
    r[642] = Below(r[641], 50 + 35);
    r[643] = Below(r[642], 10);
    // The box sits in the 85 gap between 641 and 642. Its top is 641.bottom + 50, it is 25 high,
    // and it ends 10 above 642.
    r[kAngleBox] = Centred(W, r[642].top - 35, b, 25);
    // Flip.
    const int left = (W - 2 * s.small - 10) / 2;
    r[650] = CRect(left, 120, left + s.small, 120 + h);
    r[651] = CRect(r[650].right + 10, 120, r[650].right + 10 + s.small, 120 + h);
    r[652] = Centred(W, 220, s.small, h);
    r[653] = Below(r[652], 10);
    // Scale, brightness, contrast, merge: one slider rectangle.
    const CRect slider(10, 120, W - 10, 200);
    // The four sliders share one rectangle; ControlsOf puts each slider under a different
    // operation.
    for (unsigned id : {kScaleSlider, kBrightnessSlider, kContrastSlider, kOpacitySlider})
        r[id] = slider;
    r[661] = Centred(W, slider.bottom + 10, b, h);
    r[671] = r[661];
    r[681] = Centred(W, slider.bottom + 10, english ? b : B, h);
    // Cut and merge.
    r[690] = Centred(W, 80, b, h);
    r[691] = Below(r[690], 10);
    r[701] = Centred(W, slider.bottom + 10, b, h);
    r[702] = Below(r[701], 10);
    // Caption.
    r[kColorSwatch] = Centred(W, 100, b, 25);
    r[kSizeBox] = CRect(20, 165, W - 20, 195);
    r[kFaceBox] = CRect(20, 235, W - 20, 265);
    // Frame.
    r[kFrameList] = CRect(10, 80, W - 10, 280);
    return r;
}

CRect ClipboardBox(int width, int height) {
    const int bottom = height - 210;
    // A square with sides width - 10, ending 210 above the bottom. Example: width 200 and height
    // 700 give (5, 300, 195, 490).
    return CRect(5, bottom - (width - 10), width - 5, bottom);
}

CRect ClipboardPicture(const CRect& box, int w, int h) {
    CRect inner = box;
    inner.DeflateRect(1, 1);
    const int W = inner.Width(), H = inner.Height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return CRect();
    int pw = w, ph = h;
    if (w > W || h > H) {
        // The side that overflows more is fitted, and the other is scaled in 64 bits. Example: a
        // 400×200 picture in a 188×188 inner box gives 75200 > 37600, so it becomes 188×94, placed
        // 47 below the inner top.
        if (std::int64_t(w) * H > std::int64_t(h) * W) {
            pw = W;
            ph = std::max(1, int(std::int64_t(h) * W / w));
        } else {
            ph = H;
            pw = std::max(1, int(std::int64_t(w) * H / h));
        }
    }
    const int x = inner.left + (W - pw) / 2, y = inner.top + (H - ph) / 2;
    return CRect(x, y, x + pw, y + ph);
}

int TitleString(int operation) {
    static const int kTitles[] = {
        Ids::kPanelTitleEdit,      Ids::kPanelTitleRotate,     Ids::kPanelTitleFlip,
        Ids::kPanelTitleScale,     Ids::kPanelTitleBrightness, Ids::kPanelTitleContrast,
        Ids::kPanelTitleGrayscale, Ids::kPanelTitleNegative,   Ids::kPanelTitleCut,
        Ids::kPanelTitleMerge,     Ids::kPanelTitleCaption,    Ids::kPanelTitleFrame,
        Ids::kPanelTitleArt,       Ids::kPanelTitleFun,        Ids::kPanelTitleHistory,
        Ids::kPanelTitleSave};
    // kTitles has 16 entries, for operations 0..15; any other operation gets the edit title.
    return operation >= 0 && operation <= 15 ? kTitles[operation] : Ids::kPanelTitleEdit;
}

int HintString(int operation) {
    // Relies on the hint ids following kPanelHintEdit in operation order.
    return operation >= 0 && operation <= 15 ? Ids::kPanelHintEdit + operation
                                             : Ids::kPanelHintEdit;
}

} // namespace PhotoPanel
