#pragma once
// The words of a line of a resource file (dialog templates, menus): words are separated by
// spaces; a text in double quotes is one word, with the string table's escapes
// (\n \r \t \\ \" \uXXXX).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// False when a quoted text has no closing quote.
bool SplitResourceWords(const QString& line, QStringList* words);
bool IsQuotedWord(const QString& word);
// The text inside the quotes with its escapes resolved; false for a bad word.
bool UnquoteWord(const QString& word, QString* text);

// What a statement of a resource file makes of its words: empty when fine, else why not.
using ResourceStatement = std::function<QString(const QString& keyword, const QStringList& words)>;

// Reads a resource file one statement a line; blank lines and lines starting with '#' are
// skipped. The first statement that fails (or a text without its closing quote) stops the
// reading: false, with "line <N>: <why>" in error. lineCount receives the number of lines.
bool ReadResourceStatements(const QByteArray& text, const ResourceStatement& statement,
                            QString* error, int* lineCount = nullptr);
// Puts "line <N>: <why>" in error (when asked for) and returns false.
bool ResourceLineError(QString* error, int lineNo, const QString& why);
