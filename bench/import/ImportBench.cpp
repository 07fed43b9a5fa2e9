// Importing 100 photos of 12 megapixels until every one has its display copy: the worker with
// one thread per core against the same worker with one thread (the anchor), in the same run.
//   bench_import [photos] [rounds]
#include "library/DisplayCopy.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// Each generated photo is 4000 x 3000, which is 12 megapixels.
constexpr int kWidth = 4000, kHeight = 3000;
// Only this many pictures are drawn; every other photo is a file copy of one of them, so making
// 100 photos costs 8 renders.
constexpr int kDistinct = 8;

// A photo-like picture: gradients, shapes and grain, so that it compresses as a photo does.
QImage makePicture(int seed) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    sky.setColorAt(0, QColor::fromHsv((seed * 40) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 40 + 160) % 360, 200, 90));
    p.fillRect(image.rect(), sky);
    QRandomGenerator random(quint32(seed + 1));
    // The grain loop below continues with the same generator, so a given seed always gives the
    // same picture.
    for (int i = 0; i < 300; ++i) {
        p.setBrush(QColor::fromRgb(random.generate() | 0xFF000000));
        p.setPen(Qt::NoPen);
        p.drawEllipse(random.bounded(kWidth), random.bounded(kHeight), random.bounded(600),
                      random.bounded(600));
    }
    p.end();
    // Adds per-pixel noise of -12..11 to all three channels, clamped to 0..255: a red of 250 with
    // grain +10 becomes 255.
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                           std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    return image;
}

QStringList makePhotos(const QString& folder, int count) {
    // The vector is sized before the threads start and each thread writes only its own element, so
    // no lock is needed.
    std::vector<QString> distinct(kDistinct);
    std::vector<std::thread> makers;
    for (int i = 0; i < kDistinct; ++i) {
        makers.emplace_back([&, i] {
            distinct[std::size_t(i)] = folder + QStringLiteral("/source%1.jpg").arg(i);
            makePicture(i).save(distinct[std::size_t(i)], "JPG", 90);
        });
    }
    for (auto& maker : makers)
        maker.join();
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        // Numbers are padded to three digits: photo 7 becomes photo007.jpg, and numbers from 1000
        // up simply grow longer. Photo i is a copy of source i % 8.
        const QString path = folder + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        QFile::copy(distinct[std::size_t(i % kDistinct)], path);
        photos << path;
    }
    // The sources are removed after copying, so the folder holds only the count photos.
    for (const QString& path : distinct)
        QFile::remove(path);
    return photos;
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // Keeps the first three fields of /proc/loadavg, which are the 1, 5 and 15 minute averages.
    return QString::fromLatin1(file.readLine()).section(u' ', 0, 2);
}

// Seconds from the start of the import until the worker has made every display copy.
double importRun(const QStringList& photos, int threads, int* made) {
    // Each run gets fresh library and copy folders, so a run never finds display copies made by an
    // earlier run; both folders are removed when the run returns.
    QTemporaryDir library, copies;
    CVelloraDoc doc;
    doc.SetLibraryPath(library.path() + QStringLiteral("/Vellora.vl"));
    doc.SetDisplayCopyParent(copies.path());
    doc.SetDisplayCopyBound(DisplayCopyBound({1920, 1080, 4, 4, 30}));
    // main passes 1 for the anchor run and 0 for the run it reports as the pool.
    doc.SetDisplayCopyThreads(threads);
    auto album = std::make_unique<CAlbum>();
    album->SetLayout(Layout2x2);
    album->AddCoverPages();
    doc.AddAlbum(std::move(album));
    doc.SetCurrentAlbum(0);

    const auto start = std::chrono::steady_clock::now();
    doc.ImportPhotos(photos);
    // Polls every 2 ms, so the measured time overshoots the real end by at most about that much.
    while (doc.IsDisplayCopyWorkerRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *made = int(QDir(doc.GetDisplayCopyFolder()).entryList(QDir::Files).size());
    return seconds;
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // atoi returns 0 for text that is not a number, and the max turns that into 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 2;
    QTemporaryDir sources;
    std::printf("making %d photos of %dx%d...\n", count, kWidth, kHeight);
    const QStringList photos = makePhotos(sources.path(), count);
    // hardware_concurrency may return 0 when the count is unknown; it is clamped to 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("cores %d, load average before: %s\n", cores, qPrintable(loadAverage()));

    // Both start far above any real time, so the first round's results replace them and the best
    // of all rounds is kept.
    double pool = 1e9, single = 1e9;
    for (int r = 0; r < rounds; ++r) {
        int madeSingle = 0, madePool = 0;
        // Each round runs one thread and then the pool, so both see similar machine load within a
        // round.
        const double s = importRun(photos, 1, &madeSingle);
        const double p = importRun(photos, 0, &madePool);
        std::printf("round %d: one thread %.2f s (%d copies), pool %.2f s (%d copies); load %s\n",
                    r + 1, s, madeSingle, p, madePool, qPrintable(loadAverage()));
        single = std::min(single, s);
        pool = std::min(pool, p);
    }
    std::printf("import of %d photos with display copies (best of %d):\n", count, rounds);
    std::printf("  ours (pool of %d): %.2f s\n", cores, pool);
    std::printf("  anchor (one worker thread): %.2f s\n", single);
    // A value above 1 means the pool was faster: 30 s against 6 s prints 5.00x.
    std::printf("  ratio anchor / ours: %.2fx\n", single / pool);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
