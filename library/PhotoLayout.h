#pragma once
// How the photos of an album's photo pages are arranged.
#include <QString>

enum PhotoLayout : int {
    Layout1x1 = 0,
    Layout2x1 = 1,
    Layout2x2 = 2,
    Layout3x2 = 3,
    Layout4x2 = 4,
    Layout4x4 = 5,
};
constexpr int kPhotoLayoutCount = 6;

// Any value outside 0..5 becomes the first layout.
constexpr PhotoLayout PhotoLayoutFromInt(int value) {
    return value >= 0 && value < kPhotoLayoutCount ? PhotoLayout(value) : Layout1x1;
}
int PhotosPerPage(PhotoLayout layout);
QString PhotoLayoutName(PhotoLayout layout); // "1 X 1" … "4 X 4"
