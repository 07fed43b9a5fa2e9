/*
 * Turns a menu resource's text into a tree of item templates. ParseMenuTemplate hands each
 * statement to a lambda through ReadResourceStatements; the lambda keeps a stack of the item lists
 * still open, so popup pushes its new item's list and end pops it. After the read, unclosed popups
 * and an empty menu are rejected. LoadResourceMenuTemplate reads "menu<N>.txt" and parses it.
 */
#include "controls/MenuResources.h"

#include "controls/ResourceWords.h"
#include "res/Resources.h"

#include <QStringList>

bool ParseMenuTemplate(const QByteArray& text, MenuTemplate* out, QString* error) {
    MenuTemplate t;
    // The item lists being filled, outermost first.
    std::vector<std::vector<MenuItemTemplate>*> open{&t.items};
    const auto statement = [&](const QString& keyword, const QStringList& words) -> QString {
        MenuItemTemplate item;
        if (keyword == QLatin1String("popup")) {
            item.kind = MenuItemTemplate::Popup;
            if (words.size() != 1 || !UnquoteWord(words.at(0), &item.text))
                return QStringLiteral("popup needs a quoted text");
            open.back()->push_back(item);
            // The popup's own list becomes the innermost; its parent list gets no new items until
            // end pops it, so this pointer into the parent's storage stays valid.
            open.push_back(&open.back()->back().items);
        } else if (keyword == QLatin1String("end")) {
            // A size of one means only the top-level list is open, with nothing for end to close.
            if (open.size() < 2 || !words.isEmpty())
                return QStringLiteral("end without popup");
            open.pop_back();
        } else if (keyword == QLatin1String("item")) {
            bool ok = false;
            // With any other word count ok stays false, so words.at(1) is never reached: "item 12
            // "Open"" gives id 12, while "item 0 ..." or "item abc ..." fails.
            const int id = words.size() == 2 ? words.at(0).toInt(&ok, 10) : 0;
            if (!ok || id <= 0 || !UnquoteWord(words.at(1), &item.text))
                return QStringLiteral("item needs an id and a quoted text");
            item.id = UINT(id);
            open.back()->push_back(item);
        } else if (keyword == QLatin1String("separator")) {
            if (!words.isEmpty())
                return QStringLiteral("unexpected words after separator");
            item.kind = MenuItemTemplate::Separator;
            open.back()->push_back(item);
        } else {
            return QStringLiteral("unknown statement ") + keyword;
        }
        return QString();
    };
    int lineCount = 0;
    if (!ReadResourceStatements(text, statement, error, &lineCount))
        return false;
    if (open.size() != 1)
        return ResourceLineError(error, lineCount, QStringLiteral("popup without end"));
    if (t.items.empty())
        return ResourceLineError(error, 0, QStringLiteral("no items"));
    // A null out only validates the text.
    if (out)
        *out = std::move(t);
    return true;
}

bool LoadResourceMenuTemplate(UINT id, MenuTemplate* out) {
    const QByteArray text = Res::LoadResourceFile(QStringLiteral("menu%1.txt").arg(id));
    // An empty or missing file fails without parsing.
    return !text.isEmpty() && ParseMenuTemplate(text, out);
}
