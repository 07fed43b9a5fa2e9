#pragma once
// Hands a file to the user's mail program.
#include <QString>

// Opens a new mail in the user's mail program with the file attached. The mail program is
// started directly with the file as one argument, never through a shell. Returns true when
// it was started; false when the file does not exist or no mail launcher is installed.
bool SendPhotoByMail(const QString& filePath);
