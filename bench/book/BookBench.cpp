// The open book side by side with its floor (the anchor): one copy of a whole window-sized
// picture, measured in the same run. A full "4 X 4" spread (32 photos with frames and captions)
// painted cold (every photo read from its display-copy file) and warm (from the picture cache)
// at 1280 x 800 and 1920 x 1080; one frame of a turning leaf; and the resident memory while
// paging through every spread of a 500-photo album.
#include "browse/BookPainter.h"
#include "browse/BrowseHost.h"
#include "browse/LeafTurn.h"
#include "browse/PageFlipPlan.h"
#include "controls/BackBuffer.h"
#include "controls/SkinHost.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "photoedit/sets/FrameSet.h"
#include "photoedit/sets/LayoutPictogramSet.h"
#include "platform/Application.h"
#include "res/FontFamily.h"
#include "style/Style.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

const QString kProgram = QStringLiteral(VELLORA_BIN_DIR);

long ResidentKiB(const char* key = "VmRSS:") {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

class Hosts : public ISkinHost, public IBrowseHost {
public:
    Hosts() : style(kProgram) {
        style.SetStyleIndex(1);
        LoadCoverSet(covers, kProgram);
        LoadPageBackgroundSet(pages, kProgram);
        frames.Load(kProgram);
        SetSkinHost(this);
        SetBrowseHost(this);
    }
    ~Hosts() override {
        SetBrowseHost(nullptr);
        SetSkinHost(nullptr);
    }
    CStyle* Style() override { return &style; }
    void PlayButtonSound() override {}
    void PlayDialogSound() override {}
    bool IsHelpMode() override { return false; }
    void ShowHelpText(const QString&) override {}
    void EndHelpMode() override {}
    CWnd* MainWindow() override { return nullptr; }
    CVelloraDoc* Document() override { return &doc; }
    const CoverSet* Covers() override { return &covers; }
    const PageBackgroundSet* PageBackgrounds() override { return &pages; }
    CBitmap* LayoutPictogram(int) override { return nullptr; }
    int GetLanguage() override { return 0; }
    void RefreshAlbumBar() override {}
    void RedrawCurrentView() override {}
    bool IsCommandEnabled(unsigned) override { return true; }
    const FrameSet* Frames() override { return &frames; }

    CStyle style;
    CoverSet covers;
    PageBackgroundSet pages;
    FrameSet frames;
    CVelloraDoc doc;
};

Hosts& TheHosts() {
    static Hosts hosts;
    return hosts;
}

// A photo with some structure, so that its file has a realistic size.
QString WritePhoto(const QString& path, int w, int h, int seed) {
    QImage photo(w, h, QImage::Format_RGB32);
    QPainter p(&photo);
    QRandomGenerator random(quint32(seed) + 1);
    p.fillRect(photo.rect(), QColor::fromHsv(seed * 37 % 360, 160, 200));
    for (int i = 0; i < 60; ++i)
        p.fillRect(int(random.bounded(w)), int(random.bounded(h)), int(random.bounded(w / 3)) + 4,
                   int(random.bounded(h / 3)) + 4,
                   QColor::fromHsv(int(random.bounded(360)), 120, int(random.bounded(256))));
    p.end();
    photo.save(path, "JPG", 85);
    return path;
}

// An album of `photos` photos (display copies made) in the layout, with frames and captions.
std::unique_ptr<CAlbum> MakeAlbum(const QString& folder, int photos, int layout, QSize original) {
    auto album = std::make_unique<CAlbum>();
    album->SetName(QStringLiteral("海边之旅"));
    album->SetLayout(layout);
    album->AddCoverPages();
    const int perPage = PhotosPerPage(PhotoLayout(layout));
    const int leaves = ((photos + perPage - 1) / perPage + 1) / 2;
    for (int i = 0; i < leaves; ++i) {
        album->SetCurrentPage(1);
        album->AddLeaf();
    }
    const QSize bound(855, 840); // the display-copy bound of a 1920 x 1080 screen
    for (int n = 0; n < photos; ++n) {
        auto item = std::make_unique<CPhotoItem>();
        item->SetImagePath(
            WritePhoto(folder + QStringLiteral("/%1.jpg").arg(n), original.width(),
                       original.height(), n));
        item->MakeDisplayCopy(folder, nullptr, bound);
        item->SetFrame(n % 4 == 0 ? -1 : n % 15);
        item->SetCaption(QStringLiteral("海边 %1").arg(n));
        item->SetCaptionColor(RGB(255, 255, 255));
        LOGFONT lf = item->GetCaptionFont();
        lf.lfHeight = original.width() / 10;
        item->SetCaptionFont(lf);
        item->SetCaptionX(0.05f);
        item->SetCaptionY(0.8f);
        album->GetPage(2 + n / perPage)->SetSlot(n % perPage, std::move(item));
    }
    return album;
}

struct Spread {
    QTemporaryDir folder;
    CAlbum* album = nullptr;
    Spread() {
        Hosts& hosts = TheHosts();
        // 32 photos on pages 2 .. 3; the open spread (3, 4) needs page 4 too: 48 slots filled.
        hosts.doc.AddAlbum(MakeAlbum(folder.path(), 48, Layout4x4, QSize(1600, 1200)));
        hosts.doc.SetCurrentAlbum(hosts.doc.GetAlbumCount() - 1);
        album = hosts.doc.GetCurrentAlbumPtr();
        album->SetCurrentPage(3);
    }
};

Spread& TheSpread() {
    static Spread spread;
    return spread;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall and processor time of one call. On a shared machine the wall time counts the time the
// thread waited for a core; the processor time of this thread does not, so its ratio is the
// steadier one.
struct Took {
    double wall = 0, cpu = 0;
    Took& operator+=(const Took& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};
template <class F> Took Time(F&& f) {
    const double cpu = ThreadSeconds();
    const auto start = std::chrono::steady_clock::now();
    f();
    return {Seconds(std::chrono::steady_clock::now() - start), ThreadSeconds() - cpu};
}

// One whole-window copy between two pictures of the window's size: the anchor.
Took WindowCopy(const BackBuffer& from, BackBuffer& to, int w, int h) {
    return Time([&] { to.dc.BitBlt(0, 0, w, h, &from.dc, 0, 0, SRCCOPY); });
}

void Report(benchmark::State& state, const Took& ours, const Took& anchor) {
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours.wall / n;
    state.counters["window_copy_ms"] = 1000 * anchor.wall / n;
    state.counters["ratio"] = ours.wall / anchor.wall;
    state.counters["ours_cpu_ms"] = 1000 * ours.cpu / n;
    state.counters["copy_cpu_ms"] = 1000 * anchor.cpu / n;
    state.counters["cpu_ratio"] = ours.cpu / anchor.cpu;
}

void BM_PaintSpread(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool warm = state.range(2) != 0;
    Spread& spread = TheSpread();
    PhotoImageCache cache;
    CBookPainter painter(cache);
    BackBuffer target(w, h), anchorFrom(w, h), anchorTo(w, h);
    const CRect client(0, 0, w, h);
    painter.PaintBook(&target.dc, client, spread.album, false);
    Took ours, anchor;
    for (auto _ : state) {
        if (!warm)
            cache.Clear();
        const Took took =
            Time([&] { painter.PaintBook(&target.dc, client, spread.album, false); });
        state.SetIterationTime(took.wall);
        ours += took;
        anchor += WindowCopy(anchorFrom, anchorTo, w, h);
    }
    Report(state, ours, anchor);
}
BENCHMARK(BM_PaintSpread)
    ->ArgNames({"w", "h", "warm"})
    ->Args({1280, 800, 0})
    ->Args({1280, 800, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FlipFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Spread& spread = TheSpread();
    PhotoImageCache cache;
    CBookPainter painter(cache);
    const CRect client(0, 0, w, h);
    const PageRects pages = BookPageRects(client, 3, spread.album->GetPageCount());
    CRect page = pages.right;
    page.OffsetRect(-page.left, -page.top);
    const FlipFrames frames = PlanFlipFrames(page.Width(), kDefaultFlipSpeed, true);
    for (int i : {4, 5})
        spread.album->GetPage(i)->SetHidden(true);
    CLeafTurn turn(painter, *spread.album, client, page, 4, 5, frames.span);
    BackBuffer anchorFrom(w, h), anchorTo(w, h);
    Took ours, anchor;
    size_t frame = 0;
    for (auto _ : state) {
        // Every frame of the turn in order, the upright one included.
        const int x = frames.positions[frame++ % frames.positions.size()];
        const Took took = Time([&] { benchmark::DoNotOptimize(turn.Compose(x)); });
        state.SetIterationTime(took.wall);
        ours += took;
        anchor += WindowCopy(anchorFrom, anchorTo, w, h);
    }
    for (int i : {4, 5})
        spread.album->GetPage(i)->SetHidden(false);
    Report(state, ours, anchor);
}
BENCHMARK(BM_FlipFrame)
    ->ArgNames({"w", "h"})
    ->Args({1280, 800})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Paging through all 500 photos at 1920 x 1080 as the view does, every spread painted; the
// anchor is the resident memory before the album was opened.
void BM_PagingMemory(benchmark::State& state) {
    QTemporaryDir folder;
    Hosts& hosts = TheHosts();
    hosts.doc.AddAlbum(MakeAlbum(folder.path(), 500, Layout2x2, QSize(2400, 1800)));
    hosts.doc.SetCurrentAlbum(hosts.doc.GetAlbumCount() - 1);
    CAlbum* album = hosts.doc.GetCurrentAlbumPtr();
    const long before = ResidentKiB();
    long peak = before;
    PhotoImageCache cache;
    CBookPainter painter(cache);
    BackBuffer target(1920, 1080);
    for (auto _ : state) {
        for (int page = 1; page < album->GetPageCount(); page += 2) {
            album->SetCurrentPage(page);
            painter.PaintBook(&target.dc, CRect(0, 0, 1920, 1080), album, false);
            peak = std::max(peak, ResidentKiB());
        }
    }
    state.counters["rss_peak_MB"] = double(peak) / 1024;
    state.counters["rss_before_MB"] = double(before) / 1024;
    state.counters["ratio"] = double(peak) / double(before);
    state.counters["cache_MB"] = double(cache.Bytes()) / (1 << 20);
    hosts.doc.DeleteAlbum(hosts.doc.GetCurrentAlbum());
}
BENCHMARK(BM_PagingMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetFontFamilyResolver(Res::FontFamilyForFace);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
