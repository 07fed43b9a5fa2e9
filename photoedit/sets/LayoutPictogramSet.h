#pragma once
// The six pictures of the photo layouts "1 X 1" to "4 X 4", from show.data beside the program.
#include "platform/Gdi.h"

#include <QString>

class LayoutPictogramSet {
public:
    static constexpr int kCount = 6;

    LayoutPictogramSet() = default;
    LayoutPictogramSet(const LayoutPictogramSet&) = delete;
    LayoutPictogramSet& operator=(const LayoutPictogramSet&) = delete;

    // Releases the pictures, then reads show1.bmp ... show6.bmp from programFolder/show.data
    // (in memory, nothing is unpacked to disk). Without an archive that reads whole the six
    // pictures stay empty.
    void Load(const QString& programFolder);
    void Release();

    int GetCount() const { return kCount; }
    // The picture of photo layout index (0 .. 5); null outside that range.
    CBitmap* GetPictogram(int index);

private:
    CBitmap m_pictograms[kCount];
};
