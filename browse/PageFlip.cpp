// The page-turn animation of the book view: a leaf lifts from one side of the spine, narrows
// with its outer edge curling up, stands upright and falls open on the other side, drawn frame
// after frame straight to the window. Input that arrives meanwhile waits in the queue.
#include "browse/BookView.h"

#include "browse/BrowseHost.h"
#include "browse/PageFlipPlan.h"
#include "browse/RingGeometry.h"
#include "controls/BackBuffer.h"
#include "library/VelloraDoc.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <thread>

namespace {

constexpr int kPageTop = 40;

// One display refresh; a display that reports none, or a faster one, gets 60 frames a second
// so that the speed setting keeps its meaning.
std::chrono::microseconds RefreshInterval() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen ? screen->refreshRate() : 0.0;
    const double hz = rate >= 20.0 && rate <= 60.0 ? rate : 60.0;
    return std::chrono::microseconds(std::int64_t(1e6 / hz));
}

// Paces frames at the display's refresh from the first frame on.
class RefreshPacer {
public:
    void operator()(int frame) {
        const auto now = std::chrono::steady_clock::now();
        if (frame == 0) {
            m_start = now;
            return;
        }
        std::this_thread::sleep_until(m_start + frame * m_interval);
    }

private:
    std::chrono::steady_clock::time_point m_start;
    std::chrono::microseconds m_interval = RefreshInterval();
};

// A white page with a black outline and the page drawn on it.
void PaintFace(CBookPainter& painter, CAlbum& album, int index, BackBuffer& face, int w, int h) {
    face.dc.Rectangle(0, 0, w, h);
    painter.DrawPage(&face.dc, album, index, CRect(0, 0, w, h));
}

struct HiddenPages {
    CAlbum& album;
    HiddenRun run;
    HiddenPages(CAlbum& a, HiddenRun r) : album(a), run(r) {
        for (int i = run.first; i < run.first + run.count; ++i)
            if (CAlbumPage* page = album.GetPage(i))
                page->SetHidden(true);
    }
    ~HiddenPages() {
        for (int i = run.first + run.count - 1; i >= run.first; --i)
            if (CAlbumPage* page = album.GetPage(i))
                page->SetHidden(false);
    }
};

} // namespace

void CBookView::Flip(int target, bool forward) {
    CAlbum* album = Album();
    if (!album || !IsWindow() || m_bFlipping)
        return;
    CRect client;
    GetClientRect(&client);
    // Pages not laid out yet (the view never painted) leave nothing to turn.
    if (!CalcPageRects(client.left, client.top, client.right, client.bottom)) {
        album->SetCurrentPage(target);
        RedrawNow();
        return;
    }
    CRect page = forward ? m_rcRightPage : m_rcLeftPage;
    page.OffsetRect(-page.left, -page.top);
    const int W = page.Width(), H = page.Height();
    const FlipFrames frames = PlanFlipFrames(W, m_nFlipSpeed, forward);
    m_nLastFrames = 0;
    if (frames.positions.empty() || H <= 0) {
        album->SetCurrentPage(target);
        RedrawNow();
        return;
    }

    m_bFlipping = 1;
    {
        const int c = album->GetCurrentPage();
        const HiddenPages hidden(*album, forward ? ForwardRun(c, target) : BackwardRun(c, target));
        const int low = hidden.run.first, high = hidden.run.first + hidden.run.count - 1;
        const int cw = client.Width(), ch = client.Height();
        const int spine = SpineX(client), half = client.Width() / 2;

        BackBuffer snapshot(cw, ch), work(cw, ch);
        m_painter.PaintBook(&snapshot.dc, client, album, true);
        BackBuffer lowFace(W, H), highFace(W, H), squeeze(W, H);
        PaintFace(m_painter, *album, low, lowFace, W, H);
        PaintFace(m_painter, *album, high, highFace, W, H);
        squeeze.dc.SetStretchBltMode(COLORONCOLOR);

        if (IBrowseHost* host = GetBrowseHost())
            host->PlayFlipSound();
        CClientDC window(this);
        RefreshPacer refresh;
        const int S = frames.span;
        for (size_t i = 0; i < frames.positions.size(); ++i) {
            if (m_pacer)
                m_pacer(int(i));
            else
                refresh(int(i));
            const int x = frames.positions[i];
            const int w = x < 0 ? -x : x;
            const int h = CurlHeight(x, S);
            const int edge = spine + x;
            CDC& dc = work.dc;
            if (x > 0) {
                dc.BitBlt(spine, 0, half, ch, &snapshot.dc, half, 0, SRCCOPY);
                squeeze.dc.StretchBlt(0, 0, w, H, &lowFace.dc, 0, 0, W, H, SRCCOPY);
                for (int k = 0; k <= w; k += 2) {
                    const int y = LeafColumnTop(k, w, h);
                    dc.BitBlt(spine + k, y, 2, H, &squeeze.dc, k, 0, SRCCOPY);
                    dc.SetPixel(spine + k, y, RGB(0, 0, 0));
                    dc.SetPixel(spine + k, y + H, RGB(0, 0, 0));
                }
                dc.MoveTo(edge, kPageTop - h);
                dc.LineTo(edge, kPageTop - h + H);
                m_painter.DrawRings(&dc, *album, spine, client.top + kPageTop, client.bottom - 20,
                                    kRingFlat, LiftedRingState(w, S));
                window.BitBlt(spine, 0, half, ch, &dc, spine, 0, SRCCOPY);
            } else if (x < 0) {
                dc.BitBlt(0, 0, half, ch, &snapshot.dc, 0, 0, SRCCOPY);
                squeeze.dc.StretchBlt(0, 0, w, H, &highFace.dc, 0, 0, W, H, SRCCOPY);
                for (int k = 0; k <= w; ++k) {
                    const int y = LeafColumnTop(k, w, h);
                    dc.BitBlt(spine - k, y, 1, H, &squeeze.dc, w - k, 0, SRCCOPY);
                    dc.SetPixel(spine - k, y, RGB(0, 0, 0));
                    dc.SetPixel(spine - k, y + H, RGB(0, 0, 0));
                }
                dc.MoveTo(edge, kPageTop - h);
                dc.LineTo(edge, kPageTop - h + H);
                m_painter.DrawRings(&dc, *album, spine, client.top + kPageTop, client.bottom - 20,
                                    LiftedRingState(w, S), kRingFlat);
                window.BitBlt(0, 0, half, ch, &dc, 0, 0, SRCCOPY);
            } else {
                dc.BitBlt(0, 0, cw, ch, &snapshot.dc, 0, 0, SRCCOPY);
                m_painter.DrawRings(&dc, *album, spine, client.top + kPageTop, client.bottom - 20,
                                    kRingFlat, kRingFlat);
                window.BitBlt(0, 0, cw, ch, &dc, 0, 0, SRCCOPY);
            }
            ++m_nLastFrames;
        }
    }
    m_bFlipping = 0;
    album->SetCurrentPage(target);
    RedrawNow();
}
