// Kills saves of a large library at random moments and checks what the next start finds:
// the library whole and of one generation, every photo it names on disk, no temporaries left.
//   library_save_trial [kills=200] [folder]
#include "library/LibraryFormat.h"
#include "library/VelloraDoc.h"
#include "outside/utilo/Utilo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int kAlbums = 400;
// 400 albums x 12 pages x 4 slots gives 19,200 photo slots.
constexpr int kPhotoPages = 12; // "2 X 2": 48 slots an album, 19,200 in all

// The description serves as a generation stamp: each save writes one random value into every
// album, so two differing values mean the library mixes two saves.
QString generationOf(const CAlbum& album) {
    return album.GetDescription();
}

void buildLibrary(const QString& folder, const QString& path) {
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    int number = 0;
    for (int a = 0; a < kAlbums; ++a) {
        auto album = std::make_unique<CAlbum>();
        album->SetName(QStringLiteral("album %1").arg(a));
        album->SetDescription(QStringLiteral("0"));
        album->SetLayout(Layout2x2);
        album->AddCoverPages();
        for (int p = 0; p < kPhotoPages; ++p) {
            auto page = CAlbumPage::NewPhotoPage(Layout2x2);
            for (int s = 0; s < 4; ++s) {
                const QString photo = folder + QStringLiteral("/%1.jpg").arg(++number);
                QFile file(photo);
                file.open(QIODevice::WriteOnly);
                // The photo contents do not matter; only the file's existence is checked later.
                file.write(QByteArray(64, 'p'));
                auto item = std::make_unique<CPhotoItem>();
                item->SetImagePath(photo);
                item->SetCaption(QStringLiteral("photo %1").arg(number));
                page->SetSlot(s, std::move(item));
            }
            album->InsertPage(2 + p, std::move(page));
        }
        doc.AddAlbum(std::move(album));
    }
    doc.WriteLibraryFile();
}

// The child: one run of the program that edits and saves until it is killed.
[[noreturn]] void saveForever(const QString& path) {
    CVelloraDoc doc;
    doc.SetHoldsInstanceGuard(true);
    // Exit codes 3, 4 and 5 tell which step failed; the parent prints the code when the child ends
    // on its own.
    if (!doc.ReadLibraryFile(path))
        _exit(3);
    doc.RemoveStaleTemporaries();
    auto* random = QRandomGenerator::global();
    for (int round = 0;; ++round) {
        // A new generation is stamped into every album before each save.
        const QString generation = QString::number(random->generate());
        for (int a = 0; a < doc.GetAlbumCount(); ++a)
            doc.GetAlbum(a)->SetDescription(generation);
        // An edit: a photo gets a new version, the old one becomes the library's to remove.
        CAlbum& album = *doc.GetAlbum(int(random->bounded(doc.GetAlbumCount())));
        // Always slot 0 of a random photo page, which buildLibrary filled.
        CPhotoItem& item = *album.GetPage(2 + int(random->bounded(kPhotoPages)))->GetSlot(0);
        const QString next = doc.MakePhotoFileName(item.GetImagePath());
        if (!QFile::copy(item.GetImagePath(), next))
            _exit(4);
        item.SetImagePath(next);
        doc.SetModified();
        // The loop has no exit; only SIGKILL or a failed step stops the child.
        if (!doc.WriteLibraryFile())
            _exit(5);
    }
}

struct Findings {
    int unreadable = 0, mixed = 0, missingPhotos = 0, wrongShape = 0, staleAfterStart = 0;
    int temporariesFound = 0;
};

void check(const QString& folder, const QString& path, Findings& found) {
    // Counts the temporaries the kill left behind before any start; these are reported but do not
    // fail the trial.
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (LibraryFormat::IsLibraryTemporaryName(name))
            ++found.temporariesFound;
    }
    // The next start: the guard is held, the library read, leftovers swept.
    CVelloraDoc doc;
    // As in the child, the guard is set before reading and sweeping.
    doc.SetHoldsInstanceGuard(true);
    if (!doc.ReadLibraryFile(path)) {
        ++found.unreadable;
        return;
    }
    doc.RemoveStaleTemporaries();
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (LibraryFormat::IsLibraryTemporaryName(name))
            ++found.staleAfterStart;
    }
    // Returns early because the checks below assume kAlbums albums, each with kPhotoPages photo
    // pages.
    if (doc.GetAlbumCount() != kAlbums) {
        ++found.wrongShape;
        return;
    }
    // Album 0's generation is the reference; each album that differs from it adds one.
    const QString generation = generationOf(*doc.GetAlbum(0));
    for (int a = 0; a < doc.GetAlbumCount(); ++a) {
        const CAlbum& album = *doc.GetAlbum(a);
        found.mixed += generationOf(album) != generation;
        for (int p = 2; p < 2 + kPhotoPages; ++p) {
            for (int s = 0; s < 4; ++s)
                found.missingPhotos += !album.GetPage(p)->GetSlot(s)->HasPhoto();
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which runs no trial and exits 0.
    const int kills = argc > 1 ? std::atoi(argv[1]) : 200;
    QTemporaryDir temporary;
    // A folder given on the command line is kept afterwards; the temporary one is removed at exit.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Vellora.vl");
    buildLibrary(folder, path);
    std::printf("library: %lld bytes, %d albums, %d slots\n",
                static_cast<long long>(QFileInfo(path).size()), kAlbums, kAlbums * kPhotoPages * 4);

    Findings found;
    auto* random = QRandomGenerator::global();
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = fork();
        // saveForever never returns, so the child never continues this loop.
        if (child == 0)
            saveForever(path);
        // Past the read, somewhere among the saves.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random->bounded(600)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that was not killed by the signal ended by itself; its exit code shows which
        // step failed.
        if (!WIFSIGNALED(status))
            std::printf("run %d ended by itself with %d\n", kill, WEXITSTATUS(status));
        check(folder, path, found);
    }
    std::printf("kills: %d\nunreadable libraries: %d\nwrong album count: %d\n"
                "albums of another generation: %d\nslots whose photo was missing: %d\n"
                "temporaries found after kills: %d\nstale temporaries after the next start: %d\n",
                kills, found.unreadable, found.wrongShape, found.mixed, found.missingPhotos,
                found.temporariesFound, found.staleAfterStart);
    // temporariesFound is left out on purpose: kills are expected to leave temporaries, but the
    // next start must sweep them.
    const bool clean = found.unreadable + found.wrongShape + found.mixed + found.missingPhotos +
                           found.staleAfterStart == 0;
    return clean ? 0 : 1;
}
