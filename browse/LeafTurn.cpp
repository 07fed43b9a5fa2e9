#include "browse/LeafTurn.h"

#include "browse/PageFlipPlan.h"
#include "browse/RingGeometry.h"

#include <cstring>

namespace {

constexpr int kPageTop = 40;

// A white page with a black outline and the page drawn on it.
void PaintFace(CBookPainter& painter, CAlbum& album, int index, CDC& face, int w, int h) {
    face.Rectangle(0, 0, w, h);
    painter.DrawPage(&face, album, index, CRect(0, 0, w, h));
}

// Copies a `width`-pixel column of height h from the source at (sx, 0) to the target at
// (x, y), clipped to the target. Straight on the pixels: a turn copies hundreds per frame.
void CopyColumn(QImage& target, int x, int y, const QImage& source, int sx, int width, int h) {
    if (sx < 0 || sx + width > source.width())
        width = std::max(0, std::min(width, source.width() - sx));
    if (x < 0 || sx < 0 || width <= 0 || x + width > target.width())
        return;
    const int first = std::max(0, -y), last = std::min(h, target.height() - y);
    for (int row = first; row < last; ++row)
        std::memcpy(target.scanLine(y + row) + x * 4, source.constScanLine(row) + sx * 4,
                    size_t(width) * 4);
}

} // namespace

CLeafTurn::CLeafTurn(CBookPainter& painter, CAlbum& album, const CRect& client, const CRect& page,
                     int low, int high, int span)
    : m_painter(painter), m_album(album), m_client(client), m_width(page.Width()),
      m_height(page.Height()), m_span(span), m_spine(SpineX(client)), m_half(client.Width() / 2),
      m_snapshot(client.Width(), client.Height()), m_work(client.Width(), client.Height()),
      m_lowFace(m_width, m_height), m_highFace(m_width, m_height), m_squeeze(m_width, m_height) {
    painter.PaintBook(&m_snapshot.dc, client, &album, true);
    PaintFace(painter, album, low, m_lowFace.dc, m_width, m_height);
    PaintFace(painter, album, high, m_highFace.dc, m_width, m_height);
    m_squeeze.dc.SetStretchBltMode(COLORONCOLOR);
}

CRect CLeafTurn::Compose(int x) {
    const int ch = m_client.Height();
    const int w = x < 0 ? -x : x;
    const int top = m_client.top + kPageTop, bottom = m_client.bottom - 20;
    CDC& dc = m_work.dc;
    if (x == 0) {
        // Upright: the spread as it will be, with both sides' rings.
        dc.BitBlt(0, 0, m_client.Width(), ch, &m_snapshot.dc, 0, 0, SRCCOPY);
        m_painter.DrawRings(&dc, m_album, m_spine, top, bottom, kRingFlat, kRingFlat);
        return CRect(0, 0, m_client.Width(), ch);
    }
    if (x > 0) {
        dc.BitBlt(m_spine, 0, m_half, ch, &m_snapshot.dc, m_half, 0, SRCCOPY);
        m_squeeze.dc.StretchBlt(0, 0, w, m_height, &m_lowFace.dc, 0, 0, m_width, m_height,
                                SRCCOPY);
    } else {
        dc.BitBlt(0, 0, m_half, ch, &m_snapshot.dc, 0, 0, SRCCOPY);
        m_squeeze.dc.StretchBlt(0, 0, w, m_height, &m_highFace.dc, 0, 0, m_width, m_height,
                                SRCCOPY);
    }
    DrawLeaf(x, w, CurlHeight(x, m_span));
    const int lifted = LiftedRingState(w, m_span);
    m_painter.DrawRings(&dc, m_album, m_spine, top, bottom, x > 0 ? kRingFlat : lifted,
                        x > 0 ? lifted : kRingFlat);
    return x > 0 ? CRect(m_spine, 0, m_spine + m_half, ch) : CRect(0, 0, m_half, ch);
}

// The leaf's columns, each raised by the curl the further it is from the spine; the right-hand
// leaf in 2-pixel columns, the left-hand one in single columns mirrored from its face.
void CLeafTurn::DrawLeaf(int x, int w, int h) {
    CDC& dc = m_work.dc;
    QImage* work = dc.SurfaceImage();
    const QImage* squeeze = m_squeeze.dc.SurfaceImage();
    if (!work || !squeeze)
        return;
    const QRgb black = qRgb(0, 0, 0);
    const auto mark = [&](int px, int py) {
        if (px >= 0 && px < work->width() && py >= 0 && py < work->height())
            work->setPixel(px, py, black);
    };
    const int H = m_height;
    if (x > 0) {
        for (int k = 0; k <= w; k += 2) {
            const int y = LeafColumnTop(k, w, h);
            CopyColumn(*work, m_spine + k, y, *squeeze, k, 2, H);
            mark(m_spine + k, y);
            mark(m_spine + k, y + H);
        }
    } else {
        for (int k = 0; k <= w; ++k) {
            const int y = LeafColumnTop(k, w, h);
            CopyColumn(*work, m_spine - k, y, *squeeze, w - k, 1, H);
            mark(m_spine - k, y);
            mark(m_spine - k, y + H);
        }
    }
    const int edge = m_spine + x;
    dc.MoveTo(edge, kPageTop - h);
    dc.LineTo(edge, kPageTop - h + H);
}
