#pragma once
// Archive extraction for the style, frame and pictogram archives (ZIP files).
#include <QString>

// Writes every file of the archive into destFolder under its stored name, sub-folders
// included, and returns non-zero on success. The archive is outside input, so it may not
// decide where anything lands: an entry with an absolute name, a ".." component, a link or
// any other kind than a file or folder makes the whole archive fail before anything is
// written, and nothing is ever written outside destFolder (an existing link inside it is
// replaced, never followed). A failure part-way (a damaged entry, a full disk) removes what
// this call wrote. flags is reserved and must be 0.
int ExtractArchive(const QString& archivePath, const QString& destFolder, int flags);
