// One image job as a whole process, for timing against other command-line tools:
//   pixwerk_run photo <out>                       the 24-megapixel test photo
//   pixwerk_run display <in> <out> <w> <h>        a display copy fitted to w x h, as the
//                                                 library makes it
//   pixwerk_run <operation> <in> <out>            load, one operation, save
#include "outside/pixwerk/Pixwerk.h"
#include "tests/pixwerk/Fixtures.h"

#include <QString>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

const std::map<std::string, std::function<bool(ImagePtr&)>>& Operations() {
    static const std::map<std::string, std::function<bool(ImagePtr&)>> ops = {
        {"rotate7", [](ImagePtr& i) { return RotateImage(i, 7, 0x00FFE6FF); }},
        {"rotate90", [](ImagePtr& i) { return RotateImage(i, 90, 0); }},
        {"scale150", [](ImagePtr& i) { return ScaleImage(i, 150); }},
        {"scale50", [](ImagePtr& i) { return ScaleImage(i, 50); }},
        {"brightness", [](ImagePtr& i) { return AdjustImageBrightness(i, 10); }},
        {"contrast", [](ImagePtr& i) { return AdjustImageContrast(i, 20); }},
        {"grey", [](ImagePtr& i) { return GrayImage(i.get()); }},
        {"invert", [](ImagePtr& i) { return InvertImage(i.get()); }},
        {"flip", [](ImagePtr& i) { return FlipImage(i, 1); }},
    };
    return ops;
}

int Usage() {
    std::fprintf(stderr, "usage: pixwerk_run photo <out> | display <in> <out> <w> <h> | "
                         "<operation> <in> <out>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const std::string job = argv[1];
    if (job == "photo") {
        ImagePtr photo = pixtest::MakePhoto(6000, 4000, 11);
        return SaveImageFile(photo.get(), QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc < 4)
        return Usage();
    const QString in = QString::fromLocal8Bit(argv[2]), out = QString::fromLocal8Bit(argv[3]);
    if (job == "display") {
        if (argc < 6)
            return Usage();
        ImagePtr copy(LoadImageFileFitted(in, QSize(std::atoi(argv[4]), std::atoi(argv[5]))));
        return copy && SaveImageFile(copy.get(), out, ImageSaveMode::Cache) ? 0 : 1;
    }
    const auto op = Operations().find(job);
    if (op == Operations().end())
        return Usage();
    ImagePtr image(LoadImageFile(in));
    return image && op->second(image) && SaveImageFile(image.get(), out) ? 0 : 1;
}
