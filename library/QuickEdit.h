#pragma once
// The quick edits of the book's right-button menu, done on the selected photo of the current
// page: turns by a quarter, mirrors, brightness and contrast by a small step.
class CVelloraDoc;

enum QuickEdit {
    kRotateLeft = 0,  // a quarter turn counter-clockwise
    kRotateRight = 1, // a quarter turn clockwise
    kMirrorHorizontal = 2,
    kMirrorVertical = 3,
    kBrighter = 4,
    kDarker = 5,
    kMoreContrast = 6,
    kLessContrast = 7,
};

// The edited picture goes into a new photo file of the library folder; the old file stays, so
// that Undo (which gets the photo as it was) brings the unedited picture back. Nothing
// changes when there is no selected photo, the edit is unknown, or the file cannot be read
// or written. True when the photo changed.
bool QuickEditSelectedPhoto(CVelloraDoc& doc, int edit);
