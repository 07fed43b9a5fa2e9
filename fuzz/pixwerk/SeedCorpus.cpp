// Writes a small seed corpus per format into the folder given: pictures from our encoders and
// the layouts other programs write (see tests/pixwerk/VariantFiles).
#include "outside/pixwerk/Pixwerk.h"
#include "tests/pixwerk/Fixtures.h"
#include "tests/pixwerk/VariantFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

// Writes seed inputs into one subfolder per format under the folder named on the command line.
// Each of three photo sizes is saved with every extension, and then the variant files built from a
// photo and a few-colour picture are added. It prints how many files were written.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // Folder per fuzz target, by the file extension that feeds it.
    const std::map<QString, QString> folderOf = {{"bmp", "bmp"},  {"tga", "tga"}, {"pcx", "pcx"},
                                                 {"gif", "gif"},  {"png", "png"}, {"tif", "tiff"},
                                                 {"jpg", "jpeg"}, {"jp2", "jp2"}, {"jpc", "jp2"}};
    // The extensions jp2 and jpc share one folder, and mkpath succeeds again on a folder that
    // already exists.
    for (const auto& [ext, folder] : folderOf)
        root.mkpath(folder);
    int written = 0;
    // For example, ext "tif" and name "ours-7x5" give "tiff/ours-7x5.tif". Empty bytes are
    // skipped, and folderOf.at throws for an extension missing from the map.
    auto put = [&](const QString& ext, const QString& name, const QByteArray& bytes) {
        const QString path = root.filePath(folderOf.at(ext) + "/" + name + "." + ext);
        if (!bytes.isEmpty() && pixtest::WriteFile(path, bytes))
            ++written;
    };
    QTemporaryDir scratch;
    const QSize sizes[] = {{1, 1}, {7, 5}, {33, 20}};
    for (QSize s : sizes) {
        ImagePtr photo = pixtest::MakePhoto(s.width(), s.height());
        for (const auto& [ext, folder] : folderOf) {
            // Every save reuses the same scratch name per extension and is read back right away.
            const QString file = scratch.filePath("seed." + ext);
            // A format that refuses to save is simply left without this seed.
            if (SaveImageFile(photo.get(), file))
                put(ext, QString("ours-%1x%2").arg(s.width()).arg(s.height()),
                    pixtest::ReadFile(file));
        }
    }
    ImagePtr photo = pixtest::MakePhoto(19, 13, 5);
    ImagePtr few = pixtest::MakeFewColours(19, 13);
    for (const pixtest::VariantFile& v : pixtest::MakeVariantFiles(photo.get(), few.get()))
        put(v.extension, v.name, v.bytes);
    std::printf("%d seed files in %s\n", written, argv[1]);
    return 0;
}
