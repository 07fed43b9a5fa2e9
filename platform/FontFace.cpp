#include "platform/FontFace.h"

#include "platform/Application.h"

#include <QHash>

namespace {
std::function<QString(const QString&)>& Resolver() {
    static auto* resolver = new std::function<QString(const QString&)>();
    return *resolver;
}

std::function<bool(const QString&)>& CellRule() {
    static auto* rule = new std::function<bool(const QString&)>();
    return *rule;
}
} // namespace

void SetCellHeightRule(std::function<bool(const QString&)> isCharacterSize) {
    CellRule() = std::move(isCharacterSize);
}

bool CellHeightIsCharacterSize(const QString& faceName) {
    return CellRule() && CellRule()(faceName);
}

void SetFontFamilyResolver(std::function<QString(const QString&)> resolver) {
    Resolver() = std::move(resolver);
}

QString ResolveFontFamily(const QString& faceName) {
    if (Resolver())
        return Resolver()(faceName);
    static const QHash<QString, QString> map = {
        // The Song role.
        {QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("新宋体"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("simsun"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("nsimsun"), QStringLiteral("AR PL UMing CN")},
        {QStringLiteral("仿宋_gb2312"), QStringLiteral("AR PL UMing CN")},
        // The Kai role.
        {QStringLiteral("楷体_gb2312"), QStringLiteral("AR PL UKai CN")},
        {QStringLiteral("楷体"), QStringLiteral("AR PL UKai CN")},
        {QStringLiteral("kaiti"), QStringLiteral("AR PL UKai CN")},
        {QStringLiteral("kaiti_gb2312"), QStringLiteral("AR PL UKai CN")},
        // The Hei role.
        {QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei")},
        {QStringLiteral("simhei"), QStringLiteral("WenQuanYi Zen Hei")},
        {QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Zen Hei")},
        {QStringLiteral("microsoft yahei"), QStringLiteral("WenQuanYi Zen Hei")},
        // Latin dialog and document faces.
        {QStringLiteral("ms shell dlg"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ms shell dlg 2"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("arial"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("segoe ui"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("DejaVu Serif")},
        {QStringLiteral("courier new"), QStringLiteral("DejaVu Sans Mono")},
    };
    const QString key = faceName.trimmed().toLower();
    const auto it = map.find(key);
    return it == map.end() ? faceName.trimmed() : it.value();
}
