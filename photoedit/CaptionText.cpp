/*
 * Applies the caption limits to the text in the box: lines are counted by "\n", bytes by
 * EditText::StoredBytes, and typed text is filtered character by character before
 * EditText::FitInsertion cuts it to the byte limit.
 */
#include "photoedit/CaptionText.h"

#include "controls/EditText.h"

namespace CaptionText {

int LineCount(const QString& shown) {
    return int(shown.count(u'\n')) + 1;
}

bool Fits(const QString& shown) {
    return LineCount(shown) <= kMaxLines && EditText::StoredBytes(shown) <= kMaxBytes;
}

QString FitInsertion(const QString& typed, const QString& before, const QString& after) {
    QString clean;
    const QString shown = EditText::ToShownLineBreaks(typed);
    // Line breaks still allowed. When before and after hold one break between them (two lines),
    // one typed break passes, and the text from a second break on is dropped.
    int breaksLeft = kMaxLines - LineCount(before + after);
    for (const QChar c : shown) {
        if (c == u'\n') {
            if (breaksLeft <= 0)
                break;
            --breaksLeft;
            clean += c;
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            clean += c;
        }
    }
    return EditText::FitInsertion(clean, before + after, false, true, kMaxBytes);
}

} // namespace CaptionText
