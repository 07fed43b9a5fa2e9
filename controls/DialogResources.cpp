/*
 * Turns the text form of a dialog template into a DialogTemplate. ParseDialogTemplate hands a
 * lambda to ReadResourceStatements, which calls it once per statement with the keyword and the
 * remaining words; an empty return means the statement was accepted, any other text is the error.
 * The lambda fills a local template, and only a parse that succeeds and contains a dialog
 * statement is copied out. Style words are looked up by exact name in a table or read as "0x" hex,
 * and each is OR-ed into the style being built.
 */
#include "controls/DialogResources.h"

#include "controls/ResourceWords.h"
#include "platform/Static.h"
#include "res/Resources.h"

#include <QHash>
#include <QStringList>

namespace {

// Style names of the window, dialog, static, edit and button classes.
const QHash<QString, DWORD>& StyleNames() {
    // Built once, on the first call. ES_LEFT and BS_PUSHBUTTON map to 0, so listing them adds no
    // bits.
    static const QHash<QString, DWORD> names = {
        {QStringLiteral("WS_POPUP"), WS_POPUP},
        {QStringLiteral("WS_CHILD"), WS_CHILD},
        {QStringLiteral("WS_VISIBLE"), WS_VISIBLE},
        {QStringLiteral("WS_DISABLED"), WS_DISABLED},
        {QStringLiteral("WS_BORDER"), WS_BORDER},
        {QStringLiteral("WS_CAPTION"), WS_CAPTION},
        {QStringLiteral("WS_SYSMENU"), WS_SYSMENU},
        {QStringLiteral("WS_GROUP"), WS_GROUP},
        {QStringLiteral("WS_TABSTOP"), WS_TABSTOP},
        {QStringLiteral("WS_VSCROLL"), WS_VSCROLL},
        {QStringLiteral("WS_HSCROLL"), WS_HSCROLL},
        {QStringLiteral("DS_SETFONT"), 0x0040},
        {QStringLiteral("SS_LEFT"), SS_LEFT},
        {QStringLiteral("SS_CENTER"), SS_CENTER},
        {QStringLiteral("SS_RIGHT"), SS_RIGHT},
        {QStringLiteral("SS_LEFTNOWORDWRAP"), SS_LEFTNOWORDWRAP},
        {QStringLiteral("SS_NOTIFY"), SS_NOTIFY},
        {QStringLiteral("SS_CENTERIMAGE"), SS_CENTERIMAGE},
        {QStringLiteral("ES_LEFT"), 0x0000},
        {QStringLiteral("ES_CENTER"), 0x0001},
        {QStringLiteral("ES_RIGHT"), 0x0002},
        {QStringLiteral("ES_MULTILINE"), 0x0004},
        {QStringLiteral("ES_PASSWORD"), 0x0020},
        {QStringLiteral("ES_AUTOVSCROLL"), 0x0040},
        {QStringLiteral("ES_AUTOHSCROLL"), 0x0080},
        {QStringLiteral("ES_READONLY"), 0x0800},
        {QStringLiteral("ES_WANTRETURN"), 0x1000},
        {QStringLiteral("BS_PUSHBUTTON"), 0x0000},
        {QStringLiteral("BS_OWNERDRAW"), 0x000B},
        {QStringLiteral("BS_AUTOCHECKBOX"), 0x0003},
        {QStringLiteral("BS_AUTORADIOBUTTON"), 0x0009},
        {QStringLiteral("BS_GROUPBOX"), 0x0007},
    };
    return names;
}

// Decimal only; a word that is not a whole number gives false and leaves *value at 0.
bool ParseInt(const QString& word, int* value) {
    bool ok = false;
    *value = word.toInt(&ok, 10);
    return ok;
}

// Names are matched case-sensitively. A bad hex number still ORs in toUInt's 0, so the style is
// unchanged and false is returned.
bool ParseStyle(const QString& word, DWORD* style) {
    const auto it = StyleNames().constFind(word);
    if (it != StyleNames().cend()) {
        *style |= it.value();
        return true;
    }
    if (word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint value = word.mid(2).toUInt(&ok, 16);
        *style |= value;
        return ok;
    }
    return false;
}

// Reads x y width height starting at words[first] and turns them into a rectangle with right and
// bottom edges: 10 20 100 50 gives CRect(10, 20, 110, 70). Fails when fewer than four words
// remain, and when the width or height is negative.
bool ParseRect(const QStringList& words, int first, CRect* rect) {
    int v[4];
    for (int k = 0; k < 4; ++k)
        if (first + k >= words.size() || !ParseInt(words.at(first + k), &v[k]) ||
            (k >= 2 && v[k] < 0))
            return false;
    *rect = CRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
    return true;
}

} // namespace

// When out is null the text is only checked. On any failure *out is left as it was.
bool ParseDialogTemplate(const QByteArray& text, DialogTemplate* out, QString* error) {
    DialogTemplate t;
    bool haveSize = false;
    const auto statement = [&](const QString& keyword, const QStringList& words) -> QString {
        if (keyword == QLatin1String("dialog")) {
            if (words.size() != 4 || !ParseRect(words, 0, &t.rect))
                return QStringLiteral("dialog needs x y width height");
            haveSize = true;
        } else if (keyword == QLatin1String("style")) {
            // Each style statement replaces the style from any earlier one; a bare "style" line
            // with no words gives 0.
            t.style = 0;
            for (const QString& w : words)
                if (!ParseStyle(w, &t.style))
                    return QStringLiteral("unknown style ") + w;
        } else if (keyword == QLatin1String("font")) {
            if (words.size() != 2 || !ParseInt(words.at(0), &t.pointSize) || t.pointSize <= 0 ||
                !UnquoteWord(words.at(1), &t.faceName))
                return QStringLiteral("font needs points and a quoted face");
        } else if (keyword == QLatin1String("caption")) {
            if (words.size() != 1 || !UnquoteWord(words.at(0), &t.caption))
                return QStringLiteral("caption needs a quoted text");
        } else if (keyword == QLatin1String("control")) {
            DialogItemTemplate item;
            int id = 0;
            // Needs at least a class, an id and four rectangle numbers; the id must not be
            // negative.
            if (words.size() < 6 || !ParseInt(words.at(1), &id) || id < 0 ||
                !ParseRect(words, 2, &item.rect))
                return QStringLiteral("control needs class id x y width height");
            item.windowClass = words.at(0).toUpper();
            item.id = UINT(id);
            // Words from the seventh up to the first quoted word are styles. Only when at least
            // one is present does the item drop DialogItemTemplate's default style.
            int k = 6;
            if (k < words.size() && !IsQuotedWord(words.at(k)))
                item.style = 0;
            for (; k < words.size() && !IsQuotedWord(words.at(k)); ++k)
                if (!ParseStyle(words.at(k), &item.style))
                    return QStringLiteral("unknown style ") + words.at(k);
            // Applied after the styles, so it holds even when the listed styles leave it out.
            item.style |= WS_CHILD;
            // At most one quoted text may follow the styles, and it must be the last word.
            if (k < words.size() && !UnquoteWord(words.at(k++), &item.text))
                return QStringLiteral("bad text");
            if (k != words.size())
                return QStringLiteral("unexpected words after the text");
            t.items.push_back(item);
        } else {
            return QStringLiteral("unknown statement ") + keyword;
        }
        return QString();
    };
    if (!ReadResourceStatements(text, statement, error))
        return false;
    if (!haveSize)
        return ResourceLineError(error, 0, QStringLiteral("no dialog statement"));
    if (out)
        *out = t;
    return true;
}

bool LoadResourceDialogTemplate(UINT id, DialogTemplate* out) {
    const QByteArray text = Res::LoadResourceFile(QStringLiteral("dialog%1.txt").arg(id));
    // An empty or absent file counts as no template. No error holder is passed, so the reason is
    // dropped.
    return !text.isEmpty() && ParseDialogTemplate(text, out);
}

void UseResourceDialogTemplates() {
    // Every later dialog built by identifier gets its template through LoadResourceDialogTemplate.
    SetDialogTemplateSource(&LoadResourceDialogTemplate);
}
