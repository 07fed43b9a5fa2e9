#pragma once
// The words of a line of a resource file (dialog templates, menus): words are separated by
// spaces; a text in double quotes is one word, with the string table's escapes
// (\n \r \t \\ \" \uXXXX).
#include <QString>
#include <QStringList>

// False when a quoted text has no closing quote.
bool SplitResourceWords(const QString& line, QStringList* words);
bool IsQuotedWord(const QString& word);
// The text inside the quotes with its escapes resolved; false for a bad word.
bool UnquoteWord(const QString& word, QString* text);
