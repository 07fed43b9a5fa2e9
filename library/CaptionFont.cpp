/*
 * Builds the default caption font from fixed size, weight, quality and pitch values, plus a
 * character set and face that start-up may replace. One mutex guards that shared pair, so a font
 * is never built from half of an update.
 */
#include "library/CaptionFont.h"

#include <mutex>

namespace {
// The Chinese interface's character set and Song face; the only place they are written down.
struct FaceDefaults {
    int charSet = 134;
    QString faceName = QStringLiteral("宋体");
};
std::mutex& faceLock() {
    static std::mutex lock;
    return lock;
}
FaceDefaults& faceDefaults() {
    static FaceDefaults defaults;
    return defaults;
}
} // namespace

LOGFONT DefaultCaptionFont() {
    LOGFONT font;
    font.lfHeight = 18;
    font.lfWeight = 400;
    font.lfQuality = 2;
    font.lfPitchAndFamily = 0x40;
    std::lock_guard guard(faceLock());
    font.lfCharSet = std::uint8_t(faceDefaults().charSet);
    font.lfFaceName = faceDefaults().faceName;
    return font;
}

void SetDefaultCaptionFontFace(int charSet, const QString& faceName) {
    std::lock_guard guard(faceLock());
    faceDefaults().charSet = charSet;
    faceDefaults().faceName = faceName;
}
