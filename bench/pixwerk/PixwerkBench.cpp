// Transforms and display-size loading on a 24-megapixel photo. Results are read as ratios
// within one run: every core against one thread for the same operation, and the fitted JPEG
// load against the bare reduced decode (the floor) and against ImageMagick's thumbnailer.
#include "outside/pixwerk/Pixwerk.h"
#include "tests/pixwerk/Fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000; // 24 megapixels
const QSize kDisplayBound(408, 564);         // a display copy on a 1024 x 768 screen

// Built on the first call and kept for the whole process, so every benchmark works on the same
// pixels and later calls cost nothing.
const BitmapInfoHeader* Photo() {
    static ImagePtr photo = pixtest::MakePhoto(kWidth, kHeight, 11);
    return photo.get();
}

// A function-local static, so the folder and the JPEG inside it last until the process exits, when
// QTemporaryDir removes them.
QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// The JPEG is written once, on the first call; later calls only return the cached path.
QString PhotoJpeg() {
    static const QString path = [] {
        const QString p = Folder().filePath("photo.jpg");
        SaveImageFile(const_cast<ImageHandle>(Photo()), p);
        return p;
    }();
    return path;
}

// state.range(0): threads (0 = every core).
template <class Op> void RunTransform(benchmark::State& state, Op op) {
    // The thread count is set per run from the argument and put back to 0 afterwards, so the JPEG
    // benchmarks that follow run with every core.
    SetImageThreadCount(int(state.range(0)));
    for (auto _ : state) {
        // The copy is made with the clock paused because each operation changes the image it is
        // given; a fresh copy of the original each iteration keeps every timed step on a full 6000
        // x 4000 input.
        state.PauseTiming();
        ImagePtr image(DuplicateImage(const_cast<ImageHandle>(Photo())));
        state.ResumeTiming();
        if (!op(image))
            state.SkipWithError("operation failed");
        benchmark::DoNotOptimize(image.get());
    }
    SetImageThreadCount(0);
}

void Rotate7(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return RotateImage(i, 7, 0x00FFE6FF); });
}
void Rotate90(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return RotateImage(i, 90, 0); });
}
void Scale150(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return ScaleImage(i, 150); });
}
void Scale50(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return ScaleImage(i, 50); });
}
void Brightness(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return AdjustImageBrightness(i, 10); });
}
void Contrast(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return AdjustImageContrast(i, 20); });
}
void Grey(benchmark::State& s) {
    RunTransform(s, [](ImagePtr& i) { return GrayImage(i.get()); });
}

// Each transform runs twice, once on one thread (Arg 1) and once on every core (Arg 0), under
// names such as "Rotate7/1/real_time" that RatioReporter looks up. Wall time is used because
// processor time on the calling thread would miss the other threads' work.
#define TRANSFORM(fn) BENCHMARK(fn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
TRANSFORM(Rotate7);
TRANSFORM(Rotate90);
TRANSFORM(Scale150);
TRANSFORM(Scale50);
TRANSFORM(Brightness);
TRANSFORM(Contrast);
TRANSFORM(Grey);

void FittedJpeg(benchmark::State& state) {
    const QString path = PhotoJpeg();
    for (auto _ : state) {
        ImagePtr image(LoadImageFileFitted(path, kDisplayBound));
        if (!image)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(FittedJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: reading the file and decoding it at the same DCT scale, nothing else.
struct Jump {
    jpeg_error_mgr pub;
    std::jmp_buf buf;
};
// Picks the largest of the reductions 8, 4 and 2 whose rounded-up output still covers the target
// in both directions, or 1 if none does. If the target is 408 x 272, then 1/8 gives 750 x 500,
// which covers it, so denom is 8.
void FloorJpeg(benchmark::State& state) {
    const QSize target = FitImageSize({kWidth, kHeight}, kDisplayBound);
    int denom = 1;
    for (int d : {8, 4, 2})
        if ((kWidth + d - 1) / d >= target.width() && (kHeight + d - 1) / d >= target.height()) {
            denom = d;
            break;
        }
    for (auto _ : state) {
        QFile file(PhotoJpeg());
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        jpeg_decompress_struct c;
        Jump err;
        c.err = jpeg_std_error(&err.pub);
        jpeg_create_decompress(&c);
        jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(data.constData()),
                     static_cast<unsigned long>(data.size()));
        jpeg_read_header(&c, TRUE);
        c.scale_num = 1;
        c.scale_denom = unsigned(denom);
        // Four bytes per output pixel, which matches the row stride of output_width * 4 used for
        // the buffer below.
        c.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&c);
        std::vector<unsigned char> pixels(std::size_t(c.output_width) * c.output_height * 4);
        // One scanline per call, written straight into its row of the buffer at the current
        // output_scanline.
        while (c.output_scanline < c.output_height) {
            JSAMPROW row = &pixels[std::size_t(c.output_scanline) * c.output_width * 4];
            jpeg_read_scanlines(&c, &row, 1);
        }
        jpeg_finish_decompress(&c);
        jpeg_destroy_decompress(&c);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(FloorJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration starts a separate convert process, so its time includes process start-up. The "!"
// asks for exactly the target size, regardless of aspect ratio.
void MagickThumbnail(benchmark::State& state) {
    const QSize target = FitImageSize({kWidth, kHeight}, kDisplayBound);
    const QString out = Folder().filePath("thumb.bmp");
    for (auto _ : state) {
        QProcess p;
        p.start("convert", {PhotoJpeg(), "-thumbnail",
                            QString("%1x%2!").arg(target.width()).arg(target.height()), out});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            state.SkipWithError("convert failed");
    }
}
BENCHMARK(MagickThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the ratios after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured output only when standard output is a terminal.
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}
    // Only plain iteration runs without errors are kept, keyed by their full name. Aggregate rows
    // and failed runs never enter m_times.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nOne thread / every core (%d threads), same operation:\n",
                    ImageThreadCount());
        for (const char* op :
             {"Rotate7", "Rotate90", "Scale150", "Scale50", "Brightness", "Contrast", "Grey"}) {
            const std::string one = std::string(op) + "/1/real_time";
            const std::string all = std::string(op) + "/0/real_time";
            // A pair is printed only when both runs exist, so filtering with --benchmark_filter or
            // a failure silently drops that line.
            if (m_times.count(one) && m_times.count(all))
                std::printf("  %-10s %5.2fx faster\n", op, m_times[one] / m_times[all]);
        }
        const auto ratio = [&](const char* a, const char* b) {
            const std::string ka = std::string(a) + "/real_time",
                              kb = std::string(b) + "/real_time";
            // 0.0 stands in for a ratio whose inputs did not both run.
            return m_times.count(ka) && m_times.count(kb) ? m_times[ka] / m_times[kb] : 0.0;
        };
        std::printf("\nDisplay copy of a 24-megapixel JPEG:\n");
        std::printf("  fitted load / bare reduced decode   %5.2f\n",
                    ratio("FittedJpeg", "FloorJpeg"));
        std::printf("  fitted load / ImageMagick thumbnail %5.2f\n",
                    ratio("FittedJpeg", "MagickThumbnail"));
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
