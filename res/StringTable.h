#pragma once
// Reading the string table source: "number<TAB>text" lines with backslash escapes.
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Res {

struct StringTable {
    QMap<int, QString> strings;
    QStringList errors; // one per refused line, "line N: why"; refused lines add nothing
};

// Numbers run from 0 to 65535. Empty lines and lines starting with '#' are skipped.
StringTable ParseStringTable(QByteArrayView utf8);

// The printf-style fields of a text ("%s", "%d", ...) in order of appearance; "%%" is none.
QStringList Placeholders(const QString& text);

// Fills the fields of a pattern in order with the given texts (numbers are passed as text:
// QString::number); a field without a text stays empty, "%%" gives "%".
QString FormatText(const QString& pattern, const QStringList& args);

} // namespace Res
