#include "browse/LeafTurn.h"

#include "browse/PageFlipPlan.h"
#include "browse/RingGeometry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPageTop = 40;

// A white page with a black outline and the page drawn on it.
void PaintFace(CBookPainter& painter, CAlbum& album, int index, CDC& face, int w, int h) {
    face.Rectangle(0, 0, w, h);
    painter.DrawPage(&face, album, index, CRect(0, 0, w, h));
}

// One column of the squeezed face on the target: target column x, its top y, the face column.
struct LeafColumn {
    int x, y, source;
};

// The face column that column k of the face squeezed to `width` shows (nearest pixel, as a
// stretch would take it).
int SqueezedColumn(int k, int faceWidth, int width) {
    return std::clamp(int((std::int64_t(k) * faceWidth) / width), 0, faceWidth - 1);
}

// Copies the columns face row by face row: a turn moves hundreds of columns per frame, and
// rows keep both pictures' memory in order where a column at a time would not.
void CopyColumns(QImage& target, const QImage& face, const std::vector<LeafColumn>& columns,
                 int h) {
    const int stride = int(target.bytesPerLine() / 4);
    auto* to = reinterpret_cast<QRgb*>(target.scanLine(0));
    for (int row = 0; row < h; ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(face.constScanLine(row));
        for (const LeafColumn& c : columns) {
            const int ty = c.y + row;
            if (ty >= 0 && ty < target.height())
                to[std::ptrdiff_t(ty) * stride + c.x] = from[c.source];
        }
    }
}

} // namespace

CLeafTurn::CLeafTurn(CBookPainter& painter, CAlbum& album, const CRect& client, const CRect& page,
                     int low, int high, int span)
    : m_painter(painter), m_album(album), m_client(client), m_width(page.Width()),
      m_height(page.Height()), m_span(span), m_spine(SpineX(client)), m_half(client.Width() / 2),
      m_snapshot(client.Width(), client.Height()), m_work(client.Width(), client.Height()),
      m_lowFace(m_width, m_height), m_highFace(m_width, m_height) {
    painter.PaintBook(&m_snapshot.dc, client, &album, true);
    PaintFace(painter, album, low, m_lowFace.dc, m_width, m_height);
    PaintFace(painter, album, high, m_highFace.dc, m_width, m_height);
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
    if (x > 0)
        dc.BitBlt(m_spine, 0, m_half, ch, &m_snapshot.dc, m_half, 0, SRCCOPY);
    else
        dc.BitBlt(0, 0, m_half, ch, &m_snapshot.dc, 0, 0, SRCCOPY);
    DrawLeaf(x, w, CurlHeight(x, m_span));
    const int lifted = LiftedRingState(w, m_span);
    m_painter.DrawRings(&dc, m_album, m_spine, top, bottom, x > 0 ? kRingFlat : lifted,
                        x > 0 ? lifted : kRingFlat);
    return x > 0 ? CRect(m_spine, 0, m_spine + m_half, ch) : CRect(0, 0, m_half, ch);
}

// The leaf's face squeezed to its width, each column raised by the curl the further it is from
// the spine; the right-hand leaf in 2-pixel columns, the left-hand one in single columns
// mirrored from its face.
void CLeafTurn::DrawLeaf(int x, int w, int h) {
    CDC& dc = m_work.dc;
    QImage* work = dc.SurfaceImage();
    const QImage* face = (x > 0 ? m_lowFace : m_highFace).dc.SurfaceImage();
    if (!work || !face)
        return;
    const QRgb black = qRgb(0, 0, 0);
    const auto mark = [&](int px, int py) {
        if (px >= 0 && px < work->width() && py >= 0 && py < work->height())
            work->setPixel(px, py, black);
    };
    const int H = std::min(m_height, face->height());
    std::vector<LeafColumn> columns;
    columns.reserve(size_t(w) + 1);
    const auto add = [&](int tx, int y, int k) {
        if (w > 0 && tx >= 0 && tx < work->width())
            columns.push_back({tx, y, SqueezedColumn(k, face->width(), w)});
    };
    if (x > 0) {
        for (int k = 0; k <= w; k += 2) {
            const int y = LeafColumnTop(k, w, h);
            add(m_spine + k, y, k);
            if (k + 1 <= w)
                add(m_spine + k + 1, y, k + 1);
        }
    } else {
        for (int k = 0; k <= w; ++k)
            add(m_spine - k, LeafColumnTop(k, w, h), w - k);
    }
    if (w > 0)
        CopyColumns(*work, *face, columns, H);
    // The top and bottom edges of the leaf, on the columns that start a step.
    for (int k = 0; k <= w; k += x > 0 ? 2 : 1) {
        const int y = LeafColumnTop(k, w, h);
        const int px = x > 0 ? m_spine + k : m_spine - k;
        mark(px, y);
        mark(px, y + H);
    }
    const int edge = m_spine + x;
    dc.MoveTo(edge, kPageTop - h);
    dc.LineTo(edge, kPageTop - h + H);
}
