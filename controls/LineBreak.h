#pragma once
// Where a line may break between two units of a text, as a reader of Chinese and of Latin
// script expects: never before closing punctuation ("，", "。", ")" ...), never after opening
// punctuation ("（", "“", "(" ...), never inside a run of Latin letters, digits and ASCII signs
// (a word, a number, a path), always at a space and around Chinese characters.
#include <QString>

namespace LineBreak {

// Punctuation that may not start a line.
bool IsClosing(const QString& unit);
// Punctuation that may not end a line.
bool IsOpening(const QString& unit);
// A unit of a Chinese, Japanese or Korean text: a line may break on either side of it.
bool IsWide(const QString& unit);
// Whether a line may end after `before` and the next one start with `after`.
bool MayBreakBetween(const QString& before, const QString& after);
// Where an overlong path or word is cut when it must be.
bool IsPathSeparator(const QString& unit);

} // namespace LineBreak
