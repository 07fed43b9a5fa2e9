// The caption search over 100,000 photos, side by side with a plain linear scan of the same
// captions held in one array (the least any search must do). The goal is under 50 ms.
#include "library/VelloraDoc.h"

#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {
constexpr int kAlbums = 100;
// With four slots per "2 X 2" page, 100 albums x 250 pages x 4 slots gives the 100,000 slots.
constexpr int kPagesPerAlbum = 250; // "2 X 2": 100,000 photo slots in all

struct Library {
    Library() {
        // Counts across all albums, so every path and caption in the library is unique.
        int number = 0;
        for (int a = 0; a < kAlbums; ++a) {
            auto album = std::make_unique<CAlbum>();
            album->SetName(QStringLiteral("相册 %1").arg(a));
            album->SetLayout(Layout2x2);
            album->AddCoverPages();
            for (int p = 0; p < kPagesPerAlbum; ++p) {
                auto page = CAlbumPage::NewPhotoPage(Layout2x2);
                for (int s = 0; s < page->GetSlotCount(); ++s) {
                    auto item = std::make_unique<CPhotoItem>();
                    ++number;
                    // With 100,000 slots, 1,030 numbers are multiples of 97, so a search for
                    // "Lighthouse" should find 1,030 captions.
                    item->SetImagePath(QStringLiteral("/photos/%1.jpg").arg(number));
                    // Every 97th caption holds the word searched for.
                    const QString caption =
                        number % 97 == 0
                            ? QStringLiteral("海边 %1 with the Lighthouse at dusk").arg(number)
                            : QStringLiteral("海边 %1 with friends at the beach").arg(number);
                    item->SetCaption(caption);
                    // The flat array holds the same captions in the same order as the document, as
                    // input for the linear scan.
                    captions.push_back(caption);
                    page->SetSlot(s, std::move(item));
                }
                album->InsertPage(2 + p, std::move(page));
            }
            doc.AddAlbum(std::move(album));
        }
    }
    CVelloraDoc doc;
    std::vector<QString> captions;
};

// Built on the first call, which happens before the timed loop, so building the library is never
// timed.
Library& library() {
    static Library instance;
    return instance;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

int linearScan(const std::vector<QString>& captions, const QString& text) {
    int found = 0;
    // Empty text counts every caption, matching what the listing case (Arg 1) expects the search
    // to return.
    for (const QString& caption : captions)
        found += text.isEmpty() || caption.contains(text, Qt::CaseSensitive);
    return found;
}

// state.range(0): 0 searches a word, 1 lists everything (empty text).
void BM_FindPhotosVersusLinearScan(benchmark::State& state) {
    Library& lib = library();
    const QString text = state.range(0) ? QString() : QStringLiteral("Lighthouse");
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        lib.doc.FindPhotos(text, 1);
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        ours += elapsed;
        // Only the search's own time is reported to the framework. The scan's time goes into
        // anchor, for the counters below.
        state.SetIterationTime(elapsed);
        start = std::chrono::steady_clock::now();
        const int scanned = linearScan(lib.captions, text);
        anchor += seconds(std::chrono::steady_clock::now() - start);
        // The two must agree on the count; a mismatch marks the run as failed rather than
        // reporting a misleading speed.
        if (scanned != lib.doc.GetResultCount())
            state.SkipWithError("the two searches disagree");
    }
    const double n = double(state.iterations());
    state.counters["captions"] = double(lib.captions.size());
    state.counters["found"] = lib.doc.GetResultCount();
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["anchor_ms"] = 1000 * anchor / n;
    // Above 1 means the search is slower than the plain scan.
    state.counters["ratio"] = ours / anchor;
}
BENCHMARK(BM_FindPhotosVersusLinearScan)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
