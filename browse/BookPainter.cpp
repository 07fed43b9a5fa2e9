#include "browse/BookPainter.h"

#include "browse/BrowseHost.h"
#include "browse/CoverDrawing.h"
#include "controls/SkinHost.h"
#include "library/Album.h"
#include "library/PictureSets.h"
#include "photoedit/sets/FrameSet.h"
#include "res/FontFaces.h"
#include "res/Resources.h"
#include "style/Style.h"

#include <QFileInfo>
#include <QPainter>

namespace {

constexpr int kBadgeTextString = 2754;
constexpr int kBadgeFontHeight = 16;
constexpr int kMarkedPenWidth = 3;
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
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(x, y), picture, QRect(0, 0, w, h));
        },
        QRect(x, y, w, h));
}

} // namespace

BookSpread SpreadOfAlbum(const CAlbum& album) {
    std::vector<bool> hidden(size_t(album.GetPageCount()));
    for (int i = 0; i < album.GetPageCount(); ++i)
        hidden[size_t(i)] = album.GetPage(i)->IsHidden();
    return OpenSpread(album.GetCurrentPage(), hidden);
}

PageRects CBookPainter::PaintBook(CDC* dc, const CRect& client, CAlbum* album, bool flipping) {
    DrawBackground(dc, client);
    if (!album || album->GetPageCount() == 0)
        return PageRects{};
    const PageRects pages = BookPageRects(client, album->GetCurrentPage(), album->GetPageCount());
    DrawPageStacks(dc, *album, pages);
    const BookSpread spread = SpreadOfAlbum(*album);
    DrawPage(dc, *album, spread.left, pages.left);
    DrawPage(dc, *album, spread.right, pages.right);
    if (!flipping)
        DrawRings(dc, *album, SpineX(client), client.top + 40, client.bottom - 20, kRingFlat,
                  kRingFlat);
    return pages;
}

void CBookPainter::DrawBackground(CDC* dc, const CRect& client) {
    CStyle* style = SkinStyle();
    if (!style || !style->m_bmpGround.GetSafeHandle()) {
        dc->FillSolidRect(&client, RGB(255, 255, 255));
        return;
    }
    const CSize size = style->m_bmpGround.GetSize();
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchBlt(client.left, client.top, client.Width(), client.Height(), &style->m_dcGround,
                   0, 0, size.cx, size.cy, SRCCOPY);
    dc->SetStretchBltMode(oldMode);
}

void CBookPainter::DrawPageStacks(CDC* dc, const CAlbum& album, const PageRects& pages) {
    const StackCounts counts = PageStackCounts(SpreadOfAlbum(album), album.GetPageCount());
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    for (const CRect& sheet : LeftStackRects(pages.left, counts.left))
        dc->Rectangle(&sheet);
    for (const CRect& sheet : RightStackRects(pages.right, counts.right))
        dc->Rectangle(&sheet);
    dc->SelectObject(oldPen);
    if (oldBrush)
        dc->SelectObject(oldBrush);
}

void CBookPainter::DrawPage(CDC* dc, CAlbum& album, int index, const CRect& rect) {
    const CAlbumPage* page = album.GetPage(index);
    if (!page)
        return;
    if (page->IsPhotoPage())
        DrawPhotoPage(dc, album, index, rect, true);
    else
        DrawCoverPage(dc, album, *page, rect);
}

void CBookPainter::DrawCoverPage(CDC* dc, CAlbum& album, const CAlbumPage& page,
                                 const CRect& rect) {
    const int number = page.GetCoverNumber();
    if (number == CAlbumPage::InsideFrontCover || number == CAlbumPage::InsideBackCover) {
        DrawPhotoPage(dc, album, -1, rect, false);
        return;
    }
    IBrowseHost* host = Host();
    const CoverSet* covers = host ? host->Covers() : nullptr;
    const int coverCount = covers ? covers->GetCount() : 0;
    if (album.GetCover() == -1 && coverCount > 0)
        album.SetCover(0);
    if (album.GetCover() >= 0 && album.GetCover() < coverCount)
        DrawPictureStretched(dc, covers->full[size_t(album.GetCover())],
                             CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1));
    if (number != CAlbumPage::FrontCover)
        return;
    DrawCoverTexts(dc, album, {rect, rect.bottom - 20, 2}, host ? host->GetLanguage() : 0);
}

void CBookPainter::DrawPhotoPage(CDC* dc, CAlbum& album, int index, const CRect& rect,
                                 bool withSlots) {
    IBrowseHost* host = Host();
    const PageBackgroundSet* backgrounds = host ? host->PageBackgrounds() : nullptr;
    const int count = backgrounds ? backgrounds->GetCount() : 0;
    if (album.GetPageBackground() == -1 && count > 0)
        album.SetPageBackground(0);
    const int chosen = album.GetPageBackground();
    if (chosen >= 0 && chosen < count) {
        const QImage& tile = backgrounds->pictures[size_t(chosen)];
        const int w = tile.width(), h = tile.height();
        if (w > 0 && h > 0) {
            for (int i = 0; i <= (rect.Height() - 3) / h; ++i) {
                const int y = rect.top + 1 + i * h;
                const int rowHeight = i == (rect.Height() - 3) / h ? rect.bottom - y - 1 : h;
                for (int j = 0; j <= (rect.Width() - 3) / w; ++j) {
                    const int x = rect.left + 1 + j * w;
                    const int colWidth = j == (rect.Width() - 3) / w ? rect.right - x - 1 : w;
                    PutPicture(dc, tile, x, y, std::min(w, colWidth), std::min(h, rowHeight));
                }
            }
        }
    }
    const CAlbumPage* page = album.GetPage(index);
    if (!withSlots || !page || !page->IsPhotoPage())
        return;
    const int layout = album.GetLayout();
    for (int s = 0; s < page->GetSlotCount(); ++s) {
        const CRect slot = SlotRect(rect, layout, s);
        DrawPhoto(dc, page->GetSlot(s), slot);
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
    if (marked)
        r.InflateRect(1, 1);
    CPen pen(PS_SOLID, marked ? kMarkedPenWidth : 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    dc->SelectObject(old);
}

void CBookPainter::DrawBadge(CDC* dc, const CAlbum& album, int index, const CRect& page) {
    const CRect badge = PageBadgeRect(page);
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
                    Res::ResourceFaceName(Res::kPageBadgeFaceString));
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(RGB(0, 0, 0));
    const QString text =
        Res::LoadFormattedString(kBadgeTextString, {QString::number(album.PhotoPageNumber(index))});
    const CSize extent = dc->GetTextExtent(text);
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
    if (!photoStamp.exists) {
        item->ForgetVanishedPhoto(); // safe beside the display-copy worker
        m_cache.Drop(imagePath);
        return;
    }
    const QSize own = m_cache.OwnSize(imagePath, photoStamp);
    const PhotoFit fit = FitPhotoInSlot(slot, own);
    if (!fit.valid)
        return;
    const QImage picture = PhotoPicture(*item, fit);
    if (picture.isNull())
        return;
    const CRect& d = fit.drawn;
    PutPicture(dc, picture, d.left, d.top, d.Width(), d.Height());
    IBrowseHost* host = Host();
    if (const FrameSet* frames = host ? host->Frames() : nullptr)
        frames->DrawFrame(dc, d, item->GetFrame());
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
    QImage cached = m_cache.Find(source, stamp, size);
    if (!cached.isNull())
        return cached;
    const ImagePtr decoded(fromCopy ? LoadImageFile(source)
                                    : LoadImageFileFitted(source, fit.fitted));
    if (!decoded)
        return QImage();
    QImage scaled = WrapImage(decoded.get())
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    scaled.detach();
    m_cache.Insert(source, stamp, size, scaled);
    return scaled;
}

void CBookPainter::DrawCaption(CDC* dc, const CPhotoItem& item, const PhotoFit& fit,
                               int photoWidth) {
    const QString& text = item.GetCaption();
    if (text.isEmpty())
        return;
    LOGFONT lf = item.GetCaptionFont();
    lf.lfHeight = ScaledCaptionHeight(lf.lfHeight, fit.fitted.width(), photoWidth);
    if (lf.lfHeight == 0)
        return; // a height of 0 would mean the default size
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColor = dc->SetTextColor(item.GetCaptionColor());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int x = int(item.GetCaptionX() * fit.fitted.width() + fit.drawn.left);
    int y = int(item.GetCaptionY() * fit.fitted.height() + fit.drawn.top);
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
    state.firstHidden = album.GetPage(0)->IsHidden();
    state.lastHidden = album.GetPage(count - 1)->IsHidden();
    const CStyle* style = SkinStyle();
    DrawRingArcs(dc, BookRings(spine, top, bottom, state),
                 style ? style->m_crBookEdge : kDefaultBookEdge);
}
