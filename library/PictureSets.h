#pragma once
// The pictures album covers and page backgrounds are chosen from, loaded from the program's
// folder: cover/coverb<i>.bmp with cover/covers<i>.bmp, and page/page<i>.bmp, i = 1, 2, …
#include <QImage>
#include <QString>
#include <vector>

struct CoverSet {
    int GetCount() const { return int(full.size()); }
    std::vector<QImage> full;    // drawn on album covers
    std::vector<QImage> preview; // listed in the album dialog
};

struct PageBackgroundSet {
    int GetCount() const { return int(pictures.size()); }
    std::vector<QImage> pictures;
};

// Each first drops what the set held. Designs are counted while their files exist (for a
// cover both pictures); a file that exists but cannot be read stays a null image.
void LoadCoverSet(CoverSet& set, const QString& programFolder);
void LoadPageBackgroundSet(PageBackgroundSet& set, const QString& programFolder);
