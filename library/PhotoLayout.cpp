/*
 * Maps a layout to its photos per page and its name through two six-entry tables, indexed by what
 * PhotoLayoutFromInt returns for it.
 */
#include "library/PhotoLayout.h"

namespace {
constexpr int kPhotos[kPhotoLayoutCount] = {1, 2, 4, 6, 8, 16};
constexpr const char* kNames[kPhotoLayoutCount] = {"1 X 1", "2 X 1", "2 X 2",
                                                   "3 X 2", "4 X 2", "4 X 4"};
} // namespace

int PhotosPerPage(PhotoLayout layout) {
    return kPhotos[PhotoLayoutFromInt(layout)];
}

QString PhotoLayoutName(PhotoLayout layout) {
    return QString::fromLatin1(kNames[PhotoLayoutFromInt(layout)]);
}
