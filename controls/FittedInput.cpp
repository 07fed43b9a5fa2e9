/*
 * Gives the printable text of a key press, or an empty string when Ctrl, Alt or Meta is held or
 * the text contains any control character.
 */
#include "controls/FittedInput.h"

namespace fitted_input {

QString TypedText(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return QString();
    const QString text = e->text();
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    return text;
}

} // namespace fitted_input
