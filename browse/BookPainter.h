#pragma once
// Draws the open book: the style's ground, the stacked sheet edges, the two pages of the open
// spread (covers with their picture and texts, photo pages with their tiled background, photos,
// frames, captions, slot outlines and page badge) and the binding rings. The view and the page
// turn draw with it into their own buffers; photos come from the given picture cache.
#include "browse/BookGeometry.h"
#include "browse/PhotoImageCache.h"
#include "browse/RingGeometry.h"
#include "platform/DC.h"

#include <map>
#include <memory>
#include <tuple>

class CAlbum;
class CAlbumPage;
class CPhotoItem;

// Slot outline colours: selected photo, paste target, drop target.
inline constexpr COLORREF kSelectedSlotColor = RGB(122, 122, 255);
inline constexpr COLORREF kPasteTargetColor = RGB(122, 0, 123);
inline constexpr COLORREF kDropTargetColor = RGB(255, 122, 122);
// Page badge fills: the album's current page, the other page.
inline constexpr COLORREF kCurrentBadgeColor = RGB(0, 255, 122);
inline constexpr COLORREF kOtherBadgeColor = RGB(255, 230, 255);

// The spread the album shows, hidden pages skipped.
BookSpread SpreadOfAlbum(const CAlbum& album);

class CBookPainter {
public:
    explicit CBookPainter(PhotoImageCache& cache) : m_cache(cache) {}

    // The whole view into dc: ground, and with an album that has pages the stacks, both pages
    // and (unless a leaf is turning) the rings. Gives the page rectangles (zero without pages).
    PageRects PaintBook(CDC* dc, const CRect& client, CAlbum* album, bool flipping);

    void DrawBackground(CDC* dc, const CRect& client);
    // Sets and then clears the clip region of dc.
    void DrawPageStacks(CDC* dc, const CAlbum& album, const PageRects& pages);
    // Page `index` of the album into rect, as a cover or a photo page with its slots.
    void DrawPage(CDC* dc, CAlbum& album, int index, const CRect& rect);
    void DrawCoverPage(CDC* dc, CAlbum& album, const CAlbumPage& page, const CRect& rect);
    void DrawPhotoPage(CDC* dc, CAlbum& album, int index, const CRect& rect, bool withSlots);
    // Nothing for an empty slot; a photo whose file vanished empties its slot.
    void DrawPhoto(CDC* dc, CPhotoItem* item, const CRect& slot);
    void DrawRings(CDC* dc, const CAlbum& album, int spine, int top, int bottom, int leftState,
                   int rightState);

    PhotoImageCache& Cache() { return m_cache; }

private:
    // The ground stretched to the client size, kept while size and style stay.
    struct Ground {
        QSize size;
        qint64 source = 0;
        std::unique_ptr<CBitmap> picture;
    };
    // The rings of one state, drawn once on transparency.
    using RingKey = std::tuple<int, int, int, int, int, int, bool, bool, COLORREF>;
    struct RingOverlay {
        QPoint origin;
        QImage picture;
    };
    const RingOverlay& Rings(int spine, int top, int bottom, const RingState& state,
                             COLORREF base);

    QImage PhotoPicture(CPhotoItem& item, const PhotoFit& fit);
    void DrawCaption(CDC* dc, const CPhotoItem& item, const PhotoFit& fit, int photoWidth);
    void DrawSlotOutline(CDC* dc, const CRect& slot, COLORREF color, bool marked);
    void DrawBadge(CDC* dc, const CAlbum& album, int index, const CRect& page);

    PhotoImageCache& m_cache;
    Ground m_ground;
    std::map<RingKey, RingOverlay> m_rings;
};
