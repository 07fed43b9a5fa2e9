// Switches between two styles of realistic size and reports, beside the time, how the
// process's resident memory, open files and live drawing objects changed over 200 switches.
#include "style/Style.h"
#include "tests/style/StyleFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// Faces 80 x 30, bars 1024 x 40, the ground texture 512 x 512.
bool writeStyle(const QString& path, int number) {
    std::vector<testzip::Item> items;
    const QStringList names = stylefixture::BitmapNames();
    for (const QString& name : names) {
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

struct Program {
    QTemporaryDir folder;
    bool ready = false;
    Program() {
        ready = folder.isValid() && QDir(folder.path()).mkpath("style") &&
                writeStyle(folder.filePath("style/style1.data"), 1) &&
                writeStyle(folder.filePath("style/style2.data"), 2);
    }
};

void BM_SwitchStyle(benchmark::State& state) {
    Program program;
    if (!program.ready) {
        state.SkipWithError("cannot write the style archives");
        return;
    }
    CStyle style(program.folder.path());
    int next = 1;
    for (auto _ : state) {
        style.SetStyleIndex(next);
        next = 3 - next;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwitchStyle)->Unit(benchmark::kMillisecond);

void BM_TwoHundredSwitchesResources(benchmark::State& state) {
    Program program;
    if (!program.ready) {
        state.SkipWithError("cannot write the style archives");
        return;
    }
    CStyle style(program.folder.path());
    for (int i = 0; i < 10; ++i) // warm up: caches, the allocator's pools
        style.SetStyleIndex(1 + i % 2);
    const long rssBefore = residentKiB();
    const long filesBefore = openFiles();
    const long objectsBefore = CGdiObject::LiveObjectCount();
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i)
            style.SetStyleIndex(1 + i % 2);
    }
    state.counters["rss_before_KiB"] = double(rssBefore);
    state.counters["rss_growth_KiB"] = double(residentKiB() - rssBefore);
    state.counters["open_files"] = double(filesBefore);
    state.counters["open_files_growth"] = double(openFiles() - filesBefore);
    state.counters["live_objects"] = double(objectsBefore);
    state.counters["live_objects_growth"] = double(CGdiObject::LiveObjectCount() - objectsBefore);
}
BENCHMARK(BM_TwoHundredSwitchesResources)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
