/*
 * Classifies text units (a QString with one character or one surrogate pair) for line breaking.
 * Two fixed punctuation sets and a range test on the first code point feed MayBreakBetween. That
 * function checks blanks first, then the punctuation rules, and finally keeps neighbouring narrow
 * units together.
 */
#include "controls/LineBreak.h"

namespace LineBreak {
namespace {

const QString kClosing = QStringLiteral(
    "!),.:;?]}%·"
    "、。，．：；？！）】》〉」』〕〗〙〛”’…‥％］｝｠｡､");
const QString kOpening = QStringLiteral("([{（【《〈「『〔〖〘〚“‘［｛｟｢");

char32_t FirstCodePoint(const QString& unit) {
    // An empty unit gives 0, which lies in no wide range.
    if (unit.isEmpty())
        return 0;
    // A surrogate pair is joined into one code point, so characters above 0xFFFF reach the last
    // range tested in IsWide.
    if (unit.size() > 1 && unit.at(0).isHighSurrogate() && unit.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(unit.at(0), unit.at(1));
    return unit.at(0).unicode();
}

bool IsSingle(const QString& unit, const QString& set) {
    // Only a single-QChar unit can count as punctuation; a surrogate pair never does.
    return unit.size() == 1 && set.contains(unit.at(0));
}

bool IsBlankOrBreak(const QString& unit) {
    return unit.isEmpty() || unit.at(0).isSpace();
}

// Letters, digits and signs that join into one unbreakable run with their neighbours.
bool IsNarrow(const QString& unit) {
    return !IsBlankOrBreak(unit) && !IsWide(unit);
}

} // namespace

bool IsClosing(const QString& unit) {
    return IsSingle(unit, kClosing);
}

bool IsOpening(const QString& unit) {
    return IsSingle(unit, kOpening);
}

bool IsWide(const QString& unit) {
    const char32_t u = FirstCodePoint(unit);
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
           (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

bool MayBreakBetween(const QString& before, const QString& after) {
    // A blank on either side allows a break even next to punctuation: " " followed by "，" may
    // break.
    if (IsBlankOrBreak(before) || IsBlankOrBreak(after))
        return true;
    if (IsClosing(after) || IsOpening(before))
        return false;
    // Two narrow units never break: "a" then "1" stay together, while "a" then "中" may break
    // because "中" is wide.
    return !(IsNarrow(before) && IsNarrow(after));
}

bool IsPathSeparator(const QString& unit) {
    return unit == u"/" || unit == u"\\";
}

} // namespace LineBreak
