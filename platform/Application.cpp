/*
 * Turns off Qt's high-DPI scaling and per-screen scale factors through the environment variables
 * that Qt reads at start-up.
 */
#include "platform/Application.h"

#include "platform/FontFace.h"

#include <QtGlobal>

void PrepareDisplayScaling() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
}
