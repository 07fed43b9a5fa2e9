#pragma once
// Importing photos a file at a time, so that a progress window can count them and stop the
// import between two files.
#include <QStringList>
#include <functional>

// Asked before each file is copied (done = files taken so far, of total) and once after the
// last (done == total); false stops the import before the next file.
using ImportStep = std::function<bool(int done, int total)>;

// Where the first photo goes: an empty slot of a photo page of the current album (a file
// dropped on it). The other photos, and all of them when the slot is not an empty slot of a
// photo page, go on new pages as an import without a target.
struct ImportTarget {
    int page = -1;
    int slot = -1;
};

struct ImportReport {
    int copied = 0;         // photos now in slots of the album
    int taken = 0;          // files taken in turn, copied or not, before the end or the stop
    int total = 0;          // files of a type we read, in the order they are taken
    int pagesAdded = 0;     // always even
    bool intoTarget = false; // the first photo went into the target slot
    bool cancelled = false; // stopped by the step before every file was taken
    QStringList unreadable; // files that are no image of a type we read: not taken
};
