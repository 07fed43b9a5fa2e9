#pragma once
// Whether the program can open windows here, decided before Qt would abort on a missing
// display.
#include <QString>

struct DisplayCheck {
    bool ok = true;
    QString reason; // why not, for the message
};

// Looks at the platform Qt will use (QT_QPA_PLATFORM, else the X or Wayland display of the
// environment) and, for X, tries to connect.
DisplayCheck CheckDisplay();

// What to tell the user who started the program without a display.
QString NoDisplayMessage(const QString& reason, const QString& programPath);
