// Vellora: starts the application object on a display, or says how to get one.
#include "app/DisplayCheck.h"
#include "app/VelloraApp.h"
#include "platform/Application.h"
#include "platform/Cursor.h" // ProgramFolder

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace {

// Outside a desktop session XDG_RUNTIME_DIR is unset; Qt then picks a private folder of its own
// and warns about it. Settling on that same folder first keeps a normal start quiet.
void PrepareRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const passwd* user = getpwuid(geteuid());
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(geteuid());
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    QDir().mkpath(folder);
    const QFileInfo info(folder);
    const auto privateOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!info.isDir() || info.ownerId() != geteuid() ||
        !QFile::setPermissions(folder, privateOnly | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
        return; // Qt says what is wrong with it
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

} // namespace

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
    PrepareRuntimeFolder();
    QApplication qtApp(argc, argv);
    // The main frame decides when the program ends (closing may be refused to save first).
    QApplication::setQuitOnLastWindowClosed(false);
    StartupOptions options;
    options.programFolder = ProgramFolder();
    options.programPath = QCoreApplication::applicationFilePath();
    options.arguments = QCoreApplication::arguments().mid(1);
    CVelloraApp app(std::move(options));
    return app.Run();
}
