#include "platform/Application.h"
#include "res/FontFaces.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The offscreen tests measure text with one family for each face role, whatever else the
// machine has installed; a test that wants the program's own choice sets
// Res::FontFamilyForFace.
QString TestFontFamily(const QString& face) {
    static const QStringList families = {
        QStringLiteral("AR PL UMing CN"),    QStringLiteral("AR PL UKai CN"),
        QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("DejaVu Serif"),      QStringLiteral("DejaVu Sans Mono")};
    return Res::MapFaceName(face, families);
}

} // namespace

int main(int argc, char** argv) {
    if (IsListingTests(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    // The pixel formulas assume one device pixel per logical pixel.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetFontFamilyResolver(TestFontFamily);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
