// The page-turn animation of the book view: a leaf lifts from one side of the spine, narrows
// with its outer edge curling up, stands upright and falls open on the other side, drawn frame
// after frame straight to the window. Input that arrives meanwhile waits in the queue.
#include "browse/BookView.h"

#include "browse/BrowseHost.h"
#include "browse/LeafTurn.h"
#include "browse/PageFlipPlan.h"
#include "library/VelloraDoc.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <thread>

namespace {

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

        CLeafTurn turn(m_painter, *album, client, page, low, high, frames.span);
        if (IBrowseHost* host = GetBrowseHost())
            host->PlayFlipSound();
        CClientDC window(this);
        RefreshPacer refresh;
        for (size_t i = 0; i < frames.positions.size(); ++i) {
            if (m_pacer)
                m_pacer(int(i));
            else
                refresh(int(i));
            const CRect changed = turn.Compose(frames.positions[i]);
            window.BitBlt(changed.left, changed.top, changed.Width(), changed.Height(),
                          &turn.Work(), changed.left, changed.top, SRCCOPY);
            ++m_nLastFrames;
        }
    }
    m_bFlipping = 0;
    album->SetCurrentPage(target);
    RedrawNow();
}
