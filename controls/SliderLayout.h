#pragma once
// Geometry and value mapping of the skinned slider, free of windows.
#include "platform/Geometry.h"

#include <array>

#include <QString>

namespace SliderLayout {

// The three labels: with values, the minimum, maximum and position each followed by the unit;
// otherwise the two end texts and no value.
struct Labels {
    QString left, right, value;
};
Labels MakeLabels(int minimum, int maximum, int position, bool showValues, const QString& leftText,
                  const QString& rightText);

// The track (its sensitive band) of a W x H slider, and the area that takes clicks.
CRect Track(int width, int height);
CRect SensitiveArea(const CRect& track);

// The value under x: min + (x - L) / (R - L) * (max - min), truncated, kept within the range.
int ValueAt(int x, const CRect& track, int minimum, int maximum);
// The x of the thumb's tip for a position; never R itself.
int ThumbX(int position, const CRect& track, int minimum, int maximum);
// The k-th (0 to 3) nested triangle of the thumb.
std::array<POINT, 3> ThumbTriangle(int thumbX, const CRect& track, int layer);
inline constexpr int kThumbLayers = 4;
inline constexpr int kTrackBands = 6;

// Where the labels start (x), for labels of the given widths; baseline row y of all three.
int LeftTextX(const CRect& track, int textWidth);
int RightTextX(const CRect& track, int textWidth, int windowWidth);
int ValueTextX(const CRect& track, int textWidth);
int LabelY(const CRect& track, int textHeight);

} // namespace SliderLayout
