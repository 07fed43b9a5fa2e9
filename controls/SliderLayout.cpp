/*
 * Pure helper functions for the slider's geometry. They turn a slider's width and height into its
 * track rectangle, label positions and thumb triangles, and they map between an x coordinate and a
 * value in [minimum, maximum].
 */
#include "controls/SliderLayout.h"

#include <algorithm>

namespace SliderLayout {

Labels MakeLabels(int minimum, int maximum, int position, bool showValues, const QString& leftText,
                  const QString& rightText) {
    if (!showValues)
        return {leftText, rightText, QString()};
    return {QString::number(minimum) + leftText, QString::number(maximum) + leftText,
            QString::number(position) + leftText};
}

CRect Track(int width, int height) {
    // Fixed margins from the window size: a 200 x 60 slider gets the track (21, 30, 180, 50).
    return CRect(21, height - 30, width - 20, height - 10);
}

CRect SensitiveArea(const CRect& t) {
    return CRect(t.left, t.top, t.right + 1, t.bottom);
}

int ValueAt(int x, const CRect& t, int minimum, int maximum) {
    if (maximum <= minimum || t.right <= t.left)
        return minimum;
    // For track 21..180, range 0..100 and x = 100, p = 79 / 159 * 100 = 49.7, which truncates to
    // 49; an x left of the track is clamped back to minimum.
    const double p = double(x - t.left) / double(t.right - t.left) * double(maximum - minimum);
    return std::clamp(minimum + int(p), minimum, maximum);
}

int ThumbX(int position, const CRect& t, int minimum, int maximum) {
    int x = t.left;
    if (maximum != minimum)
        x = t.left + (t.right - t.left) * (position - minimum) / (maximum - minimum);
    // At the maximum, for example position 100 of 0..100 on track 21..180, x would be 180, so it
    // is pulled in to 179.
    if (x >= t.right)
        x -= 1;
    else if (x < t.left)
        x += 1;
    return x;
}

std::array<POINT, 3> ThumbTriangle(int x, const CRect& t, int k) {
    // Each layer k moves the tip down by k and both base corners inward by k, so the four layers
    // nest inside one another.
    return {POINT{x, t.top + 10 + k}, POINT{x - 5 + k, t.top + 20 - k},
            POINT{x + 5 - k, t.top + 20 - k}};
}

int LeftTextX(const CRect& t, int w) {
    return std::max(4, t.left - w / 2);
}

int RightTextX(const CRect& t, int w, int windowWidth) {
    int x = t.right - w / 2;
    // Keeps the right label at least 7 pixels inside the window's right edge.
    if (x + w > windowWidth - 7)
        x = windowWidth - w - 7;
    return x;
}

int ValueTextX(const CRect& t, int w) {
    return (t.left + t.right) / 2 - w / 2;
}

int LabelY(const CRect& t, int textHeight) {
    return t.top - textHeight - 10;
}

} // namespace SliderLayout
