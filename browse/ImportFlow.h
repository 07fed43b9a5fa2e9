#pragma once
// Importing image files into the current album from the book screen: the open-photos command
// and files dropped from a file manager take the same road, with a progress window, Cancel and
// the report of files that could not be read.
#include "library/ImportRun.h"

#include <QString>
#include <QStringList>
#include <functional>

class CWnd;
class CVelloraDoc;
class CProgressWnd;

// String 2370 with how many files could not be read and their names (the first ones, when
// there are many, so that the message stays on the screen).
QString UnreadablePhotosText(const QStringList& paths);

// Copies the files into the library and puts them into the current album: the first into the
// empty slot (intoPage, intoSlot) when that is one (a drop on it), the others on new pages as
// the import command does. Clears the undo store once a file is about to be taken (a cut photo
// stays for Paste). When it takes longer than half a second a progress window (owned by
// parent) counts the files; its Cancel keeps what was imported so far. Afterwards the files
// that could not be read are reported, the book shows the new photos, the view repaints and the
// bars follow the enable rules. Nothing happens without a current album.
ImportReport ImportWithProgress(CWnd* parent, CVelloraDoc& doc, const QStringList& files,
                                int intoPage = -1, int intoSlot = -1);

// For tests and screenshots: the delay before the progress window shows (-1 restores the
// usual half second) and a call after each step while the window exists.
void SetImportProgressForTests(int showDelayMs,
                               std::function<void(CProgressWnd& progress)> afterStep);
