#pragma once
// The pictures album covers and page backgrounds are chosen from, loaded from the program's
// folder: cover/coverb<i>.bmp with cover/covers<i>.bmp, and page/page<i>.bmp, i = 1, 2, …
#include <QImage>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

// A picture file decoded when it is first looked at, from whichever thread: a library shows
// a few of the designs, and an empty one none. A file that cannot be read gives a null image.
class LazyPicture {
public:
    LazyPicture() = default;
    explicit LazyPicture(const QString& path);
    const QImage& Image() const;
    operator const QImage&() const { return Image(); }
    int width() const { return Image().width(); }
    int height() const { return Image().height(); }
    bool isNull() const { return Image().isNull(); }

private:
    struct State {
        QString path;
        std::once_flag decoded;
        QImage image;
    };
    std::shared_ptr<State> m_state;
};

struct CoverSet {
    int GetCount() const { return int(full.size()); }
    std::vector<LazyPicture> full; // drawn on album covers
    std::vector<QImage> preview;   // listed in the album dialog
};

struct PageBackgroundSet {
    int GetCount() const { return int(pictures.size()); }
    std::vector<LazyPicture> pictures;
};

// Each first drops what the set held. Designs are counted while their files exist (for a
// cover both pictures); a file that exists but cannot be read stays a null image. Covers
// and page backgrounds are decoded on first use.
void LoadCoverSet(CoverSet& set, const QString& programFolder);
void LoadPageBackgroundSet(PageBackgroundSet& set, const QString& programFolder);
