#pragma once
// The message after an import that left files out.
#include <QString>
#include <QStringList>

// String 2370 with how many files could not be read and their names (the first ones, when
// there are many, so that the message stays on the screen).
QString UnreadablePhotosText(const QStringList& paths);
