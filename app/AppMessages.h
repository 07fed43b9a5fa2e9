#pragma once
// The program's messages: the skinned message dialog with a title string and a text.
#include <QString>

// Returns IDOK or IDCANCEL. showOk/showCancel: (1, 0) for errors and notes, (1, 1) for questions.
int ShowAppMessage(int titleString, const QString& text, int showOk, int showCancel);
