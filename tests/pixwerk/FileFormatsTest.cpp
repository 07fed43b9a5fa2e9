// Every written type reads back, in our reader and in an independent one.
#include "tests/pixwerk/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixtest;

namespace {

// One row of the parameter table for the file type tests below.
struct TypeCase {
    const char* extension;
    const char* magickName; // how ImageMagick names the type
    bool lossless;          // for pictures of many colours
    double meanTolerance;   // mean channel difference allowed otherwise
};

// Lets gtest print a parameter as its extension alone in failure messages.
void PrintTo(const TypeCase& t, std::ostream* os) {
    *os << t.extension;
}

// Twelve extensions. Some name the same type (jpg, jpe and jpeg are all JPEG; tif and tiff are
// both TIFF), and magickName is what identify must report for each. Lossy types are judged by mean
// difference, lossless ones by an exact match.
const TypeCase kTypes[] = {
    {"bmp", "BMP3", true, 0},     {"jpg", "JPEG", false, 4.0}, {"jpe", "JPEG", false, 4.0},
    {"jpeg", "JPEG", false, 4.0}, {"jp2", "JP2", false, 2.0},  {"jpc", "J2K", false, 2.0},
    {"gif", "GIF", false, 8.0},   {"tif", "TIFF", true, 0},    {"tiff", "TIFF", true, 0},
    {"pcx", "PCX", true, 0},      {"tga", "TGA", true, 0},     {"png", "PNG", true, 0},
};

// Each test gets its own temporary folder, and path() names files inside it.
class FileTypes : public ::testing::TestWithParam<TypeCase> {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_P(FileTypes, RoundTripKeepsSizeAndPixels) {
    const TypeCase& t = GetParam();
    // Odd widths catch row padding; the tall one spans several TIFF strips.
    const QSize sizes[] = {{97, 61}, {33, 700}, {1, 1}};
    for (QSize size : sizes) {
        SCOPED_TRACE(QString("%1 %2x%3")
                         .arg(t.extension)
                         .arg(size.width())
                         .arg(size.height())
                         .toStdString());
        ImagePtr photo = MakePhoto(size.width(), size.height());
        // The file name is the same for every size, so each round trip overwrites the previous
        // file.
        const QString file = path(QString("photo.%1").arg(t.extension));
        ASSERT_TRUE(SaveImageFile(photo.get(), file));
        ImagePtr back(LoadImageFile(file));
        ASSERT_TRUE(back);
        const Difference d = Compare(photo.get(), back.get());
        ASSERT_TRUE(d.sameSize);
        if (t.lossless)
            EXPECT_EQ(d.maxAbs, 0);
        else
            EXPECT_LE(d.meanAbs, t.meanTolerance);
    }
}

TEST_P(FileTypes, ImageMagickReadsWhatWeWrite) {
    const TypeCase& t = GetParam();
    ImagePtr photo = MakePhoto(97, 61, 7);
    const QString file = path(QString("im.%1").arg(t.extension));
    ASSERT_TRUE(SaveImageFile(photo.get(), file));
    bool ok = false;
    // "%m %w %h" prints the type, width and height, for example "PNG 97 61"; trimmed() drops the
    // trailing newline.
    const QByteArray info = RunTool("identify", {"-format", "%m %w %h", file}, &ok).trimmed();
    ASSERT_TRUE(ok) << "identify failed on " << t.extension;
    EXPECT_EQ(info, QByteArray(t.magickName) + " 97 61");
    // Its pixels match ours: this also catches channel or row order errors that a reader and
    // writer of our own would share.
    const QByteArray rgb = RunTool("convert", {file, "-depth", "8", "rgb:-"}, &ok);
    ASSERT_TRUE(ok);
    const Difference d = CompareRgb(photo.get(), rgb);
    ASSERT_TRUE(d.sameSize);
    if (t.lossless)
        EXPECT_EQ(d.maxAbs, 0);
    else
        EXPECT_LE(d.meanAbs, t.meanTolerance);
}

TEST_P(FileTypes, ConvertWritesTheTargetsType) {
    const TypeCase& t = GetParam();
    ImagePtr photo = MakePhoto(40, 30, 3);
    const QString source = path("source.png");
    ASSERT_TRUE(SaveImageFile(photo.get(), source));
    // Upper-case extensions name the same type.
    const QString target = path(QString("converted.%1").arg(QString(t.extension).toUpper()));
    ASSERT_TRUE(ConvertImageFile(source, target));
    bool ok = false;
    const QByteArray info = RunTool("identify", {"-format", "%m %w %h", target}, &ok).trimmed();
    ASSERT_TRUE(ok);
    // Only the type and size are checked here, not the pixels.
    EXPECT_EQ(info, QByteArray(t.magickName) + " 40 30");
}

// Test names end in the extension, for example AllTypes/FileTypes.RoundTripKeepsSizeAndPixels/jpg.
INSTANTIATE_TEST_SUITE_P(AllTypes, FileTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(FewColours, SurviveExactlyInEveryPaletteOrLosslessType) {
    // GIF keeps up to 256 colours exactly instead of dithering them.
    QTemporaryDir dir;
    ImagePtr picture = MakeFewColours(75, 40);
    // The JPEG family and JPEG 2000 are left out, since only palette or lossless types are
    // expected to keep every colour exactly.
    for (const char* ext : {"gif", "bmp", "png", "tif", "pcx", "tga"}) {
        const QString file = dir.filePath(QString("few.%1").arg(ext));
        ASSERT_TRUE(SaveImageFile(picture.get(), file)) << ext;
        ImagePtr back(LoadImageFile(file));
        ASSERT_TRUE(back) << ext;
        const Difference d = Compare(picture.get(), back.get());
        EXPECT_TRUE(d.sameSize) << ext;
        EXPECT_EQ(d.maxAbs, 0) << ext;
    }
}

// Matching ignores case ("a.JPG", "a.Jpeg") and uses only the last extension of the final path
// part, so "a.png.txt", a bare "png", "" and "/dir.jpg/name" are all unsupported.
TEST(FileNames, SupportedTypesAreKnownByExtensionAlone) {
    const struct {
        const char* name;
        bool supported;
    } cases[] = {
        {"a.bmp", true},   {"a.JPG", true},          {"a.jpe", true}, {"a.Jpeg", true},
        {"a.jp2", true},   {"a.jpc", true},          {"a.gif", true}, {"a.tif", true},
        {"a.TIFF", true},  {"a.pcx", true},          {"a.tga", true}, {"/x/y/7.png", true},
        {"a.txt", false},  {"a.png.txt", false},     {"png", false},  {"", false},
        {"a.webp", false}, {"/dir.jpg/name", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsImageFileSupported(c.name), c.supported) << c.name;
}

// Each failure must leave no output file: an unknown type, a missing folder, a null image and a
// missing source.
TEST(FileNames, SavingToAnUnknownTypeOrMissingFolderFailsAndLeavesNothing) {
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(8, 8);
    EXPECT_FALSE(SaveImageFile(photo.get(), dir.filePath("a.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.txt")));
    EXPECT_FALSE(SaveImageFile(photo.get(), dir.filePath("missing/a.png")));
    EXPECT_FALSE(SaveImageFile(nullptr, dir.filePath("b.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.png")));
    EXPECT_FALSE(ConvertImageFile(dir.filePath("none.png"), dir.filePath("c.png")));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.png")));
}

TEST(FileNames, ContentDecidesTheTypeNotTheName) {
    // Photos keep their original extension; a PNG named .jpg still opens.
    QTemporaryDir dir;
    ImagePtr photo = MakePhoto(20, 10);
    ASSERT_TRUE(SaveImageFile(photo.get(), dir.filePath("a.png")));
    ASSERT_TRUE(QFile::rename(dir.filePath("a.png"), dir.filePath("a.jpg")));
    ImagePtr back(LoadImageFile(dir.filePath("a.jpg")));
    ASSERT_TRUE(back);
    EXPECT_EQ(Compare(photo.get(), back.get()).maxAbs, 0);
}

} // namespace
