#pragma once
// What crashed runs of the program left in the temporary folder.
#include <QString>

// Removes the folders that the style, frame and pictogram archives were unpacked into by runs
// that ended before cleaning up: only folders of those names that belong to this user. Call
// only while holding the single-instance mark, when no other run can be unpacking. Gives how
// many went.
int RemoveStaleArchiveFolders(const QString& temporaryFolder);
