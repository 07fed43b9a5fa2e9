// Vellora: starts the application object on a display, or says how to get one.
#include "app/DisplayCheck.h"
#include "app/VelloraApp.h"
#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    // One device pixel per logical pixel: the drawing formulas count pixels.
    PrepareDisplayScaling();
    const DisplayCheck display = CheckDisplay();
    if (!display.ok) {
        const QString program =
            argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("Vellora");
        std::fputs(NoDisplayMessage(display.reason, program).toLocal8Bit().constData(), stderr);
        return 1;
    }
    QApplication qtApp(argc, argv);
    // The main frame decides when the program ends (closing may be refused to save first).
    QApplication::setQuitOnLastWindowClosed(false);
    StartupOptions options;
    options.programFolder = QCoreApplication::applicationDirPath();
    options.programPath = QCoreApplication::applicationFilePath();
    options.arguments = QCoreApplication::arguments().mid(1);
    CVelloraApp app(std::move(options));
    return app.Run();
}
