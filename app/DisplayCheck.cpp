/*
 * Decides from the environment whether Qt can open a display. A non-X platform, or Wayland alone,
 * is left to Qt. An X display is tested by loading the X client library at run time and
 * connecting. No display at all fails with a reason, which NoDisplayMessage turns into the
 * start-up text.
 */
#include "app/DisplayCheck.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace {

// Tries an X connection through the X client library Qt itself uses; an undecidable case
// (library missing) is left to Qt.
bool CanConnectToX(const QByteArray& display, QString* reason) {
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    // If the library or any of the three symbols is missing, ok stays true and Qt decides.
    if (!xcb)
        return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool ok = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(display.constData(), nullptr);
        ok = connection && hasError(connection) == 0;
        // Any returned connection is disconnected, including one that reports an error.
        if (connection)
            disconnect(connection);
        if (!ok)
            *reason = QStringLiteral("the X display \"%1\" cannot be reached")
                          .arg(QString::fromLocal8Bit(display));
    }
    dlclose(xcb);
    return ok;
}

} // namespace

DisplayCheck CheckDisplay() {
    DisplayCheck check;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray x = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return check; // offscreen, wayland, ...: Qt knows
    if (!x.isEmpty()) {
        check.ok = CanConnectToX(x, &check.reason);
        return check;
    }
    // Accepted only when no platform is forced; with QT_QPA_PLATFORM=xcb and no DISPLAY, the check
    // fails below.
    if (platform.isEmpty() && !wayland.isEmpty())
        return check;
    check.ok = false;
    check.reason = QStringLiteral("no graphical display was found (DISPLAY is not set)");
    return check;
}

QString NoDisplayMessage(const QString& reason, const QString& programPath) {
    // The two-argument arg fills %1 and %2 in one pass, so a "%2" inside the reason is not
    // replaced by the path.
    return QStringLiteral("Vellora cannot start: %1.\n"
                          "It is a desktop program and needs a graphical display. Start it on "
                          "your desktop, or on a virtual display, for example:\n"
                          "    xvfb-run -a %2\n")
        .arg(reason, programPath);
}
