#pragma once
// The rules a skinned edit applies to what the user puts in: digits only, one line, and a
// limit counted in bytes of the file encoding that never splits a character.
#include <QString>

namespace EditText {

bool IsDigit(QChar c);
// Line breaks as the stored texts keep them ("\r\n") and as the editor shows them ("\n").
QString ToStoredLineBreaks(const QString& shown);
QString ToShownLineBreaks(const QString& stored);
// Bytes the text takes in the file encoding, line breaks counted as stored.
int StoredBytes(const QString& shown);

// The part of `typed` that may replace the selection: only digits when digitsOnly; only the
// first line, without control characters, when not multiLine; cut to whole characters so that
// `kept` (the text outside the selection) plus it stays within byteLimit (0: no limit).
QString FitInsertion(const QString& typed, const QString& kept, bool digitsOnly, bool multiLine,
                     int byteLimit);

} // namespace EditText
