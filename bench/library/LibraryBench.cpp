// Writing and reading a large library, side by side with copying a file of the same size.
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <unistd.h>

namespace {
constexpr int kAlbums = 10000;
// 10,000 albums with 10 photo pages of one slot each gives 100,000 photos.
constexpr int kPagesPerAlbum = 10; // "1 X 1": 100,000 photo slots in all

// Built once, on first use through library(), and shared by all three benchmarks; the constructor
// writes the library file, so BM_Read finds a file even when it runs alone.
struct Library {
    Library() {
        const QString folder = dir.path();
        path = folder + QStringLiteral("/Vellora.vl");
        doc.SetLibraryPath(path);
        int number = 0;
        for (int a = 0; a < kAlbums; ++a) {
            auto album = std::make_unique<CAlbum>();
            album->SetName(QStringLiteral("相册 %1").arg(a));
            album->SetCreator(QStringLiteral("Creator"));
            album->SetDescription(QStringLiteral("Holidays by the sea, with friends"));
            album->SetLayout(Layout1x1);
            album->AddCoverPages();
            for (int p = 0; p < kPagesPerAlbum; ++p) {
                auto page = CAlbumPage::NewPhotoPage(Layout1x1);
                auto item = std::make_unique<CPhotoItem>();
                const QString photo = folder + QStringLiteral("/%1.jpg").arg(++number);
                // Opening for writing creates an empty file, so every photo the library names
                // exists on disk.
                QFile(photo).open(QIODevice::WriteOnly);
                item->SetImagePath(photo);
                item->SetCaption(QStringLiteral("照片 %1 at the beach").arg(number));
                // number % 7 - 1 cycles through -1..5: number 1 gives frame 0 and number 7 gives
                // -1.
                item->SetFrame(number % 7 - 1);
                page->SetSlot(0, std::move(item));
                // Photo pages go in from index 2 on, after the two pages AddCoverPages added.
                album->InsertPage(2 + p, std::move(page));
            }
            doc.AddAlbum(std::move(album));
        }
        doc.WriteLibraryFile();
    }
    QTemporaryDir dir;
    QString path;
    CVelloraDoc doc;
};

Library& library() {
    static Library instance;
    return instance;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A plain copy, and one that also reaches the disk as the library write does.
double copyFile(const QString& from, const QString& to, bool sync) {
    // QFile::copy does not overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    const auto start = std::chrono::steady_clock::now();
    if (sync) {
        // The synced copy reads the whole file into memory, writes it, then fsyncs so the data
        // reaches the disk.
        QFile in(from), out(to);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        out.write(in.readAll());
        out.flush();
        ::fsync(out.handle());
    } else {
        QFile::copy(from, to);
    }
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    QFile::remove(to);
    return elapsed;
}

void BM_WriteAndReadVersusCopy(benchmark::State& state) {
    Library& lib = library();
    const QString copy = lib.dir.path() + QStringLiteral("/copy.bin");
    double libraryTime = 0, copyTime = 0, syncedCopyTime = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The timed span covers the write plus a full read into a fresh document.
        bool ok = lib.doc.WriteLibraryFile();
        CVelloraDoc back;
        ok = back.ReadLibraryFile(lib.path) && ok;
        const double elapsed = seconds(std::chrono::steady_clock::now() - start);
        // The round-trip check compares only the album count.
        if (!ok || back.GetAlbumCount() != kAlbums)
            state.SkipWithError("library did not round-trip");
        libraryTime += elapsed;
        state.SetIterationTime(elapsed);
        // Both copies are timed separately and never passed to SetIterationTime, so they stay out
        // of the benchmark's own time.
        copyTime += copyFile(lib.path, copy, false);
        syncedCopyTime += copyFile(lib.path, copy, true);
    }
    state.counters["file_MB"] = double(QFileInfo(lib.path).size()) / 1e6;
    state.counters["copy_ms"] = 1000 * copyTime / double(state.iterations());
    state.counters["synced_copy_ms"] = 1000 * syncedCopyTime / double(state.iterations());
    // A value above 1 means the library was slower than the copy: 600 ms against 150 ms gives 4.
    state.counters["ratio_to_copy"] = libraryTime / copyTime;
    state.counters["ratio_to_synced_copy"] = libraryTime / syncedCopyTime;
}
// With manual time, only the elapsed values given to SetIterationTime count; five fixed iterations
// keep the run short.
BENCHMARK(BM_WriteAndReadVersusCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Write(benchmark::State& state) {
    Library& lib = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.doc.WriteLibraryFile());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Read(benchmark::State& state) {
    Library& lib = library();
    for (auto _ : state) {
        CVelloraDoc back;
        benchmark::DoNotOptimize(back.ReadLibraryFile(lib.path));
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
