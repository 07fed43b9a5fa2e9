#include "controls/MenuResources.h"

#include "controls/ResourceWords.h"
#include "res/Resources.h"

#include <QStringList>

bool ParseMenuTemplate(const QByteArray& text, MenuTemplate* out, QString* error) {
    MenuTemplate t;
    // The item lists being filled, outermost first.
    std::vector<std::vector<MenuItemTemplate>*> open{&t.items};
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    auto fail = [&](int lineNo, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return false;
    };
    for (int lineNo = 1; lineNo <= lines.size(); ++lineNo) {
        const QString line = lines.at(lineNo - 1).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList words;
        if (!SplitResourceWords(line, &words))
            return fail(lineNo, QStringLiteral("unterminated text"));
        const QString keyword = words.takeFirst();
        MenuItemTemplate item;
        if (keyword == QLatin1String("popup")) {
            item.kind = MenuItemTemplate::Popup;
            if (words.size() != 1 || !UnquoteWord(words.at(0), &item.text))
                return fail(lineNo, QStringLiteral("popup needs a quoted text"));
            open.back()->push_back(item);
            open.push_back(&open.back()->back().items);
        } else if (keyword == QLatin1String("end")) {
            if (open.size() < 2 || !words.isEmpty())
                return fail(lineNo, QStringLiteral("end without popup"));
            open.pop_back();
        } else if (keyword == QLatin1String("item")) {
            bool ok = false;
            const int id = words.size() == 2 ? words.at(0).toInt(&ok, 10) : 0;
            if (!ok || id <= 0 || !UnquoteWord(words.at(1), &item.text))
                return fail(lineNo, QStringLiteral("item needs an id and a quoted text"));
            item.id = UINT(id);
            open.back()->push_back(item);
        } else if (keyword == QLatin1String("separator")) {
            if (!words.isEmpty())
                return fail(lineNo, QStringLiteral("unexpected words after separator"));
            item.kind = MenuItemTemplate::Separator;
            open.back()->push_back(item);
        } else {
            return fail(lineNo, QStringLiteral("unknown statement ") + keyword);
        }
    }
    if (open.size() != 1)
        return fail(int(lines.size()), QStringLiteral("popup without end"));
    if (t.items.empty())
        return fail(0, QStringLiteral("no items"));
    if (out)
        *out = std::move(t);
    return true;
}

bool LoadResourceMenuTemplate(UINT id, MenuTemplate* out) {
    const QByteArray text = Res::LoadResourceFile(QStringLiteral("menu%1.txt").arg(id));
    return !text.isEmpty() && ParseMenuTemplate(text, out);
}
