#pragma once
// What the albums, pages and slots of a document report to it: every photo file a slot lets
// go of (the tidy step may only ever remove such files), and every change of pages or slots,
// which must not happen while the display-copy worker walks them.
#include <QString>

class LibraryWatch {
public:
    // A slot of the library named this photo file and no longer does (another photo took its
    // place, the slot left the library, or it was destroyed).
    virtual void PhotoReleased(const QString& path) = 0;
    // Pages or slots are about to change. The worker must be stopped (a debug build insists);
    // a release build stops it here rather than let it read a changing tree.
    virtual void BeforeStructureChange() = 0;

protected:
    ~LibraryWatch() = default;
};
