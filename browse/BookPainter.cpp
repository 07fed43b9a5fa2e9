/*
 * Paints the open book into a device context: the stretched background, the stacked sheet edges,
 * the two pages of the spread and the spine rings. PaintBook runs these steps in that order and
 * returns the page rectangles. A cover page draws its cover picture and, on the front cover, its
 * texts; a photo page draws a tiled background, every slot's photo and caption, slot outlines and
 * a number badge. Three caches keep repeated paints cheap: the stretched background (m_ground),
 * photo pictures in m_cache keyed by file, stamp, size and frame, and ring overlays in m_rings.
 * Painting also writes to the album, setting an unset cover or page background to 0.
 */
#include "browse/BookPainter.h"

#include "browse/BrowseHost.h"
#include "browse/CoverDrawing.h"
#include "controls/BackBuffer.h"
#include "controls/SkinHost.h"
#include "library/Album.h"
#include "library/PictureSets.h"
#include "photoedit/sets/FrameSet.h"
#include "res/FontFaces.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QFileInfo>
#include <QPainter>

namespace {

constexpr int kBadgeFontHeight = 16;
constexpr int kMarkedPenWidth = 3;
// The ring colour when no style is present.
constexpr COLORREF kDefaultBookEdge = RGB(113, 59, 108);

IBrowseHost* Host() {
    return GetBrowseHost();
}

// Copies the picture onto dc at (x, y), cut to w x h from its top-left.
void PutPicture(CDC* dc, const QImage& picture, int x, int y, int w, int h) {
    if (picture.isNull() || w <= 0 || h <= 0)
        return;
    dc->PaintWith(
        [&](QPainter& p) {
            // Source composition copies the pixels, alpha included, instead of blending them over
            // what is there.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(x, y), picture, QRect(0, 0, w, h));
        },
        QRect(x, y, w, h));
}

} // namespace

BookSpread SpreadOfAlbum(const CAlbum& album) {
    // Collects each page's hidden flag so OpenSpread can skip pages under a turning leaf.
    std::vector<bool> hidden(size_t(album.GetPageCount()));
    for (int i = 0; i < album.GetPageCount(); ++i)
        hidden[size_t(i)] = album.GetPage(i)->IsHidden();
    return OpenSpread(album.GetCurrentPage(), hidden);
}

PageRects CBookPainter::PaintBook(CDC* dc, const CRect& client, CAlbum* album, bool flipping) {
    DrawBackground(dc, client);
    // An empty album or no album leaves only the background and returns all-zero page rectangles.
    if (!album || album->GetPageCount() == 0)
        return PageRects{};
    const PageRects pages = BookPageRects(client, album->GetCurrentPage(), album->GetPageCount());
    DrawPageStacks(dc, *album, pages);
    const BookSpread spread = SpreadOfAlbum(*album);
    // A side without a page has an index for which GetPage gives null, and DrawPage then draws
    // nothing.
    DrawPage(dc, *album, spread.left, pages.left);
    DrawPage(dc, *album, spread.right, pages.right);
    // The rings are left out while a page is turning.
    if (!flipping)
        DrawRings(dc, *album, SpineX(client), client.top + 40, client.bottom - 20, kRingFlat,
                  kRingFlat);
    return pages;
}

void CBookPainter::DrawBackground(CDC* dc, const CRect& client) {
    CStyle* style = SkinStyle();
    // Without a style ground picture, or with an empty client area, the client is filled white
    // instead.
    if (!style || !style->m_bmpGround.GetSafeHandle() || client.IsRectEmpty()) {
        dc->FillSolidRect(&client, RGB(255, 255, 255));
        return;
    }
    // Stretched once per size and style: every paint and every turn starts with it.
    const QSize size(client.Width(), client.Height());
    // The image's cacheKey changes whenever the style's ground picture changes, so a new style
    // rebuilds the stretched copy.
    const qint64 source = style->m_bmpGround.Image().cacheKey();
    if (!m_ground.picture || m_ground.size != size || m_ground.source != source) {
        m_ground.picture = std::make_unique<CBitmap>();
        m_ground.picture->CreateBitmap(size.width(), size.height());
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(m_ground.picture.get());
        const CSize ground = style->m_bmpGround.GetSize();
        mem.SetStretchBltMode(COLORONCOLOR);
        mem.StretchBlt(0, 0, size.width(), size.height(), &style->m_dcGround, 0, 0, ground.cx,
                       ground.cy, SRCCOPY);
        // Reselecting the old bitmap releases the new one from the memory DC before it is stored
        // and used.
        mem.SelectObject(old);
        m_ground.size = size;
        m_ground.source = source;
    }
    PutPicture(dc, m_ground.picture->Image(), client.left, client.top, size.width(),
               size.height());
}

void CBookPainter::DrawPageStacks(CDC* dc, const CAlbum& album, const PageRects& pages) {
    const StackCounts counts = PageStackCounts(SpreadOfAlbum(album), album.GetPageCount());
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    // A sheet's outline and fill write every pixel of it, so each sheet is drawn only outside
    // the next one, which covers the rest; the last sheet is drawn whole.
    const auto drawStack = [dc](const std::vector<CRect>& sheets) {
        for (size_t i = 0; i < sheets.size(); ++i) {
            if (i + 1 < sheets.size()) {
                CRgn visible, next;
                visible.CreateRectRgnIndirect(&sheets[i]);
                next.CreateRectRgnIndirect(&sheets[i + 1]);
                // Sheet i is clipped to itself minus sheet i + 1. For example, (0,0)-(100,100)
                // minus (3,3)-(103,103) leaves a 3-pixel band along the top and left edges.
                visible.CombineRgn(&visible, &next, RGN_DIFF);
                dc->SelectClipRgn(&visible);
            } else {
                dc->SelectClipRgn(nullptr);
            }
            dc->Rectangle(&sheets[i]);
        }
        // The clip is reset so later drawing on dc is not limited to the last strip.
        dc->SelectClipRgn(nullptr);
    };
    drawStack(LeftStackRects(pages.left, counts.left));
    drawStack(RightStackRects(pages.right, counts.right));
    dc->SelectObject(oldPen);
    if (oldBrush)
        dc->SelectObject(oldBrush);
}

void CBookPainter::DrawPage(CDC* dc, CAlbum& album, int index, const CRect& rect) {
    const CAlbumPage* page = album.GetPage(index);
    if (!page)
        return;
    // Photo pages get their slots; other pages go to the cover drawing.
    if (page->IsPhotoPage())
        DrawPhotoPage(dc, album, index, rect, true);
    else
        DrawCoverPage(dc, album, *page, rect);
}

void CBookPainter::DrawCoverPage(CDC* dc, CAlbum& album, const CAlbumPage& page,
                                 const CRect& rect) {
    const int number = page.GetCoverNumber();
    if (number == CAlbumPage::InsideFrontCover || number == CAlbumPage::InsideBackCover) {
        // Inside covers get only the page background: index -1 and withSlots false draw no slots
        // and no badge.
        DrawPhotoPage(dc, album, -1, rect, false);
        return;
    }
    IBrowseHost* host = Host();
    const CoverSet* covers = host ? host->Covers() : nullptr;
    const int coverCount = covers ? covers->GetCount() : 0;
    // An album with no cover chosen (-1) is given the first cover, as long as covers exist.
    if (album.GetCover() == -1 && coverCount > 0)
        album.SetCover(0);
    // An out-of-range cover index draws no picture; the texts below still follow on the front
    // cover.
    if (album.GetCover() >= 0 && album.GetCover() < coverCount)
        DrawPictureStretched(dc, covers->full[size_t(album.GetCover())],
                             CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1));
    if (number != CAlbumPage::FrontCover)
        return;
    // Only the front cover carries the cover texts, drawn in the host's language or 0 without a
    // host.
    DrawCoverTexts(dc, album, {rect, rect.bottom - 20, 2}, host ? host->GetLanguage() : 0);
}

void CBookPainter::DrawPhotoPage(CDC* dc, CAlbum& album, int index, const CRect& rect,
                                 bool withSlots) {
    IBrowseHost* host = Host();
    const PageBackgroundSet* backgrounds = host ? host->PageBackgrounds() : nullptr;
    const int count = backgrounds ? backgrounds->GetCount() : 0;
    // As for covers, an unset background (-1) becomes the first one.
    if (album.GetPageBackground() == -1 && count > 0)
        album.SetPageBackground(0);
    const int chosen = album.GetPageBackground();
    if (chosen >= 0 && chosen < count) {
        const QImage& tile = backgrounds->pictures[size_t(chosen)];
        const int w = tile.width(), h = tile.height();
        if (w > 0 && h > 0 && rect.Width() > 2 && rect.Height() > 2) {
            // rows and columns count the whole tiles; the loops run one further to fill a last
            // partial row and column. For example, a rect 103 high with 40-pixel tiles gives rows
            // 2 and a last row 21 high at top + 81, so the tiles cover top + 1 to bottom - 1.
            const int rows = (rect.Height() - 3) / h, columns = (rect.Width() - 3) / w;
            dc->PaintWith(
                [&](QPainter& p) {
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    for (int i = 0; i <= rows; ++i) {
                        const int y = rect.top + 1 + i * h;
                        const int rowHeight = i == rows ? rect.bottom - y - 1 : h;
                        for (int j = 0; j <= columns; ++j) {
                            const int x = rect.left + 1 + j * w;
                            const int colWidth = j == columns ? rect.right - x - 1 : w;
                            p.drawImage(QPoint(x, y), tile,
                                        QRect(0, 0, std::min(w, colWidth), std::min(h, rowHeight)));
                        }
                    }
                },
                QRect(rect.left, rect.top, rect.Width(), rect.Height()));
        }
    }
    const CAlbumPage* page = album.GetPage(index);
    // An inside cover passes index -1, so it stops here after its background.
    if (!withSlots || !page || !page->IsPhotoPage())
        return;
    const int layout = album.GetLayout();
    for (int s = 0; s < page->GetSlotCount(); ++s) {
        const CRect slot = SlotRect(rect, layout, s);
        DrawPhoto(dc, page->GetSlot(s), slot);
        // One mark per slot, in this order of precedence: selected, then paste target, then drop
        // target.
        if (s == page->GetSelectedSlot())
            DrawSlotOutline(dc, slot, kSelectedSlotColor, true);
        else if (s == page->GetPasteTargetSlot())
            DrawSlotOutline(dc, slot, kPasteTargetColor, true);
        else if (s == page->GetDropTargetSlot())
            DrawSlotOutline(dc, slot, kDropTargetColor, true);
        else
            DrawSlotOutline(dc, slot, RGB(0, 0, 0), false);
    }
    DrawBadge(dc, album, index, rect);
}

void CBookPainter::DrawSlotOutline(CDC* dc, const CRect& slot, COLORREF color, bool marked) {
    CRect r = slot;
    // A marked outline lies one pixel outside the slot and is drawn with a 3-pixel pen.
    if (marked)
        r.InflateRect(1, 1);
    CPen pen(PS_SOLID, marked ? kMarkedPenWidth : 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    // LineTo leaves out its end point, so closing back at the start draws all four sides.
    dc->LineTo(r.left, r.top);
    dc->SelectObject(old);
}

void CBookPainter::DrawBadge(CDC* dc, const CAlbum& album, int index, const CRect& page) {
    const CRect badge = PageBadgeRect(page);
    // The current page's badge gets its own colour; the other page of the spread gets the second
    // colour.
    CBrush brush(index == album.GetCurrentPage() ? kCurrentBadgeColor : kOtherBadgeColor);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    dc->RoundRect(badge.left, badge.top, badge.right, badge.bottom, 10, 10);
    if (oldPen)
        dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    CFont font;
    font.CreateFont(kBadgeFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                    std::uint8_t(Res::ResourceCharSet()), 0, 0, 0, 0,
                    Res::ResourceFaceName(Ids::kPageBadgeFace));
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(RGB(0, 0, 0));
    const QString text =
        Res::LoadFormattedString(Ids::kPageBadge, {QString::number(album.PhotoPageNumber(index))});
    const CSize extent = dc->GetTextExtent(text);
    // The text is centred in the badge using its measured extent.
    dc->TextOut(badge.left + (badge.Width() - extent.cx) / 2,
                badge.top + (badge.Height() - extent.cy) / 2, text);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CBookPainter::DrawPhoto(CDC* dc, CPhotoItem* item, const CRect& slot) {
    if (!item)
        return;
    const QString imagePath = item->GetImagePath();
    if (imagePath.isEmpty())
        return;
    const FileStamp photoStamp = StampOfFile(imagePath);
    // When the photo file is gone, the item forgets it and its cached pictures are dropped, so the
    // slot draws empty.
    if (!photoStamp.exists) {
        item->ForgetVanishedPhoto(); // safe beside the display-copy worker
        m_cache.Drop(imagePath);
        return;
    }
    // The photo's own size comes from the cache for this file stamp, which decides the fit.
    const QSize own = m_cache.OwnSize(imagePath, photoStamp);
    const PhotoFit fit = FitPhotoInSlot(slot, own);
    if (!fit.valid)
        return;
    const QImage picture = PhotoPicture(*item, fit);
    if (picture.isNull())
        return;
    const CRect& d = fit.drawn;
    PutPicture(dc, picture, d.left, d.top, d.Width(), d.Height());
    // The caption is scaled against the photo's own width, because its font height is in pixels of
    // the photo at its own size.
    DrawCaption(dc, *item, fit, own.width());
}

// The photo scaled to the drawn size: from the display copy when there is one, else from a
// decode of the photo at the fitted size; kept in the cache under the file it came from.
QImage CBookPainter::PhotoPicture(CPhotoItem& item, const PhotoFit& fit) {
    QString source = item.GetDisplayCopyPath();
    FileStamp stamp;
    if (!source.isEmpty()) {
        stamp = StampOfFile(source);
        if (!stamp.exists) {
            // A display copy whose file is gone is cleared from the item, so later paints go
            // straight to the photo.
            item.SetDisplayCopyPath(QString());
            m_cache.Drop(source);
            source.clear();
        }
    }
    const bool fromCopy = !source.isEmpty();
    if (!fromCopy) {
        source = item.GetImagePath();
        stamp = StampOfFile(source);
    }
    const QSize size(fit.drawn.Width(), fit.drawn.Height());
    // The frame lies on the photo alone, so it is kept drawn on the picture.
    IBrowseHost* host = Host();
    const FrameSet* frames = host ? host->Frames() : nullptr;
    // A frame index outside the host's frame set, or no frame set, means no frame (-1).
    const int frame = frames && item.GetFrame() >= 0 && item.GetFrame() < frames->GetCount()
                          ? item.GetFrame()
                          : -1;
    // Source, stamp, drawn size and frame all form the key, so a change in any of them causes a
    // new decode.
    QImage cached = m_cache.Find(source, stamp, size, frame);
    if (!cached.isNull())
        return cached;
    // The display copy is loaded whole, while the photo itself is decoded already reduced to the
    // fitted size; both are then scaled to the drawn size.
    const ImagePtr decoded(fromCopy ? LoadImageFile(source)
                                    : LoadImageFileFitted(source, fit.fitted));
    if (!decoded)
        return QImage();
    CBitmap picture;
    // IgnoreAspectRatio is used because the drawn size already keeps the ratio, apart from its
    // extra pixel each way.
    picture.CreateFromImage(WrapImage(decoded.get())
                                .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (frame >= 0) {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* old = mem.SelectObject(&picture);
        // The frame is drawn into the picture before caching, so a cached picture already carries
        // its frame.
        frames->DrawFrame(&mem, CRect(0, 0, size.width(), size.height()), frame);
        mem.SelectObject(old);
    }
    // copy() gives a QImage of its own, independent of the local bitmap that ends with this call.
    QImage result = picture.Image().copy();
    m_cache.Insert(source, stamp, size, result, frame);
    return result;
}

void CBookPainter::DrawCaption(CDC* dc, const CPhotoItem& item, const PhotoFit& fit,
                               int photoWidth) {
    const QString& text = item.GetCaption();
    if (text.isEmpty())
        return;
    LOGFONT lf = item.GetCaptionFont();
    // For example, a LOGFONT height of -48 on a photo 800 wide fitted at 200 becomes -12.
    lf.lfHeight = ScaledCaptionHeight(lf.lfHeight, fit.fitted.width(), photoWidth);
    if (lf.lfHeight == 0)
        return; // a height of 0 would mean the default size
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColor = dc->SetTextColor(item.GetCaptionColor());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Caption X and Y are fractions of the fitted size, measured from the drawn top-left. For
    // example, 0.5 on a 200-wide fit starts 100 pixels in.
    const int x = int(item.GetCaptionX() * fit.fitted.width() + fit.drawn.left);
    int y = int(item.GetCaptionY() * fit.fitted.height() + fit.drawn.top);
    // Lines are split on CRLF; each line is placed below the one before by that line's text
    // height.
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        dc->TextOut(x, y, line);
        y += dc->GetTextExtent(line).cy;
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
}

void CBookPainter::DrawRings(CDC* dc, const CAlbum& album, int spine, int top, int bottom,
                             int leftState, int rightState) {
    const int count = album.GetPageCount();
    if (count == 0)
        return;
    RingState state;
    const int current = album.GetCurrentPage();
    state.shown = current == 0           ? RingState::FrontCover
                  : current == count - 1 ? RingState::BackCover
                                         : RingState::InnerSpread;
    state.left = leftState;
    state.right = rightState;
    // The hidden flags of the first and last page change the ring picture during a cover turn.
    state.firstHidden = album.GetPage(0)->IsHidden();
    state.lastHidden = album.GetPage(count - 1)->IsHidden();
    const CStyle* style = SkinStyle();
    const RingOverlay& rings =
        Rings(spine, top, bottom, state, style ? style->m_crBookEdge : kDefaultBookEdge);
    dc->PaintWith([&](QPainter& p) { p.drawImage(rings.origin, rings.picture); },
                  QRect(rings.origin, rings.picture.size()));
}

// Drawn once on a key colour that no ring shade can have, which then becomes transparent: the
// same pixels as drawing the arcs each time, at the cost of one copy.
const CBookPainter::RingOverlay& CBookPainter::Rings(int spine, int top, int bottom,
                                                     const RingState& state, COLORREF base) {
    // The key holds everything that changes the overlay's pixels, so any change of geometry, state
    // or colour draws it anew.
    const RingKey key{spine,        top,          bottom,        int(state.shown), state.left,
                      state.right,  state.firstHidden, state.lastHidden, base};
    if (const auto found = m_rings.find(key); found != m_rings.end())
        return found->second;
    // More than 64 overlays empties the whole cache rather than evicting single entries.
    if (m_rings.size() > 64)
        m_rings.clear();
    std::vector<RingArc> arcs = BookRings(spine, top, bottom, state);
    // The canvas is the union of all arc boxes plus 2 pixels each side; with no arcs it is a 1 x 1
    // box.
    CRect box = arcs.empty() ? CRect(0, 0, 1, 1) : arcs.front().box;
    for (const RingArc& arc : arcs)
        box.UnionRect(box, arc.box);
    box.InflateRect(2, 2);
    for (RingArc& arc : arcs) {
        // The arcs are moved into canvas coordinates; box.left and box.top are kept as the
        // overlay's origin.
        arc.box.OffsetRect(-box.left, -box.top);
        arc.start -= box.TopLeft();
        arc.end -= box.TopLeft();
    }
    constexpr COLORREF kKey = RGB(1, 254, 3);
    BackBuffer canvas(box.Width(), box.Height());
    canvas.dc.FillSolidRect(0, 0, box.Width(), box.Height(), kKey);
    DrawRingArcs(&canvas.dc, arcs, base);
    // Converting to ARGB32 gives an alpha channel, so key pixels can be made fully transparent by
    // setting them to 0.
    QImage overlay = canvas.bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    const QRgb keyColor = ToQRgb(kKey);
    for (int y = 0; y < overlay.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < overlay.width(); ++x)
            if (line[x] == keyColor)
                line[x] = 0;
    }
    // The origin lets DrawRings put the overlay back where the arcs would have been drawn.
    return m_rings[key] = RingOverlay{QPoint(box.left, box.top), std::move(overlay)};
}
