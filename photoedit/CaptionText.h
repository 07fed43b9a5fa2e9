#pragma once
// The rules of the caption typed on the photo: at most three lines and 100 bytes in the file
// encoding, no tabs; lines are kept with "\r\n" between them.
#include <QString>

namespace CaptionText {

inline constexpr int kMaxLines = 3;
inline constexpr int kMaxBytes = 100;

// Lines of a text as the box shows it ("\n" between lines); an empty text has one.
int LineCount(const QString& shown);
// True when the shown text keeps both limits.
bool Fits(const QString& shown);
// The part of `typed` that may go between `before` and `after` (shown form): tabs and other
// control characters but line breaks dropped, cut before the line break that would make a
// fourth line and to the byte limit, never inside a character.
QString FitInsertion(const QString& typed, const QString& before, const QString& after);

} // namespace CaptionText
