// Generates every picture, archive and sound shipped beside the program.
#include "tools/assetgen/Generators.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Only warnings that mention XDG_RUNTIME_DIR are dropped; every other message of any type goes to
// stderr as bare text, without its type or context.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // The offscreen platform complains about a missing runtime folder it never uses.
    if (type == QtWarningMsg && message.contains("XDG_RUNTIME_DIR"))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    // The output folder is required. A usage error exits with 2, and an exception during
    // generation exits with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [--preview <folder>] [--only <part>]\n",
                     argv[0]);
        return 2;
    }
    // Draws into images only; no display is needed and none is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qInstallMessageHandler(quietHandler);
    // Only the program name is passed to Qt, so Qt never sees the tool's own options; qtArgc lives
    // as long as app.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    QString preview, only;
    // Options are read in flag-value pairs starting at argv[2]. An unknown flag is skipped along
    // with its value, a trailing flag without a value is ignored, and a repeated flag keeps its
    // last value.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--preview") == 0)
            preview = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = QString::fromLocal8Bit(argv[i + 1]);
    }
    try {
        QElapsedTimer timer;
        timer.start();
        assetgen::Output out(QString::fromLocal8Bit(argv[1]));
        // Parts run in this order. --only matches a part by exact name, so an unknown name runs
        // nothing but still prints the total.
        const std::pair<const char*, void (*)(assetgen::Output&)> parts[] = {
            {"styles", assetgen::writeStyles}, {"frames", assetgen::writeFrames},
            {"show", assetgen::writeShow},     {"covers", assetgen::writeCovers},
            {"pages", assetgen::writePages},   {"sounds", assetgen::writeSounds},
            {"music", assetgen::writeMusic},   {"cursors", assetgen::writeCursors},
            {"icons", assetgen::writeIcons},   {"splash", assetgen::writeSplashes},
        };
        for (const auto& [name, run] : parts) {
            if (!only.isEmpty() && only != name)
                continue;
            const qint64 start = timer.elapsed();
            run(out);
            std::printf("assetgen: %-8s %5lld ms\n", name, timer.elapsed() - start);
        }
        // Previews are written after all the parts, whatever --only selected.
        if (!preview.isEmpty())
            assetgen::writePreviews(preview);
        std::printf("assetgen: %d files in %lld ms\n", out.fileCount(), timer.elapsed());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
