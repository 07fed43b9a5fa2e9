// A style switch side by side with its floor (the anchor): reading the same archive with the
// archive library's plainest loop and decoding every picture with QImage, in the same run;
// beside them the former way of switching, for the figure before. Also how
// the process's resident memory, open files and live drawing objects change over 200 switches.
// Two pairs of styles: synthetic ones of realistic size, and the shipped ones when the build
// has generated them. A switch back to a style read before in the run comes from memory; the
// first switch to a style is measured on its own.
#include "outside/bundlo/Bundlo.h"
#include "style/Style.h"
#include "tests/style/StyleFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long openFiles() {
    return long(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// Faces 80 x 30, bars 1024 x 40, the ground texture 512 x 512, each of one colour.
bool writeStyle(const QString& path, int number) {
    std::vector<testzip::Item> items;
    for (const QString& name : stylefixture::BitmapNames()) {
        QSize size(80, 30);
        if (name == "ground.bmp")
            size = QSize(512, 512);
        else if (name.endsWith("_bar.bmp"))
            size = QSize(1024, 40);
        items.push_back(
            testzip::File(name.toStdString(), stylefixture::Bmp(size, qRgb(number * 40, 90, 120))));
    }
    items.push_back(testzip::File("style.ini", "[frame]\nblw=" + QByteArray::number(number)));
    return testzip::WriteZip(path, items);
}

// A program folder holding style1.data and style2.data.
struct Program {
    QTemporaryDir folder;
    QString path;
    bool ready = false;
    explicit Program(bool shipped) {
        if (shipped) {
            path = QString::fromUtf8(VELLORA_BIN_DIR);
            ready = QFileInfo::exists(path + "/style/style1.data") &&
                    QFileInfo::exists(path + "/style/style2.data");
            return;
        }
        path = folder.path();
        ready = folder.isValid() && QDir(path).mkpath("style") &&
                writeStyle(path + "/style/style1.data", 1) &&
                writeStyle(path + "/style/style2.data", 2);
    }
    QString archive(int n) const { return path + QStringLiteral("/style/style%1.data").arg(n); }
};

// The floor of a switch: every entry read into memory, every picture decoded to 32 bits.
int plainReadAndDecode(const QString& archivePath) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    int pictures = 0;
    if (archive_read_open_filename(a, QFile::encodeName(archivePath).constData(), 64 * 1024) ==
        ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            QByteArray data(qsizetype(archive_entry_size(entry)), Qt::Uninitialized);
            if (archive_read_data(a, data.data(), std::size_t(data.size())) != data.size())
                break;
            if (QByteArray(archive_entry_pathname(entry)).endsWith(".bmp")) {
                const QImage image = QImage::fromData(data).convertToFormat(QImage::Format_RGB32);
                pictures += image.isNull() ? 0 : 1;
            }
        }
    }
    archive_read_free(a);
    return pictures;
}

// How a switch used to work, for the figure before: every file unpacked into a temporary
// folder, decoded from there and deleted.
int formerUnpackAndDecode(const QString& archivePath) {
    QTemporaryDir unpacked(QDir(QDir::tempPath()).filePath(QStringLiteral("bench-style-XXXXXX")));
    if (!ExtractArchive(archivePath, unpacked.path(), 0))
        return 0;
    int pictures = 0;
    for (const QString& name : stylefixture::BitmapNames()) {
        const QString file = unpacked.filePath(name);
        pictures += QImage(file).convertToFormat(QImage::Format_RGB32).isNull() ? 0 : 1;
        QFile::remove(file);
    }
    return pictures;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// What the settings dialog's OK does with a newly chosen style (CSettingsDialog::ConfirmStyle,
// then Settings::Apply): ask whether it loads, then load it.
void switchAsTheSettingsDoThem(CStyle& style, int index) {
    if (style.CanLoadStyle(index))
        style.SetStyleIndex(index);
}

void BM_SwitchVersusPlainDecode(benchmark::State& state) {
    const Program program(state.range(0) != 0);
    if (!program.ready) {
        state.SkipWithError("no style archives");
        return;
    }
    CStyle style(program.path);
    style.SetStyleIndex(2);
    double ours = 0, anchor = 0, former = 0;
    int next = 1;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        switchAsTheSettingsDoThem(style, next);
        const double switchTime = seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainReadAndDecode(program.archive(next)));
        anchor += seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(formerUnpackAndDecode(program.archive(next)));
        former += seconds(std::chrono::steady_clock::now() - start);
        ours += switchTime;
        state.SetIterationTime(switchTime);
        next = 3 - next;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["anchor_ms"] = 1000 * anchor / n;
    state.counters["ratio"] = ours / anchor;
    state.counters["former_ms"] = 1000 * former / n;
    state.SetLabel(state.range(0) ? "shipped styles" : "synthetic styles");
}
BENCHMARK(BM_SwitchVersusPlainDecode)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// A switch to a style not read before in the run (each iteration a new style object, so
// nothing is cached): the archive is read and decoded as the floor reads it.
void BM_FirstSwitchToAStyle(benchmark::State& state) {
    const Program program(state.range(0) != 0);
    if (!program.ready) {
        state.SkipWithError("no style archives");
        return;
    }
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CStyle style(program.path);
        style.SetStyleIndex(2);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        switchAsTheSettingsDoThem(style, 1);
        const double switchTime = seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainReadAndDecode(program.archive(1)));
        anchor += seconds(std::chrono::steady_clock::now() - start);
        ours += switchTime;
        state.SetIterationTime(switchTime);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["anchor_ms"] = 1000 * anchor / n;
    state.counters["ratio"] = ours / anchor;
    state.SetLabel(state.range(0) ? "shipped styles" : "synthetic styles");
}
BENCHMARK(BM_FirstSwitchToAStyle)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_TwoHundredSwitchesResources(benchmark::State& state) {
    const Program program(state.range(0) != 0);
    if (!program.ready) {
        state.SkipWithError("no style archives");
        return;
    }
    CStyle style(program.path);
    for (int i = 0; i < 10; ++i) // warm up: caches, the allocator's pools
        style.SetStyleIndex(1 + i % 2);
    const long rssBefore = residentKiB();
    const long filesBefore = openFiles();
    const long objectsBefore = CGdiObject::LiveObjectCount();
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i)
            switchAsTheSettingsDoThem(style, 1 + i % 2);
    }
    state.counters["rss_before_KiB"] = double(rssBefore);
    state.counters["rss_growth_KiB"] = double(residentKiB() - rssBefore);
    state.counters["open_files"] = double(filesBefore);
    state.counters["open_files_growth"] = double(openFiles() - filesBefore);
    state.counters["live_objects"] = double(objectsBefore);
    state.counters["live_objects_growth"] = double(CGdiObject::LiveObjectCount() - objectsBefore);
    state.SetLabel(state.range(0) ? "shipped styles" : "synthetic styles");
}
BENCHMARK(BM_TwoHundredSwitchesResources)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
